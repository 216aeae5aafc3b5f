// 统计: the months as pictures. For the last 12 or 24 months (up to this
// month) or a chosen year: the overtime hours by the law's class with the
// line of 36 hours, the overtime pay, the leave hours and, with time off in
// lieu, the hours earned against those taken; the same figures in a table
// beside the charts, for a screen reader and for reading.
//
// Controls, by object name: the dialog 对话框统计; 下拉框统计范围 ("最近12个月",
// "最近24个月", "按年份") and 下拉框统计年份 (2000年 to 2048年, for 按年份);
// 标签统计期间 (the months shown: "2025年4月至2026年3月"); the charts
// 图表加班小时, 图表加班工资, 图表请假小时 and 图表调休 (only with time off
// in use); the table 表格统计; 标签统计说明 (entries of unknown year left out,
// archives that do not open); each chart saved as a PNG picture by
// 按钮保存加班小时图, 按钮保存加班工资图, 按钮保存请假小时图, 按钮保存调休图;
// 按钮关闭.
#pragma once

#include <QDialog>
#include <array>
#include <memory>

#include "app/dialogs.h"
#include "chart_painting.h"
#include "history/statement_source.h"
#include "statement/charts.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class ChartView;

class ChartsDialog : public QDialog {
  Q_OBJECT

 public:
  // The last 12 months up to `thisMonth` at first.
  ChartsDialog(history::StatementSource source, statement::YearMonth thisMonth, Dialogs& dialogs,
               QWidget* parent = nullptr);
  ~ChartsDialog() override;

  // The figures shown; none where the months cannot be charted.
  [[nodiscard]] const statement::Charts* Shown() const { return charts_.get(); }

 private:
  void ShowCharts();
  void SavePicture(ChartView* view);

  history::StatementSource source_;
  statement::YearMonth thisMonth_;
  Dialogs& dialogs_;
  std::shared_ptr<const statement::Charts> charts_;

  QComboBox* 下拉框统计范围 = nullptr;
  QComboBox* 下拉框统计年份 = nullptr;
  QLabel* 标签统计期间 = nullptr;
  std::vector<ChartView*> views_;
  std::vector<QPushButton*> saveButtons_;
  QTableWidget* 表格统计 = nullptr;
};

}  // namespace app
