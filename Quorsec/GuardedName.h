#pragma once
// How the guard names a command, and whether it asks about it at all. Hosts set the two dynamic
// properties in code or in Qt Designer, on an action or on a QMenu for every entry below it; the
// actions dialog's menu import follows the same rule, so that it imports the names the guard
// asks about.

#include <optional>
#include <string>

class QAction;
class QMenu;

namespace quorsec {

// A string: the action's name instead of its menu path. On a QMenu: the name of every entry below
// it that has no name of its own (a list of open documents, recent files).
inline constexpr const char *ActionNameProperty = "quorsecAction";
// true: the guard leaves the action to the host, whoever is logged on. On a QMenu: every entry
// below it that does not say otherwise itself.
inline constexpr const char *AlwaysAllowedProperty = "quorsecAlwaysAllowed";

// The "quorsecAction" property of the action, else of the nearest menu above it that has one;
// none when neither has.
std::optional<std::string> OwnActionName(const QAction *Action);

// The action's own name when it has one, else GetCompMenuCaption.
std::string GuardedActionName(const QAction *Action);

// Whether the guard leaves the action to the host: the nearest "quorsecAlwaysAllowed" (the
// action's, else its menus') is true, or the action is one of Qt's own that the host has not
// named (QtsOwnAction).
bool LeftToHost(const QAction *Action);

// The name a menu's own "quorsecAction" gives the entries below it; none when it has no such
// property or the entries below it are left to the host.
std::optional<std::string> MenuEntriesName(const QMenu *Menu);

// The actions Qt itself puts into a window: the show/hide toggles of tool bars and dock widgets
// (toggleViewAction(), also in the list QMainWindow::createPopupMenu shows) and the entries of an
// MDI child's system menu.
bool QtsOwnAction(const QAction *Action);

}  // namespace quorsec
