#include "widgets/result_announcer.h"

#include <QAccessible>

#include "accessibility.h"

namespace app {

ResultAnnouncer::ResultAnnouncer(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("结果播报"));
  setProperty(kAccessibleRoleProperty, int(QAccessible::Notification));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(0, 0, 0, 0);
  hide();
}

void ResultAnnouncer::Announce(const QString& text) {
  hide();
  setAccessibleName(text);
  show();
}

}  // namespace app
