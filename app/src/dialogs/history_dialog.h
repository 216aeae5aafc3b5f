// 加班明细: every entry of the record file and of the archives of past years
// in one table (表格加班明细; columns 日期, 星期, 类别, 小时, 记录时间), newest
// last as in the file, sorted by a click on a column's header or by the sort
// list (下拉框排序); the year and month filter; under it the totals of the
// shown rows (标签明细合计). The
// entries of archives are drawn in a muted colour. 导出… exports the shown
// rows in their order.
#pragma once

#include <QDialog>
#include "app/dialogs.h"
#include "app/export_dialog.h"
#include "history/history.h"
#include "history/reading.h"

class QComboBox;
class QLabel;
class QTableView;

namespace app {

class HistoryFilterBoxes;
class HistoryModel;

class HistoryDialog : public QDialog {
 public:
  // `paySheet`: the sheet 工资表 that its export's workbook adds.
  HistoryDialog(history::HistorySource source, Dialogs& dialogs, QWidget* parent = nullptr,
                PaySheetOf paySheet = {});
  ~HistoryDialog() override;

 protected:
  // The newest entries, at the end, are in view when the dialog opens.
  void showEvent(QShowEvent* event) override;

 private:
  void ShowTotals();
  void Export();

  history::HistorySource source_;
  Dialogs& dialogs_;
  PaySheetOf paySheet_;
  HistoryModel* model_ = nullptr;
  HistoryFilterBoxes* filters_ = nullptr;
  QTableView* 表格加班明细 = nullptr;
  QComboBox* 下拉框排序 = nullptr;
  QLabel* 标签明细合计 = nullptr;
  bool scrolledToEnd_ = false;
};

}  // namespace app
