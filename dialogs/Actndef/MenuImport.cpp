#include "dialogs/Actndef/MenuImport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>

#include "Quorsec/GuardedName.h"
#include "platform/ui/MenuItems.h"
#include "platform/ui/ToolServices.h"

namespace quorsec {

namespace {

const std::string SeparatorCaption = "-";

struct TMenuWalk {
  std::vector<std::string> Names;
  QSet<const QAction *> Path;  // the submenus being walked, against a menu that holds itself

  void Import(const QAction *Item, const std::string &Prefix) {
    const TToolServices *Designer = ToolServices();
    if (Designer != nullptr && Designer->IsDesignPlaceholder(Item)) return;
    const std::string Caption = MenuItemCaption(Item);
    const std::string Name = Prefix.empty() ? Caption : Prefix + "_" + Caption;
    const QList<QAction *> Children = MenuItemChildren(Item);
    if (Children.isEmpty()) {
      // The guard asks about no separator and no command it leaves to the host, and about a
      // command with a name of its own by that name. An empty name is no action: a top-level
      // command without a caption.
      if (Caption == SeparatorCaption || IsAlwaysAllowed(Item)) return;
      const std::string Command = OwnActionName(Item).value_or(Name);
      if (!Command.empty()) Names.push_back(Command);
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
