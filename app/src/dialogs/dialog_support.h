// What the program's own dialogs share: their frame, captions that name
// their fields, the folder a file chooser opens in, paths handed to the
// record book, and the wait cursor of a long write.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "values/text.h"

class QDialog;
class QLabel;
class QWidget;

namespace app {

// A dialog of the program: its object name and caption, a title bar with a
// close button only, modal. Escape closes it, as it closes any QDialog.
void SetUpDialog(QDialog& dialog, const QString& objectName, const QString& caption);

// A caption for `field` ("年份(&Y)：") that names it for a screen reader and
// whose mnemonic moves the keyboard to it.
QLabel* CaptionFor(const QString& text, QWidget* field, QWidget* parent);

// Lines of text in a label, one paragraph each, spaced a little wider than
// the face's own lines so that Chinese text of small sizes stays readable.
// A screen reader reads them as plain lines.
void SetLines(QLabel& label, const QStringList& lines, bool firstInBold = false);

// The user's documents folder, or the home folder where there is none.
QString DocumentsFolder();

// A path as the record book takes it (GBK); std::nullopt when GBK lacks one
// of its characters.
std::optional<values::Text> GbkPath(const QString& path);

// Shows the wait cursor while it lives.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace app
