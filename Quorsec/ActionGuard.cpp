#include "Quorsec/ActionGuard.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QApplication>
#include <QChildEvent>
#include <QDockWidget>
#include <QDynamicPropertyChangeEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "Quorsec/GuardedName.h"
#include "Quorsec/Quorsec.h"
#include "platform/ui/HandlerBoundary.h"

namespace quorsec {

namespace {

// A failed read is tried again soon (a lock held for a moment), then less and less often.
constexpr int FirstRetryDelay = 250;
constexpr int LongestRetryDelay = 30'000;

// Menus, tool bars and dock widgets float as windows of their own yet belong to the window
// that holds them; any other window (a dialog) is no part of it.
bool PartOfItsParent(const QWidget *Widget) {
  return !Widget->isWindow() || qobject_cast<const QMenu *>(Widget) != nullptr ||
         qobject_cast<const QToolBar *>(Widget) != nullptr ||
         qobject_cast<const QDockWidget *>(Widget) != nullptr;
}

}  // namespace

TActionGuard::TActionGuard(TQuorSecurity &Security, QWidget &Window)
    : QObject(&Window), FSecurity(&Security), FWindow(Window), FRetryDelay(FirstRetryDelay) {
  FRetry.setSingleShot(true);
  connect(&FRetry, &QTimer::timeout, this, &TActionGuard::Evaluate);
  FSettling.setSingleShot(true);
  connect(&FSettling, &QTimer::timeout, this, [this] {
    FTentative.clear();
    FTentativeNames.clear();
  });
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
  const std::string User = FSecurity ? FSecurity->UserName() : std::string();
  bool Changed = false;
  // Another user's grants never stand in for this one's, not even while the file is unreadable.
  if (User != FGrantedUser) {
    FGranted.clear();
    FGrantedUser = User;
    Changed = true;
  }
  std::string Failure;
  try {
    static const std::unordered_set<std::string> Nothing;
    const std::unordered_set<std::string> &Granted =
        FSecurity ? FSecurity->GrantedActions() : Nothing;
    if (Granted != FGranted) {
      FGranted = Granted;
      Changed = true;
    }
    FRetry.stop();
    FRetryDelay = FirstRetryDelay;
  } catch (const std::exception &Error) {
    Failure = Error.what();
  } catch (...) {
    Failure = "The operation failed with an unknown error.";
  }
  if (!Failure.empty()) {
    // Retries of a failure already shown keep quiet: a message per retry would bury the user.
    const bool Shown = FRetry.isActive() || FRetryDelay != FirstRetryDelay;
    RetryLater();
    if (!Shown) RunHandler([&Failure] { ShowMessage(Failure); });
  }
  // Every other change (a new caption, a new action) was applied when it happened: the same
  // grants leave every command as it is.
  if (Changed) EnforceAll();
}

void TActionGuard::RetryLater() {
  FRetry.start(FRetryDelay);
  FRetryDelay = std::min(FRetryDelay * 2, LongestRetryDelay);
}

void TActionGuard::EnforceAll() {
  QList<QPointer<QAction>> Actions;
  for (QAction *Action : FGuarded) Actions.append(Action);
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
    case QEvent::ActionChanged: {
      // Sent to the action itself after any change: a new caption, or a new group that took
      // a denied action out of its mask. A submenu's new caption renames every entry below it.
      auto *Action = qobject_cast<QAction *>(Watched);
      if (Action != nullptr && FGuarded.contains(Action)) Enforce(Action);
      auto *Submenu = Action != nullptr ? Action->menu<QMenu *>() : nullptr;
      if (Submenu != nullptr && BelongsToWindow(Submenu)) EnforceAll();
      break;
    }
    case QEvent::DynamicPropertyChange: {
      const QByteArray Name = static_cast<QDynamicPropertyChangeEvent *>(Event)->propertyName();
      if (Name != ActionNameProperty && Name != AlwaysAllowedProperty) break;
      auto *Action = qobject_cast<QAction *>(Watched);
      if (Action != nullptr && FGuarded.contains(Action)) Enforce(Action);
      // On a menu the property reaches every entry below it.
      auto *Menu = qobject_cast<QMenu *>(Watched);
      if (Menu != nullptr && BelongsToWindow(Menu)) EnforceAll();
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
  if (!FGuarded.contains(Action)) {
    FGuarded.insert(Action);
    connect(Action, &QAction::enabledChanged, this,
            [this, Action](bool Enabled) { HostSetEnabled(Action, Enabled); });
    connect(Action, &QObject::destroyed, this, [this, Action] {
      FGuarded.remove(Action);
      FHostWanted.remove(Action);
      delete FMasks.take(Action);
      FTentativeNames.erase(FTentative.take(Action));  // it was asked about: its name stands
    });
  }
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
  return LeftToHost(Action) || FGranted.count(GuardedActionName(Action)) > 0;
}

void TActionGuard::NoteName(QAction *Action, const std::string &Name) {
  if (!FSecurity) return;
  // The action's name of a moment ago, if that was all that asked for it, is taken back.
  const auto Tentative = FTentative.find(Action);
  if (Tentative != FTentative.end() && *Tentative != Name) {
    FSecurity->ForgetGuardedName(*Tentative);
    FTentativeNames.erase(*Tentative);
    FTentative.erase(Tentative);
  }
  if (Name.empty()) return;  // left to the host
  if (FSecurity->NoteGuardedName(Name)) {
    FTentative.insert(Action, Name);
    FTentativeNames.emplace(Name, Action);
    if (!FSettling.isActive()) FSettling.start(0);
    return;
  }
  // Another action asks for it too: it stands.
  const auto Other = FTentativeNames.find(Name);
  if (Other != FTentativeNames.end() && Other->second != Action) {
    FTentative.remove(Other->second);
    FTentativeNames.erase(Other);
  }
}

bool TActionGuard::Masked(const QAction *Action) const {
  const auto Mask = FMasks.find(const_cast<QAction *>(Action));
  return Mask != FMasks.end() && Action->actionGroup() == *Mask;
}

void TActionGuard::Enforce(QAction *Action) {
  if (FEnforcing.contains(Action)) return;
  // Host code that moved a masked action into a group of its own has taken the mask off.
  if (FMasks.contains(Action) && !Masked(Action)) delete FMasks.take(Action);
  FEnforcing.insert(Action);
  bool Allowed = LeftToHost(Action);
  const std::string Name = Allowed ? std::string() : GuardedActionName(Action);
  NoteName(Action, Name);
  if (!Allowed) Allowed = FGranted.count(Name) > 0;
  if (Allowed) {
    Allow(Action);
  } else {
    Deny(Action);
  }
  FEnforcing.remove(Action);
}

void TActionGuard::Allow(QAction *Action) {
  if (QActionGroup *Mask = FMasks.take(Action)) {
    const QPointer<QAction> Alive(Action);
    Mask->setEnabled(true);  // the action takes the state host code last gave it
    if (Alive) Mask->removeAction(Action);
    delete Mask;
  } else if (FHostWanted.contains(Action)) {
    Action->setEnabled(FHostWanted.take(Action));
  }
}

void TActionGuard::Deny(QAction *Action) {
  if (Masked(Action)) return;
  if (Action->actionGroup() == nullptr) {
    auto *Mask = new QActionGroup(this);
    Mask->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    Mask->setEnabled(false);
    FMasks.insert(Action, Mask);
    Mask->addAction(Action);
    // Out of a group of the host's now: what the host wanted goes behind the mask.
    if (FHostWanted.contains(Action)) Action->setEnabled(FHostWanted.take(Action));
    return;
  }
  if (!FHostWanted.contains(Action)) FHostWanted.insert(Action, Action->isEnabled());
  const QPointer<QAction> Alive(Action);
  Action->setEnabled(false);
  // Host code that answers every change with one of its own would go on for ever; the guard
  // has the last word, and says it without a signal for such code to answer.
  if (Alive && Action->isEnabled()) {
    const QSignalBlocker Quiet(Action);
    Action->setEnabled(false);
  }
}

void TActionGuard::HostSetEnabled(QAction *Action, bool Enabled) {
  const bool Ours = FEnforcing.contains(Action);
  const auto Wanted = FHostWanted.find(Action);
  // Disabled by the guard without a mask: host code enabling it, also in answer to the guard's
  // own change, wants it on once it is allowed; the guard's own change is no wish of the host's.
  if (Wanted != FHostWanted.end() && (Enabled || !Ours)) *Wanted = Enabled;
  // Enabled though denied: host code enabled it directly, or moved it out of its mask.
  if (Enabled && !Ours && !Allowed(Action)) Enforce(Action);
}

}  // namespace quorsec
