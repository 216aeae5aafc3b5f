// The program's one window, with every control in its place.
#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/change_gate.h"
#include "app/dialogs.h"
#include "app/export_dialog.h"
#include "records/record_types.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/money.h"
#include "values/text.h"

class QContextMenuEvent;

namespace app {

// What tests replace: the clock of the date box's change reports and the
// end of the process after a fatal error. Empty members keep the real ones.
struct WindowHooks {
  // Milliseconds of a steady clock.
  std::function<int64_t()> steadyMs;
  // Ends the process at once with the given status.
  std::function<void(int)> endProcess;
};

// The window's controls are its own: everything outside finds a control by
// its object name (QObject::findChild), as the layout names it.
//
// Beyond the layout, the window has a menu that a right click on its bare
// background opens (右键菜单; the edit boxes keep their own), whose items are
// the window's actions, also reached by their shortcuts: 菜单加班明细
// (Ctrl+H), 菜单工作日历 (Ctrl+L), 菜单调休与年假 (Ctrl+T), 菜单年度工资 (Ctrl+Y), 菜单统计
// (Ctrl+G), 菜单导出记录 (Ctrl+E), 菜单加班费明细单, 菜单备份与恢复 (Ctrl+B), 菜单归档往年记录
// and 菜单关于.
class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(Dialogs& dialogs, WindowHooks hooks = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The day picked in the date box, at 00:00.
  values::DateTime PickedDate() const;
  // Checks the radio button of this category.
  void CheckCategory(records::EntryCategory category);
  // The picked month's statutory holidays into their label.
  void ShowHolidayLabel();

  Dialogs& dialogs() { return dialogs_; }

  // The record file opened at start-up, with its password; the record
  // actions work on it.
  void AttachRecordBook(std::unique_ptr<records::RecordBook> book);

  // Runs an action; a fatal error in it is shown in the error box, and then
  // the process ends with status -1. Damage of the record file found on the
  // way is told first as at the gate, with the newest backup offered; once
  // that is in place the session goes on instead.
  void RunAction(const std::function<void()>& action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The window's controls, its menu and what its date box and screen-reader
  // announcements keep between events.
  struct Parts;

  // Actions of the menu.
  void OpenHistory();
  void OpenWorkCalendar();
  void OpenTimeOff();
  void OpenPayYear();
  void OpenCharts();
  void ExportRecords();
  void OpenStatement();
  void OpenBackups();
  void ArchivePastYears();
  void ShowAbout();

  // Actions of the buttons and the date box.
  void ShowResults();
  void UpdateMonthLimits();
  void ReadMonthTotals();
  void Refresh();
  void RecordEntry();
  void DeleteLastEntry();

  void ConnectActions();
  // The menu's actions with their shortcuts, and the menu.
  void BuildMenu();
  // Runs the action of a button and then has a screen reader say the new
  // texts of the controls it writes.
  void RunAnnounced(const std::function<void()>& action,
                    const std::vector<const QWidget*>& outputs);
  std::optional<records::EntryCategory> SelectedCategory() const;
  // The sheet 工资表 of an export's workbook, from the session's record file.
  PaySheetOf PaySheets();
  // Drops the session's password and every key derived from it.
  void WipeSecrets();
  records::RecordBook& Book();
  // Tells the user that a change of the record file was not written.
  void ShowNotSaved(records::StoreFailure failure);
  void SetOutline();
  void OnDateChanged();
  void CatchUpDate();

  Dialogs& dialogs_;
  std::unique_ptr<records::RecordBook> book_;
  WindowHooks hooks_;
  std::unique_ptr<Parts> parts_;
  values::DateTime limitsDate_ = 0;
  std::optional<QPoint> dragOffset_;

  // The hourly rate of the results last shown, for the work calendar, the
  // statement and the charts; none until 结果输出 or 刷新.
  std::optional<double> hourlyRate_;
  std::optional<values::Money> ShownRate() const;

  // The month number of the last counted month; empty until totals are read.
  values::Text countedMonthText;
};

}  // namespace app
