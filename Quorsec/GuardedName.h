#pragma once
// How the guard names a command, and whether it asks about it at all. Hosts set the two dynamic
// properties in code or in Qt Designer; the actions dialog's menu import follows the same rule,
// so that it defines exactly the names the guard asks about.

#include <optional>
#include <string>

class QAction;

namespace quorsec {

// A string: the action's name instead of its menu path.
inline constexpr const char *ActionNameProperty = "quorsecAction";
// true: the guard leaves the action to the host, whoever is logged on.
inline constexpr const char *AlwaysAllowedProperty = "quorsecAlwaysAllowed";

// The "quorsecAction" property; none when the action has no such property.
std::optional<std::string> OwnActionName(const QAction *Action);

// The action's own name when it has one, else GetCompMenuCaption.
std::string GuardedActionName(const QAction *Action);

bool IsAlwaysAllowed(const QAction *Action);

}  // namespace quorsec
