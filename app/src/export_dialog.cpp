#include "app/export_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/dialog_support.h"
#include "app/history_filters.h"
#include "app/qt_text.h"
#include "history/export.h"
#include "values/dates.h"

namespace app {
namespace {

// The chooser's file types, in this order.
const QStringList kFileTypes = {QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                QStringLiteral("CSV 文件，UTF-8 (*.csv)")};

// The format of a chosen file: by its extension, else by the type the
// chooser showed, whose extension it then gets.
history::ExportFormat FormatOf(QString& path, int fileType) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QStringLiteral("csv")) return history::ExportFormat::Csv;
  if (suffix == QStringLiteral("xlsx")) return history::ExportFormat::Workbook;
  if (fileType == 1) {
    path += QStringLiteral(".csv");
    return history::ExportFormat::Csv;
  }
  path += QStringLiteral(".xlsx");
  return history::ExportFormat::Workbook;
}

}  // namespace

ExportDialog::ExportDialog(const history::History& history, const history::Filter& filter,
                           std::optional<RowOrder> order, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), history_(history), order_(order), dialogs_(dialogs) {
  SetUpDialog(*this, QStringLiteral("对话框导出记录"), QStringLiteral("导出记录"));

  auto* 标签导出说明 = new QLabel(
      QStringLiteral("把加班记录导出为 Excel 工作簿（.xlsx）或 CSV 文件。导出哪些记录："), this);
  标签导出说明->setObjectName(QStringLiteral("标签导出说明"));

  filters_ = new HistoryFilterBoxes(history_, this);
  filters_->SetFilter(filter);

  标签导出条数 = new QLabel(this);
  标签导出条数->setObjectName(QStringLiteral("标签导出条数"));

  auto* 标签明文提示 = new QLabel(ToQString(history::PlainFileNotice()), this);
  标签明文提示->setObjectName(QStringLiteral("标签明文提示"));

  按钮导出 = new QPushButton(QStringLiteral("导出…"), this);
  按钮导出->setObjectName(QStringLiteral("按钮导出"));
  auto* 按钮取消 = new QPushButton(QStringLiteral("取消"), this);
  按钮取消->setObjectName(QStringLiteral("按钮取消"));
  按钮导出->setDefault(true);
  按钮取消->setAutoDefault(false);
  connect(按钮导出, &QPushButton::clicked, this, [this] { Export(); });
  connect(按钮取消, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(按钮导出);
  buttons->addWidget(按钮取消);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(标签导出说明);
  layout->addWidget(filters_);
  layout->addWidget(标签导出条数);
  layout->addSpacing(6);
  layout->addWidget(标签明文提示);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  filters_->onChanged = [this] { ShowCount(); };
  ShowCount();
}

std::vector<int32_t> ExportDialog::Rows() const {
  std::vector<int32_t> rows = history_.Shown(filters_->Filter());
  if (order_) history_.Sort(rows, order_->column, order_->descending);
  return rows;
}

void ExportDialog::ShowCount() {
  const size_t count = history_.Shown(filters_->Filter()).size();
  QString text = count == 0 ? QStringLiteral("没有要导出的记录。")
                            : QStringLiteral("将导出%1条记录").arg(count);
  if (count > 0) {
    text += order_ ? QStringLiteral("，按加班明细中的排序。") : QStringLiteral("，按记录的先后。");
  }
  标签导出条数->setText(text);
  按钮导出->setEnabled(count > 0);
}

void ExportDialog::Export() {
  const std::vector<int32_t> rows = Rows();
  const QString proposed = QDir(DocumentsFolder())
                               .filePath(ToQString(history::ExportFileName(
                                   values::CurrentDateTime(), history::ExportFormat::Workbook)));
  const std::optional<SaveChoice> choice =
      dialogs_.ChooseSaveFile(QStringLiteral("导出记录"), proposed, kFileTypes);
  if (!choice) return;
  QString path = choice->path;
  const history::ExportFormat format = FormatOf(path, choice->filter);
  const std::filesystem::path file(QFile::encodeName(path).toStdString());
  history::ExportResult result;
  {
    const WaitCursor wait;
    result = format == history::ExportFormat::Csv ? history::WriteCsv(file, history_, rows)
                                                  : history::WriteWorkbook(file, history_, rows);
  }
  const QString shown = QDir::toNativeSeparators(path);
  if (!result.ok()) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("导出失败：%1\n%2")
                             .arg(ToQString(history::ExportFailureText(result.failure)), shown));
    return;
  }
  dialogs_.ShowMessage(MessageIcon::Information,
                       QStringLiteral("已导出%1条记录到：\n%2").arg(rows.size()).arg(shown));
  accept();
}

}  // namespace app
