#include "platform/ui/MenuItems.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/Text8.h"

namespace quorsec {

namespace {

// associatedObjects() lists the widgets an action was added to, first
// added first.
bool IsHeldByMenu(const QAction *Action) {
  for (QObject *Holder : Action->associatedObjects()) {
    if (qobject_cast<QMenu *>(Holder) || qobject_cast<QMenuBar *>(Holder)) return true;
  }
  return false;
}

}  // namespace

bool IsMenuItem(const QObject *Object) {
  return qobject_cast<const QAction *>(Object) != nullptr;
}

QAction *MenuItemParent(const QAction *Action) {
  for (QObject *Holder : Action->associatedObjects()) {
    if (const QMenu *Menu = qobject_cast<QMenu *>(Holder)) {
      QAction *MenuAction = Menu->menuAction();
      return IsHeldByMenu(MenuAction) ? MenuAction : nullptr;
    }
  }
  return nullptr;
}

std::string MenuItemCaption(const QAction *Action) {
  if (Action->isSeparator()) return "-";
  // Qt puts a shortcut hint after a tab ("Cu&t\tCtrl+X"); it changes with the platform's key
  // bindings and is no part of the caption.
  const QString Text = Action->text();
  const qsizetype Tab = Text.indexOf(u'\t');
  return FromQString(Tab < 0 ? Text : Text.first(Tab));
}

QList<QAction *> MenuItemChildren(const QAction *Action) {
  const QMenu *Menu = Action->menu<QMenu *>();
  return Menu ? Menu->actions() : QList<QAction *>();
}

}  // namespace quorsec
