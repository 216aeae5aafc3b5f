#include "app/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "accessibility.h"
#include "app/about_dialog.h"
#include "app/change_gate.h"
#include "app/export_dialog.h"
#include "app/start_up.h"
#include "app/work_calendar_dialog.h"
#include "archive_flow.h"
#include "calendar/holidays.h"
#include "calendar/month_limits.h"
#include "dialogs/backup_dialog.h"
#include "dialogs/charts_dialog.h"
#include "dialogs/history_dialog.h"
#include "dialogs/time_off_dialog.h"
#include "app/pay_year_dialog.h"
#include "dialogs/statement_dialog.h"
#include "history/reading.h"
#include "history/statement_source.h"
#include "pay/pay.h"
#include "payyear/book.h"
#include "qt_text.h"
#include "values/dates.h"
#include "values/fatal.h"
#include "values/numbers.h"
#include "widgets/result_announcer.h"
#include "widgets/shortcut_keeper.h"
#include "window_controls.h"

namespace app {
namespace {

// The controls that the actions read and write, by their names in the table.
constexpr BoxRef kHoursBox{u"编辑框加班小时"};
constexpr DateRef kDateBox{u"日期框1"};
constexpr LabelRef kPlaceholder{u"透明标签17"};
constexpr LabelRef kHolidays{u"标签本月节日"};
constexpr LabelRef kCountedDate{u"标签当前统计到的加班日期"};

// In the order of records::EntryCategory.
constexpr RadioRef kCategoryRadios[] = {RadioRef{u"单选框G1"}, RadioRef{u"单选框G2"},
                                        RadioRef{u"单选框G3"}, RadioRef{u"单选框事假"},
                                        RadioRef{u"单选框病假"}};
constexpr BoxRef kCategoryHours[] = {BoxRef{u"编辑框G1加班小时"}, BoxRef{u"编辑框G2加班小时"},
                                     BoxRef{u"编辑框G3加班小时"}, BoxRef{u"编辑框事假旷工时数"},
                                     BoxRef{u"编辑框病假时数"}};
static_assert(std::size(kCategoryRadios) == records::kCategoryCount &&
              std::size(kCategoryHours) == records::kCategoryCount);

// In the order of pay::PayLabelTexts.
constexpr LabelRef kPayLabels[] = {
    LabelRef{u"标签G1工资"},     LabelRef{u"标签G2工资"},       LabelRef{u"标签G3工资"},
    LabelRef{u"标签加班费总和"}, LabelRef{u"标签事假病假减项"}, LabelRef{u"标签正常班时薪"},
    LabelRef{u"标签正常班日薪"}, LabelRef{u"标签10小时日薪"},   LabelRef{u"标签应发工资"},
    LabelRef{u"标签实发工资"},   LabelRef{u"标签G1时薪"},       LabelRef{u"标签G2时薪"},
    LabelRef{u"标签G3时薪"}};
static_assert(std::size(kPayLabels) == pay::kPayLabelCount);

// What 结果输出 writes, in the order a screen reader says it.
constexpr LabelRef kResults[] = {
    LabelRef{u"标签G1工资"},     LabelRef{u"标签G2工资"},           LabelRef{u"标签G3工资"},
    LabelRef{u"标签加班费总和"}, LabelRef{u"标签事假病假减项"},     LabelRef{u"标签应发工资"},
    LabelRef{u"标签实发工资"},   LabelRef{u"标签正常班时薪"},       LabelRef{u"标签正常班日薪"},
    LabelRef{u"标签10小时日薪"}, LabelRef{u"标签G1时薪"},           LabelRef{u"标签G2时薪"},
    LabelRef{u"标签G3时薪"},     LabelRef{u"标签本月G1最多时数"},   LabelRef{u"标签本月G2最多时数"},
    LabelRef{u"标签G3最多时数"}, LabelRef{u"标签本月最多加班时数"}, LabelRef{u"标签加班总小时"},
    LabelRef{u"标签本月节日"}};

// What a screen reader says of a control that an action writes: a label's
// text, or an edit box's caption and text.
QString SpokenText(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
    QAccessibleInterface* spoken =
        QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(box));
    return (spoken ? spoken->text(QAccessible::Name) : QString()) + box->text();
  }
  return QString();
}

// The fifteen numeric boxes' texts, as the pay reads them.
pay::PayInputs BoxTexts(const WindowControls& c) {
  const auto text = [&c](BoxRef box) { return ToGbk(c[box]->text()); };
  pay::PayInputs in;
  in.wage = text(BoxRef{u"编辑框正常工作时间工资"});
  in.postAllowance = text(BoxRef{u"编辑框考核岗位津贴"});
  in.positionAllowance = text(BoxRef{u"编辑框职务津贴"});
  in.regionalAllowance = text(BoxRef{u"编辑框地区津贴"});
  in.g1Hours = text(BoxRef{u"编辑框G1加班小时"});
  in.g2Hours = text(BoxRef{u"编辑框G2加班小时"});
  in.g3Hours = text(BoxRef{u"编辑框G3加班小时"});
  in.personalLeaveHours = text(BoxRef{u"编辑框事假旷工时数"});
  in.sickLeaveHours = text(BoxRef{u"编辑框病假时数"});
  in.nightShiftAllowance = text(BoxRef{u"编辑框夜班津贴"});
  in.specialPostAllowance = text(BoxRef{u"编辑框特殊岗位津贴"});
  in.skillAllowance = text(BoxRef{u"编辑框技能津贴"});
  in.housingFund = text(BoxRef{u"编辑框住房公积金代扣"});
  in.meals = text(BoxRef{u"编辑框伙食代扣"});
  in.lodging = text(BoxRef{u"编辑框住宿费代扣"});
  return in;
}

int64_t SteadyMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed();
}

}  // namespace

struct MainWindow::Parts {
  explicit Parts(MainWindow& window) : controls(window), announcer(new ResultAnnouncer(&window)) {}

  WindowControls controls;
  // Tells a screen reader the new results.
  ResultAnnouncer* announcer;
  QMenu* menu = nullptr;
  ChangeReportGate dateGate;
  // A date change that the gate dropped is caught up once the box is quiet,
  // so the month's figures always belong to the date shown.
  QTimer dateCatchUp;
};

MainWindow::MainWindow(Dialogs& dialogs, WindowHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      dialogs_(dialogs),
      hooks_(std::move(hooks)) {
  if (!hooks_.steadyMs) hooks_.steadyMs = SteadyMs;
  if (!hooks_.endProcess) hooks_.endProcess = [](int status) { std::exit(status); };
  UseAccessibleRoles();
  setObjectName(QStringLiteral("MainWindow"));
  setProperty(kAccessibleRoleProperty, int(QAccessible::Window));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFixedSize(layout::kWindowSize);
  move(layout::kWindowPlace);
  SetOutline();
  parts_ = std::make_unique<Parts>(*this);
  for (QLineEdit* box : parts_->controls.All<layout::Kind::EditBox>()) {
    box->installEventFilter(this);  // clears on a click; the hours box filters keys
  }
  // The holiday label shows its tooltip (the month under the law in force);
  // a press on it still moves the window, as on the background.
  parts_->controls[kHolidays]->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  ConnectActions();
  BuildMenu();
  // No control has the keyboard at first, so that a stray key changes
  // nothing; Tab goes to the first box.
  setFocus(Qt::OtherFocusReason);

  parts_->dateCatchUp.setSingleShot(true);
  parts_->dateCatchUp.setInterval(ChangeReportGate::kQuietMs + 20);
  connect(&parts_->dateCatchUp, &QTimer::timeout, this, [this] { CatchUpDate(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::ConnectActions() {
  const WindowControls& c = parts_->controls;
  connect(c[kDateBox], &QDateEdit::dateChanged, this, [this] { OnDateChanged(); });

  std::vector<const QWidget*> results;
  for (const LabelRef label : kResults) results.push_back(c[label]);
  std::vector<const QWidget*> totals;
  for (const BoxRef box : kCategoryHours) totals.push_back(c[box]);
  totals.push_back(c[kCountedDate]);
  std::vector<const QWidget*> both = totals;
  both.insert(both.end(), results.begin(), results.end());

  connect(c[ButtonRef{u"按钮结果输出"}], &QPushButton::clicked, this, [this, results] {
    RunAnnounced([this] { RunAction([this] { ShowResults(); }); }, results);
  });
  connect(c[ButtonRef{u"按钮读取数据库"}], &QPushButton::clicked, this, [this, totals] {
    RunAnnounced([this] { RunAction([this] { ReadMonthTotals(); }); }, totals);
  });
  connect(c[ButtonRef{u"按钮刷新"}], &QPushButton::clicked, this,
          [this, both] { RunAnnounced([this] { RunAction([this] { Refresh(); }); }, both); });
  connect(c[ButtonRef{u"按钮加班记录"}], &QPushButton::clicked, this,
          [this] { RunAction([this] { RecordEntry(); }); });
  connect(c[ButtonRef{u"按钮删除"}], &QPushButton::clicked, this,
          [this] { RunAction([this] { DeleteLastEntry(); }); });
  connect(c[ButtonRef{u"按钮退出"}], &QPushButton::clicked, this, [this] { close(); });
}

void MainWindow::BuildMenu() {
  struct Item {
    const char16_t* name;
    const char16_t* text;
    QKeySequence keys;
    void (MainWindow::*run)();
    bool separatorBefore;
  };
  const Item items[] = {
      {u"菜单加班明细", u"加班明细…", QKeySequence(Qt::CTRL | Qt::Key_H), &MainWindow::OpenHistory,
       false},
      {u"菜单工作日历", u"工作日历…", QKeySequence(Qt::CTRL | Qt::Key_L),
       &MainWindow::OpenWorkCalendar, false},
      {u"菜单调休与年假", u"调休与年假…", QKeySequence(Qt::CTRL | Qt::Key_T),
       &MainWindow::OpenTimeOff, false},
      {u"菜单年度工资", u"年度工资…", QKeySequence(Qt::CTRL | Qt::Key_Y), &MainWindow::OpenPayYear,
       false},
      {u"菜单统计", u"统计…", QKeySequence(Qt::CTRL | Qt::Key_G), &MainWindow::OpenCharts, false},
      {u"菜单导出记录", u"导出记录…", QKeySequence(Qt::CTRL | Qt::Key_E),
       &MainWindow::ExportRecords, true},
      {u"菜单加班费明细单", u"加班费明细单…", QKeySequence(), &MainWindow::OpenStatement, false},
      {u"菜单备份与恢复", u"备份与恢复…", QKeySequence(Qt::CTRL | Qt::Key_B),
       &MainWindow::OpenBackups, false},
      {u"菜单归档往年记录", u"归档往年记录…", QKeySequence(), &MainWindow::ArchivePastYears, false},
      {u"菜单关于", u"关于", QKeySequence(), &MainWindow::ShowAbout, true},
  };
  parts_->menu = new QMenu(this);
  parts_->menu->setObjectName(QStringLiteral("右键菜单"));
  for (const Item& item : items) {
    auto* action = new QAction(QString::fromUtf16(item.text), this);
    action->setObjectName(QString::fromUtf16(item.name));
    action->setShortcut(item.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this,
            [this, run = item.run] { RunAction([this, run] { (this->*run)(); }); });
    addAction(action);
    if (item.separatorBefore) parts_->menu->addSeparator();
    parts_->menu->addAction(action);
  }

  auto* keeper = new ShortcutKeeper(this);
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->installEventFilter(keeper);
  parts_->controls[kDateBox]->installEventFilter(keeper);
}

void MainWindow::OpenHistory() {
  HistoryDialog dialog(history::ReadHistory(Book()), dialogs_, this, PaySheets());
  dialogs_.Run(dialog);
}

void MainWindow::OpenWorkCalendar() {
  const values::DateTime picked = PickedDate();
  WorkCalendarDialog dialog(
      values::YearOf(picked), values::MonthOf(picked), Book().Entries(), hourlyRate_,
      history::ReadTimeOff(Book()),
      [archives = history::ArchiveYears(Book())](int32_t year) mutable {
        return archives.Read(year);
      },
      this);
  dialogs_.Run(dialog);
}

void MainWindow::OpenTimeOff() {
  const values::DateTime now = values::CurrentDateTime();
  TimeOffDialog dialog(Book(), {values::YearOf(now), values::MonthOf(now), values::DayOf(now)},
                       dialogs_, this);
  dialogs_.Run(dialog);
}

void MainWindow::OpenPayYear() {
  PayYearDialog dialog(Book(), values::YearOf(PickedDate()), BoxTexts(parts_->controls), dialogs_,
                       this);
  dialogs_.Run(dialog);
  dialog.RethrowFailure();
}

PaySheetOf MainWindow::PaySheets() {
  return [this](const history::Filter& filter) -> std::optional<history::FigureSheet> {
    // Inside the export's dialog: a file damaged meanwhile is told at the
    // next action, as the window tells it; the workbook goes without.
    try {
      return payyear::ReadPaySheet(Book(), payyear::SheetYear(filter, values::CurrentDateTime()));
    } catch (const values::FatalError&) {
      return std::nullopt;
    }
  };
}

void MainWindow::OpenCharts() {
  const values::DateTime now = values::CurrentDateTime();
  ChartsDialog dialog(history::ReadStatementSource(Book(), ShownRate()),
                      {values::YearOf(now), values::MonthOf(now)}, dialogs_, this);
  dialogs_.Run(dialog);
}

void MainWindow::OpenStatement() {
  const values::DateTime picked = PickedDate();
  history::StatementSource source = history::ReadStatementSource(Book(), ShownRate());
  const history::StatementLines before = source.lines;
  StatementDialog dialog(std::move(source), {values::YearOf(picked), values::MonthOf(picked)},
                         dialogs_, this);
  dialogs_.Run(dialog);
  // The name and employer typed are kept for the next statement.
  if (const history::StatementLines typed = dialog.Lines(); typed != before) {
    if (const records::StoreResult kept = history::KeepStatementLines(Book(), typed); !kept) {
      ShowNotSaved(kept.failure);
    }
  }
}

std::optional<values::Money> MainWindow::ShownRate() const {
  if (!hourlyRate_) return std::nullopt;
  return values::MoneyOfTwoPlaces(*hourlyRate_);
}

void MainWindow::ExportRecords() {
  const history::HistorySource source = history::ReadHistory(Book());
  ExportDialog dialog(source.history, history::Filter{}, std::nullopt, dialogs_, this,
                      PaySheets());
  dialogs_.Run(dialog);
}

void MainWindow::OpenBackups() {
  BackupDialog dialog(Book(), dialogs_, this);
  dialogs_.Run(dialog);
  dialog.RethrowFailure();
}

void MainWindow::ArchivePastYears() {
  app::ArchivePastYears(Book(), dialogs_);
}

void MainWindow::ShowAbout() {
  AboutDialog dialog(this);
  dialogs_.Run(dialog);
}

void MainWindow::RunAnnounced(const std::function<void()>& action,
                              const std::vector<const QWidget*>& outputs) {
  QStringList before;
  for (const QWidget* w : outputs) before << SpokenText(w);
  action();
  QStringList changed;
  QStringList all;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const QString now = SpokenText(outputs[i]);
    if (now.isEmpty()) continue;
    all << now;
    if (now != before[int(i)]) changed << now;
  }
  // The texts that changed; when none did, all of them, so that the click
  // is answered.
  parts_->announcer->Announce((changed.isEmpty() ? all : changed).join(QStringLiteral("，")));
}

void MainWindow::CheckCategory(records::EntryCategory category) {
  parts_->controls[kCategoryRadios[static_cast<size_t>(category)]]->setChecked(true);
}

values::DateTime MainWindow::PickedDate() const {
  const QDate d = parts_->controls[kDateBox]->date();
  return values::MakeDate(d.year(), d.month(), d.day());
}

void MainWindow::ShowResults() {
  const WindowControls& c = parts_->controls;
  c[kPlaceholder]->hide();
  UpdateMonthLimits();

  const pay::PayInputs in = BoxTexts(c);
  const pay::PayLabelTexts texts = pay::ComputePayLabels(in);
  hourlyRate_ = pay::HourlyRate(in);
  for (std::size_t i = 0; i < pay::kPayLabelCount; ++i) {
    c[kPayLabels[i]]->setText(ToQString(texts[i]));
  }
}

void MainWindow::RunAction(const std::function<void()>& action) {
  try {
    action();
  } catch (const values::FatalError& error) {
    // Damage found on the way is told as at the gate; with a backup in its
    // place the session goes on, else the program ends as with any file that
    // no longer opens.
    if (book_ && book_->FoundDamage() && OfferBackupForDamage(*book_, dialogs_)) return;
    if (book_ && book_->FoundNewerVersion()) {
      // A later version of the program wrote the file meanwhile: it is left
      // as it is, and the program ends as at the gate.
      dialogs_.ShowMessage(MessageIcon::Error,
                           QStringLiteral("记录文件来自更新的版本：") + ToQString(book_->Path()));
    } else {
      dialogs_.ShowFatalError(FatalErrorText(error.code(), ToQString(error.message())));
    }
    WipeSecrets();
    hooks_.endProcess(-1);
  }
}

void MainWindow::UpdateMonthLimits() {
  const WindowControls& c = parts_->controls;
  const values::DateTime date = PickedDate();
  const calendar::MonthLimitTexts limits =
      calendar::ComputeMonthLimits(date, ToGbk(c[BoxRef{u"编辑框G1加班小时"}]->text()),
                                   ToGbk(c[BoxRef{u"编辑框G2加班小时"}]->text()),
                                   ToGbk(c[BoxRef{u"编辑框G3加班小时"}]->text()), countedMonthText);
  c[LabelRef{u"标签本月G1最多时数"}]->setText(ToQString(limits.g1Ceiling));
  c[LabelRef{u"标签本月G2最多时数"}]->setText(ToQString(limits.g2Ceiling));
  c[LabelRef{u"标签加班总小时"}]->setText(ToQString(limits.hoursSoFar));
  c[LabelRef{u"标签G3最多时数"}]->setText(ToQString(limits.g3Ceiling));
  c[LabelRef{u"标签本月最多加班时数"}]->setText(ToQString(limits.totalCeiling));
  c[kHolidays]->setText(ToQString(limits.holidayLabel));
  c[kHolidays]->setToolTip(HolidayLabelTooltip(date));
  limitsDate_ = date;
}

void MainWindow::AttachRecordBook(std::unique_ptr<records::RecordBook> book) {
  book_ = std::move(book);
}

records::RecordBook& MainWindow::Book() {
  // Before the gate no file is open, as for any action without one.
  if (!book_) throw records::NoCurrentFileError();
  return *book_;
}

void MainWindow::WipeSecrets() {
  book_.reset();
}

void MainWindow::ShowNotSaved(records::StoreFailure failure) {
  dialogs_.ShowMessage(MessageIcon::Error, QStringLiteral("记录未能保存：") +
                                               ToQString(records::StoreFailureText(failure)));
}

std::optional<records::EntryCategory> MainWindow::SelectedCategory() const {
  for (int i = 0; i < records::kCategoryCount; ++i) {
    if (parts_->controls[kCategoryRadios[i]]->isChecked()) {
      return static_cast<records::EntryCategory>(i);
    }
  }
  return std::nullopt;
}

void MainWindow::ReadMonthTotals() {
  countedMonthText = values::NumberToText(values::MonthOf(PickedDate()));
  const records::MonthTotals totals = Book().Totals(countedMonthText);
  const WindowControls& c = parts_->controls;
  c[kCountedDate]->setText(QStringLiteral("当前加班统计到：") + ToQString(totals.lastKey));
  for (int i = 0; i < records::kCategoryCount; ++i) {
    c[kCategoryHours[i]]->setText(QString::number(totals.hours[i]));
  }
}

void MainWindow::Refresh() {
  ReadMonthTotals();
  ShowResults();
}

void MainWindow::RecordEntry() {
  const records::RecordResult result =
      Book().Record(PickedDate(), ToGbk(parts_->controls[kHoursBox]->text()), SelectedCategory());
  switch (result.outcome) {
    case records::RecordOutcome::BadHours:
      parts_->controls[kHoursBox]->clear();
      dialogs_.ShowMessage(MessageIcon::Error, QStringLiteral("请输入1-10之间的整数！"));
      break;
    case records::RecordOutcome::AlreadyRecorded:
      dialogs_.ShowMessage(MessageIcon::Information, QStringLiteral("今天已经记录过了。"));
      break;
    case records::RecordOutcome::NotSaved:
      ShowNotSaved(result.failure);
      break;
    case records::RecordOutcome::Recorded:
      parts_->controls[kCountedDate]->setText(QStringLiteral("当前加班统计到：") +
                                              ToQString(result.lastKey));
      break;
  }
}

void MainWindow::DeleteLastEntry() {
  const values::Text key = Book().LastKey();
  if (!dialogs_.Confirm(QStringLiteral("确认要删除") + ToQString(key) +
                        QStringLiteral("的加班记录！"))) {
    return;
  }
  if (const records::StoreResult deleted = Book().DeleteLast(); !deleted) {
    ShowNotSaved(deleted.failure);  // the file, the boxes and the labels stay as they were
    return;
  }
  Refresh();
}

void MainWindow::ShowHolidayLabel() {
  QLabel* holidays = parts_->controls[kHolidays];
  holidays->setText(ToQString(calendar::HolidayLabelText(PickedDate())));
  holidays->setToolTip(HolidayLabelTooltip(PickedDate()));
}

void MainWindow::OnDateChanged() {
  if (!parts_->dateGate.Admit(hooks_.steadyMs())) {
    parts_->dateCatchUp.start();
    return;
  }
  UpdateMonthLimits();
  parts_->dateGate.Finished(hooks_.steadyMs());
}

void MainWindow::CatchUpDate() {
  if (PickedDate() != limitsDate_) OnDateChanged();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    box->clear();  // ClearOnClick
  }
  if (watched == parts_->controls[kHoursBox] && event->type() == QEvent::KeyPress) {
    // The hours box takes only digits and "-" from the keyboard; pasting is
    // not filtered.
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    const auto allowed = [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; };
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !std::all_of(typed.begin(), typed.end(), allowed)) {
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SetOutline();
}

void MainWindow::SetOutline() {
  // A rounded rectangle whose corner ellipse is r x r.
  const int r = std::min(width() / 5, height() / 5);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()), r / 2.0, r / 2.0);
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // A window manager moves the window best; without one, follow the mouse.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
    move(event->globalPosition().toPoint() - *dragOffset_);
  }
  QWidget::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  dragOffset_.reset();
  QWidget::mouseReleaseEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // A right click opens the menu on bare background only (the transparent
  // labels let it through); a control without a menu of its own passes the
  // event up here and gets none. From the keyboard (the menu key) it opens
  // wherever the keyboard is, unless the control has its own.
  if (event->reason() == QContextMenuEvent::Mouse) {
    QWidget* at = childAt(event->pos());
    if (at && at != parts_->controls.categoryGroup()) {
      event->ignore();
      return;
    }
  }
  parts_->menu->popup(event->globalPos());
  event->accept();
}

}  // namespace app
