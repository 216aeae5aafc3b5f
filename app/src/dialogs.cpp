#include "app/dialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace app {
namespace {

const QString kInfoCaption = QStringLiteral("信息：");
constexpr int kPromptFieldWidth = 240;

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

QString FatalErrorText(int code, const QString& message) {
  QString text = QStringLiteral("运行时出错!\n\n");
  if (code != 0) text += QStringLiteral("错误代码：%1\n\n").arg(code);
  return text + QStringLiteral("错误信息：") + message;
}

}  // namespace app
