#pragma once
// TQuorSecurity: the access-control component a host places on its main window. It keeps no
// data of its own between calls: every operation opens the data file, works, and releases it,
// or asks the server that DatFile names.

#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/TComponent.h"
#include "schema/AccountPolicy.h"

namespace quorsec {

class TActionGuard;
class TSecurityStore;
class TDataFileWatch;
class TGrantCache;

class TQuorSecurity : public TComponent {
  Q_OBJECT
  // The properties a form stores and Qt Designer edits. The setters carry the names uic calls.
  Q_PROPERTY(QString DatFile READ DatFile WRITE setDatFile)
  Q_PROPERTY(QString DataDirectory READ DataDirectory WRITE setDataDirectory)
  Q_PROPERTY(QString Password READ Password WRITE setPassword)
  Q_PROPERTY(bool Active READ Active)
  Q_PROPERTY(int UserAccessCount READ UserAccessCount)
  Q_PROPERTY(double UserLastAccess READ UserLastAccess)
  Q_PROPERTY(bool AutoIdentify READ AutoIdentify WRITE setAutoIdentify)
  Q_PROPERTY(bool ShowUserInterface READ ShowUserInterface WRITE setShowUserInterface)
  // How long, in milliseconds, an operation waits for another process's lock on the data file.
  Q_PROPERTY(int LockWait READ LockWait WRITE setLockWait)
  // The account policy (README, "Account policy"); every part is off by default.
  Q_PROPERTY(bool HashPasswords READ HashPasswords WRITE setHashPasswords)
  Q_PROPERTY(int MaxRefusedLogons READ MaxRefusedLogons WRITE setMaxRefusedLogons)
  Q_PROPERTY(int LockoutMinutes READ LockoutMinutes WRITE setLockoutMinutes)
  Q_PROPERTY(int MaxPasswordAgeDays READ MaxPasswordAgeDays WRITE setMaxPasswordAgeDays)

 public:
  explicit TQuorSecurity(QWidget *Owner = nullptr);
  ~TQuorSecurity() override;

  // The data file's name; or a libpq connection URI (postgresql://... or postgres://...), used
  // as it stands, for the server that holds the data instead (Password is then unused).
  QString DatFile() const;
  void setDatFile(const QString &Value);
  // The data file's folder; empty (the default) for the executable's folder, or while designing
  // the form's. A relative folder lies below that default one.
  QString DataDirectory() const;
  void setDataDirectory(const QString &Value);
  // The file key of the data file, not a user's password.
  QString Password() const;
  void setPassword(const QString &Value);
  bool Active() const { return FActive; }
  std::int32_t UserAccessCount() const { return FUserAccessCount; }
  // The logged-on user's previous logon; at a first logon, the time of that logon.
  TDateTime UserLastAccess() const { return FUserLastAccess; }
  bool AutoIdentify() const { return FAutoIdentify; }
  void setAutoIdentify(bool Value) { FAutoIdentify = Value; }
  bool ShowUserInterface() const { return FShowUserInterface; }
  void setShowUserInterface(bool Value) { FShowUserInterface = Value; }
  int LockWait() const { return FLockWait; }
  // A negative wait counts as none.
  void setLockWait(int Milliseconds) { FLockWait = Milliseconds < 0 ? 0 : Milliseconds; }
  // A new or changed password is stored as an Argon2id string, and a logon replaces a plain
  // one with its hash.
  bool HashPasswords() const { return FPolicy.HashPasswords; }
  void setHashPasswords(bool Value) { FPolicy.HashPasswords = Value; }
  // Refused logons in a row that lock a user out for LockoutMinutes; 0 (the default) or less:
  // no lockout.
  int MaxRefusedLogons() const { return FPolicy.MaxRefusedLogons; }
  void setMaxRefusedLogons(int Value) { FPolicy.MaxRefusedLogons = Value < 0 ? 0 : Value; }
  // At least one minute; 30 by default.
  int LockoutMinutes() const { return FPolicy.LockoutMinutes; }
  void setLockoutMinutes(int Value) { FPolicy.LockoutMinutes = Value < 1 ? 1 : Value; }
  // A logon with an older password must change it first; 0 (the default) or less: never.
  int MaxPasswordAgeDays() const { return FPolicy.MaxPasswordAgeDays; }
  void setMaxPasswordAgeDays(int Value) { FPolicy.MaxPasswordAgeDays = Value < 0 ? 0 : Value; }
  // The cost of one hash: libsodium's moderate one unless a test lowers it.
  void setPasswordHashCost(THashCost Cost) { FPolicy.HashCost = Cost; }
  // The policy the properties set, which every operation of this component applies.
  const TAccountPolicy &AccountPolicy() const { return FPolicy; }

  // Empty while nobody is logged on.
  const std::string &UserName() const { return FUserName; }
  const std::string &UserPassword() const { return FUserPassword; }

  // For a data file: the file-name part of DatFile in DataDirectory, else in the executable's
  // directory, or, while designing, in the directory of the form being designed.
  std::string GetIniName() const;
  // Where every operation of the component and its dialogs reaches the data: the data file
  // through OpenStoreFor, or the server DatFile names. The server's connection, and the session
  // of the user logged on through it, are kept from one call to the next; a file is opened anew
  // by every call. Throws EStoreUnavailable, naming the server, when it cannot be reached.
  std::shared_ptr<TSecurityStore> SecurityStore() const;
  // The one way an operation opens the data file: GetIniName() under the file key, waiting up
  // to LockWait for the lock. A file that reads as under a wrong key refuses every save
  // (OpenDataFile). An operation that only reads opens it for reading: readers share the file.
  TEIniFile OpenStore() const { return OpenStoreFor(TStoreAccess::Write); }
  TEIniFile OpenStoreToRead() const { return OpenStoreFor(TStoreAccess::Read); }
  virtual TEIniFile OpenStoreFor(TStoreAccess Access) const;

  // Checks the pair; a refusal shows its reason when ShowUserInterface is set. A refusal keeps
  // the earlier user logged on, with Active cleared. A missing data file is refused and not
  // created; a file the key does not open, or whose user list is lost, is refused with a message
  // naming the file; a server that cannot be reached, with a message naming the server. An expired
  // password (MaxPasswordAgeDays) opens the change-password dialog for the user first, when
  // ShowUserInterface is set: the logon completes with the new password and is refused when the
  // dialog is cancelled.
  bool LogonEx(const std::string &AUserName, const std::string &APassword);
  bool UserExist(const std::string &Name) const;
  bool ActionExist(const std::string &Name) const;
  bool GroupExist(const std::string &Name) const;
  // Adds a new, non-empty name to the catalogue of actions; throws ENameTooLong for a long one.
  void AddAction(const std::string &Name);
  // AddAction for each of Names in order, in one load and save of the file; a name too long to
  // store throws ENameTooLong before any is added.
  void AddActions(const std::vector<std::string> &Names);
  // Whether the logged-on user may perform Action; false, without touching the file, when
  // nobody is logged on. The file is read only when it changed since the last answer.
  bool TestAccess(const std::string &Action) const;
  // Whether the logged-on user carries the administrator marker in the file; false, without
  // touching the file, when nobody is logged on.
  bool IsAdministrator() const;
  // Changes the logged-on user's own password; throws ENameTooLong for a long new one, and
  // EDataFileRefused (a std::runtime_error naming the file) when the file key does not open it.
  bool ChangePasswordEx(const std::string &OldPassword, const std::string &NewPassword);

  // Logs nobody on, then asks for a name and a password in the logon dialog until they are
  // accepted (true) or the user cancels (false).
  bool LogOn();
  // The change-password dialog for the logged-on user; false at once when nobody is logged on.
  bool ChangePassword();
  // The actions dialog, for anybody: hosts call it at run time and Qt Designer as the
  // component's verb, so it asks for no logon.
  void ActionsSetup();
  // The group setup dialog, for a logged-on administrator only; anybody else gets nothing, not
  // even a message. The marker is read from the file at every call; a file the key does not open
  // is said as such.
  void GroupSetup();
  // The user setup dialog, on the same terms as GroupSetup.
  void Setup();
  // At run time with AutoIdentify set: the logon dialog, and the application ends when nobody
  // logs on.
  void Loaded() override;

  // From now on every command of Window (menu bar and menus at any depth, tool bars, context
  // menus shown over its widgets, and actions added later) is enabled only while the logged-on
  // user may perform it and host code has not disabled it. An action is named by its dynamic
  // property "quorsecAction" when it has one, else by GetCompMenuCaption; one whose property
  // "quorsecAlwaysAllowed" is true is left to the host; both properties may also sit on a QMenu
  // for every entry below it. Qt's own actions (show/hide toggles of tool bars and docks, an MDI
  // child's system menu) are left to the host unless it names them. Guarded windows follow
  // changes that other processes make to the data file. Guarding a window again does nothing.
  void GuardActions(QWidget *Window);
  // Every name the guards of this component have asked about, each once, in the order first
  // seen: what an administrator may grant for the windows guarded so far.
  std::vector<std::string> GuardedActionNames() const { return FGuardedNames; }

 signals:
  // After every logon, and when LogOn leaves nobody logged on.
  void UserChanged();
  // After an operation that may have changed what the logged-on user may do, and once a guarded
  // window's data file was changed by another process.
  void GrantsChanged();

 protected:
  // Called by the operations that change users, groups or grants once their dialog has closed:
  // guarded windows then follow the file again.
  void NotifyGrantsChanged();

 private:
  friend class TActionGuard;
  // What the logged-on user may perform, from one load of the file, or none when the file is
  // unchanged since the last; empty, without touching the file, when nobody is logged on.
  const std::unordered_set<std::string> &GrantedActions() const;
  // Whether Name is new to GuardedActionNames.
  bool NoteGuardedName(const std::string &Name);
  void ForgetGuardedName(const std::string &Name);
  // Follows the data file's folder, or polls a server's change counter.
  void FollowStore() const;
  // A notice or a poll: whether what the logged-on user may do changed.
  void StoreMayHaveChanged();
  // Whether the logged-on user may open a setup dialog: IsAdministrator(), except that a file the
  // key does not open is said as such and opens nothing.
  bool MayManage() const;
  // The change-password dialog for a user whose right password has expired; then the logon with
  // the new one.
  bool RenewExpiredPassword(const std::string &AUserName);

  bool FActive = false;
  bool FAutoIdentify = true;
  bool FShowUserInterface = true;
  int FLockWait = static_cast<int>(DefaultLockWait.count());
  std::string FDatFile = "Sec.Dat";
  std::string FDataDirectory;
  std::string FPassword;
  std::int32_t FUserAccessCount = 0;
  TDateTime FUserLastAccess = 0.0;
  std::string FUserName;
  std::string FUserPassword;
  TAccountPolicy FPolicy;
  // While an expired password is being changed: whose, and the new one once it is stored.
  std::string FExpiredUser;
  std::optional<std::string> FRenewedPassword;
  std::unique_ptr<TGrantCache> FGrants;
  TDataFileWatch *FWatch = nullptr;  // once a window is guarded
  mutable QTimer FServerPoll;        // while a guarded window follows a server
  mutable std::shared_ptr<TSecurityStore> FServer;
  mutable std::string FServerUri;  // what FServer is connected to
  std::vector<std::string> FGuardedNames;
  std::unordered_set<std::string> FGuardedNameSet;
};

}  // namespace quorsec
