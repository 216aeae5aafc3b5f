#include "app/dialog_support.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>

#include "values/gbk.h"

namespace app {

void SetUpDialog(QDialog& dialog, const QString& objectName, const QString& caption) {
  dialog.setObjectName(objectName);
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setModal(true);
}

QLabel* CaptionFor(const QString& text, QWidget* field, QWidget* parent) {
  auto* caption = new QLabel(text, parent);
  caption->setBuddy(field);
  return caption;
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir(documents).exists()) return documents;
  return QDir::homePath();
}

std::optional<values::Text> GbkPath(const QString& path) {
  return values::Utf8ToGbkStrict(QDir::toNativeSeparators(path).toStdString());
}

WaitCursor::WaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
  QApplication::restoreOverrideCursor();
}

}  // namespace app
