/*
 * Shows one year's pay in a fixed table of twelve month rows and lets the user edit the year's
 * options and each month's settings, keeping the working state in `editor_`. Each edit gathers the
 * whole year form or the whole month form from the controls and hands it to `editor_`; when it
 * reports no problem, the table and labels are redrawn from `editor_->Texts()`. `filling_` is set
 * while the code itself writes into the controls, so the signals those writes raise do not feed a
 * half-filled form back. A `values::FatalError` raised inside `Guarded` is kept in `failure_` and
 * closes the dialog, and `RethrowFailure` lets the caller raise it again afterwards. Unsaved
 * changes are offered for saving before another year opens and before the dialog closes.
 */
#include "app/pay_year_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "dialogs/dialog_support.h"
#include "payyear/book.h"
#include "qt_text.h"
#include "values/dates.h"
#include "values/fatal.h"

namespace app {
namespace {

// Red, as the window's red labels.
const QColor kProblemColour(192, 0, 0);
// Fixed pixel width of every amount box; the rate and fixed-amount boxes of the contributions use
// the narrower `kRateWidth`.
constexpr int kAmountWidth = 84;
constexpr int kRateWidth = 48;
// The years offered reach one beyond the current one.
constexpr int32_t kYearsAhead = 1;

// A red, wrapping, plain-text label that starts hidden; `ShowProblem` reveals it only while it has
// text. Plain text keeps any markup-like characters in a problem from being read as rich text.
QLabel* ProblemLabel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, kProblemColour);
  label->setPalette(p);
  label->hide();
  return label;
}

// A wrapping plain-text label whose text the mouse can select, so figures and notes can be copied
// out.
QLabel* LineLabel(const QString& name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// An empty text also hides the label, so passing `{}` clears a problem shown earlier, as
// `ShowMonth` does.
void ShowProblem(QLabel* label, const values::Text& text) {
  label->setText(ToQString(text));
  label->setVisible(!text.empty());
}

// Items go in the order given, and the forms store the current index, so that order must match the
// order the editor reads the index in.
QComboBox* Choices(const QString& name, const std::vector<values::Text>& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const values::Text& item : items) box->addItem(ToQString(item));
  return box;
}

// Without `withNone`, index 0 is January and index m-1 is month m. With it, index 0 is 无 and index
// m is month m, which is why `certificateMonth` is read and written without the minus one used for
// the other month boxes. Thirteen visible items let the whole list, 无 included, show without
// scrolling.
QComboBox* MonthChoices(const QString& name, QWidget* parent, bool withNone = false) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  if (withNone) box->addItem(QStringLiteral("无"));
  for (int m = 1; m <= 12; ++m) box->addItem(QStringLiteral("%1月").arg(m));
  box->setMaxVisibleItems(13);
  return box;
}

}  // namespace

// The fields of the year's options and of a month's settings.
struct PayYearDialog::Fields {
  // The widgets are made with this dialog or one of its pages as parent, so Qt deletes them; this
  // struct only points at them.
  QComboBox* firstMonth = nullptr;
  QComboBox* lastMonth = nullptr;
  QCheckBox* firstJob = nullptr;
  QCheckBox* lowIncome = nullptr;
  QLineEdit* bonus = nullptr;
  QComboBox* bonusMonth = nullptr;
  QComboBox* bonusMode = nullptr;
  QComboBox* certificateMonth = nullptr;
  QLineEdit* seriousIllness = nullptr;

  // The window's boxes.
  QLineEdit* wage = nullptr;
  QLineEdit* postAllowance = nullptr;
  QLineEdit* positionAllowance = nullptr;
  QLineEdit* regionalAllowance = nullptr;
  QLineEdit* nightShiftAllowance = nullptr;
  QLineEdit* specialPostAllowance = nullptr;
  QLineEdit* skillAllowance = nullptr;
  QLineEdit* meals = nullptr;
  QLineEdit* lodging = nullptr;
  // 五险一金.
  QLineEdit* base = nullptr;
  QLineEdit* baseLower = nullptr;
  QLineEdit* baseUpper = nullptr;
  QLineEdit* fundBase = nullptr;
  QLineEdit* fundLower = nullptr;
  QLineEdit* fundUpper = nullptr;
  // One contribution's rate, the fixed amount added to the rounded product, and an index into
  // `payyear::RoundingChoices()`.
  struct Contribution {
    QLineEdit* rate = nullptr;
    QLineEdit* fixed = nullptr;
    QComboBox* rounding = nullptr;
  };
  Contribution pension, medical, unemployment, housingFund;
  // 专项附加扣除.
  QSpinBox* children = nullptr;
  QSpinBox* infants = nullptr;
  QCheckBox* childrenHalf = nullptr;
  QComboBox* elderly = nullptr;
  QLineEdit* elderlyShare = nullptr;
  QComboBox* housingLoan = nullptr;
  QComboBox* rent = nullptr;
  QCheckBox* degreeEducation = nullptr;
  // Other deductions.
  QLineEdit* personalPension = nullptr;
  QLineEdit* otherDeductions = nullptr;
};

// The controls must exist before `OpenYear` fills them. The year is raised to
// `payyear::kFirstYear` at least, because the year list starts there and `findData` would find
// nothing for an earlier year. `windowBoxes_` holds the main window's boxes for `CopyFromWindow`.
PayYearDialog::PayYearDialog(records::RecordBook& book, int32_t year, pay::PayInputs windowBoxes,
                             Dialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      book_(book),
      windowBoxes_(std::move(windowBoxes)),
      dialogs_(dialogs),
      fields_(std::make_unique<Fields>()) {
  SetUpDialog(*this, QStringLiteral("对话框年度工资"), QStringLiteral("年度工资"));
  BuildControls();
  OpenYear(std::max(year, payyear::kFirstYear));
  表格年度工资->setFocus(Qt::OtherFocusReason);
}

PayYearDialog::~PayYearDialog() = default;

// 0 while no editor is open.
int32_t PayYearDialog::year() const {
  return editor_ ? editor_->Year() : 0;
}

// For the caller once the dialog has returned: raises again the fatal error that closed it, if
// any.
void PayYearDialog::RethrowFailure() const {
  if (failure_) std::rethrow_exception(failure_);
}

// Only `values::FatalError` is caught; any other exception passes on. `QDialog::reject` is called
// directly, skipping this class's `reject`, so no question about saving is asked after a failure.
template <typename Action>
void PayYearDialog::Guarded(const Action& action) {
  try {
    action();
  } catch (const values::FatalError&) {
    failure_ = std::current_exception();
    QDialog::reject();
  }
}

// Builds every widget and layout once and then wires the signals; the wiring comes last so that
// building does not trigger any apply.
void PayYearDialog::BuildControls() {
  Fields& f = *fields_;
  // Every box made here applies the month form when its editing finishes; the bonus and the
  // serious-illness boxes are made apart because they belong to the year form.
  const auto amount = [this](const QString& name) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setFixedWidth(kAmountWidth);
    connect(box, &QLineEdit::editingFinished, this, [this] { ApplyMonthForm(); });
    return box;
  };

  // ---- The year and its options ----
  下拉框年度工资年份 = new QComboBox(this);
  下拉框年度工资年份->setObjectName(QStringLiteral("下拉框年度工资年份"));
  f.firstMonth = MonthChoices(QStringLiteral("下拉框起始月份"), this);
  f.lastMonth = MonthChoices(QStringLiteral("下拉框截止月份"), this);
  f.firstJob = new QCheckBox(QStringLiteral("当年首次取得工资"), this);
  f.firstJob->setObjectName(QStringLiteral("复选框首次取得工资"));
  f.firstJob->setToolTip(QStringLiteral("今年此前没有工资收入：减除费用从1月算起"));
  f.lowIncome = new QCheckBox(QStringLiteral("上年低收入"), this);
  f.lowIncome->setObjectName(QStringLiteral("复选框上年低收入"));
  f.lowIncome->setToolTip(
      QStringLiteral("上年各月都在本单位，全年工资不超过6万元：第一个月起减除6万元"));
  auto* top = new QHBoxLayout;
  top->addWidget(CaptionFor(QStringLiteral("年份(&Y)："), 下拉框年度工资年份, this));
  top->addWidget(下拉框年度工资年份);
  top->addSpacing(12);
  top->addWidget(CaptionFor(QStringLiteral("在本单位(&E)："), f.firstMonth, this));
  top->addWidget(f.firstMonth);
  top->addWidget(CaptionFor(QStringLiteral("至"), f.lastMonth, this));
  top->addWidget(f.lastMonth);
  top->addSpacing(12);
  top->addWidget(f.firstJob);
  top->addWidget(f.lowIncome);
  top->addStretch(1);

  // ---- The table ----
  表格年度工资 = new QTableWidget(12, payyear::kColumnCount, this);
  表格年度工资->setObjectName(QStringLiteral("表格年度工资"));
  表格年度工资->setAccessibleName(QStringLiteral("年度工资"));
  表格年度工资->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格年度工资->setSelectionBehavior(QAbstractItemView::SelectRows);
  表格年度工资->setSelectionMode(QAbstractItemView::SingleSelection);
  表格年度工资->setTabKeyNavigation(false);
  表格年度工资->setWordWrap(false);
  表格年度工资->setCornerButtonEnabled(false);
  表格年度工资->verticalHeader()->hide();
  表格年度工资->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  表格年度工资->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const QFontMetrics metrics(表格年度工资->font());
  // Fixed row height: the font's height plus six pixels of room.
  const int rowHeight = metrics.height() + 6;
  表格年度工资->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  表格年度工资->verticalHeader()->setDefaultSectionSize(rowHeight);
  QHeaderView* head = 表格年度工资->horizontalHeader();
  head->setHighlightSections(false);
  head->setSectionResizeMode(QHeaderView::Fixed);
  // Each column as wide as its head or its widest figure.
  int tableWidth = 2 * 表格年度工资->frameWidth();
  const QFontMetrics headMetrics(head->font());
  for (int c = 0; c < payyear::kColumnCount; ++c) {
    const QString title = ToQString(payyear::ColumnHeads()[static_cast<size_t>(c)]);
    表格年度工资->setHorizontalHeaderItem(c, new QTableWidgetItem(title));
    // The sample strings are what the column is measured by: the wider of the sample and the head,
    // plus 18 pixels. Most columns take an amount of seven digits, the taxable column one of
    // eight.
    QString widest = QStringLiteral("9999999.99");
    if (c == payyear::kMonthColumn) widest = QStringLiteral("12月");
    if (c == payyear::kRateColumn) widest = QStringLiteral("45%");
    if (c == payyear::kGrossColumn) widest = QStringLiteral("9999999.99（含奖金）");
    if (c == payyear::kTaxableColumn) widest = QStringLiteral("99999999.99");
    const int width =
        std::max(headMetrics.horizontalAdvance(title), metrics.horizontalAdvance(widest)) + 18;
    head->resizeSection(c, width);
    tableWidth += width;
  }
  // The size fits the header and exactly twelve rows, so with both scroll bars off every month is
  // always in view.
  表格年度工资->setFixedSize(
      tableWidth, head->sizeHint().height() + 12 * rowHeight + 2 * 表格年度工资->frameWidth());
  // Every cell gets its item here once; `ShowFigures` only sets their text and relies on each cell
  // having one.
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < payyear::kColumnCount; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignVCenter |
                             (c == payyear::kMonthColumn ? Qt::AlignHCenter : Qt::AlignRight));
      表格年度工资->setItem(r, c, item);
    }
  }
  标签年度工资说明 = LineLabel(QStringLiteral("标签年度工资说明"), this);
  标签年度工资错误 = ProblemLabel(QStringLiteral("标签年度工资错误"), this);

  // ---- The bonus, the totals and the settlement ----
  f.bonus = new QLineEdit(this);
  f.bonus->setObjectName(QStringLiteral("编辑框年终奖"));
  f.bonus->setFixedWidth(kAmountWidth);
  f.bonusMonth = MonthChoices(QStringLiteral("下拉框年终奖月份"), this);
  f.bonusMode = Choices(QStringLiteral("下拉框年终奖计税方式"), payyear::BonusModeChoices(), this);
  f.certificateMonth = MonthChoices(QStringLiteral("下拉框证书月份"), this, true);
  f.seriousIllness = new QLineEdit(this);
  f.seriousIllness->setObjectName(QStringLiteral("编辑框大病医疗"));
  f.seriousIllness->setFixedWidth(kAmountWidth);
  标签年终奖 = LineLabel(QStringLiteral("标签年终奖"), this);
  标签年度合计 = LineLabel(QStringLiteral("标签年度合计"), this);
  标签年度汇算 = LineLabel(QStringLiteral("标签年度汇算"), this);
  auto* bonusRow = new QHBoxLayout;
  bonusRow->addWidget(CaptionFor(QStringLiteral("全年一次性奖金(&B)："), f.bonus, this));
  bonusRow->addWidget(f.bonus);
  bonusRow->addWidget(CaptionFor(QStringLiteral("发放月份："), f.bonusMonth, this));
  bonusRow->addWidget(f.bonusMonth);
  bonusRow->addWidget(CaptionFor(QStringLiteral("计税方式："), f.bonusMode, this));
  bonusRow->addWidget(f.bonusMode);
  bonusRow->addStretch(1);
  auto* onceRow = new QHBoxLayout;
  onceRow->addWidget(
      CaptionFor(QStringLiteral("职业资格证书取得月份(&C)："), f.certificateMonth, this));
  onceRow->addWidget(f.certificateMonth);
  onceRow->addSpacing(12);
  onceRow->addWidget(CaptionFor(QStringLiteral("大病医疗自付金额（只在年度汇算时扣除）(&I)："),
                                f.seriousIllness, this));
  onceRow->addWidget(f.seriousIllness);
  onceRow->addStretch(1);
  auto* yearLayout = new QVBoxLayout;
  yearLayout->setSpacing(4);
  yearLayout->addLayout(bonusRow);
  yearLayout->addWidget(标签年终奖);
  yearLayout->addLayout(onceRow);
  yearLayout->addWidget(标签年度合计);
  yearLayout->addWidget(标签年度汇算);

  // ---- A month's settings ----
  下拉框设置月份 = MonthChoices(QStringLiteral("下拉框设置月份"), this);
  标签设置来源 = LineLabel(QStringLiteral("标签设置来源"), this);
  auto* 按钮从主窗口取数 = new QPushButton(QStringLiteral("从主窗口取数"), this);
  按钮从主窗口取数->setObjectName(QStringLiteral("按钮从主窗口取数"));
  按钮从主窗口取数->setToolTip(
      QStringLiteral("把主窗口的工资、津贴和代扣各框取到本月；小时数按本月的记录计算"));
  auto* 按钮沿用上月 = new QPushButton(QStringLiteral("沿用上月设置"), this);
  按钮沿用上月->setObjectName(QStringLiteral("按钮沿用上月"));
  标签设置问题 = ProblemLabel(QStringLiteral("标签设置问题"), this);

  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("标签页各月设置"));
  // 工资: the window's boxes but the housing fund, which is the insurance's.
  {
    auto* page = new QWidget(pages);
    auto* grid = new QGridLayout(page);
    // Nine boxes laid three to a row: box i goes to row i/3, its caption to column (i%3)*2 and the
    // box beside it. For example the night-shift box, i = 4, lands in row 1, columns 2 and 3.
    const struct {
      QLineEdit** box;
      const char16_t* name;
      const char16_t* caption;
    } boxes[] = {
        {&f.wage, u"编辑框设置正常工作时间工资", u"正常工作时间工资："},
        {&f.postAllowance, u"编辑框设置考核岗位津贴", u"考核岗位津贴："},
        {&f.positionAllowance, u"编辑框设置职务津贴", u"职务津贴："},
        {&f.regionalAllowance, u"编辑框设置地区津贴", u"地区津贴："},
        {&f.nightShiftAllowance, u"编辑框设置夜班津贴", u"夜班津贴："},
        {&f.specialPostAllowance, u"编辑框设置特殊岗位津贴", u"特殊岗位津贴："},
        {&f.skillAllowance, u"编辑框设置技能津贴", u"技能津贴："},
        {&f.meals, u"编辑框设置伙食代扣", u"伙食代扣："},
        {&f.lodging, u"编辑框设置住宿费代扣", u"住宿费代扣："},
    };
    int i = 0;
    for (const auto& b : boxes) {
      *b.box = amount(QString::fromUtf16(b.name));
      grid->addWidget(CaptionFor(QString::fromUtf16(b.caption), *b.box, page), i / 3, (i % 3) * 2);
      grid->addWidget(*b.box, i / 3, (i % 3) * 2 + 1);
      ++i;
    }
    auto* note =
        new QLabel(QStringLiteral("住房公积金在“五险一金”页；加班和请假按本月的记录计算。"), page);
    // The note sits under the three rows of boxes and spans all six columns.
    grid->addWidget(note, 3, 0, 1, 6);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(4, 1);
    pages->addTab(page, QStringLiteral("工资"));
  }
  // 五险一金.
  {
    auto* page = new QWidget(pages);
    auto* column = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    auto* rates = new QGridLayout;
    column->addLayout(grid);
    column->addLayout(rates);
    // Builds a base box with its lower and upper limits, named from `stem`: for 缴费基数 the boxes are
    // 编辑框缴费基数, 编辑框缴费基数下限 and 编辑框缴费基数上限.
    const auto row = [&](int r, QLineEdit*& base, QLineEdit*& lower, QLineEdit*& upper,
                         const QString& stem, const QString& caption) {
      base = amount(QStringLiteral("编辑框") + stem);
      lower = amount(QStringLiteral("编辑框") + stem + QStringLiteral("下限"));
      upper = amount(QStringLiteral("编辑框") + stem + QStringLiteral("上限"));
      grid->addWidget(CaptionFor(caption, base, page), r, 0);
      grid->addWidget(base, r, 1);
      grid->addWidget(CaptionFor(QStringLiteral("下限："), lower, page), r, 2);
      grid->addWidget(lower, r, 3);
      grid->addWidget(CaptionFor(QStringLiteral("上限："), upper, page), r, 4);
      grid->addWidget(upper, r, 5);
      lower->setAccessibleName(stem + QStringLiteral("下限"));
      upper->setAccessibleName(stem + QStringLiteral("上限"));
    };
    row(0, f.base, f.baseLower, f.baseUpper, QStringLiteral("缴费基数"),
        QStringLiteral("缴费基数（空：按应发）："));
    row(1, f.fundBase, f.fundLower, f.fundUpper, QStringLiteral("公积金基数"),
        QStringLiteral("公积金基数（空：同缴费基数）："));
    // The four contributions two by two: each its rate, a fixed amount
    // added to the rounded product, and the rounding.
    for (int side = 0; side < 2; ++side) {
      rates->addWidget(new QLabel(QStringLiteral("比例(%)"), page), 0, side * 4 + 1);
      rates->addWidget(new QLabel(QStringLiteral("另加金额"), page), 0, side * 4 + 2);
      rates->addWidget(new QLabel(QStringLiteral("进位"), page), 0, side * 4 + 3);
    }
    // The labels keep the order of `payyear::RoundingChoices()`, so a rounding box's index is the
    // choice's index.
    std::vector<values::Text> roundings;
    for (const payyear::RoundingChoice& c : payyear::RoundingChoices()) {
      roundings.push_back(c.label);
    }
    const struct {
      Fields::Contribution* c;
      const char16_t* stem;
    } contributions[] = {{&f.pension, u"养老保险"},
                         {&f.medical, u"医疗保险"},
                         {&f.unemployment, u"失业保险"},
                         {&f.housingFund, u"住房公积金"}};
    int i = 0;
    for (const auto& c : contributions) {
      const QString stem = QString::fromUtf16(c.stem);
      c.c->rate = amount(QStringLiteral("编辑框") + stem + QStringLiteral("比例"));
      c.c->rate->setFixedWidth(kRateWidth);
      c.c->fixed = amount(QStringLiteral("编辑框") + stem + QStringLiteral("固定金额"));
      c.c->fixed->setFixedWidth(kRateWidth + 16);
      c.c->rounding =
          Choices(QStringLiteral("下拉框") + stem + QStringLiteral("进位"), roundings, page);
      c.c->fixed->setAccessibleName(stem + QStringLiteral("另加金额"));
      c.c->rounding->setAccessibleName(stem + QStringLiteral("进位"));
      // The rate and fixed boxes apply on finished editing through `amount`; the rounding box
      // applies as soon as its choice changes.
      connect(c.c->rounding, &QComboBox::currentIndexChanged, this, [this] { ApplyMonthForm(); });
      // Two contributions per row under the heads: contribution i goes to row 1 + i/2 and starts
      // at column (i%2)*4. The housing fund, i = 3, lands in row 2 at columns 4 to 7.
      const int r = 1 + i / 2;
      const int at = (i % 2) * 4;
      rates->addWidget(CaptionFor(stem + QStringLiteral("："), c.c->rate, page), r, at);
      rates->addWidget(c.c->rate, r, at + 1);
      rates->addWidget(c.c->fixed, r, at + 2);
      rates->addWidget(c.c->rounding, r, at + 3);
      ++i;
    }
    f.housingFund.rate->setToolTip(
        QStringLiteral("0：不按比例，按另加金额扣缴（从主窗口取数时取“住房公积金代扣”）"));
    column->addWidget(new QLabel(QStringLiteral("住房公积金比例为0时按另加金额扣缴；"
                                                "从主窗口取数时取“住房公积金代扣”。"),
                                 page));
    column->addStretch(1);
    grid->setColumnStretch(6, 1);
    rates->setColumnStretch(8, 1);
    rates->setColumnMinimumWidth(4, 0);
    pages->addTab(page, QStringLiteral("五险一金"));
  }
  // 专项附加扣除.
  {
    auto* page = new QWidget(pages);
    auto* grid = new QGridLayout(page);
    // A count of people from 0 to 20; each change applies the month form at once.
    const auto spin = [&](const QString& name) {
      auto* box = new QSpinBox(page);
      box->setObjectName(name);
      box->setRange(0, 20);
      box->setFixedWidth(kRateWidth + 16);
      connect(box, &QSpinBox::valueChanged, this, [this] { ApplyMonthForm(); });
      return box;
    };
    const auto check = [&](const QString& text, const QString& name) {
      auto* box = new QCheckBox(text, page);
      box->setObjectName(name);
      connect(box, &QCheckBox::toggled, this, [this] { ApplyMonthForm(); });
      return box;
    };
    const auto choices = [&](const QString& name, const std::vector<values::Text>& items) {
      QComboBox* box = Choices(name, items, page);
      connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyMonthForm(); });
      return box;
    };
    f.children = spin(QStringLiteral("数字框子女教育"));
    f.infants = spin(QStringLiteral("数字框婴幼儿照护"));
    f.childrenHalf =
        check(QStringLiteral("子女的两项由夫妻各扣一半"), QStringLiteral("复选框子女各扣一半"));
    f.elderly = choices(QStringLiteral("下拉框赡养老人"), payyear::ElderlyChoices());
    f.elderlyShare = amount(QStringLiteral("编辑框赡养老人分摊"));
    f.housingLoan = choices(QStringLiteral("下拉框住房贷款利息"), payyear::HousingLoanChoices());
    f.rent = choices(QStringLiteral("下拉框住房租金"), payyear::RentChoices());
    f.degreeEducation =
        check(QStringLiteral("学历（学位）继续教育"), QStringLiteral("复选框学历继续教育"));
    grid->addWidget(CaptionFor(QStringLiteral("子女教育（人）："), f.children, page), 0, 0);
    grid->addWidget(f.children, 0, 1);
    grid->addWidget(CaptionFor(QStringLiteral("3岁以下婴幼儿（人）："), f.infants, page), 0, 2);
    grid->addWidget(f.infants, 0, 3);
    grid->addWidget(f.childrenHalf, 0, 4, 1, 2);
    grid->addWidget(CaptionFor(QStringLiteral("赡养老人："), f.elderly, page), 1, 0);
    grid->addWidget(f.elderly, 1, 1);
    grid->addWidget(CaptionFor(QStringLiteral("每月分摊："), f.elderlyShare, page), 1, 2);
    grid->addWidget(f.elderlyShare, 1, 3);
    grid->addWidget(CaptionFor(QStringLiteral("住房贷款利息："), f.housingLoan, page), 2, 0);
    grid->addWidget(f.housingLoan, 2, 1);
    grid->addWidget(CaptionFor(QStringLiteral("住房租金："), f.rent, page), 2, 2);
    grid->addWidget(f.rent, 2, 3, 1, 2);
    grid->addWidget(f.degreeEducation, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("职业资格证书和大病医疗在表格下方填写："
                                              "大病医疗只在年度汇算时扣除。"),
                               page),
                    4, 0, 1, 6);
    grid->setColumnStretch(6, 1);
    grid->setRowStretch(5, 1);
    pages->addTab(page, QStringLiteral("专项附加扣除"));
  }
  // Other deductions.
  {
    auto* page = new QWidget(pages);
    auto* grid = new QGridLayout(page);
    f.personalPension = amount(QStringLiteral("编辑框个人养老金"));
    f.otherDeductions = amount(QStringLiteral("编辑框其他扣除"));
    grid->addWidget(CaptionFor(QStringLiteral("个人养老金（每月）："), f.personalPension, page), 0,
                    0);
    grid->addWidget(f.personalPension, 0, 1);
    grid->addWidget(CaptionFor(QStringLiteral("其他扣除（企业年金、商业健康保险等，每月）："),
                               f.otherDeductions, page),
                    1, 0);
    grid->addWidget(f.otherDeductions, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("个人养老金全年最多扣除12000元（2022年起）。"), page),
                    2, 0, 1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    pages->addTab(page, QStringLiteral("其他扣除"));
  }
  auto* monthTitle = new QLabel(QStringLiteral("各月设置："), this);
  QFont bold = monthTitle->font();
  bold.setBold(true);
  monthTitle->setFont(bold);
  auto* monthRow = new QHBoxLayout;
  monthRow->addWidget(monthTitle);
  monthRow->addSpacing(8);
  monthRow->addWidget(CaptionFor(QStringLiteral("月份(&M)："), 下拉框设置月份, this));
  monthRow->addWidget(下拉框设置月份);
  monthRow->addWidget(标签设置来源, 1);
  monthRow->addWidget(按钮从主窗口取数);
  monthRow->addWidget(按钮沿用上月);
  auto* monthLayout = new QVBoxLayout;
  monthLayout->setSpacing(4);
  monthLayout->addLayout(monthRow);
  monthLayout->addWidget(pages);
  monthLayout->addWidget(标签设置问题);

  // ---- Saving and closing ----
  按钮保存 = new QPushButton(QStringLiteral("保存"), this);
  按钮保存->setObjectName(QStringLiteral("按钮保存"));
  auto* 按钮关闭 = new QPushButton(QStringLiteral("关闭"), this);
  按钮关闭->setObjectName(QStringLiteral("按钮关闭"));
  // Enter in a field finishes it; it never saves or closes.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(按钮保存);
  buttons->addWidget(按钮关闭);

  auto* layout = new QVBoxLayout(this);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(表格年度工资);
  layout->addWidget(标签年度工资说明);
  layout->addWidget(标签年度工资错误);
  const auto rule = [this] {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  };
  layout->addWidget(rule());
  layout->addLayout(yearLayout);
  layout->addWidget(rule());
  layout->addLayout(monthLayout);
  layout->addLayout(buttons);
  // Labels that wrap take the table's width.
  for (QLabel* l :
       {标签年度工资说明, 标签年度工资错误, 标签年终奖, 标签年度合计, 标签年度汇算, 标签设置问题}) {
    // A fixed width stops long texts in these labels from widening the fixed-size dialog; they
    // wrap instead.
    l->setFixedWidth(tableWidth - 24);
  }

  // ---- What each control does ----
  connect(下拉框年度工资年份, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    const int32_t chosen = 下拉框年度工资年份->itemData(index).toInt();
    if (chosen == year()) return;
    if (!SettleChanges()) {
      filling_ = true;
      下拉框年度工资年份->setCurrentIndex(下拉框年度工资年份->findData(year()));
      filling_ = false;
      return;
    }
    Guarded([&] { OpenYear(chosen); });
  });
  // Every year-form control applies the whole year form when it changes; the two text boxes do so
  // only when their editing finishes.
  for (QComboBox* box :
       {f.firstMonth, f.lastMonth, f.bonusMonth, f.bonusMode, f.certificateMonth}) {
    connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyYearForm(); });
  }
  for (QCheckBox* box : {f.firstJob, f.lowIncome}) {
    connect(box, &QCheckBox::toggled, this, [this] { ApplyYearForm(); });
  }
  for (QLineEdit* box : {f.bonus, f.seriousIllness}) {
    connect(box, &QLineEdit::editingFinished, this, [this] { ApplyYearForm(); });
  }
  // `ShowMonth` sets this box itself under `filling_`, so it does not come back here.
  connect(下拉框设置月份, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (filling_ || index < 0) return;
    ShowMonth(index + 1);
  });
  // A click on a table row shows that month's settings by moving the month box, whose handler
  // calls `ShowMonth`. The same month is skipped, so its fields are not reloaded.
  connect(表格年度工资, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (filling_ || row < 0 || row == 下拉框设置月份->currentIndex()) return;
    下拉框设置月份->setCurrentIndex(row);
  });
  connect(按钮从主窗口取数, &QPushButton::clicked, this, [this] { CopyFromWindow(); });
  connect(按钮沿用上月, &QPushButton::clicked, this, [this] { CarryForward(); });
  connect(按钮保存, &QPushButton::clicked, this, [this] { Save(); });
  connect(按钮关闭, &QPushButton::clicked, this, [this] { reject(); });
}

// Replaces the editor with the chosen year's. The year list is rebuilt only when it is empty or
// ends before `last`, the later of the chosen year and the year after the current one; with a
// current year Y the items run from `kFirstYear` to Y+1. `filling_` covers the list's changes,
// because `clear` and `setCurrentIndex` raise the index signal. The month shown before stays
// shown, January the first time.
void PayYearDialog::OpenYear(int32_t year) {
  editor_.emplace(payyear::OpenYear(book_, year));
  filling_ = true;
  const int32_t last = std::max(values::YearOf(values::CurrentDateTime()) + kYearsAhead, year);
  if (下拉框年度工资年份->count() == 0 ||
      下拉框年度工资年份->itemData(下拉框年度工资年份->count() - 1).toInt() < last) {
    下拉框年度工资年份->clear();
    for (int32_t y = payyear::kFirstYear; y <= last; ++y) {
      下拉框年度工资年份->addItem(QStringLiteral("%1年").arg(y), y);
    }
  }
  下拉框年度工资年份->setCurrentIndex(下拉框年度工资年份->findData(year));
  filling_ = false;
  ShowYearForm();
  ShowFigures();
  ShowMonth(ShownMonth());
}

// The month box's index 0 to 11 as the month 1 to 12.
int32_t PayYearDialog::ShownMonth() const {
  return 下拉框设置月份->currentIndex() + 1;
}

// Redraws everything the editor computes: every cell, the notes, the problem and the totals. The
// bonus label shows only when it has text, and 保存 is enabled only while the editor holds unsaved
// changes.
void PayYearDialog::ShowFigures() {
  const payyear::YearTexts& t = editor_->Texts();
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < payyear::kColumnCount; ++c) {
      表格年度工资->item(r, c)->setText(
          ToQString(t.cells[static_cast<size_t>(r)][static_cast<size_t>(c)]));
    }
  }
  标签年度工资说明->setText(ToQString(editor_->HoursNote()));
  ShowProblem(标签年度工资错误, t.error);
  标签年终奖->setText(ToQString(t.bonus));
  标签年终奖->setVisible(!t.bonus.empty());
  标签年度合计->setText(ToQString(t.totals));
  标签年度汇算->setText(ToQString(t.settlement));
  按钮保存->setEnabled(editor_->Changed());
  标签设置来源->setText(ToQString(editor_->SettingsNote(ShownMonth())));
}

// Months are kept 1 to 12 and the month boxes count from 0, hence the minus one, except
// `certificateMonth`, whose index 0 is 无. `filling_` keeps each setter's signal from applying a
// year form that is only partly filled.
void PayYearDialog::ShowYearForm() {
  const payyear::YearForm form = editor_->YearFormOf();
  Fields& f = *fields_;
  filling_ = true;
  f.firstMonth->setCurrentIndex(form.firstMonth - 1);
  f.lastMonth->setCurrentIndex(form.lastMonth - 1);
  f.firstJob->setChecked(form.firstJob);
  f.lowIncome->setChecked(form.lowIncomeLastYear);
  f.bonus->setText(ToQString(form.bonus));
  f.bonusMonth->setCurrentIndex(form.bonusMonth - 1);
  f.bonusMode->setCurrentIndex(form.bonusMode);
  f.certificateMonth->setCurrentIndex(form.certificateMonth);
  f.seriousIllness->setText(ToQString(form.seriousIllness));
  filling_ = false;
}

// Loads one month's settings into the fields and marks its row. `filling_` also keeps the table's
// and the month box's handlers from running again. The current column is kept, or column 0 when
// none is current, and a settings problem shown for the month left behind is cleared.
void PayYearDialog::ShowMonth(int32_t month) {
  const payyear::MonthForm form = editor_->MonthFormOf(month);
  Fields& f = *fields_;
  filling_ = true;
  下拉框设置月份->setCurrentIndex(month - 1);
  表格年度工资->setCurrentCell(
      month - 1, 表格年度工资->currentColumn() < 0 ? 0 : 表格年度工资->currentColumn());
  const auto text = [](QLineEdit* box, const values::Text& t) { box->setText(ToQString(t)); };
  text(f.wage, form.wage);
  text(f.postAllowance, form.postAllowance);
  text(f.positionAllowance, form.positionAllowance);
  text(f.regionalAllowance, form.regionalAllowance);
  text(f.nightShiftAllowance, form.nightShiftAllowance);
  text(f.specialPostAllowance, form.specialPostAllowance);
  text(f.skillAllowance, form.skillAllowance);
  text(f.meals, form.meals);
  text(f.lodging, form.lodging);
  text(f.base, form.base);
  text(f.baseLower, form.baseLower);
  text(f.baseUpper, form.baseUpper);
  text(f.fundBase, form.fundBase);
  text(f.fundLower, form.fundLower);
  text(f.fundUpper, form.fundUpper);
  const auto contribution = [&](Fields::Contribution& c, const payyear::ContributionForm& cf) {
    text(c.rate, cf.rate);
    text(c.fixed, cf.fixed);
    c.rounding->setCurrentIndex(cf.rounding);
  };
  contribution(f.pension, form.pension);
  contribution(f.medical, form.medical);
  contribution(f.unemployment, form.unemployment);
  contribution(f.housingFund, form.housingFund);
  f.children->setValue(form.children);
  f.infants->setValue(form.infants);
  f.childrenHalf->setChecked(form.childrenHalf);
  f.elderly->setCurrentIndex(form.elderly);
  text(f.elderlyShare, form.elderlyShare);
  f.housingLoan->setCurrentIndex(form.housingLoan);
  f.rent->setCurrentIndex(form.rent);
  f.degreeEducation->setChecked(form.degreeEducation);
  text(f.personalPension, form.personalPension);
  text(f.otherDeductions, form.otherDeductions);
  filling_ = false;
  标签设置来源->setText(ToQString(editor_->SettingsNote(month)));
  ShowProblem(标签设置问题, {});
}

// Reads every field, not just the one that changed, so the shown month's settings are replaced as
// a whole; the texts go to the editor converted by `ToGbk`. The problem goes under the tabs, and
// the figures are redrawn only when there is none, so the table keeps its last good state
// meanwhile.
void PayYearDialog::ApplyMonthForm() {
  if (filling_ || !editor_) return;
  const Fields& f = *fields_;
  payyear::MonthForm form;
  const auto text = [](const QLineEdit* box) { return ToGbk(box->text()); };
  form.wage = text(f.wage);
  form.postAllowance = text(f.postAllowance);
  form.positionAllowance = text(f.positionAllowance);
  form.regionalAllowance = text(f.regionalAllowance);
  form.nightShiftAllowance = text(f.nightShiftAllowance);
  form.specialPostAllowance = text(f.specialPostAllowance);
  form.skillAllowance = text(f.skillAllowance);
  form.meals = text(f.meals);
  form.lodging = text(f.lodging);
  form.base = text(f.base);
  form.baseLower = text(f.baseLower);
  form.baseUpper = text(f.baseUpper);
  form.fundBase = text(f.fundBase);
  form.fundLower = text(f.fundLower);
  form.fundUpper = text(f.fundUpper);
  const auto contribution = [&](const Fields::Contribution& c) {
    return payyear::ContributionForm{text(c.rate), text(c.fixed), c.rounding->currentIndex()};
  };
  form.pension = contribution(f.pension);
  form.medical = contribution(f.medical);
  form.unemployment = contribution(f.unemployment);
  form.housingFund = contribution(f.housingFund);
  form.children = f.children->value();
  form.infants = f.infants->value();
  form.childrenHalf = f.childrenHalf->isChecked();
  form.elderly = f.elderly->currentIndex();
  form.elderlyShare = text(f.elderlyShare);
  form.housingLoan = f.housingLoan->currentIndex();
  form.rent = f.rent->currentIndex();
  form.degreeEducation = f.degreeEducation->isChecked();
  form.personalPension = text(f.personalPension);
  form.otherDeductions = text(f.otherDeductions);
  const values::Text problem = editor_->ApplyMonth(ShownMonth(), form);
  ShowProblem(标签设置问题, problem);
  if (problem.empty()) ShowFigures();
}

// A problem goes in the label under the table and the figures stay as they were. On success
// `ShowFigures` redraws them, and it also sets that label from `t.error`, hiding it when empty.
void PayYearDialog::ApplyYearForm() {
  if (filling_ || !editor_) return;
  const Fields& f = *fields_;
  payyear::YearForm form;
  form.firstMonth = f.firstMonth->currentIndex() + 1;
  form.lastMonth = f.lastMonth->currentIndex() + 1;
  form.firstJob = f.firstJob->isChecked();
  form.lowIncomeLastYear = f.lowIncome->isChecked();
  form.bonus = ToGbk(f.bonus->text());
  form.bonusMonth = f.bonusMonth->currentIndex() + 1;
  form.bonusMode = f.bonusMode->currentIndex();
  form.certificateMonth = f.certificateMonth->currentIndex();
  form.seriousIllness = ToGbk(f.seriousIllness->text());
  const values::Text problem = editor_->ApplyYear(form);
  if (!problem.empty()) {
    ShowProblem(标签年度工资错误, problem);
    return;
  }
  ShowFigures();
}

// The editor fills the shown month from the main window's boxes; the month's fields are reloaded
// because their values changed beneath them, then the figures, and the editor's answer is shown as
// an information message.
void PayYearDialog::CopyFromWindow() {
  const int32_t month = ShownMonth();
  const values::Text answer = editor_->CopyFromWindow(month, windowBoxes_);
  ShowMonth(month);
  ShowFigures();
  dialogs_.ShowMessage(MessageIcon::Information, ToQString(answer));
}

// The editor copies the settings into the shown month; the fields and figures are reloaded for the
// same reason as in `CopyFromWindow`.
void PayYearDialog::CarryForward() {
  const int32_t month = ShownMonth();
  editor_->CarryForward(month);
  ShowMonth(month);
  ShowFigures();
}

// True when there is nothing to store or the store succeeds. A fatal error in storing has already
// closed the dialog through `Guarded` and gives false. A failed store shows its reason and gives
// false with the changes kept. On success the editor is marked saved, and `ShowFigures` disables
// 保存 again.
bool PayYearDialog::Save() {
  if (!editor_->Changed()) return true;
  records::StoreResult saved;
  bool done = false;
  Guarded([&] {
    saved = payyear::SavePlan(book_, editor_->Plan(), editor_->Saved());
    done = true;
  });
  if (!done) return false;
  if (!saved) {
    dialogs_.ShowMessage(
        MessageIcon::Error,
        QStringLiteral("年度工资未能保存：") + ToQString(records::StoreFailureText(saved.failure)));
    return false;
  }
  editor_->MarkSaved();
  ShowFigures();
  return true;
}

// True means the caller may go on. A yes gives `Save`'s result; the other answer gives true and
// leaves the changes unsaved, to be dropped when the year is replaced or the dialog closes.
bool PayYearDialog::SettleChanges() {
  if (!editor_ || !editor_->Changed()) return true;
  if (dialogs_.Confirm(
          QStringLiteral("%1年的修改还没有保存，现在保存吗？\n选“取消”则不保存这些修改。")
              .arg(editor_->Year()))) {
    return Save();
  }
  return true;
}

// Runs for 关闭 and for the dialog's own rejecting, such as the Escape key. A text still being typed
// is applied first, so it counts among the unsaved changes. After a fatal error there is no
// question; when saving fails, the dialog stays open.
void PayYearDialog::reject() {
  // A field being typed in counts: its editing ends first.
  if (QWidget* focused = focusWidget()) {
    if (auto* box = qobject_cast<QLineEdit*>(focused)) emit box->editingFinished();
  }
  if (!failure_ && !SettleChanges()) return;
  QDialog::reject();
}

}  // namespace app
