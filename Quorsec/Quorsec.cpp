#include "Quorsec/Quorsec.h"

#include <algorithm>
#include <utility>

#include "Quorsec/ActionGuard.h"
#include "Quorsec/DataFileWatch.h"
#include "Quorsec/GrantCache.h"
#include "Quorsec/ServerHome.h"
#include "Quorsec/ShowForm.h"
#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "platform/runtime/Paths.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Terminate.h"
#include "platform/ui/Text8.h"
#include "platform/ui/ToolServices.h"
#include "schema/DataFile.h"
#include "schema/DataFileMessages.h"
#include "schema/FileSecurityStore.h"
#include "schema/ServerUriPrefix.h"

namespace quorsec {

namespace {
// How often a guarded window asks a server whether anything changed: one short query.
constexpr int ServerPollInterval = 2000;
}  // namespace

TQuorSecurity::TQuorSecurity(QWidget *Owner)
    : TComponent(Owner), FGrants(std::make_unique<TGrantCache>()) {
  FServerPoll.setInterval(ServerPollInterval);
  connect(&FServerPoll, &QTimer::timeout, this, &TQuorSecurity::StoreMayHaveChanged);
}

TQuorSecurity::~TQuorSecurity() = default;

QString TQuorSecurity::DatFile() const {
  return ToQString(FDatFile);
}
void TQuorSecurity::setDatFile(const QString &Value) {
  FDatFile = FromQString(Value);
  FollowStore();
}
QString TQuorSecurity::DataDirectory() const {
  return ToQString(FDataDirectory);
}
void TQuorSecurity::setDataDirectory(const QString &Value) {
  FDataDirectory = FromQString(Value);
  FollowStore();
}
QString TQuorSecurity::Password() const {
  return ToQString(FPassword);
}
void TQuorSecurity::setPassword(const QString &Value) {
  FPassword = FromQString(Value);
}

std::string TQuorSecurity::GetIniName() const {
  const TToolServices *Designer = ToolServices();
  std::string Directory =
      ExtractFilePath(Designer != nullptr ? Designer->FormFileName(this) : ExecutablePath());
  if (!FDataDirectory.empty()) {
    Directory = FDataDirectory.front() == '/' ? FDataDirectory : Directory + FDataDirectory;
    if (Directory.back() != '/') Directory += '/';
  }
  return Directory + ExtractFileName(FDatFile);
}

TEIniFile TQuorSecurity::OpenStoreFor(TStoreAccess Access) const {
  return OpenDataFile(GetIniName(), FPassword,
                      {.Access = Access, .LockWait = std::chrono::milliseconds(FLockWait)});
}

std::shared_ptr<TSecurityStore> TQuorSecurity::SecurityStore() const {
  if (!IsServerUri(FDatFile)) {
    FServer.reset();
    return std::make_shared<TFileSecurityStore>(
        GetIniName(), [this](TStoreAccess Access) { return OpenStoreFor(Access); },
        TFileStoreOptions{.Policy = FPolicy});
  }
  if (!FServer || FServerUri != FDatFile) {
    FServer.reset();  // whoever logged on there is nobody here
    FServer = OpenServerHome(FDatFile);
    FServerUri = FDatFile;
  }
  return FServer;
}

bool TQuorSecurity::LogonEx(const std::string &AUserName, const std::string &APassword) {
  FActive = false;
  TLogonResult Result;
  std::string Where;
  try {
    const std::shared_ptr<TSecurityStore> Store = SecurityStore();
    Where = Store->Where();
    // The logon's record is saved before the call returns: a logon whose record cannot be
    // written does not count. The file is free again before a refusal is shown, too: its
    // message box may stay up for a long time.
    Result = Store->LogOn(AUserName, APassword);
  } catch (const EStoreUnavailable &Unavailable) {
    // Never a "Password Incorrect": nobody was asked.
    if (FShowUserInterface) ShowMessage(Unavailable.what());
    return false;
  }
  if (Result.Outcome == TLogonOutcome::PasswordExpired && FShowUserInterface) {
    return RenewExpiredPassword(AUserName);
  }
  if (Result.Outcome != TLogonOutcome::Accepted) {
    if (FShowUserInterface) ShowMessage(LogonRefusalText(Result, Where));
    return false;
  }
  FUserLastAccess = Result.PreviousAccess;
  FUserAccessCount = Result.AccessCount;
  FUserName = AUserName;
  FUserPassword = APassword;
  FActive = true;
  emit UserChanged();
  return true;
}

bool TQuorSecurity::RenewExpiredPassword(const std::string &AUserName) {
  ShowMessage(LogonRefusalMessage(TLogonOutcome::PasswordExpired));
  FExpiredUser = AUserName;
  FRenewedPassword.reset();
  bool Changed = false;
  {
    const TShownForm<TfrmChangePasswd> Shown(this, frmChangePasswd);
    Changed = Shown.Form().PasswordChanged;
  }
  FExpiredUser.clear();
  const std::optional<std::string> Renewed = std::exchange(FRenewedPassword, std::nullopt);
  return Changed && Renewed && LogonEx(AUserName, *Renewed);
}

bool TQuorSecurity::UserExist(const std::string &Name) const {
  return SecurityStore()->Listed(TNameKind::User, Name);
}

bool TQuorSecurity::ActionExist(const std::string &Name) const {
  return SecurityStore()->Listed(TNameKind::Action, Name);
}

bool TQuorSecurity::GroupExist(const std::string &Name) const {
  return SecurityStore()->Listed(TNameKind::Group, Name);
}

void TQuorSecurity::AddAction(const std::string &Name) {
  AddActions({Name});
}

void TQuorSecurity::AddActions(const std::vector<std::string> &Names) {
  for (const std::string &Name : Names) CheckNameLength("action name", Name);
  const bool AnyName = std::any_of(Names.begin(), Names.end(),
                                   [](const std::string &Name) { return !Name.empty(); });
  if (!AnyName) return;  // nothing to add: the file is not even opened
  SecurityStore()->AddMissingNames(TNameKind::Action, Names);
}

bool TQuorSecurity::TestAccess(const std::string &Action) const {
  return GrantedActions().count(Action) > 0;
}

const TGrants &TQuorSecurity::GrantedActions() const {
  static const TGrants Nothing;
  if (FUserName.empty()) return Nothing;
  const std::shared_ptr<TSecurityStore> Store = SecurityStore();
  const std::string Home = Store->Where();
  const std::optional<std::int64_t> Before = Store->ChangeSerial();
  if (const TGrants *Known = FGrants->Find(Home, FPassword, FUserName, Before)) return *Known;
  // The file may have come into being, or into a new folder, since it was last watched.
  FollowStore();
  TGrants Granted = Store->GrantedActions(FUserName);
  return FGrants->Keep(Home, FPassword, FUserName, Before, Store->ChangeSerial(),
                       std::move(Granted));
}

bool TQuorSecurity::IsAdministrator() const {
  if (FUserName.empty()) return false;
  try {
    return SecurityStore()->IsAdministrator(FUserName);
  } catch (const EDataFileRefused &) {
    return false;  // the marker of nobody can be read under a wrong key
  }
}

bool TQuorSecurity::ChangePasswordEx(const std::string &OldPassword,
                                     const std::string &NewPassword) {
  // A logon held up by an expired password changes that user's password.
  const std::string User = FExpiredUser.empty() ? FUserName : FExpiredUser;
  if (User.empty()) return false;
  CheckNameLength("password", NewPassword);
  const bool Changed = SecurityStore()->ChangePassword(User, OldPassword, NewPassword);
  if (Changed && !FExpiredUser.empty()) FRenewedPassword = NewPassword;
  return Changed;
}

bool TQuorSecurity::LogOn() {
  FUserName.clear();
  FUserPassword.clear();
  // A server session carries the rights of whoever logged on: nobody keeps them now.
  FServer.reset();
  const TShownForm<TfrmLogon> Shown(this, frmLogon);
  // A logon in the dialog has announced its user already.
  if (FUserName.empty()) emit UserChanged();
  return Shown.Form().LoggedOn;
}

bool TQuorSecurity::ChangePassword() {
  if (FUserName.empty()) return false;
  const TShownForm<TfrmChangePasswd> Shown(this, frmChangePasswd);
  return Shown.Form().PasswordChanged;
}

void TQuorSecurity::ActionsSetup() {
  { const TShownForm<TfrmActions> Shown(this, frmActions); }
  NotifyGrantsChanged();
}

bool TQuorSecurity::MayManage() const {
  if (FUserName.empty()) return false;
  try {
    return SecurityStore()->IsAdministrator(FUserName);
  } catch (const EStoreUnavailable &Unavailable) {
    // Said once the file is free again; a silent refusal would look like rights taken away.
    ShowMessage(Unavailable.what());
    return false;
  }
}

void TQuorSecurity::GroupSetup() {
  if (!MayManage()) return;
  { const TShownForm<TfrmDefineGroups> Shown(this, frmDefineGroups); }
  NotifyGrantsChanged();
}

void TQuorSecurity::Setup() {
  if (!MayManage()) return;
  { const TShownForm<TfrmDefineUser> Shown(this, frmDefineUser); }
  NotifyGrantsChanged();
}

void TQuorSecurity::Loaded() {
  TComponent::Loaded();
  if (IsDesigning() || !FAutoIdentify) return;
  if (!LogOn()) Terminate();
}

void TQuorSecurity::GuardActions(QWidget *Window) {
  if (Window == nullptr) return;
  for (const TActionGuard *Guard :
       Window->findChildren<TActionGuard *>(Qt::FindDirectChildrenOnly)) {
    if (Guard->Follows(*this)) return;
  }
  if (FWatch == nullptr && !IsDesigning()) {
    FWatch = new TDataFileWatch(this);
    connect(FWatch, &TDataFileWatch::Changed, this, &TQuorSecurity::StoreMayHaveChanged);
    FollowStore();
  }
  new TActionGuard(*this, *Window);  // owned by Window
}

bool TQuorSecurity::NoteGuardedName(const std::string &Name) {
  // An empty name is no action: the menu import leaves it out too.
  if (Name.empty() || !FGuardedNameSet.insert(Name).second) return false;
  FGuardedNames.push_back(Name);
  return true;
}

void TQuorSecurity::ForgetGuardedName(const std::string &Name) {
  if (FGuardedNameSet.erase(Name) == 0) return;
  FGuardedNames.erase(std::find(FGuardedNames.begin(), FGuardedNames.end(), Name));
}

void TQuorSecurity::FollowStore() const {
  if (FWatch == nullptr) return;
  if (IsServerUri(FDatFile)) {
    FWatch->FollowNothing();
    if (!FServerPoll.isActive()) FServerPoll.start();
  } else {
    FServerPoll.stop();
    FWatch->Follow(GetIniName());
  }
}

void TQuorSecurity::StoreMayHaveChanged() {
  FollowStore();
  if (FUserName.empty()) return;
  try {
    const std::shared_ptr<TSecurityStore> Store = SecurityStore();
    // A notice about another file in the folder, or a save that changed nothing, is no change.
    if (FGrants->Find(Store->Where(), FPassword, FUserName, Store->ChangeSerial()) != nullptr) {
      return;
    }
  } catch (const std::exception &) {
    // Unreachable now: what the guards show stands, and their own next evaluation says why.
    return;
  }
  emit GrantsChanged();
}

void TQuorSecurity::NotifyGrantsChanged() {
  // Our own dialogs wrote the file: what was read before no longer counts, however recent.
  FGrants->Forget();
  emit GrantsChanged();
}

}  // namespace quorsec
