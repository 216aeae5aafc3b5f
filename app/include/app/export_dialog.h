// 导出记录: which entries to export (the year and month filter, preset by the
// caller), how many that is, and the one line that the exported file is not
// encrypted; 导出… asks for the file (the documents folder,
// "加班记录-YYYY-MM-DD.xlsx", or .csv by the chosen type or extension),
// writes it and tells the result.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "history/history.h"

class QLabel;
class QPushButton;

namespace app {

class HistoryFilterBoxes;

class ExportDialog : public QDialog {
 public:
  // Exports rows of `history` (which must outlive the dialog): those of
  // `filter`, in file order or in `order`.
  ExportDialog(const history::History& history, const history::Filter& filter,
               std::optional<history::RowOrder> order, Dialogs& dialogs, QWidget* parent = nullptr);

 private:
  void ShowCount();
  void Export();

  const history::History& history_;
  std::optional<history::RowOrder> order_;
  Dialogs& dialogs_;
  HistoryFilterBoxes* filters_ = nullptr;
  QLabel* 标签导出条数 = nullptr;
  QPushButton* 按钮导出 = nullptr;
};

}  // namespace app
