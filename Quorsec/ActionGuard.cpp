#include "Quorsec/ActionGuard.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QChildEvent>
#include <QDockWidget>
#include <QDynamicPropertyChangeEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidget>

#include "Quorsec/MenuCaption.h"
#include "Quorsec/Quorsec.h"
#include "platform/ui/HandlerBoundary.h"
#include "platform/ui/Text8.h"

namespace quorsec {

namespace {

const char *const ActionNameProperty = "quorsecAction";
const char *const AlwaysAllowedProperty = "quorsecAlwaysAllowed";

std::string ActionName(const QAction *Action) {
  const QVariant Name = Action->property(ActionNameProperty);
  return Name.isValid() ? FromQString(Name.toString()) : GetCompMenuCaption(Action);
}

// Menus, tool bars and dock widgets float as windows of their own yet belong to the window
// that holds them; any other window (a dialog) is no part of it.
bool PartOfItsParent(const QWidget *Widget) {
  return !Widget->isWindow() || qobject_cast<const QMenu *>(Widget) != nullptr ||
         qobject_cast<const QToolBar *>(Widget) != nullptr ||
         qobject_cast<const QDockWidget *>(Widget) != nullptr;
}

}  // namespace

TActionGuard::TActionGuard(TQuorSecurity &Security, QWidget &Window)
    : QObject(&Window), FSecurity(&Security), FWindow(Window) {
  connect(&Security, &TQuorSecurity::UserChanged, this, &TActionGuard::Evaluate);
  connect(&Security, &TQuorSecurity::GrantsChanged, this, &TActionGuard::Evaluate);
  // Without its component nobody can be logged on.
  connect(&Security, &QObject::destroyed, this, [this] {
    FSecurity = nullptr;
    Evaluate();
  });
  qApp->installEventFilter(this);
  Evaluate();
  GuardWidgetTree(&Window);
}

void TActionGuard::Evaluate() {
  FGranted.clear();
  if (FSecurity) RunHandler([this] { FGranted = FSecurity->GrantedActions(); });
  QList<QPointer<QAction>> Actions;
  for (QAction *Action : FHostEnabled.keys()) Actions.append(Action);
  // Host code that reacts to a change may delete an action further down the list.
  for (const QPointer<QAction> &Action : Actions) {
    if (Action) Enforce(Action);
  }
}

bool TActionGuard::eventFilter(QObject *Watched, QEvent *Event) {
  switch (Event->type()) {
    case QEvent::ActionAdded:
      if (Watched->isWidgetType() && BelongsToWindow(static_cast<QWidget *>(Watched))) {
        QSet<const QWidget *> Walked;
        Guard(static_cast<QActionEvent *>(Event)->action(), Walked);
      }
      break;
    case QEvent::ChildAdded: {
      // A widget built elsewhere (a tool bar, an MDI child, a context menu) brings its actions.
      QObject *Child = static_cast<QChildEvent *>(Event)->child();
      if (Child->isWidgetType() && Watched->isWidgetType() &&
          BelongsToWindow(static_cast<QWidget *>(Watched))) {
        GuardWidgetTree(static_cast<QWidget *>(Child));
      }
      break;
    }
    case QEvent::DynamicPropertyChange: {
      auto *Action = qobject_cast<QAction *>(Watched);
      const QByteArray Name = static_cast<QDynamicPropertyChangeEvent *>(Event)->propertyName();
      if (Action != nullptr && FHostEnabled.contains(Action) &&
          (Name == ActionNameProperty || Name == AlwaysAllowedProperty)) {
        Enforce(Action);
      }
      break;
    }
    default:
      break;
  }
  return false;
}

void TActionGuard::GuardWidgetTree(QWidget *Widget) {
  QSet<const QWidget *> Walked;
  GuardActionsOf(Widget, Walked);
  for (QWidget *Descendant : Widget->findChildren<QWidget *>()) GuardActionsOf(Descendant, Walked);
}

void TActionGuard::GuardActionsOf(QWidget *Widget, QSet<const QWidget *> &Walked) {
  // Qt lets a menu be added inside its own submenu; each widget is walked once.
  if (Walked.contains(Widget)) return;
  Walked.insert(Widget);
  for (QAction *Action : Widget->actions()) Guard(Action, Walked);
}

void TActionGuard::Guard(QAction *Action, QSet<const QWidget *> &Walked) {
  if (Action == nullptr || Action->isSeparator()) return;
  // A submenu only opens; its commands are what the user performs.
  if (QMenu *Submenu = Action->menu<QMenu *>()) {
    GuardActionsOf(Submenu, Walked);
    return;
  }
  // Added again elsewhere (a menu after a tool bar), the action may have a new name.
  if (FHostEnabled.contains(Action)) {
    Enforce(Action);
    return;
  }
  FHostEnabled.insert(Action, Action->isEnabled());
  connect(Action, &QAction::enabledChanged, this,
          [this, Action](bool Enabled) { HostSetEnabled(Action, Enabled); });
  connect(Action, &QObject::destroyed, this, [this, Action] { FHostEnabled.remove(Action); });
  Enforce(Action);
}

bool TActionGuard::BelongsToWindow(const QWidget *Widget) const {
  QSet<const QWidget *> Seen;
  return BelongsToWindow(Widget, Seen);
}

bool TActionGuard::BelongsToWindow(const QWidget *Widget, QSet<const QWidget *> &Seen) const {
  for (; Widget != nullptr; Widget = Widget->parentWidget()) {
    if (Widget == &FWindow) return true;
    // Menus can hold one another in a ring.
    if (Seen.contains(Widget)) return false;
    Seen.insert(Widget);
    // A menu added to the window's menus belongs to it wherever the menu itself lives.
    if (const auto *Menu = qobject_cast<const QMenu *>(Widget)) {
      for (const QObject *Holder : Menu->menuAction()->associatedObjects()) {
        if (Holder->isWidgetType() && BelongsToWindow(static_cast<const QWidget *>(Holder), Seen)) {
          return true;
        }
      }
    }
    if (!PartOfItsParent(Widget)) return false;
  }
  return false;
}

bool TActionGuard::Allowed(const QAction *Action) const {
  return Action->property(AlwaysAllowedProperty).toBool() || FGranted.count(ActionName(Action)) > 0;
}

void TActionGuard::HostSetEnabled(QAction *Action, bool Enabled) {
  if (FEnforcing.contains(Action)) {
    // Host code answering the guard's own change: that is what the host wants now.
    if (Enabled != (FHostEnabled.value(Action) && Allowed(Action))) {
      FHostEnabled[Action] = Enabled;
    }
    return;
  }
  FHostEnabled[Action] = Enabled;
  if (Enabled && !Allowed(Action)) Enforce(Action);
}

void TActionGuard::Enforce(QAction *Action) {
  if (FEnforcing.contains(Action)) return;
  const auto Target = [this, Action] { return FHostEnabled.value(Action) && Allowed(Action); };
  if (Action->isEnabled() == Target()) return;
  const QPointer<QAction> Alive(Action);
  FEnforcing.insert(Action);
  Action->setEnabled(Target());
  // Host code that answers every change with one of its own would go on for ever; the guard
  // has the last word, and says it without a signal for such code to answer.
  if (Alive && Action->isEnabled() != Target()) {
    const QSignalBlocker Quiet(Action);
    Action->setEnabled(Target());
  }
  FEnforcing.remove(Action);
}

}  // namespace quorsec
