// 加班费明细单: the statement of one month or of a span of months up to a
// year, previewed as its pages, saved as a PDF or printed.
//
// Controls, by object name: the dialog 对话框加班费明细单; the first and last
// month 日期框起始月份 and 日期框结束月份 (2000-01 to 2048-12), 按钮全年
// (January to December of the first month's year) and 按钮单月 (the first
// month alone), 标签期间说明 ("共3个月", or why the months cannot be
// taken); the optional lines 编辑框姓名 and 编辑框单位; 复选框附统计图 (the
// charts of the period after the statement); 标签记录说明 (entries of unknown
// year left out, archives that do not open); the preview 预览加班费明细单 in
// 滚动区预览 with 标签预览 ("预览：共3页"); 按钮保存PDF, 按钮打印, 按钮关闭.
//
// The preview follows the controls; saving and printing build the statement
// anew, made at that moment. The lines typed are handed back (Lines) for
// the caller to keep.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/dialogs.h"
#include "history/statement_source.h"
#include "statement/charts.h"
#include "statement/statement.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace app {

class StatementPages;
class StatementPreview;

class StatementDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens on `month` alone.
  StatementDialog(history::StatementSource source, statement::YearMonth month, Dialogs& dialogs,
                  QWidget* parent = nullptr);
  ~StatementDialog() override;

  // The name and employer lines as typed (GBK); those read at the start
  // where a typed one has a character GBK lacks.
  [[nodiscard]] history::StatementLines Lines() const;

 private:
  // The statement of the controls as they are, made now, and its pages;
  // nothing where the months or the lines cannot be taken (the dialog says
  // why).
  struct Built {
    statement::Statement statement;
    std::shared_ptr<const StatementPages> pages;
  };
  std::optional<Built> Build();
  void ShowPreview();
  void SavePdf();
  void Print();
  statement::MonthSpan Span() const;

  history::StatementSource source_;
  Dialogs& dialogs_;
  QTimer typing_;

  QDateEdit* 日期框起始月份 = nullptr;
  QDateEdit* 日期框结束月份 = nullptr;
  QLabel* 标签期间说明 = nullptr;
  QLineEdit* 编辑框姓名 = nullptr;
  QLineEdit* 编辑框单位 = nullptr;
  QCheckBox* 复选框附统计图 = nullptr;
  QLabel* 标签预览 = nullptr;
  QScrollArea* 滚动区预览 = nullptr;
  StatementPreview* 预览加班费明细单 = nullptr;
  QPushButton* 按钮保存PDF = nullptr;
  QPushButton* 按钮打印 = nullptr;
};

}  // namespace app
