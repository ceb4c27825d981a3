#include "Quorsec/Quorsec.h"

#include <algorithm>
#include <utility>

#include "Quorsec/ActionGuard.h"
#include "Quorsec/DataFileMessages.h"
#include "Quorsec/DataFileWatch.h"
#include "Quorsec/GrantCache.h"
#include "Quorsec/ShowForm.h"
#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/RecordFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Terminate.h"
#include "platform/ui/Text8.h"
#include "platform/ui/ToolServices.h"
#include "schema/DataFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"

namespace quorsec {

TQuorSecurity::TQuorSecurity(QWidget *Owner)
    : TComponent(Owner), FGrants(std::make_unique<TGrantCache>()) {}

TQuorSecurity::~TQuorSecurity() = default;

QString TQuorSecurity::DatFile() const {
  return ToQString(FDatFile);
}
void TQuorSecurity::setDatFile(const QString &Value) {
  FDatFile = FromQString(Value);
  WatchDataFile();
}
QString TQuorSecurity::DataDirectory() const {
  return ToQString(FDataDirectory);
}
void TQuorSecurity::setDataDirectory(const QString &Value) {
  FDataDirectory = FromQString(Value);
  WatchDataFile();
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

bool TQuorSecurity::LogonEx(const std::string &AUserName, const std::string &APassword) {
  FActive = false;
  const std::string Path = GetIniName();
  // Opening a store creates a missing file; a logon, which nobody could pass there, must not.
  if (!TRecordFile::Exists(Path)) {
    if (FShowUserInterface) ShowMessage(MissingDataFileMessage(Path));
    return false;
  }
  TEIniFile Store = OpenStore();
  // The user list is read from the store this logon holds: a second store would load the whole
  // file again for an answer the lock keeps the same.
  const TLogonResult Result = CheckLogon(Store, AUserName, APassword, {}, Now, FPolicy);
  // Saved before the logon takes effect: a logon whose record cannot be written does not count.
  // Released before a refusal is shown, too: its message box may stay up for a long time.
  Store.Release();
  if (Result.Outcome == TLogonOutcome::PasswordExpired && FShowUserInterface) {
    return RenewExpiredPassword(AUserName);
  }
  if (Result.Outcome != TLogonOutcome::Accepted) {
    if (FShowUserInterface) ShowMessage(LogonRefusalText(Result, Path));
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

bool TQuorSecurity::Listed(const TListKind &Kind, const std::string &Name) const {
  TEIniFile Store = OpenStoreToRead();
  const bool Found = MasterListContains(Store, Kind, Name);
  Store.Release();
  return Found;
}

bool TQuorSecurity::UserExist(const std::string &Name) const {
  return Listed(Lists::Users, Name);
}

bool TQuorSecurity::ActionExist(const std::string &Name) const {
  return Listed(Lists::Actions, Name);
}

bool TQuorSecurity::GroupExist(const std::string &Name) const {
  return Listed(Lists::Groups, Name);
}

void TQuorSecurity::AddAction(const std::string &Name) {
  AddActions({Name});
}

void TQuorSecurity::AddActions(const std::vector<std::string> &Names) {
  for (const std::string &Name : Names) CheckNameLength("action name", Name);
  const bool AnyName = std::any_of(Names.begin(), Names.end(),
                                   [](const std::string &Name) { return !Name.empty(); });
  if (!AnyName) return;  // nothing to add: the file is not even opened
  TEIniFile Store = OpenStore();
  for (const std::string &Name : Names) {
    if (!Name.empty() && !MasterListContains(Store, Lists::Actions, Name)) {
      AppendToList(Store, Schema::MainSection, Lists::Actions, {Name});
    }
  }
  Store.Release();
}

bool TQuorSecurity::TestAccess(const std::string &Action) const {
  return GrantedActions().count(Action) > 0;
}

const TGrants &TQuorSecurity::GrantedActions() const {
  static const TGrants Nothing;
  if (FUserName.empty()) return Nothing;
  const std::string Path = GetIniName();
  if (const TGrants *Known = FGrants->Find(Path, FPassword, FUserName)) return *Known;
  const TFileIdentity Before = FileIdentity(Path);
  // The file may have come into being, or into a new folder, since it was last watched.
  if (FWatch != nullptr) FWatch->Follow(Path);
  TEIniFile Store = OpenStoreToRead();
  TGrants Granted = quorsec::GrantedActions(Store, FUserName);
  Store.Release();
  return FGrants->Keep(Path, FPassword, FUserName, Before, std::move(Granted));
}

bool TQuorSecurity::IsAdministrator() const {
  if (FUserName.empty()) return false;
  TEIniFile Store = OpenStoreToRead();
  const bool Administrator = quorsec::IsAdministrator(Store, FUserName);
  Store.Release();
  return Administrator;
}

bool TQuorSecurity::ChangePasswordEx(const std::string &OldPassword,
                                     const std::string &NewPassword) {
  // A logon held up by an expired password changes that user's password.
  const std::string User = FExpiredUser.empty() ? FUserName : FExpiredUser;
  if (User.empty()) return false;
  CheckNameLength("password", NewPassword);
  TEIniFile Store = OpenStore();
  // Under a wrong key the stored password reads as missing: "Password Incorrect" would mislead.
  if (ReadUnderWrongKey(Store)) throw EDataFileRefused(WrongFileKeyText(GetIniName()));
  const bool Changed = ChangeUserPassword(Store, User, OldPassword, NewPassword, FPolicy);
  Store.Release();
  if (Changed && !FExpiredUser.empty()) FRenewedPassword = NewPassword;
  return Changed;
}

bool TQuorSecurity::LogOn() {
  FUserName.clear();
  FUserPassword.clear();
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
  TEIniFile Store = OpenStoreToRead();
  const bool WrongKey = ReadUnderWrongKey(Store);
  const bool Administrator = !WrongKey && quorsec::IsAdministrator(Store, FUserName);
  Store.Release();
  // Said once the file is free again; a silent refusal would look like rights taken away.
  if (WrongKey) ShowMessage(WrongFileKeyText(GetIniName()));
  return Administrator;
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
    connect(FWatch, &TDataFileWatch::Changed, this, &TQuorSecurity::DataFileNoticed);
    WatchDataFile();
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

void TQuorSecurity::WatchDataFile() {
  if (FWatch != nullptr) FWatch->Follow(GetIniName());
}

void TQuorSecurity::DataFileNoticed() {
  WatchDataFile();
  // A notice about another file in the folder, or a save that changed nothing, is no change.
  if (!FUserName.empty() && FGrants->Find(GetIniName(), FPassword, FUserName) == nullptr) {
    emit GrantsChanged();
  }
}

void TQuorSecurity::NotifyGrantsChanged() {
  // Our own dialogs wrote the file: what was read before no longer counts, however recent.
  FGrants->Forget();
  emit GrantsChanged();
}

}  // namespace quorsec
