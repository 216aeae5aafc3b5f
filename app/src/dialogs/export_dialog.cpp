#include "app/export_dialog.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <iterator>
#include <utility>

#include "dialogs/dialog_support.h"
#include "history/export.h"
#include "qt_text.h"
#include "values/dates.h"
#include "widgets/history_filters.h"

namespace app {
namespace {

// The chooser's file types, in this order.
struct FileType {
  const char16_t* filter;
  history::ExportFormat format;
};
constexpr FileType kFileTypes[] = {
    {u"Excel 工作簿 (*.xlsx)", history::ExportFormat::Workbook},
    {u"CSV 文件，UTF-8 (*.csv)", history::ExportFormat::Csv},
};

}  // namespace

ExportDialog::ExportDialog(const history::History& history, const history::Filter& filter,
                           std::optional<history::RowOrder> order, Dialogs& dialogs,
                           QWidget* parent, PaySheetOf paySheet)
    : QDialog(parent),
      history_(history),
      order_(order),
      dialogs_(dialogs),
      paySheet_(std::move(paySheet)) {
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
  if (paySheet_) {
    auto* 标签工资表说明 = new QLabel(
        QStringLiteral("Excel 工作簿另附所选年份（未选年份时为今年）的工资表，"
                       "如已在年度工资中设置。"),
        this);
    标签工资表说明->setObjectName(QStringLiteral("标签工资表说明"));
    layout->addWidget(标签工资表说明);
  }
  layout->addSpacing(6);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  filters_->onChanged = [this] { ShowCount(); };
  ShowCount();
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
  const std::vector<int32_t> rows = history_.Shown(filters_->Filter(), order_);
  const QString proposed = QDir(DocumentsFolder())
                               .filePath(ToQString(history::ExportFileName(
                                   values::CurrentDateTime(), history::ExportFormat::Workbook)));
  QStringList filters;
  for (const FileType& type : kFileTypes) filters << QString::fromUtf16(type.filter);
  const std::optional<SaveChoice> choice =
      dialogs_.ChooseSaveFile(QStringLiteral("导出记录"), proposed, filters);
  if (!choice) return;
  const bool known = choice->filter >= 0 && choice->filter < int(std::size(kFileTypes));
  const history::ExportTarget target = history::ExportTargetOf(
      QFile::encodeName(choice->path).toStdString(), kFileTypes[known ? choice->filter : 0].format);
  const std::filesystem::path file(target.path);
  history::ExportResult result;
  std::optional<history::FigureSheet> sheet;
  {
    const WaitCursor wait;
    if (target.format == history::ExportFormat::Csv) {
      result = history::WriteCsv(file, history_, rows);
    } else {
      if (paySheet_) sheet = paySheet_(filters_->Filter());
      result = history::WriteWorkbook(file, history_, rows, sheet ? &*sheet : nullptr);
    }
  }
  const QString shown = QDir::toNativeSeparators(QFile::decodeName(target.path.c_str()));
  if (!result.ok()) {
    dialogs_.ShowMessage(MessageIcon::Error,
                         QStringLiteral("导出失败：%1\n%2")
                             .arg(ToQString(history::ExportFailureText(result.failure)), shown));
    return;
  }
  QString done = QStringLiteral("已导出%1条记录到：\n%2").arg(rows.size()).arg(shown);
  if (sheet) done += QStringLiteral("\n另附工资表。");
  dialogs_.ShowMessage(MessageIcon::Information, done);
  accept();
}

}  // namespace app
