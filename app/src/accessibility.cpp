#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace app {
namespace {

QAccessibleInterface* WithOwnRole(const QString& /*className*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  const QVariant role = widget->property(kAccessibleRoleProperty);
  if (!role.isValid()) return nullptr;
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void UseAccessibleRoles() {
  static const bool installed = [] {
    QAccessible::installFactory(WithOwnRole);
    return true;
  }();
  (void)installed;
}

}  // namespace app
