// The program's one window, with every control in its place.
#pragma once

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/change_gate.h"
#include "app/dialogs.h"
#include "app/layout.h"
#include "records/record_actions.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/text.h"

class QAction;
class QContextMenuEvent;
class QDateEdit;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class ResultAnnouncer;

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
// (Ctrl+H), 菜单工作日历 (Ctrl+L), 菜单导出记录 (Ctrl+E), 菜单备份与恢复
// (Ctrl+B), 菜单归档往年记录 and 菜单关于.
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
  // Actions of the menu.
  void OpenHistory();
  void OpenWorkCalendar();
  void ExportRecords();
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

  // Builds every control of the layout table, in its order.
  void BuildControls();
  QWidget* BuildControl(const layout::Control& control, QWidget* parent);
  void ConnectActions();
  // The menu's actions with their shortcuts, and the menu.
  void BuildMenu();
  // Runs the action of a button and then has a screen reader say the new
  // texts of the controls it writes.
  void RunAnnounced(const std::function<void()>& action,
                    const std::vector<const QWidget*>& outputs);
  std::optional<records::EntryCategory> SelectedCategory() const;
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
  ChangeReportGate dateGate_;
  // A date change that the gate dropped is caught up once the box is quiet,
  // so the month's figures always belong to the date shown.
  QTimer dateCatchUp_;
  values::DateTime limitsDate_ = 0;
  std::optional<QPoint> dragOffset_;
  // Tells a screen reader the new results.
  ResultAnnouncer* announcer_ = nullptr;
  // The radio buttons' parent, which is background between them.
  QWidget* categoryGroup_ = nullptr;
  QMenu* menu_ = nullptr;

  // The menu's actions.
  QAction* 菜单加班明细 = nullptr;
  QAction* 菜单工作日历 = nullptr;
  QAction* 菜单导出记录 = nullptr;
  QAction* 菜单备份与恢复 = nullptr;
  QAction* 菜单归档往年记录 = nullptr;
  QAction* 菜单关于 = nullptr;

  // The hourly rate of the results last shown, for the work calendar; none
  // until 结果输出 or 刷新.
  std::optional<double> hourlyRate_;

  // The month number of the last counted month; empty until totals are read.
  values::Text countedMonthText;

  // Edit boxes.
  QLineEdit* 编辑框正常工作时间工资 = nullptr;
  QLineEdit* 编辑框考核岗位津贴 = nullptr;
  QLineEdit* 编辑框职务津贴 = nullptr;
  QLineEdit* 编辑框地区津贴 = nullptr;
  QLineEdit* 编辑框事假旷工时数 = nullptr;
  QLineEdit* 编辑框病假时数 = nullptr;
  QLineEdit* 编辑框住房公积金代扣 = nullptr;
  QLineEdit* 编辑框伙食代扣 = nullptr;
  QLineEdit* 编辑框住宿费代扣 = nullptr;
  QLineEdit* 编辑框G1加班小时 = nullptr;
  QLineEdit* 编辑框G2加班小时 = nullptr;
  QLineEdit* 编辑框G3加班小时 = nullptr;
  QLineEdit* 编辑框技能津贴 = nullptr;
  QLineEdit* 编辑框夜班津贴 = nullptr;
  QLineEdit* 编辑框特殊岗位津贴 = nullptr;
  QLineEdit* 编辑框加班小时 = nullptr;

  QDateEdit* 日期框1 = nullptr;

  QRadioButton* 单选框G1 = nullptr;
  QRadioButton* 单选框G2 = nullptr;
  QRadioButton* 单选框G3 = nullptr;
  QRadioButton* 单选框事假 = nullptr;
  QRadioButton* 单选框病假 = nullptr;

  QPushButton* 按钮加班记录 = nullptr;
  QPushButton* 按钮删除 = nullptr;
  QPushButton* 按钮读取数据库 = nullptr;
  QPushButton* 按钮结果输出 = nullptr;
  QPushButton* 按钮刷新 = nullptr;
  QPushButton* 按钮退出 = nullptr;

  // Labels that the actions write or hide.
  QLabel* 透明标签17 = nullptr;
  QLabel* 标签G1工资 = nullptr;
  QLabel* 标签G2工资 = nullptr;
  QLabel* 标签G3工资 = nullptr;
  QLabel* 标签加班费总和 = nullptr;
  QLabel* 标签事假病假减项 = nullptr;
  QLabel* 标签应发工资 = nullptr;
  QLabel* 标签实发工资 = nullptr;
  QLabel* 标签正常班时薪 = nullptr;
  QLabel* 标签正常班日薪 = nullptr;
  QLabel* 标签10小时日薪 = nullptr;
  QLabel* 标签G1时薪 = nullptr;
  QLabel* 标签G2时薪 = nullptr;
  QLabel* 标签G3时薪 = nullptr;
  QLabel* 标签本月G1最多时数 = nullptr;
  QLabel* 标签本月G2最多时数 = nullptr;
  QLabel* 标签G3最多时数 = nullptr;
  QLabel* 标签本月最多加班时数 = nullptr;
  QLabel* 标签加班总小时 = nullptr;
  QLabel* 标签本月节日 = nullptr;
  QLabel* 标签当前统计到的加班日期 = nullptr;
};

}  // namespace app
