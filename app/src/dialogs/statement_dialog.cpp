#include "dialogs/statement_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <utility>

#include "calendar/work_calendar.h"
#include "dialogs/dialog_support.h"
#include "records/file_names.h"
#include "qt_text.h"
#include "statement_pages.h"
#include "values/dates.h"
#include "values/gbk.h"
#include "widgets/date_box.h"
#include "widgets/statement_preview.h"

namespace app {
namespace {

const QDate kFirstMonth(calendar::kFirstWorkCalendarYear, 1, 1);
const QDate kLastMonth(calendar::kLastWorkCalendarYear, 12, 1);
const QColor kWrong{192, 0, 0};
// The lines typed are kept short enough for one line of the page.
constexpr int kLineLength = 60;
// A pause in typing before the preview follows.
constexpr int kTypingPauseMs = 250;

QDate MonthDate(const statement::YearMonth& month) {
  const QDate date(month.year, month.month, 1);
  if (!date.isValid()) return kFirstMonth;
  return std::clamp(date, kFirstMonth, kLastMonth);
}

statement::YearMonth MonthOf(const QDate& date) {
  return {date.year(), date.month()};
}

QString WhyRefused(statement::SpanError error) {
  switch (error) {
    case statement::SpanError::Reversed:
      return QStringLiteral("结束月份在起始月份之前。");
    case statement::SpanError::TooLong:
      return QStringLiteral("一份明细单最多12个月，请缩短期间。");
    case statement::SpanError::OutsideCalendar:
    case statement::SpanError::NotAMonth:
    case statement::SpanError::None:
      break;
  }
  return QStringLiteral("只能选2000年1月至2048年12月。");
}

DateBox* MonthBox(const QString& name, const QDate& month, QWidget* parent) {
  auto* box = new DateBox(parent);
  box->setObjectName(name);
  box->setDisplayFormat(QStringLiteral("yyyy年M月"));
  box->setDateRange(kFirstMonth, kLastMonth);
  box->setDate(month);
  box->setCurrentSection(QDateTimeEdit::MonthSection);
  return box;
}

}  // namespace

StatementDialog::StatementDialog(history::StatementSource source, statement::YearMonth month,
                                 Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), source_(std::move(source)), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框加班费明细单"), QStringLiteral("加班费明细单"));

  日期框起始月份 = MonthBox(QStringLiteral("日期框起始月份"), MonthDate(month), this);
  日期框结束月份 = MonthBox(QStringLiteral("日期框结束月份"), MonthDate(month), this);
  auto* 按钮全年 = new QPushButton(QStringLiteral("全年(&Y)"), this);
  按钮全年->setObjectName(QStringLiteral("按钮全年"));
  按钮全年->setToolTip(QStringLiteral("起始月份那一年的1月至12月"));
  auto* 按钮单月 = new QPushButton(QStringLiteral("单月(&O)"), this);
  按钮单月->setObjectName(QStringLiteral("按钮单月"));
  按钮单月->setToolTip(QStringLiteral("只要起始月份这一个月"));
  标签期间说明 = new QLabel(this);
  标签期间说明->setObjectName(QStringLiteral("标签期间说明"));
  标签期间说明->setWordWrap(true);

  编辑框姓名 = new QLineEdit(ToQString(source_.lines.name), this);
  编辑框姓名->setObjectName(QStringLiteral("编辑框姓名"));
  编辑框单位 = new QLineEdit(ToQString(source_.lines.employer), this);
  编辑框单位->setObjectName(QStringLiteral("编辑框单位"));
  for (QLineEdit* box : {编辑框姓名, 编辑框单位}) {
    box->setMaxLength(kLineLength);
    box->setPlaceholderText(QStringLiteral("可不填"));
  }
  auto* 标签姓名说明 = new QLabel(QStringLiteral("姓名和单位记在记录文件中，下次沿用。"), this);
  标签姓名说明->setObjectName(QStringLiteral("标签姓名说明"));
  标签姓名说明->setWordWrap(true);

  复选框附统计图 = new QCheckBox(QStringLiteral("附上本期间的统计图(&C)"), this);
  复选框附统计图->setObjectName(QStringLiteral("复选框附统计图"));

  QStringList notes;
  if (source_.entries.unknownYear > 0) {
    notes << QStringLiteral(
                 "有%1条记录年份未知（记录保存年份以前录入的），不能确定是哪一天，没有列入。")
                 .arg(source_.entries.unknownYear);
  }
  for (const int32_t year : source_.unreadableYears) {
    notes << QStringLiteral("%1无法用当前密码打开，其中的记录没有列入。")
                 .arg(ToQString(records::FileNameOf({year})));
  }
  auto* 标签记录说明 = new QLabel(this);
  标签记录说明->setObjectName(QStringLiteral("标签记录说明"));
  标签记录说明->setWordWrap(true);
  SetLines(*标签记录说明, notes);
  标签记录说明->setVisible(!notes.isEmpty());

  预览加班费明细单 = new StatementPreview;
  预览加班费明细单->setObjectName(QStringLiteral("预览加班费明细单"));
  预览加班费明细单->setAccessibleName(QStringLiteral("加班费明细单预览"));
  滚动区预览 = new PreviewArea(this);
  滚动区预览->setObjectName(QStringLiteral("滚动区预览"));
  滚动区预览->setWidget(预览加班费明细单);
  滚动区预览->setMinimumWidth(预览加班费明细单->width() +
                              滚动区预览->verticalScrollBar()->sizeHint().width() +
                              2 * 滚动区预览->frameWidth());
  滚动区预览->setMinimumHeight(560);
  标签预览 = CaptionFor(QString(), 滚动区预览, this);
  标签预览->setObjectName(QStringLiteral("标签预览"));

  按钮保存PDF = new QPushButton(QStringLiteral("保存为PDF…(&S)"), this);
  按钮保存PDF->setObjectName(QStringLiteral("按钮保存PDF"));
  按钮打印 = new QPushButton(QStringLiteral("打印…(&P)"), this);
  按钮打印->setObjectName(QStringLiteral("按钮打印"));
  auto* 按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  for (QPushButton* b : {按钮全年, 按钮单月, 按钮保存PDF, 按钮打印, 按钮关闭})
    b->setAutoDefault(false);

  auto* months = new QFormLayout;
  months->addRow(CaptionFor(QStringLiteral("起始月份(&F)："), 日期框起始月份, this),
                 日期框起始月份);
  months->addRow(CaptionFor(QStringLiteral("结束月份(&T)："), 日期框结束月份, this),
                 日期框结束月份);
  auto* quick = new QHBoxLayout;
  quick->addWidget(按钮全年);
  quick->addWidget(按钮单月);
  quick->addStretch(1);
  months->addRow(QString(), quick);
  months->addRow(QString(), 标签期间说明);
  months->addItem(new QSpacerItem(0, 8));
  months->addRow(CaptionFor(QStringLiteral("姓名(&N)："), 编辑框姓名, this), 编辑框姓名);
  months->addRow(CaptionFor(QStringLiteral("单位(&E)："), 编辑框单位, this), 编辑框单位);
  months->addRow(QString(), 标签姓名说明);

  auto* left = new QVBoxLayout;
  left->addLayout(months);
  left->addSpacing(8);
  left->addWidget(复选框附统计图);
  left->addSpacing(8);
  left->addWidget(标签记录说明);
  left->addStretch(1);
  left->addWidget(按钮保存PDF);
  left->addWidget(按钮打印);
  left->addSpacing(8);
  left->addWidget(按钮关闭);
  auto* leftSide = new QWidget(this);
  leftSide->setLayout(left);
  leftSide->setFixedWidth(280);
  left->setContentsMargins(0, 0, 0, 0);

  auto* right = new QVBoxLayout;
  right->addWidget(标签预览);
  right->addWidget(滚动区预览, 1);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(leftSide);
  layout->addSpacing(8);
  layout->addLayout(right, 1);

  setTabOrder(日期框起始月份, 日期框结束月份);
  setTabOrder(日期框结束月份, 按钮全年);
  setTabOrder(按钮全年, 按钮单月);
  setTabOrder(按钮单月, 编辑框姓名);
  setTabOrder(编辑框姓名, 编辑框单位);
  setTabOrder(编辑框单位, 复选框附统计图);
  setTabOrder(复选框附统计图, 按钮保存PDF);
  setTabOrder(按钮保存PDF, 按钮打印);
  setTabOrder(按钮打印, 按钮关闭);
  setTabOrder(按钮关闭, 滚动区预览);

  typing_.setSingleShot(true);
  typing_.setInterval(kTypingPauseMs);
  connect(&typing_, &QTimer::timeout, this, [this] { ShowPreview(); });
  connect(日期框起始月份, &QDateEdit::dateChanged, this, [this] { ShowPreview(); });
  connect(日期框结束月份, &QDateEdit::dateChanged, this, [this] { ShowPreview(); });
  connect(编辑框姓名, &QLineEdit::textChanged, this, [this] { typing_.start(); });
  connect(编辑框单位, &QLineEdit::textChanged, this, [this] { typing_.start(); });
  connect(复选框附统计图, &QCheckBox::toggled, this, [this] { ShowPreview(); });
  connect(按钮全年, &QPushButton::clicked, this, [this] {
    const int year = 日期框起始月份->date().year();
    日期框起始月份->setDate(QDate(year, 1, 1));
    日期框结束月份->setDate(QDate(year, 12, 1));
  });
  connect(按钮单月, &QPushButton::clicked, this,
          [this] { 日期框结束月份->setDate(日期框起始月份->date()); });
  connect(按钮保存PDF, &QPushButton::clicked, this, [this] { SavePdf(); });
  connect(按钮打印, &QPushButton::clicked, this, [this] { Print(); });
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);

  ShowPreview();
  日期框起始月份->setFocus(Qt::OtherFocusReason);
}

StatementDialog::~StatementDialog() = default;

history::StatementLines StatementDialog::Lines() const {
  const auto gbk = [](const QLineEdit* box) {
    return values::Utf8ToGbkStrict(box->text().trimmed().toStdString());
  };
  const std::optional<values::Text> name = gbk(编辑框姓名);
  const std::optional<values::Text> employer = gbk(编辑框单位);
  return {name.value_or(source_.lines.name), employer.value_or(source_.lines.employer)};
}

statement::MonthSpan StatementDialog::Span() const {
  return {MonthOf(日期框起始月份->date()), MonthOf(日期框结束月份->date())};
}

std::optional<StatementDialog::Built> StatementDialog::Build() {
  QPalette wrong = 标签期间说明->palette();
  wrong.setColor(QPalette::WindowText, kWrong);
  const auto refuse = [&](const QString& why) {
    标签期间说明->setPalette(wrong);
    标签期间说明->setText(why);
    return std::nullopt;
  };
  const std::optional<values::Text> name =
      values::Utf8ToGbkStrict(编辑框姓名->text().trimmed().toStdString());
  const std::optional<values::Text> employer =
      values::Utf8ToGbkStrict(编辑框单位->text().trimmed().toStdString());
  if (!name || !employer) return refuse(QStringLiteral("姓名或单位中有不能使用的字符。"));

  statement::StatementRequest request;
  request.span = Span();
  request.name = *name;
  request.employer = *employer;
  request.schedule = source_.schedule;
  request.rate = source_.rate;
  request.madeAt = values::CurrentDateTime();
  statement::StatementResult result = statement::BuildStatement(request, source_.entries.entries);
  if (!result) return refuse(WhyRefused(result.error));

  std::optional<statement::Charts> charts;
  if (复选框附统计图->isChecked()) {
    statement::ChartRequest asked;
    asked.span = request.span;
    asked.schedule = source_.schedule;
    asked.rate = source_.rate;
    asked.timeOffInUse = source_.timeOff.inUse;
    asked.timeOffExpiryMonths = source_.timeOff.expiryMonths;
    statement::ChartsResult drawn =
        statement::BuildCharts(asked, source_.entries.entries, source_.timeOff.taken);
    if (drawn) charts = std::move(drawn.charts);
  }
  标签期间说明->setPalette(palette());
  标签期间说明->setText(QStringLiteral("共%1个月，%2条记录")
                            .arg(request.span.Months())
                            .arg(result.statement.entries.size()));
  auto pages = std::make_shared<const StatementPages>(result.statement, std::move(charts));
  return Built{std::move(result.statement), std::move(pages)};
}

void StatementDialog::ShowPreview() {
  typing_.stop();
  const std::optional<Built> built = Build();
  预览加班费明细单->SetPages(built ? built->pages : nullptr);
  // A screen reader hears the totals of what the pages show.
  QStringList summary;
  if (built) {
    for (const values::Text& line : built->statement.summaryLines) summary << ToQString(line);
  }
  预览加班费明细单->setAccessibleDescription(summary.join(QStringLiteral("；")));
  标签预览->setText(built ? QStringLiteral("预览(&V)：共%1页").arg(built->pages->PageCount())
                          : QStringLiteral("预览(&V)："));
  按钮保存PDF->setEnabled(built.has_value());
  按钮打印->setEnabled(built.has_value());
}

void StatementDialog::SavePdf() {
  std::optional<Built> built = Build();
  if (!built) return;
  const QString proposed =
      QDir(DocumentsFolder()).filePath(ToQString(history::StatementFileName(Span())));
  const std::optional<SaveChoice> choice = dialogs_.ChooseSaveFile(
      QStringLiteral("保存加班费明细单"), proposed, {QStringLiteral("PDF 文件 (*.pdf)")});
  if (!choice) return;
  QString path = choice->path;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  bool written = false;
  {
    const WaitCursor wait;
    written = WritePagesPdf(path, *built->pages,
                            ToQString(built->statement.title) + QStringLiteral(" ") +
                                ToQString(built->statement.period));
  }
  const QString shown = QDir::toNativeSeparators(path);
  if (!written) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("加班费明细单未能保存：\n%1").arg(shown));
    return;
  }
  dialogs_.ShowMessage(MessageIcon::Information,
                       QStringLiteral("已保存加班费明细单（共%1页）：\n%2")
                           .arg(built->pages->PageCount())
                           .arg(shown));
}

void StatementDialog::Print() {
  std::optional<Built> built = Build();
  if (!built) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
  printer.setDocName(ToQString(built->statement.title) + QStringLiteral(" ") +
                     ToQString(built->statement.period));
  printer.setCreator(QStringLiteral("VandrelQuorvin"));
  if (!dialogs_.ChoosePrinter(printer, built->pages->PageCount())) return;
  bool printed = false;
  {
    const WaitCursor wait;
    printed = PrintPages(printer, *built->pages);
  }
  if (!printed) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("加班费明细单未能打印：打印机没有接受。"));
  }
}

}  // namespace app
