#include "dialogs/dialog_support.h"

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

void SetLines(QLabel& label, const QStringList& lines, bool firstInBold) {
  QString html;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].toHtmlEscaped();
    html += QStringLiteral("<p style=\"margin:0; line-height:135%\">%1</p>")
                .arg(i == 0 && firstInBold ? QStringLiteral("<b>%1</b>").arg(line) : line);
  }
  label.setTextFormat(Qt::RichText);
  label.setText(html);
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
