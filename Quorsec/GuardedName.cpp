#include "Quorsec/GuardedName.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QToolBar>
#include <QVariant>

#include "Quorsec/MenuCaption.h"
#include "platform/ui/Text8.h"

namespace quorsec {

namespace {

// The menu an action was added to first: the one that holds it in the menu-item model.
const QMenu *HoldingMenu(const QAction *Action) {
  for (QObject *Holder : Action->associatedObjects()) {
    if (const auto *Menu = qobject_cast<const QMenu *>(Holder)) return Menu;
  }
  return nullptr;
}

// The action's own value of a property, else that of the nearest menu above it that has one.
QVariant NearestProperty(const QAction *Action, const char *Name) {
  QVariant Value = Action->property(Name);
  // Qt lets a menu be added inside its own submenu.
  QSet<const QMenu *> Seen;
  for (const QMenu *Menu = HoldingMenu(Action); !Value.isValid() && Menu && !Seen.contains(Menu);
       Menu = HoldingMenu(Menu->menuAction())) {
    Seen.insert(Menu);
    Value = Menu->property(Name);
  }
  return Value;
}

bool InMdiSystemMenu(const QAction *Action) {
  for (QObject *Holder : Action->associatedObjects()) {
    const auto *Menu = qobject_cast<const QMenu *>(Holder);
    const auto *Child = Menu ? qobject_cast<const QMdiSubWindow *>(Menu->parentWidget()) : nullptr;
    if (Child != nullptr && Child->systemMenu() == Menu) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> OwnActionName(const QAction *Action) {
  const QVariant Name = NearestProperty(Action, ActionNameProperty);
  if (!Name.isValid()) return std::nullopt;
  return FromQString(Name.toString());
}

std::string GuardedActionName(const QAction *Action) {
  std::optional<std::string> Name = OwnActionName(Action);
  return Name ? *std::move(Name) : GetCompMenuCaption(Action);
}

std::optional<std::string> MenuEntriesName(const QMenu *Menu) {
  const QVariant Name = Menu->property(ActionNameProperty);
  if (!Name.isValid()) return std::nullopt;
  QVariant Allowed = Menu->property(AlwaysAllowedProperty);
  if (!Allowed.isValid()) Allowed = NearestProperty(Menu->menuAction(), AlwaysAllowedProperty);
  if (Allowed.toBool()) return std::nullopt;
  return FromQString(Name.toString());
}

bool QtsOwnAction(const QAction *Action) {
  // Qt parents a toggle to the tool bar or dock widget it shows and hides.
  QObject *Owner = Action->parent();
  if (const auto *Bar = qobject_cast<const QToolBar *>(Owner)) {
    return Bar->toggleViewAction() == Action;
  }
  if (const auto *Dock = qobject_cast<const QDockWidget *>(Owner)) {
    return Dock->toggleViewAction() == Action;
  }
  return InMdiSystemMenu(Action);
}

bool LeftToHost(const QAction *Action) {
  const QVariant Allowed = NearestProperty(Action, AlwaysAllowedProperty);
  if (Allowed.isValid()) return Allowed.toBool();
  return QtsOwnAction(Action) && !OwnActionName(Action);
}

}  // namespace quorsec
