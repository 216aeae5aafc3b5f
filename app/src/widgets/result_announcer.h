// A notification that only a screen reader perceives.
#pragma once

#include <QWidget>

namespace app {

// It has no size and draws nothing; each announcement shows it anew with the
// text as its name, which a reader speaks wherever the keyboard is. Its
// object name is "结果播报".
class ResultAnnouncer : public QWidget {
 public:
  explicit ResultAnnouncer(QWidget* parent);

  void Announce(const QString& text);
};

}  // namespace app
