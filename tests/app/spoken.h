// What a screen reader is given for a control, read as the accessibility
// bridge reads it: through the toolkit's accessible interface, not the
// widget's own properties.
#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

namespace testing_app {

// What a screen reader says of a widget: its accessible name (a label's
// text, as plain lines; a drop-down list's current item).
inline QString Spoken(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  return a ? a->text(QAccessible::Name) : QString();
}

// The caption that labels a widget for a screen reader (the purpose a reader
// gives a drop-down list), if any.
inline QString LabelOf(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  if (!a) return QString();
  for (const auto& [label, relation] : a->relations(QAccessible::Label)) {
    if (label) return label->text(QAccessible::Name);
  }
  return QString();
}

}  // namespace testing_app
