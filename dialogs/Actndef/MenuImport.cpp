#include "dialogs/Actndef/MenuImport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <unordered_set>

#include "Quorsec/GuardedName.h"
#include "platform/ui/MenuItems.h"
#include "platform/ui/ToolServices.h"

namespace quorsec {

namespace {

const std::string SeparatorCaption = "-";

struct TMenuWalk {
  std::vector<std::string> Names;
  std::unordered_set<std::string> Seen;
  QSet<const QAction *> Path;  // the submenus being walked, against a menu that holds itself

  void Add(const std::string &Name) {
    if (Seen.insert(Name).second) Names.push_back(Name);
  }

  void Import(const QAction *Item, const std::string &Prefix) {
    const TToolServices *Designer = ToolServices();
    if (Designer != nullptr && Designer->IsDesignPlaceholder(Item)) return;
    const std::string Caption = MenuItemCaption(Item);
    const std::string Name = Prefix.empty() ? Caption : Prefix + "_" + Caption;
    // A menu that names its entries gives its name even while it holds none yet (recent files
    // before any was opened, a list of documents before the first).
    const QList<QAction *> Children = MenuItemChildren(Item);
    if (const QMenu *Submenu = Item->menu<QMenu *>()) {
      if (std::optional<std::string> Entries = MenuEntriesName(Submenu)) {
        Add(*Entries);
        if (Children.isEmpty()) return;  // no command of its own, then
      }
    }
    if (Children.isEmpty()) {
      // The guard asks about no separator and no command it leaves to the host, and about a
      // command with a name of its own by that name. An empty name is no action: a top-level
      // command without a caption.
      if (Caption == SeparatorCaption || LeftToHost(Item)) return;
      const std::string Command = OwnActionName(Item).value_or(Name);
      if (!Command.empty()) Add(Command);
      return;
    }
    if (Path.contains(Item)) return;
    Path.insert(Item);
    for (const QAction *Child : Children) Import(Child, Name);
    Path.remove(Item);
  }
};

}  // namespace

const QMenuBar *MainMenuOf(const QWidget *Component) {
  for (const QWidget *W = Component; W != nullptr; W = W->parentWidget()) {
    if (const auto *Window = qobject_cast<const QMainWindow *>(W)) {
      // menuBar() would create one; menuWidget() only tells.
      return qobject_cast<const QMenuBar *>(Window->menuWidget());
    }
  }
  return nullptr;
}

std::vector<std::string> MenuImportNames(const QMenuBar &Bar) {
  TMenuWalk Walk;
  for (const QAction *TopLevel : Bar.actions()) Walk.Import(TopLevel, "");
  return Walk.Names;
}

}  // namespace quorsec
