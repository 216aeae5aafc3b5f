#include "widgets/shortcut_keeper.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace app {

ShortcutKeeper::ShortcutKeeper(QWidget* window) : QObject(window), window_(window) {}

bool ShortcutKeeper::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
  for (const QAction* action : window_->actions()) {
    if (action->isEnabled() && !action->shortcut().isEmpty() &&
        action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
      event->ignore();  // not the box's: the window's shortcut runs
      return true;
    }
  }
  return false;
}

}  // namespace app
