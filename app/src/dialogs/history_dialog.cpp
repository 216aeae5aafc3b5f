#include "dialogs/history_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/export_dialog.h"
#include "dialogs/dialog_support.h"
#include "history/archive_plan.h"
#include "qt_text.h"
#include "widgets/history_filters.h"
#include "widgets/history_model.h"

namespace app {

namespace {

QString ArchiveNames(const std::vector<int32_t>& years) {
  QStringList names;
  for (const int32_t year : years) names << ToQString(records::FileNameOf({year}));
  return names.join(QStringLiteral("、"));
}

// Lines of the totals that show without scrolling (the whole and nine
// months); more scroll.
constexpr int kTotalsLines = 10;
// Rows of the table in view when the dialog opens.
constexpr int kRowsInView = 16;
// The widest first line of the totals.
const QString kWidestTotal = QStringLiteral(
    "合计 100000条：加班299997小时（G1 99999，G2 99999，G3 99999）；"
    "缺勤199998小时（事假旷工 99999，病假 99999）");

}  // namespace

HistoryDialog::HistoryDialog(history::HistorySource source, Dialogs& dialogs, QWidget* parent,
                             PaySheetOf paySheet)
    : QDialog(parent),
      source_(std::move(source)),
      dialogs_(dialogs),
      paySheet_(std::move(paySheet)) {
  SetUpDialog(*this, QStringLiteral("对话框加班明细"), QStringLiteral("加班明细"));
  setSizeGripEnabled(true);

  filters_ = new HistoryFilterBoxes(source_.history, this);

  model_ = new HistoryModel(source_.history, this);
  model_->SetFilter(filters_->Filter());

  表格加班明细 = new QTableView(this);
  表格加班明细->setObjectName(QStringLiteral("表格加班明细"));
  表格加班明细->setAccessibleName(QStringLiteral("加班明细"));
  表格加班明细->setModel(model_);
  表格加班明细->setSelectionBehavior(QAbstractItemView::SelectRows);
  表格加班明细->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格加班明细->setAlternatingRowColors(true);
  表格加班明细->setWordWrap(false);
  表格加班明细->setCornerButtonEnabled(false);
  表格加班明细->setTabKeyNavigation(false);
  QHeaderView* rows = 表格加班明细->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  const QFontMetrics metrics(表格加班明细->font());
  rows->setDefaultSectionSize(metrics.height() + 6);

  // Each column as wide as its widest text and its header with the sort
  // mark; the last one takes what is left.
  QHeaderView* columns = 表格加班明细->horizontalHeader();
  columns->setHighlightSections(false);
  columns->setStretchLastSection(true);
  const QFontMetrics headerMetrics(columns->font());
  int tableWidth = 0;
  for (int c = 0; c < source_.history.ColumnCount(); ++c) {
    int width =
        headerMetrics.horizontalAdvance(model_->headerData(c, Qt::Horizontal).toString()) + 28;
    for (const values::Text& text : history::WidestCellTexts(static_cast<history::Column>(c))) {
      width = std::max(width, metrics.horizontalAdvance(ToQString(text)) + 16);
    }
    columns->resizeSection(c, width);
    tableWidth += width;
  }
  // Sorting starts in file order; a third click on a header brings it back.
  columns->setSortIndicatorClearable(true);
  columns->setSortIndicator(-1, Qt::AscendingOrder);
  表格加班明细->setSortingEnabled(true);

  // The same orders from the keyboard: "记录的先后", then each column
  // ascending and descending, kept in step with the header.
  下拉框排序 = new QComboBox(this);
  下拉框排序->setObjectName(QStringLiteral("下拉框排序"));
  下拉框排序->addItem(QStringLiteral("记录的先后"));
  for (int c = 0; c < source_.history.ColumnCount(); ++c) {
    const QString title = ToQString(history::ColumnTitle(static_cast<history::Column>(c)));
    下拉框排序->addItem(title + QStringLiteral(" 升序"));
    下拉框排序->addItem(title + QStringLiteral(" 降序"));
  }
  下拉框排序->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  下拉框排序->setMaxVisibleItems(下拉框排序->count());
  connect(下拉框排序, &QComboBox::currentIndexChanged, this, [this, columns](int item) {
    if (item <= 0) {
      columns->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
      columns->setSortIndicator((item - 1) / 2,
                                item % 2 == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
  });
  connect(columns, &QHeaderView::sortIndicatorChanged, this,
          [this](int column, Qt::SortOrder order) {
            const int item = column < 0 || column >= source_.history.ColumnCount()
                                 ? 0
                                 : 1 + 2 * column + (order == Qt::DescendingOrder ? 1 : 0);
            if (下拉框排序->currentIndex() != item) 下拉框排序->setCurrentIndex(item);
          });
  const int scrollBar = 表格加班明细->verticalScrollBar()->sizeHint().width();
  表格加班明细->setMinimumWidth(tableWidth + scrollBar + 2 * 表格加班明细->frameWidth());
  表格加班明细->setMinimumHeight(rows->defaultSectionSize() * 6);
  const int tableHeight = rows->defaultSectionSize() * kRowsInView + columns->sizeHint().height() +
                          2 * 表格加班明细->frameWidth();

  // The archives' rows are muted; an archive that does not open is named.
  QStringList notes;
  if (!source_.archiveYears.empty()) {
    notes << QStringLiteral("灰色的记录在往年的归档文件中（%1），只读。")
                 .arg(ArchiveNames(source_.archiveYears));
  }
  if (!source_.unreadableYears.empty()) {
    notes << QStringLiteral("%1无法用当前密码打开，其中的记录没有列出。")
                 .arg(ArchiveNames(source_.unreadableYears));
  }
  auto* 标签归档说明 = new QLabel(this);
  标签归档说明->setObjectName(QStringLiteral("标签归档说明"));
  SetLines(*标签归档说明, notes);
  标签归档说明->setVisible(!notes.isEmpty());

  标签明细合计 = new QLabel(this);
  标签明细合计->setObjectName(QStringLiteral("标签明细合计"));
  标签明细合计->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  标签明细合计->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* totalsArea = new QScrollArea(this);
  totalsArea->setObjectName(QStringLiteral("滚动区明细合计"));
  totalsArea->setWidget(标签明细合计);
  totalsArea->setWidgetResizable(true);
  totalsArea->setFrameShape(QFrame::NoFrame);
  const QFontMetrics totalsMetrics(标签明细合计->font());
  // (as SetLines spaces them)
  totalsArea->setFixedHeight(totalsMetrics.lineSpacing() * kTotalsLines * 135 / 100 + 4);
  QFont bold = 标签明细合计->font();
  bold.setBold(true);
  totalsArea->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(kWidestTotal) +
                              totalsArea->verticalScrollBar()->sizeHint().width() + 8);
  totalsArea->setFocusPolicy(Qt::NoFocus);

  auto* 按钮导出 = new QPushButton(QStringLiteral("导出…"), this);
  按钮导出->setObjectName(QStringLiteral("按钮导出"));
  auto* 按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  for (QPushButton* b : {按钮导出, 按钮关闭}) b->setAutoDefault(false);
  connect(按钮导出, &QPushButton::clicked, this, [this] { Export(); });
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(按钮导出);
  buttons->addStretch(1);
  buttons->addWidget(按钮关闭);

  auto* choices = new QHBoxLayout;
  choices->addWidget(filters_, 1);
  choices->addSpacing(12);
  choices->addWidget(CaptionFor(QStringLiteral("排序(&S)："), 下拉框排序, this));
  choices->addWidget(下拉框排序);

  // Tab: the year, the month, the order, the table, the buttons.
  setTabOrder(filters_, 下拉框排序);
  setTabOrder(下拉框排序, 表格加班明细);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(表格加班明细, 1);
  layout->addWidget(标签归档说明);
  layout->addWidget(totalsArea);
  layout->addLayout(buttons);

  filters_->onChanged = [this] {
    model_->SetFilter(filters_->Filter());
    ShowTotals();
  };
  ShowTotals();
  // The table as tall as its rows in view; the rest as the layout wants it.
  resize(sizeHint().width(), sizeHint().height() - 表格加班明细->sizeHint().height() + tableHeight);
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!scrolledToEnd_) {
    scrolledToEnd_ = true;
    表格加班明细->scrollToBottom();
  }
}

void HistoryDialog::ShowTotals() {
  SetLines(*标签明细合计,
           ToQString(history::TotalsText(source_.history.TotalsOf(model_->Shown())))
               .split(QLatin1Char('\n')),
           true);
}

void HistoryDialog::Export() {
  ExportDialog dialog(source_.history, filters_->Filter(), model_->Order(), dialogs_, this,
                      paySheet_);
  dialogs_.Run(dialog);
}

}  // namespace app
