// The year and month filter of 加班明细 and 导出记录: the drop-down lists
// 下拉框年份 ("全部", the known years, "年份未知") and 下拉框月份 ("全部",
// "1月" … "12月"), each with its caption.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "history/history.h"

class QComboBox;

namespace app {

class HistoryFilterBoxes : public QWidget {
 public:
  // The year choices are those of `history`.
  HistoryFilterBoxes(const history::History& history, QWidget* parent);

  history::Filter Filter() const;
  // Selects the items of `filter`; "全部" where a list has no such item.
  void SetFilter(const history::Filter& filter);

  // Called after another item is picked in either list.
  std::function<void()> onChanged;

 private:
  std::vector<history::YearFilter> years_;
  std::vector<int32_t> months_;
  QComboBox* 下拉框年份 = nullptr;
  QComboBox* 下拉框月份 = nullptr;
};

}  // namespace app
