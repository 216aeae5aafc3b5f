#include "dialogs/time_off_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <vector>

#include "dialogs/dialog_support.h"
#include "qt_text.h"

namespace app {
namespace {

using leave::TimeOffChoice;

QDate QDateOf(const values::CivilDate& d) {
  return QDate(d.year, d.month, d.day);
}

values::CivilDate CivilOf(const QDate& d) {
  return {d.year(), d.month(), d.day()};
}

QDateEdit* NewDateEdit(const char16_t* name, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(QString::fromUtf16(name));
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
  edit->setDateRange(QDate(2000, 1, 1), QDate(2048, 12, 31));
  return edit;
}

QTableWidget* NewTable(const char16_t* name, const QString& spoken, const QStringList& heads,
                       QWidget* parent) {
  auto* table = new QTableWidget(0, int(heads.size()), parent);
  table->setObjectName(QString::fromUtf16(name));
  table->setAccessibleName(spoken);
  table->setHorizontalHeaderLabels(heads);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setTabKeyNavigation(false);
  table->setAlternatingRowColors(true);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setStretchLastSection(true);
  return table;
}

void FillRow(QTableWidget& table, int row, const QStringList& cells) {
  for (int c = 0; c < cells.size(); ++c) {
    auto* item = new QTableWidgetItem(cells[c]);
    // Hours and figures read from the right.
    if (c > 0 && !cells[c].isEmpty() && (cells[c][0].isDigit() || cells[c][0] == u'-')) {
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    table.setItem(row, c, item);
  }
}

QPushButton* NewButton(const char16_t* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromUtf16(name));
  button->setAutoDefault(false);
  return button;
}

// The kinds of schedule in the order of 下拉框工作制.
enum class KindItem { FiveDay, SixDay, BigSmall, Cycle, Month, Quarter, Year };

QString ChoiceName(TimeOffChoice choice) {
  switch (choice) {
    case TimeOffChoice::TimeOff:
      return QStringLiteral("调休");
    case TimeOffChoice::Pay:
      return QStringLiteral("计加班费");
    case TimeOffChoice::Default:
      break;
  }
  return QStringLiteral("按默认");
}

}  // namespace

TimeOffDialog::TimeOffDialog(records::RecordBook& book, values::CivilDate today, Dialogs& dialogs,
                             QWidget* parent)
    : QDialog(parent), desk_(book, today), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框调休与年假"), QStringLiteral("调休与年假"));

  标签工作制 = new QLabel(this);
  标签工作制->setObjectName(QStringLiteral("标签工作制"));
  标签调休余额 = new QLabel(this);
  标签调休余额->setObjectName(QStringLiteral("标签调休余额"));
  QFont bold = 标签调休余额->font();
  bold.setBold(true);
  标签调休余额->setFont(bold);

  选项卡调休与年假 = new QTabWidget(this);
  选项卡调休与年假->setObjectName(QStringLiteral("选项卡调休与年假"));
  选项卡调休与年假->addTab(BuildLedgerTab(), QStringLiteral("调休台账(&1)"));
  选项卡调休与年假->addTab(BuildChoicesTab(), QStringLiteral("加班转调休(&2)"));
  选项卡调休与年假->addTab(BuildLeaveTab(), QStringLiteral("年休假(&3)"));
  选项卡调休与年假->addTab(BuildScheduleTab(), QStringLiteral("工作制与设置(&4)"));

  auto* 按钮关闭 = NewButton(u"按钮关闭", QStringLiteral("关闭"), this);
  connect(按钮关闭, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(按钮关闭);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签工作制);
  layout->addWidget(标签调休余额);
  layout->addWidget(选项卡调休与年假, 1);
  layout->addLayout(bottom);

  const history::TimeOffPage& page = desk_.Page();
  日期框调休->setDate(QDateOf(page.today));
  日期框工作制起始->setDate(QDateOf(page.today));
  日期框工作制首日->setDate(QDateOf(page.today));
  下拉框休息日加班->setCurrentIndex(page.settings.timeOffByDefault ? 1 : 0);
  复选框调休有效期->setChecked(page.settings.expiryMonths.has_value());
  数字框有效期月数->setValue(page.settings.expiryMonths.value_or(6));
  const leave::LeaveProfile& profile = page.leave.profile;
  日期框参加工作->setDate(
      QDateOf(profile.workStart.value_or(values::CivilDate{page.today.year, 1, 1})));
  日期框入职->setDate(QDateOf(profile.joined.value_or(values::CivilDate{page.today.year, 1, 1})));
  复选框已离职->setChecked(profile.left.has_value());
  日期框离职->setDate(QDateOf(profile.left.value_or(page.today)));
  数字框有效期月数->setEnabled(复选框调休有效期->isChecked());
  日期框离职->setEnabled(复选框已离职->isChecked());
  if (profile.monthlyWage) {
    编辑框月工资->setText(ToQString(values::MoneyText(values::Money{*profile.monthlyWage})));
  }
  Show();
  resize(qMax(width(), 720), qMax(height(), 560));
}

QWidget* TimeOffDialog::BuildLedgerTab() {
  auto* tab = new QWidget(this);
  表格调休台账 =
      NewTable(u"表格调休台账", QStringLiteral("调休台账"),
               {QStringLiteral("月份"), QStringLiteral("获得"), QStringLiteral("已休"),
                QStringLiteral("过期"), QStringLiteral("剩余"), QStringLiteral("下月到期")},
               tab);
  表格调休台账->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  标签调休合计 = new QLabel(tab);
  标签调休合计->setObjectName(QStringLiteral("标签调休合计"));
  标签调休合计->setTextInteractionFlags(Qt::TextSelectableByMouse);

  日期框调休 = NewDateEdit(u"日期框调休", tab);
  编辑框调休小时 = new QLineEdit(tab);
  编辑框调休小时->setObjectName(QStringLiteral("编辑框调休小时"));
  编辑框调休小时->setPlaceholderText(QStringLiteral("如 4 或 3.5"));
  编辑框调休小时->setMaximumWidth(100);
  auto* 按钮记录调休 = NewButton(u"按钮记录调休", QStringLiteral("记录调休"), tab);
  connect(按钮记录调休, &QPushButton::clicked, this, [this] { TakeTimeOff(); });
  connect(编辑框调休小时, &QLineEdit::returnPressed, this, [this] { TakeTimeOff(); });

  表格已休调休 = NewTable(u"表格已休调休", QStringLiteral("已休调休"),
                          {QStringLiteral("日期"), QStringLiteral("小时")}, tab);
  表格已休调休->setMaximumHeight(130);
  表格已休调休->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  auto* 按钮撤销调休 = NewButton(u"按钮撤销调休", QStringLiteral("撤销所选调休"), tab);
  connect(按钮撤销调休, &QPushButton::clicked, this, [this] { RemoveUse(); });

  auto* take = new QHBoxLayout;
  take->addWidget(CaptionFor(QStringLiteral("调休日期(&D)："), 日期框调休, tab));
  take->addWidget(日期框调休);
  take->addWidget(CaptionFor(QStringLiteral("小时(&H)："), 编辑框调休小时, tab));
  take->addWidget(编辑框调休小时);
  take->addWidget(按钮记录调休);
  take->addStretch(1);
  auto* used = new QHBoxLayout;
  used->addWidget(表格已休调休, 1);
  used->addWidget(按钮撤销调休, 0, Qt::AlignTop);

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(表格调休台账, 1);
  layout->addWidget(标签调休合计);
  layout->addLayout(take);
  layout->addWidget(CaptionFor(QStringLiteral("已休调休(&U)："), 表格已休调休, tab));
  layout->addLayout(used);
  return tab;
}

QWidget* TimeOffDialog::BuildChoicesTab() {
  auto* tab = new QWidget(this);
  表格加班转调休 =
      NewTable(u"表格加班转调休", QStringLiteral("加班转调休"),
               {QStringLiteral("日期"), QStringLiteral("类别"), QStringLiteral("小时"),
                QStringLiteral("当天"), QStringLiteral("选择"), QStringLiteral("结果")},
               tab);
  下拉框调休选择 = new QComboBox(tab);
  下拉框调休选择->setObjectName(QStringLiteral("下拉框调休选择"));
  for (const TimeOffChoice c :
       {TimeOffChoice::Default, TimeOffChoice::TimeOff, TimeOffChoice::Pay}) {
    下拉框调休选择->addItem(ChoiceName(c), int(c));
  }
  auto* 按钮应用选择 = NewButton(u"按钮应用选择", QStringLiteral("用于所选记录"), tab);
  connect(按钮应用选择, &QPushButton::clicked, this, [this] { ApplyChoice(); });
  auto* note = new QLabel(
      QStringLiteral("休息日加班可以调休代替加班费；法定节假日加班按3倍计薪，不能调休。"), tab);
  note->setWordWrap(true);

  auto* choose = new QHBoxLayout;
  choose->addWidget(CaptionFor(QStringLiteral("所选记录(&C)："), 下拉框调休选择, tab));
  choose->addWidget(下拉框调休选择);
  choose->addWidget(按钮应用选择);
  choose->addStretch(1);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(note);
  layout->addWidget(表格加班转调休, 1);
  layout->addLayout(choose);
  return tab;
}

QWidget* TimeOffDialog::BuildLeaveTab() {
  auto* tab = new QWidget(this);
  数字框年休假年份 = new QSpinBox(tab);
  数字框年休假年份->setObjectName(QStringLiteral("数字框年休假年份"));
  数字框年休假年份->setRange(leave::kFirstLeaveYear, 2048);
  数字框年休假年份->setSuffix(QStringLiteral("年"));
  数字框年休假年份->setValue(qBound(leave::kFirstLeaveYear, desk_.Page().today.year, 2048));
  connect(数字框年休假年份, &QSpinBox::valueChanged, this, [this](int year) {
    desk_.ShowLeaveYear(year);
    Show();
  });
  日期框参加工作 = NewDateEdit(u"日期框参加工作", tab);
  日期框参加工作->setDateRange(QDate(1950, 1, 1), QDate(2048, 12, 31));
  日期框入职 = NewDateEdit(u"日期框入职", tab);
  日期框入职->setDateRange(QDate(1950, 1, 1), QDate(2048, 12, 31));
  复选框已离职 = new QCheckBox(QStringLiteral("已离职(&L)，最后一天："), tab);
  复选框已离职->setObjectName(QStringLiteral("复选框已离职"));
  日期框离职 = NewDateEdit(u"日期框离职", tab);
  日期框离职->setAccessibleName(QStringLiteral("离职日期"));
  日期框离职->setEnabled(false);
  connect(复选框已离职, &QCheckBox::toggled, 日期框离职, &QWidget::setEnabled);
  编辑框已休天数 = new QLineEdit(tab);
  编辑框已休天数->setObjectName(QStringLiteral("编辑框已休天数"));
  编辑框月工资 = new QLineEdit(tab);
  编辑框月工资->setObjectName(QStringLiteral("编辑框月工资"));
  编辑框月工资->setPlaceholderText(QStringLiteral("可不填，如 8000"));
  auto* 按钮保存年休假 = NewButton(u"按钮保存年休假", QStringLiteral("保存并计算"), tab);
  connect(按钮保存年休假, &QPushButton::clicked, this, [this] { SaveLeave(); });
  标签年休假 = new QLabel(tab);
  标签年休假->setObjectName(QStringLiteral("标签年休假"));
  标签年休假->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* form = new QFormLayout;
  form->addRow(CaptionFor(QStringLiteral("年份(&Y)："), 数字框年休假年份, tab), 数字框年休假年份);
  form->addRow(CaptionFor(QStringLiteral("参加工作日期(&W)："), 日期框参加工作, tab),
               日期框参加工作);
  form->addRow(CaptionFor(QStringLiteral("入职日期(&J)："), 日期框入职, tab), 日期框入职);
  form->addRow(复选框已离职, 日期框离职);
  form->addRow(CaptionFor(QStringLiteral("本年已休天数(&T)："), 编辑框已休天数, tab),
               编辑框已休天数);
  form->addRow(CaptionFor(QStringLiteral("月工资（元）(&M)："), 编辑框月工资, tab), 编辑框月工资);
  auto* layout = new QHBoxLayout(tab);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(按钮保存年休假, 0, Qt::AlignLeft);
  left->addStretch(1);
  layout->addLayout(left);
  layout->addSpacing(16);
  layout->addWidget(标签年休假, 1, Qt::AlignTop);
  return tab;
}

QWidget* TimeOffDialog::BuildScheduleTab() {
  auto* tab = new QWidget(this);
  列表工作制 = new QListWidget(tab);
  列表工作制->setObjectName(QStringLiteral("列表工作制"));
  列表工作制->setMaximumHeight(110);
  auto* 按钮撤销工作制变更 = NewButton(u"按钮撤销工作制变更", QStringLiteral("撤销所选变更"), tab);
  connect(按钮撤销工作制变更, &QPushButton::clicked, this, [this] { RemoveScheduleChange(); });

  下拉框工作制 = new QComboBox(tab);
  下拉框工作制->setObjectName(QStringLiteral("下拉框工作制"));
  下拉框工作制->addItems({QStringLiteral("双休"), QStringLiteral("单休"), QStringLiteral("大小周"),
                          QStringLiteral("做N休M"), QStringLiteral("综合工时（月）"),
                          QStringLiteral("综合工时（季）"), QStringLiteral("综合工时（年）")});
  日期框工作制起始 = NewDateEdit(u"日期框工作制起始", tab);
  日期框工作制首日 = NewDateEdit(u"日期框工作制首日", tab);
  日期框工作制首日->setDateRange(QDate(1900, 1, 1), QDate(2100, 12, 31));
  数字框上班天数 = new QSpinBox(tab);
  数字框上班天数->setObjectName(QStringLiteral("数字框上班天数"));
  数字框上班天数->setRange(1, calendar::kMaxCycleDays);
  数字框上班天数->setValue(4);
  数字框休息天数 = new QSpinBox(tab);
  数字框休息天数->setObjectName(QStringLiteral("数字框休息天数"));
  数字框休息天数->setRange(1, calendar::kMaxCycleDays);
  数字框休息天数->setValue(2);
  auto* 按钮变更工作制 = NewButton(u"按钮变更工作制", QStringLiteral("从起始日期起变更"), tab);
  connect(按钮变更工作制, &QPushButton::clicked, this, [this] { ChangeSchedule(); });
  const auto enableFields = [this] {
    const auto kind = static_cast<KindItem>(下拉框工作制->currentIndex());
    日期框工作制首日->setEnabled(kind == KindItem::BigSmall || kind == KindItem::Cycle);
    数字框上班天数->setEnabled(kind == KindItem::Cycle);
    数字框休息天数->setEnabled(kind == KindItem::Cycle);
  };
  connect(下拉框工作制, &QComboBox::currentIndexChanged, this, enableFields);
  enableFields();

  下拉框休息日加班 = new QComboBox(tab);
  下拉框休息日加班->setObjectName(QStringLiteral("下拉框休息日加班"));
  下拉框休息日加班->addItems({QStringLiteral("计加班费（2倍）"), QStringLiteral("调休")});
  复选框调休有效期 = new QCheckBox(QStringLiteral("调休有效期(&E)："), tab);
  复选框调休有效期->setObjectName(QStringLiteral("复选框调休有效期"));
  数字框有效期月数 = new QSpinBox(tab);
  数字框有效期月数->setObjectName(QStringLiteral("数字框有效期月数"));
  数字框有效期月数->setAccessibleName(QStringLiteral("调休有效月数"));
  数字框有效期月数->setRange(1, leave::kMaxExpiryMonths);
  数字框有效期月数->setSuffix(QStringLiteral("个月"));
  connect(复选框调休有效期, &QCheckBox::toggled, 数字框有效期月数, &QWidget::setEnabled);
  auto* 按钮保存设置 = NewButton(u"按钮保存设置", QStringLiteral("保存设置"), tab);
  connect(按钮保存设置, &QPushButton::clicked, this, [this] { SaveSettings(); });

  auto* periods = new QHBoxLayout;
  periods->addWidget(列表工作制, 1);
  periods->addWidget(按钮撤销工作制变更, 0, Qt::AlignTop);
  auto* change = new QFormLayout;
  change->addRow(CaptionFor(QStringLiteral("工作制(&K)："), 下拉框工作制, tab), 下拉框工作制);
  change->addRow(CaptionFor(QStringLiteral("起始日期(&F)："), 日期框工作制起始, tab),
                 日期框工作制起始);
  change->addRow(CaptionFor(QStringLiteral("大周或首个上班日(&B)："), 日期框工作制首日, tab),
                 日期框工作制首日);
  auto* cycle = new QHBoxLayout;
  cycle->addWidget(CaptionFor(QStringLiteral("做(&N)"), 数字框上班天数, tab));
  cycle->addWidget(数字框上班天数);
  cycle->addWidget(CaptionFor(QStringLiteral("休(&R)"), 数字框休息天数, tab));
  cycle->addWidget(数字框休息天数);
  cycle->addStretch(1);
  change->addRow(QStringLiteral("做N休M："), cycle);
  change->addRow(QString(), 按钮变更工作制);
  auto* settings = new QFormLayout;
  settings->addRow(CaptionFor(QStringLiteral("休息日加班默认(&P)："), 下拉框休息日加班, tab),
                   下拉框休息日加班);
  settings->addRow(复选框调休有效期, 数字框有效期月数);
  settings->addRow(QString(), 按钮保存设置);

  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(CaptionFor(QStringLiteral("工作制的变更(&S)："), 列表工作制, tab));
  layout->addLayout(periods);
  auto* lower = new QHBoxLayout;
  auto* changeBox = new QGroupBox(QStringLiteral("变更工作制"), tab);
  changeBox->setLayout(change);
  auto* settingsBox = new QGroupBox(QStringLiteral("调休设置"), tab);
  settingsBox->setLayout(settings);
  lower->addWidget(changeBox, 1);
  lower->addWidget(settingsBox, 1, Qt::AlignTop);
  layout->addLayout(lower);
  layout->addStretch(1);
  return tab;
}

void TimeOffDialog::Show() {
  const history::TimeOffPage& page = desk_.Page();
  标签工作制->setText(QStringLiteral("当前工作制：") + ToQString(page.scheduleName));
  QString balance =
      QStringLiteral("调休剩余 %1 小时").arg(ToQString(leave::HoursText(page.figures.left)));
  if (page.leave.leave) {
    balance += QStringLiteral("　　%1年年休假：本年可休 %2 天，已休 %3 天，剩余 %4 天")
                   .arg(page.leave.year)
                   .arg(page.leave.leave->thisYear)
                   .arg(page.leave.leave->taken)
                   .arg(page.leave.leave->left);
  }
  标签调休余额->setText(balance);

  表格调休台账->setRowCount(int(page.ledger.size()));
  for (std::size_t i = 0; i < page.ledger.size(); ++i) {
    const history::LedgerRow& r = page.ledger[i];
    FillRow(*表格调休台账, int(i),
            {ToQString(r.label), ToQString(r.earned), ToQString(r.taken), ToQString(r.expired),
             ToQString(r.left), ToQString(r.expiring)});
  }
  if (!page.ledger.empty()) 表格调休台账->scrollToBottom();
  标签调休合计->setText(ToQString(page.ledgerTotal));

  表格已休调休->setRowCount(int(page.uses.size()));
  for (std::size_t i = 0; i < page.uses.size(); ++i) {
    FillRow(*表格已休调休, int(i),
            {ToQString(page.uses[i].dateText), ToQString(page.uses[i].hours)});
  }

  表格加班转调休->setRowCount(int(page.entries.size()));
  for (std::size_t i = 0; i < page.entries.size(); ++i) {
    const history::ChoiceRow& r = page.entries[i];
    FillRow(*表格加班转调休, int(i),
            {ToQString(r.dateText), ToQString(r.category), ToQString(r.hours), ToQString(r.day),
             ChoiceName(r.choice), ToQString(r.outcome)});
  }
  表格加班转调休->resizeColumnsToContents();

  SetLines(*标签年休假, ToQString(page.leave.text).split(u'\n'));
  编辑框已休天数->setText(QString::number(page.leave.takenDays));

  列表工作制->clear();
  for (const history::ScheduleRow& r : page.schedules) 列表工作制->addItem(ToQString(r.text));
}

bool TimeOffDialog::Told(const history::DeskResult& result) {
  if (result.failure != records::StoreFailure::None) {
    dialogs_.ShowMessage(
        MessageIcon::Error,
        QStringLiteral("记录未能保存：") + ToQString(records::StoreFailureText(result.failure)));
  } else if (!result.refusal.empty()) {
    dialogs_.ShowMessage(MessageIcon::Error, ToQString(result.refusal));
  }
  Show();
  return static_cast<bool>(result);
}

void TimeOffDialog::TakeTimeOff() {
  if (Told(desk_.TakeTimeOff(CivilOf(日期框调休->date()), ToGbk(编辑框调休小时->text())))) {
    编辑框调休小时->clear();
  }
}

void TimeOffDialog::RemoveUse() {
  const int row = 表格已休调休->currentRow();
  if (row < 0) return;
  Told(desk_.RemoveUse(static_cast<std::size_t>(row)));
}

void TimeOffDialog::ApplyChoice() {
  const int row = 表格加班转调休->currentRow();
  const std::vector<history::ChoiceRow>& rows = desk_.Page().entries;
  if (row < 0 || row >= int(rows.size())) return;
  const auto choice = static_cast<TimeOffChoice>(下拉框调休选择->currentData().toInt());
  Told(desk_.SetChoice(rows[static_cast<std::size_t>(row)].date, choice));
}

void TimeOffDialog::SaveLeave() {
  const values::Text taken = ToGbk(编辑框已休天数->text().trimmed());
  const values::Text wage = ToGbk(编辑框月工资->text().trimmed());
  history::LeaveForm form;
  form.year = 数字框年休假年份->value();
  form.workStart = CivilOf(日期框参加工作->date());
  form.joined = CivilOf(日期框入职->date());
  if (复选框已离职->isChecked()) form.left = CivilOf(日期框离职->date());
  form.takenDays = taken;
  form.monthlyWage = wage;
  Told(desk_.SetLeave(form));
}

void TimeOffDialog::ChangeSchedule() {
  const values::CivilDate first = CivilOf(日期框工作制首日->date());
  calendar::Schedule schedule;
  switch (static_cast<KindItem>(下拉框工作制->currentIndex())) {
    case KindItem::FiveDay:
      schedule = calendar::FiveDaySchedule();
      break;
    case KindItem::SixDay:
      schedule = calendar::SixDaySchedule();
      break;
    case KindItem::BigSmall:
      schedule = calendar::BigSmallWeekSchedule(first);
      break;
    case KindItem::Cycle:
      schedule = calendar::CycleSchedule(数字框上班天数->value(), 数字框休息天数->value(), first);
      break;
    case KindItem::Month:
      schedule = calendar::ComprehensiveSchedule(calendar::ComprehensivePeriod::Month);
      break;
    case KindItem::Quarter:
      schedule = calendar::ComprehensiveSchedule(calendar::ComprehensivePeriod::Quarter);
      break;
    case KindItem::Year:
      schedule = calendar::ComprehensiveSchedule(calendar::ComprehensivePeriod::Year);
      break;
  }
  Told(desk_.ChangeSchedule(CivilOf(日期框工作制起始->date()), schedule));
}

void TimeOffDialog::RemoveScheduleChange() {
  const int row = 列表工作制->currentRow();
  const std::vector<history::ScheduleRow>& rows = desk_.Page().schedules;
  if (row < 0 || row >= int(rows.size()) || !rows[static_cast<std::size_t>(row)].from) return;
  Told(desk_.RemoveScheduleChange(*rows[static_cast<std::size_t>(row)].from));
}

void TimeOffDialog::SaveSettings() {
  leave::TimeOffSettings settings;
  settings.timeOffByDefault = 下拉框休息日加班->currentIndex() == 1;
  if (复选框调休有效期->isChecked()) settings.expiryMonths = 数字框有效期月数->value();
  Told(desk_.SetSettings(settings));
}

}  // namespace app
