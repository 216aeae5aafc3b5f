// 年度工资: the twelve months of a year (表格年度工资; columns 月份, 应发, 五险一金,
// 专项附加扣除, 累计应纳税所得额, 税率, 本月个税, 伙食住宿, 实发), each month's gross
// pay by the window's formula on its settings and the hours recorded in it;
// under the table the annual one-off bonus both ways, the year's totals and
// the yearly settlement; beneath them a month's settings (下拉框设置月份 picks
// it), kept from that month on until a later month sets its own, in four
// pages: 工资 (the window's boxes), 五险一金, 专项附加扣除, 其他扣除.
// 从主窗口取数 copies the window's boxes into the month. Changes are kept in
// the record file by 保存; closing or another year with changes not saved
// asks first. Everything computed comes from payyear/ (payyear::YearEditor).
#pragma once

#include <QDialog>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "app/dialogs.h"
#include "pay/pay.h"
#include "payyear/editor.h"
#include "records/record_book.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace app {

class PayYearDialog : public QDialog {
 public:
  // Opens on `year` (the first year the tables cover where it is earlier)
  // with the window's boxes as they are now, for 从主窗口取数.
  PayYearDialog(records::RecordBook& book, int32_t year, pay::PayInputs windowBoxes,
                Dialogs& dialogs, QWidget* parent = nullptr);
  ~PayYearDialog() override;

  [[nodiscard]] int32_t year() const;
  // A failure of the record file met inside the dialog, thrown again once
  // its loop has ended.
  void RethrowFailure() const;

  // Closing with changes not saved asks whether to save them first.
  void reject() override;

 private:
  struct Fields;

  void BuildControls();
  void OpenYear(int32_t year);
  void ShowFigures();
  void ShowYearForm();
  void ShowMonth(int32_t month);
  void ApplyMonthForm();
  void ApplyYearForm();
  void CopyFromWindow();
  void CarryForward();
  // Saves the changes; false where they could not be saved (said).
  bool Save();
  // Before the changes would be dropped: saves them (OK) or drops them
  // (Cancel). False where saving failed.
  bool SettleChanges();
  [[nodiscard]] int32_t ShownMonth() const;
  // Runs an action that reads or writes the record file; a failure of the
  // file ends the dialog and is thrown again by RethrowFailure.
  template <typename Action>
  void Guarded(const Action& action);

  records::RecordBook& book_;
  pay::PayInputs windowBoxes_;
  Dialogs& dialogs_;
  std::optional<payyear::YearEditor> editor_;
  std::exception_ptr failure_;
  // The controls are being filled from the editor: their signals wait.
  bool filling_ = false;
  std::unique_ptr<Fields> fields_;

  QComboBox* 下拉框年度工资年份 = nullptr;
  QTableWidget* 表格年度工资 = nullptr;
  QLabel* 标签年度工资说明 = nullptr;
  QLabel* 标签年度工资错误 = nullptr;
  QLabel* 标签年终奖 = nullptr;
  QLabel* 标签年度合计 = nullptr;
  QLabel* 标签年度汇算 = nullptr;
  QComboBox* 下拉框设置月份 = nullptr;
  QLabel* 标签设置来源 = nullptr;
  QLabel* 标签设置问题 = nullptr;
  QPushButton* 按钮保存 = nullptr;
};

}  // namespace app
