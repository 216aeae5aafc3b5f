// Keeps a window's shortcuts while one of its edit boxes has the keyboard.
#pragma once

#include <QObject>

class QWidget;

namespace app {

// An edit box claims some Ctrl keys for itself (on X11 Ctrl+E moves to the
// line's end), which would take them from the window. Installed on a box as
// an event filter, this lets every enabled action of the window with such a
// shortcut run instead.
class ShortcutKeeper : public QObject {
 public:
  explicit ShortcutKeeper(QWidget* window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace app
