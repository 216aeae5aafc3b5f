#include "app/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

namespace app {
namespace {

const QString kInfoCaption = QStringLiteral("信息：");
constexpr int kPromptFieldWidth = 240;

// The extension of a name filter such as "Excel 工作簿 (*.xlsx)"; empty for
// one that takes every file.
QString FilterSuffix(const QString& filter) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The toolkit's own chooser rather than the desktop's, so that it speaks the
// program's language (the toolkit's Chinese translation) and takes its
// style wherever it runs.
void PrepareChooser(QFileDialog& chooser) {
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  chooser.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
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
  QFileDialog chooser(Owner(), caption, proposed.absolutePath());
  PrepareChooser(chooser);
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
  QFileDialog chooser(Owner(), caption, folder);
  PrepareChooser(chooser);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilters(filters);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chooser.selectedFiles().front();
}

std::optional<QString> QtDialogs::ChooseFolder(const QString& caption, const QString& folder) {
  QFileDialog chooser(Owner(), caption, folder);
  PrepareChooser(chooser);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return chooser.selectedFiles().front();
}

QString FatalErrorText(int code, const QString& message) {
  QString text = QStringLiteral("运行时出错!\n\n");
  if (code != 0) text += QStringLiteral("错误代码：%1\n\n").arg(code);
  return text + QStringLiteral("错误信息：") + message;
}

}  // namespace app
