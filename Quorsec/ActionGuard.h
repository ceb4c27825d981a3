#pragma once
// Keeps the commands of one window in step with the logged-on user's rights. An action is
// enabled only while host code wants it enabled and the user may perform it: a denied action that
// the host enables stays off, an allowed one that the host disables stays off too, and what the
// host sets while an action is denied counts once it is allowed. Created by
// TQuorSecurity::GuardActions, owned by the window.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <string>
#include <unordered_map>
#include <unordered_set>

class QAction;
class QActionGroup;
class QWidget;

namespace quorsec {

class TQuorSecurity;

class TActionGuard : public QObject {
  Q_OBJECT

 public:
  TActionGuard(TQuorSecurity &Security, QWidget &Window);

  bool Follows(const TQuorSecurity &Security) const { return FSecurity == &Security; }

  // Loads the user's grants once and applies them to every guarded action. When the file cannot
  // be read, the first failure of a run is shown, the commands stay as last evaluated for this
  // user (all disabled for a user just logged on), and the read is tried again on a timer, each
  // wait longer than the one before, until it succeeds.
  void Evaluate();

 protected:
  // Installed on the application: sees actions added to any widget or menu of the window, widgets
  // that join it, and changes of guarded actions and of their two dynamic properties.
  bool eventFilter(QObject *Watched, QEvent *Event) override;

 private:
  void GuardWidgetTree(QWidget *Widget);
  void GuardActionsOf(QWidget *Widget, QSet<const QWidget *> &Walked);
  void Guard(QAction *Action, QSet<const QWidget *> &Walked);
  void EnforceAll();
  void NoteName(QAction *Action, const std::string &Name);
  void RetryLater();
  bool BelongsToWindow(const QWidget *Widget) const;
  bool BelongsToWindow(const QWidget *Widget, QSet<const QWidget *> &Seen) const;
  bool Allowed(const QAction *Action) const;
  bool Masked(const QAction *Action) const;
  void Deny(QAction *Action);
  void Allow(QAction *Action);
  void HostSetEnabled(QAction *Action, bool Enabled);
  void Enforce(QAction *Action);

  QPointer<TQuorSecurity> FSecurity;
  QWidget &FWindow;
  std::unordered_set<std::string> FGranted;  // as of the last evaluation
  std::string FGrantedUser;                  // whose grants FGranted holds
  QTimer FRetry;
  // Names reported to the component in this turn of the event loop by one action alone: host
  // code names a new entry right after adding it, and the name it had for that moment is
  // taken back. They stand once the event loop runs again.
  QHash<QAction *, std::string> FTentative;
  std::unordered_map<std::string, QAction *> FTentativeNames;
  QTimer FSettling;
  int FRetryDelay;  // milliseconds until the next retry after a failed read
  QSet<QAction *> FGuarded;
  // A denied action sits alone in a disabled action group of ours, its mask: Qt keeps whatever
  // host code sets meanwhile and applies it when the mask is lifted.
  QHash<QAction *, QActionGroup *> FMasks;
  // A denied action that belongs to a group of the host's cannot wear a mask; it is disabled
  // directly, and what host code set is remembered here as far as Qt reports it.
  QHash<QAction *, bool> FHostWanted;
  QSet<QAction *> FEnforcing;  // actions whose state the guard is changing now
};

}  // namespace quorsec
