#include "dialogs/charts_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "calendar/work_calendar.h"
#include "dialogs/dialog_support.h"
#include "durable_output.h"
#include "fonts.h"
#include "records/file_names.h"
#include "qt_text.h"
#include "widgets/chart_view.h"

namespace app {
namespace {

// The items of 下拉框统计范围, in order.
enum class Range { Last12, Last24, Year };

// What a chart is called in its object names and its picture's file name.
struct ChartNames {
  ChartKind kind;
  const char16_t* view;    // 图表加班小时
  const char16_t* button;  // 按钮保存加班小时图
  const char16_t* word;    // 加班小时
};
constexpr ChartNames kCharts[] = {
    {ChartKind::Hours, u"图表加班小时", u"按钮保存加班小时图", u"加班小时"},
    {ChartKind::Pay, u"图表加班工资", u"按钮保存加班工资图", u"加班工资"},
    {ChartKind::Leave, u"图表请假小时", u"按钮保存请假小时图", u"请假小时"},
    {ChartKind::TimeOff, u"图表调休", u"按钮保存调休图", u"调休"},
};

const ChartNames& NamesOf(ChartKind kind) {
  for (const ChartNames& names : kCharts) {
    if (names.kind == kind) return names;
  }
  return kCharts[0];
}

// Rows of the table in view without scrolling.
constexpr int kTableRows = 7;

}  // namespace

ChartsDialog::ChartsDialog(history::StatementSource source, statement::YearMonth thisMonth,
                           Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), thisMonth_(thisMonth), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框统计"), QStringLiteral("统计"));

  下拉框统计范围 = new QComboBox(this);
  下拉框统计范围->setObjectName(QStringLiteral("下拉框统计范围"));
  下拉框统计范围->addItems(
      {QStringLiteral("最近12个月"), QStringLiteral("最近24个月"), QStringLiteral("按年份")});
  下拉框统计年份 = new QComboBox(this);
  下拉框统计年份->setObjectName(QStringLiteral("下拉框统计年份"));
  for (int y = calendar::kFirstWorkCalendarYear; y <= calendar::kLastWorkCalendarYear; ++y) {
    下拉框统计年份->addItem(QStringLiteral("%1年").arg(y));
  }
  下拉框统计年份->setMaxVisibleItems(12);
  下拉框统计年份->setCurrentIndex(std::clamp(thisMonth.year, calendar::kFirstWorkCalendarYear,
                                             calendar::kLastWorkCalendarYear) -
                                  calendar::kFirstWorkCalendarYear);
  下拉框统计年份->setEnabled(false);
  标签统计期间 = new QLabel(this);
  标签统计期间->setObjectName(QStringLiteral("标签统计期间"));
  标签统计期间->setFont(UiFont(14));

  auto* top = new QHBoxLayout;
  top->addWidget(CaptionFor(QStringLiteral("范围(&R)："), 下拉框统计范围, this));
  top->addWidget(下拉框统计范围);
  top->addSpacing(8);
  top->addWidget(CaptionFor(QStringLiteral("年份(&Y)："), 下拉框统计年份, this));
  top->addWidget(下拉框统计年份);
  top->addSpacing(16);
  top->addWidget(标签统计期间, 1);

  // The charts: with time off, two by two; without, the hours across the
  // top and the pay and the leave under them.
  const bool timeOff = source_.timeOff.inUse;
  auto* grid = new QGridLayout;
  grid->setSpacing(8);
  auto* saves = new QHBoxLayout;
  saves->addWidget(new QLabel(QStringLiteral("另存为PNG图片："), this));
  for (const ChartNames& names : kCharts) {
    if (names.kind == ChartKind::TimeOff && !timeOff) continue;
    auto* view = new ChartView(names.kind, this);
    view->setObjectName(QString::fromUtf16(names.view));
    views_.push_back(view);
    const int index = static_cast<int>(views_.size()) - 1;
    if (timeOff) {
      grid->addWidget(view, index / 2, index % 2);
    } else if (index == 0) {
      grid->addWidget(view, 0, 0, 1, 2);
    } else {
      grid->addWidget(view, 1, index - 1);
    }
    auto* save = new QPushButton(QString::fromUtf16(names.word) + QStringLiteral("…"), this);
    save->setObjectName(QString::fromUtf16(names.button));
    save->setAccessibleName(
        QStringLiteral("把%1图另存为PNG图片").arg(QString::fromUtf16(names.word)));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this, view] { SavePicture(view); });
    saveButtons_.push_back(save);
    saves->addWidget(save);
  }
  saves->addStretch(1);

  表格统计 = new QTableWidget(this);
  表格统计->setObjectName(QStringLiteral("表格统计"));
  表格统计->setAccessibleName(QStringLiteral("统计数字"));
  表格统计->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格统计->setSelectionBehavior(QAbstractItemView::SelectRows);
  表格统计->setTabKeyNavigation(false);
  表格统计->setAlternatingRowColors(true);
  表格统计->setWordWrap(false);
  表格统计->verticalHeader()->hide();
  表格统计->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  表格统计->verticalHeader()->setDefaultSectionSize(表格统计->fontMetrics().height() + 6);
  表格统计->horizontalHeader()->setHighlightSections(false);
  表格统计->setFixedHeight(表格统计->verticalHeader()->defaultSectionSize() * kTableRows +
                           表格统计->horizontalHeader()->sizeHint().height() +
                           2 * 表格统计->frameWidth());

  auto* 标签统计说明 = new QLabel(this);
  标签统计说明->setObjectName(QStringLiteral("标签统计说明"));
  QStringList notes;
  if (source_.entries.unknownYear > 0) {
    notes << QStringLiteral("有%1条记录年份未知（记录保存年份以前录入的），没有计入。")
                 .arg(source_.entries.unknownYear);
  }
  for (const int32_t year : source_.unreadableYears) {
    notes << QStringLiteral("%1无法用当前密码打开，其中的记录没有计入。")
                 .arg(ToQString(records::FileNameOf({year})));
  }
  SetLines(*标签统计说明, notes);
  标签统计说明->setVisible(!notes.isEmpty());

  auto* 按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  按钮关闭->setAutoDefault(false);
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);
  saves->addWidget(按钮关闭);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addLayout(grid);
  layout->addWidget(CaptionFor(QStringLiteral("统计数字(&T)："), 表格统计, this));
  layout->addWidget(表格统计);
  layout->addWidget(标签统计说明);
  layout->addLayout(saves);

  setTabOrder(下拉框统计范围, 下拉框统计年份);
  setTabOrder(下拉框统计年份, 表格统计);
  QWidget* previous = 表格统计;
  for (QPushButton* save : saveButtons_) {
    setTabOrder(previous, save);
    previous = save;
  }
  setTabOrder(previous, 按钮关闭);

  connect(下拉框统计范围, &QComboBox::currentIndexChanged, this, [this](int index) {
    下拉框统计年份->setEnabled(index == int(Range::Year));
    ShowCharts();
  });
  connect(下拉框统计年份, &QComboBox::currentIndexChanged, this, [this] { ShowCharts(); });
  ShowCharts();
  下拉框统计范围->setFocus(Qt::OtherFocusReason);
}

ChartsDialog::~ChartsDialog() = default;

void ChartsDialog::ShowCharts() {
  statement::ChartRequest request;
  switch (static_cast<Range>(下拉框统计范围->currentIndex())) {
    case Range::Last12:
      request.span = statement::LastMonths(12, thisMonth_);
      break;
    case Range::Last24:
      request.span = statement::LastMonths(24, thisMonth_);
      break;
    case Range::Year:
      request.span =
          statement::WholeYear(calendar::kFirstWorkCalendarYear + 下拉框统计年份->currentIndex());
      break;
  }
  request.schedule = source_.schedule;
  request.rate = source_.rate;
  request.timeOffInUse = source_.timeOff.inUse;
  request.timeOffExpiryMonths = source_.timeOff.expiryMonths;
  statement::ChartsResult result =
      statement::BuildCharts(request, source_.entries.entries, source_.timeOff.taken);
  charts_ = result ? std::make_shared<const statement::Charts>(std::move(result.charts)) : nullptr;

  for (ChartView* view : views_) view->SetCharts(charts_);
  for (QPushButton* save : saveButtons_) save->setEnabled(charts_ != nullptr);
  表格统计->clear();
  if (!charts_) {
    标签统计期间->setText(QStringLiteral("这些月份不在工作日历之内（2000年1月至2048年12月）。"));
    表格统计->setRowCount(0);
    表格统计->setColumnCount(0);
    return;
  }
  标签统计期间->setText(ToQString(charts_->title));
  const statement::ChartTable& table = charts_->table;
  表格统计->setColumnCount(static_cast<int>(table.columns.size()));
  表格统计->setRowCount(static_cast<int>(table.rows.size()));
  QStringList titles;
  for (const values::Text& title : table.columns) titles << ToQString(title);
  表格统计->setHorizontalHeaderLabels(titles);
  QFont bold = 表格统计->font();
  bold.setBold(true);
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const bool total = r + 1 == table.rows.size();
    for (size_t c = 0; c < table.rows[r].size(); ++c) {
      auto* item = new QTableWidgetItem(ToQString(table.rows[r][c]));
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                    : Qt::AlignRight | Qt::AlignVCenter);
      if (total) item->setFont(bold);
      表格统计->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  }
  表格统计->resizeColumnsToContents();
}

void ChartsDialog::SavePicture(ChartView* view) {
  if (!charts_) return;
  const QString word = QString::fromUtf16(NamesOf(view->kind()).word);
  const QString proposed =
      QDir(DocumentsFolder())
          .filePath(QStringLiteral("统计-%1-%2.png").arg(word, ToQString(charts_->title)));
  const std::optional<SaveChoice> choice = dialogs_.ChooseSaveFile(
      QStringLiteral("保存统计图"), proposed, {QStringLiteral("PNG 图片 (*.png)")});
  if (!choice) return;
  QString path = choice->path;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  const QString shown = QDir::toNativeSeparators(path);
  const QImage picture = view->Picture();
  if (!WriteDurably(path, [&](QIODevice& file) { return picture.save(&file, "PNG"); })) {
    dialogs_.ShowMessage(MessageIcon::Error, QStringLiteral("统计图未能保存：\n%1").arg(shown));
    return;
  }
  dialogs_.ShowMessage(MessageIcon::Information, QStringLiteral("已保存统计图：\n%1").arg(shown));
}

}  // namespace app
