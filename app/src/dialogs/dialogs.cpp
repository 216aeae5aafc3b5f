#include "app/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>

namespace app {
namespace {

const QString kInfoCaption = QStringLiteral("信息：");
constexpr int kPromptFieldWidth = 240;
// Room for a file's name, size, type and date side by side.
constexpr int kChooserWidth = 760;
constexpr int kChooserHeight = 440;
constexpr int kChooserCellSpacing = 12;

// The extension of a name filter such as "Excel 工作簿 (*.xlsx)"; empty for
// one that takes every file.
QString FilterSuffix(const QString& filter) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The type and icon of a listed file by its name and its kind only. The
// toolkit's own guess reads a file whose name does not tell its type, which
// blocks for good on a pipe or on a file of /proc (/proc/kmsg), and reads
// files of any size from slow disks; a chooser never needs that.
class TypeByName : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("文件夹");
    // Pipes, sockets, devices and links to nothing.
    if (!info.isFile()) return QStringLiteral("特殊文件");
    const QString suffix = info.suffix().toLower();
    if (suffix == QStringLiteral("xlsx")) return QStringLiteral("Excel 工作簿");
    if (suffix == QStringLiteral("csv")) return QStringLiteral("CSV 文件");
    if (suffix == QStringLiteral("edb")) return QStringLiteral("记录文件");
    if (suffix.isEmpty()) return QStringLiteral("文件");
    return suffix.toUpper() + QStringLiteral(" 文件");
  }
};

// The listing's sizes and dates in the program's language: the toolkit
// writes them in the environment's.
class ListingInProgramLocale : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // The file list's columns.
  static constexpr int kSizeColumn = 1;
  static constexpr int kDateColumn = 3;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files &&
        (index.column() == kSizeColumn || index.column() == kDateColumn)) {
      const QModelIndex file = mapToSource(index);
      if (index.column() == kDateColumn) {
        return QLocale().toString(files->lastModified(file), QLocale::ShortFormat);
      }
      return files->isDir(file) ? QString() : QLocale().formattedDataSize(files->size(file));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Cells of the file list a little wider than their texts, so that a
// column's text stands apart from the next one's.
class SpacedCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(kChooserCellSpacing, 0);
  }
};

// The toolkit's own chooser rather than the desktop's, so that it speaks the
// program's language (the toolkit's Chinese translation) and takes its
// style wherever it runs. Its list names types by the files' names, and
// its columns are as wide as their texts, the names taking what is left.
// `types` outlives the chooser.
void PrepareChooser(QFileDialog& chooser, TypeByName& types) {
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  // Before the event loop runs again: the chooser reads its folder in the
  // background, and the files are described here when the list arrives.
  chooser.setIconProvider(&types);
  chooser.setProxyModel(new ListingInProgramLocale(&chooser));
  chooser.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  if (auto* details = chooser.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    details->setItemDelegate(new SpacedCells(details));
    QHeaderView* columns = details->header();
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  chooser.resize(std::max(chooser.width(), kChooserWidth),
                 std::max(chooser.height(), kChooserHeight));
}

}  // namespace

bool QtDialogs::AskPassword(const QString& caption, QString& entry) {
  QInputDialog dialog(parent_);
  // A title and a close button only: nothing to minimise or maximise.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(QString());
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextEchoMode(QLineEdit::Password);
  dialog.setTextValue(QString());
  // The prompt says nothing beyond its caption, which also names the field
  // for a screen reader.
  for (auto* label : dialog.findChildren<QLabel*>()) label->hide();
  auto* field = dialog.findChild<QLineEdit*>();
  if (field) field->setAccessibleName(caption);
  dialog.setOkButtonText(QStringLiteral("确认输入(&O)"));
  dialog.setCancelButtonText(QStringLiteral("取消(&C)"));
  // Room for the caption in a title bar and for a comfortable field, and
  // the middle of the screen.
  const QFontMetrics metrics(dialog.font());
  if (field) {
    field->setMinimumWidth(
        std::max(kPromptFieldWidth, metrics.horizontalAdvance(caption) * 2 + 100));
  }
  dialog.adjustSize();
  dialog.setFixedSize(dialog.size());
  if (const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen()) {
    QRect place = dialog.frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    dialog.move(place.topLeft());
  }
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // The prompt leaves the screen now, not when the program next waits for
  // input; clicks and keys stay queued for the window.
  dialog.hide();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!accepted) return false;
  entry = dialog.textValue();
  return true;
}

void QtDialogs::ShowMessage(MessageIcon icon, const QString& text) {
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                  kInfoCaption, text, QMessageBox::NoButton, parent_);
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box.exec();
}

bool QtDialogs::Confirm(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, kInfoCaption, text, QMessageBox::NoButton, parent_);
  QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == ok;
}

void QtDialogs::ShowFatalError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("错误"), text, QMessageBox::NoButton,
                  parent_);
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box.exec();
}

int QtDialogs::Run(QDialog& dialog) {
  return dialog.exec();
}

QWidget* QtDialogs::Owner() const {
  if (parent_) return parent_;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

std::optional<SaveChoice> QtDialogs::ChooseSaveFile(const QString& caption,
                                                    const QString& proposedPath,
                                                    const QStringList& filters) {
  const QFileInfo proposed(proposedPath);
  TypeByName types;
  QFileDialog chooser(Owner(), caption, proposed.absolutePath());
  PrepareChooser(chooser, types);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilters(filters);
  // A name typed without an extension gets the shown filter's, before the
  // chooser asks whether to replace an existing file of that name.
  chooser.setDefaultSuffix(FilterSuffix(filters.value(0)));
  QObject::connect(
      &chooser, &QFileDialog::filterSelected, &chooser,
      [&chooser](const QString& filter) { chooser.setDefaultSuffix(FilterSuffix(filter)); });
  chooser.selectFile(proposed.fileName());
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return SaveChoice{chooser.selectedFiles().front(),
                    std::max<int>(0, int(filters.indexOf(chooser.selectedNameFilter())))};
}

std::optional<QString> QtDialogs::ChooseOpenFile(const QString& caption, const QString& folder,
                                                 const QStringList& filters) {
  TypeByName types;
  QFileDialog chooser(Owner(), caption, folder);
  PrepareChooser(chooser, types);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilters(filters);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chooser.selectedFiles().front();
}

std::optional<QString> QtDialogs::ChooseFolder(const QString& caption, const QString& folder) {
  TypeByName types;
  QFileDialog chooser(Owner(), caption, folder);
  PrepareChooser(chooser, types);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chooser.selectedFiles().front();
}

bool QtDialogs::ChoosePrinter(QPrinter& printer, int pages) {
  QPrintDialog dialog(&printer, Owner());
  dialog.setWindowTitle(QStringLiteral("打印"));
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                    QAbstractPrintDialog::PrintShowPageSize |
                    QAbstractPrintDialog::PrintCollateCopies);
  dialog.setMinMax(1, std::max(1, pages));
  return dialog.exec() == QDialog::Accepted;
}

QString FatalErrorText(int code, const QString& message) {
  QString text = QStringLiteral("运行时出错!\n\n");
  if (code != 0) text += QStringLiteral("错误代码：%1\n\n").arg(code);
  return text + QStringLiteral("错误信息：") + message;
}

}  // namespace app
