// 导出记录: which entries to export (the year and month filter, preset by the
// caller), how many that is, and the one line that the exported file is not
// encrypted; 导出… asks for the file (the documents folder,
// "加班记录-YYYY-MM-DD.xlsx", or .csv by the chosen type or extension),
// writes it and tells the result. A workbook holds the sheet 工资表 of the
// year the filter names (else the current year) where 年度工资 has one.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "history/export.h"
#include "history/history.h"

class QLabel;
class QPushButton;

namespace app {

class HistoryFilterBoxes;

// The sheet 工资表 that a workbook adds for the entries of a filter (年度工资
// of the year it names); std::nullopt for none.
using PaySheetOf = std::function<std::optional<history::FigureSheet>(const history::Filter&)>;

class ExportDialog : public QDialog {
 public:
  // Exports rows of `history` (which must outlive the dialog): those of
  // `filter`, in file order or in `order`; a workbook also holds the sheet
  // of `paySheet`, where it gives one.
  ExportDialog(const history::History& history, const history::Filter& filter,
               std::optional<history::RowOrder> order, Dialogs& dialogs, QWidget* parent = nullptr,
               PaySheetOf paySheet = {});

 private:
  void ShowCount();
  void Export();

  const history::History& history_;
  std::optional<history::RowOrder> order_;
  Dialogs& dialogs_;
  PaySheetOf paySheet_;
  HistoryFilterBoxes* filters_ = nullptr;
  QLabel* 标签导出条数 = nullptr;
  QPushButton* 按钮导出 = nullptr;
};

}  // namespace app
