// 调休与年假: time off in lieu, annual leave and the user's working schedule,
// drawn from history::TimeOffDesk, which reads and changes the record file;
// each button calls one of its changes and the dialog draws the page anew.
//
// Controls, by object name (captions name every field):
//   - always: 标签工作制 ("当前工作制：大小周"), 标签调休余额 (the hours left and
//     the year's annual leave in one line), 选项卡调休与年假, 按钮关闭;
//   - 调休台账: 表格调休台账 (月份, 获得, 已休, 过期, 剩余, 下月到期), 标签调休合计,
//     日期框调休, 编辑框调休小时, 按钮记录调休, 表格已休调休 (日期, 小时),
//     按钮撤销调休;
//   - 加班转调休: 表格加班转调休 (日期, 类别, 小时, 当天, 选择, 结果),
//     下拉框调休选择 (按默认, 调休, 计加班费), 按钮应用选择;
//   - 年休假: 数字框年休假年份, 日期框参加工作, 日期框入职, 复选框已离职,
//     日期框离职, 编辑框已休天数, 编辑框月工资, 按钮保存年休假, 标签年休假;
//   - 工作制与设置: 列表工作制, 按钮撤销工作制变更, 下拉框工作制, 日期框工作制起始,
//     日期框工作制首日, 数字框上班天数, 数字框休息天数, 按钮变更工作制,
//     下拉框休息日加班, 复选框调休有效期, 数字框有效期月数, 按钮保存设置.
// A change that is refused or not written is told through app::Dialogs.
#pragma once

#include <QDialog>

#include "app/dialogs.h"
#include "history/time_off_desk.h"
#include "records/record_book.h"
#include "values/civil.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace app {

class TimeOffDialog : public QDialog {
 public:
  TimeOffDialog(records::RecordBook& book, values::CivilDate today, Dialogs& dialogs,
                QWidget* parent = nullptr);

 private:
  QWidget* BuildLedgerTab();
  QWidget* BuildChoicesTab();
  QWidget* BuildLeaveTab();
  QWidget* BuildScheduleTab();
  void Show();
  // Tells a refusal or a failure to write; true when the change was made.
  bool Told(const history::DeskResult& result);

  void TakeTimeOff();
  void RemoveUse();
  void ApplyChoice();
  void SaveLeave();
  void ChangeSchedule();
  void RemoveScheduleChange();
  void SaveSettings();

  history::TimeOffDesk desk_;
  Dialogs& dialogs_;

  QLabel* 标签工作制 = nullptr;
  QLabel* 标签调休余额 = nullptr;
  QTabWidget* 选项卡调休与年假 = nullptr;
  QTableWidget* 表格调休台账 = nullptr;
  QLabel* 标签调休合计 = nullptr;
  QDateEdit* 日期框调休 = nullptr;
  QLineEdit* 编辑框调休小时 = nullptr;
  QTableWidget* 表格已休调休 = nullptr;
  QTableWidget* 表格加班转调休 = nullptr;
  QComboBox* 下拉框调休选择 = nullptr;
  QSpinBox* 数字框年休假年份 = nullptr;
  QDateEdit* 日期框参加工作 = nullptr;
  QDateEdit* 日期框入职 = nullptr;
  QCheckBox* 复选框已离职 = nullptr;
  QDateEdit* 日期框离职 = nullptr;
  QLineEdit* 编辑框已休天数 = nullptr;
  QLineEdit* 编辑框月工资 = nullptr;
  QLabel* 标签年休假 = nullptr;
  QListWidget* 列表工作制 = nullptr;
  QComboBox* 下拉框工作制 = nullptr;
  QDateEdit* 日期框工作制起始 = nullptr;
  QDateEdit* 日期框工作制首日 = nullptr;
  QSpinBox* 数字框上班天数 = nullptr;
  QSpinBox* 数字框休息天数 = nullptr;
  QComboBox* 下拉框休息日加班 = nullptr;
  QCheckBox* 复选框调休有效期 = nullptr;
  QSpinBox* 数字框有效期月数 = nullptr;
};

}  // namespace app
