#pragma once
// What the actions dialog imports from a main menu: one action name per command, named from the
// captions of the menu-item model, so that an imported name is the one the guard asks about at
// run time (GetCompMenuCaption, or the command's own "quorsecAction" name).

#include <string>
#include <vector>

class QMenuBar;
class QWidget;

namespace quorsec {

// The menu bar of the nearest QMainWindow that holds Component; null when there is no such
// window or it has no menu bar. A component sits on some widget inside its window, so the window
// is found among all its ancestors, not only its parent.
const QMenuBar *MainMenuOf(const QWidget *Component);

// Depth first in menu order, one name per leaf that is no separator, each name once: the captions
// from the top-level item down, joined by "_", leading empty captions dropped with their "_"; a
// leaf whose name is then empty gives none. A leaf with a "quorsecAction" name (its own or its
// menus') gives that name instead, one left to the host (LeftToHost) none; a submenu with a
// "quorsecAction" of its own gives that name also while it holds nothing. A submenu that holds
// itself, directly or further down, is not entered again. While designing, the designer's
// placeholder entries are no commands.
std::vector<std::string> MenuImportNames(const QMenuBar &Bar);

}  // namespace quorsec
