// How the window's own widgets present themselves to a screen reader.
#pragma once

namespace app {

// A widget that carries this dynamic property (an int, a QAccessible::Role)
// is presented with that role: the main window as a window, the radio
// buttons' parent as their group, the result announcer as a notification.
inline constexpr char kAccessibleRoleProperty[] = "accessibleRole";

// Installs the accessibility factory that honours the property, once.
void UseAccessibleRoles();

}  // namespace app
