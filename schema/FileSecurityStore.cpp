/*
 * Implements the security store over one data file. Every call opens a fresh TEIniFile through the
 * opener, runs one schema operation on it and releases it, so each call sees the file as it is at
 * that moment. Reads open the file for reading and writes for writing. WithOpenedStore adds the
 * wrong-key check for the calls whose answer would mislead under a wrong key; the others let a
 * wrong key show as nothing found. Checks on names run in the same open store as the write they
 * guard, so a name another process has changed since it was shown is caught. ChangeSerial alone
 * never opens the store; it folds the file's identity into one number.
 */
#include "schema/FileSecurityStore.h"

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/RecordFile.h"
#include "schema/DataFile.h"
#include "schema/DataFileMessages.h"
#include "schema/ListedNames.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/StoreWork.h"

namespace quorsec {

using namespace Schema;

namespace {

// Gives texts such as "group staff" for messages; the parentheses build the space and name as a
// std::string before it is appended.
std::string Named(TNameKind Kind, const std::string &Name) {
  return Noun(Kind) + (' ' + Name);
}

void RequireNew(const TEIniFile &Store, TNameKind Kind, const std::string &Name) {
  const std::string What = Noun(Kind) + std::string(" name");
  // An empty name is refused before the length check and the lookup.
  if (Name.empty()) throw ESecurityRefused("a " + What + " cannot be empty");
  try {
    CheckNameLength(What, Name);
  } catch (const ENameTooLong &Error) {
    // Rethrown so that all three checks reach callers as ESecurityRefused.
    throw ESecurityRefused(Error.what());
  }
  // Looked up in the store about to be written, so a name another process added after a dialog
  // read the file is refused.
  if (MasterListContains(Store, ListOf(Kind), Name)) {
    throw ESecurityRefused(Named(Kind, Name) + " exists already");
  }
}

std::string MemberSection(TMembership Membership, const std::string &Holder) {
  // A holder's member lists live in its own section; for UserGroups that is the Users list's
  // section prefix followed by the user's name.
  return ListOf(HolderKind(Membership)).OwnSectionPrefix + Holder;
}

TMemberView MemberViewIn(const TEIniFile &Store, TMembership Membership,
                         const std::string &Holder) {
  // The holder's own list and the master list of member names are read from the same open store,
  // so the view shows one state of the file.
  return {ReadList(Store, MemberSection(Membership, Holder), ListOf(MemberKind(Membership))),
          ReadList(Store, MainSection, ListOf(MemberKind(Membership)))};
}

TMemberListOf MemberListOf(TMembership Membership, const std::string &Holder) {
  return {ListOf(HolderKind(Membership)), Holder, ListOf(MemberKind(Membership))};
}

// "action print" + Relation + "user alice"
std::string Describe(TMembership Membership, const std::string &Holder, const std::string &Member,
                     const std::string &Relation) {
  return Named(MemberKind(Membership), Member) + Relation + Named(HolderKind(Membership), Holder);
}

}  // namespace

TFileSecurityStore::TFileSecurityStore(std::string Path, TStoreOpener Open,
                                       TFileStoreOptions Options)
    : FPath(std::move(Path)), FOpen(std::move(Open)), FOptions(std::move(Options)) {}

TFileSecurityStore::TFileSecurityStore(std::string Path, std::string Key, TFileStoreOptions Options,
                                       std::chrono::milliseconds LockWait)
    : TFileSecurityStore(
          Path,
          [Path, Key = std::move(Key), LockWait](TStoreAccess Access) {
            // The opener keeps its own copies of Path and Key, so every call reopens the same file
            // under the same key.
            return OpenDataFile(Path, Key, {.Access = Access, .LockWait = LockWait});
          },
          std::move(Options)) {}

template <TStoreAccess Access, class TWork>
auto TFileSecurityStore::WithStore(TWork Work) {
  // Nothing is cached between calls; each one opens the store anew.
  return WorkOnStore<Access>(FOpen(Access), std::move(Work));
}

template <TStoreAccess Access, class TWork>
auto TFileSecurityStore::WithOpenedStore(TWork Work) {
  return WithStore<Access>([&](auto &Store) {
    // Checked on the store as loaded, before Work reads or writes anything, so a refused call
    // changes nothing.
    if (ReadUnderWrongKey(Store)) throw EDataFileRefused(WrongFileKeyText(FPath));
    return Work(Store);
  });
}

TLogonResult TFileSecurityStore::LogOn(const std::string &UserName, const std::string &Password) {
  // Opening a store creates a missing file; a logon, which nobody could pass there, must not.
  if (!TRecordFile::Exists(FPath)) throw EDataFileRefused(MissingDataFileMessage(FPath));
  // Opened for writing rather than reading, since the policy's refusal counts, locks and change
  // times are kept in the file.
  return WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    return CheckLogon(Store, UserName, Password, {}, FOptions.Clock, FOptions.Policy);
  });
}

bool TFileSecurityStore::ChangePassword(const std::string &UserName, const std::string &OldPassword,
                                        const std::string &NewPassword) {
  return WithOpenedStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    return ChangeUserPassword(Store, UserName, OldPassword, NewPassword, FOptions.Policy,
                              FOptions.Clock);
  });
}

bool TFileSecurityStore::MayPerform(const std::string &UserName, const std::string &Action) {
  // A plain WithStore: under a wrong key the user is not found and the answer is no.
  return WithStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return UserMayPerform(Store, UserName, Action); });
}

std::unordered_set<std::string> TFileSecurityStore::GrantedActions(const std::string &UserName) {
  return WithStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return quorsec::GrantedActions(Store, UserName); });
}

bool TFileSecurityStore::IsAdministrator(const std::string &UserName) {
  return WithOpenedStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return quorsec::IsAdministrator(Store, UserName); });
}

std::optional<std::int64_t> TFileSecurityStore::ChangeSerial() {
  const TFileIdentity Status = FileIdentity(FPath);
  // No serial while the file is missing or IdentitySettled says its identity is not settled.
  if (!Status.Exists || !IdentitySettled(Status)) return std::nullopt;
  // Each part is folded into the running value with an add, shifts and an xor, so a change in any
  // one part, such as the size or modification time after a save, changes the result in all but
  // rare cases. Example: the first fold, with Seed 0, gives the device number plus the constant.
  const auto Mix = [](std::uint64_t Seed, std::uint64_t Value) {
    return Seed ^ (Value + 0x9e3779b97f4a7c15ULL + (Seed << 6) + (Seed >> 2));
  };
  std::uint64_t Serial = 0;
  for (const auto Part :
       {Status.Device, Status.Inode, static_cast<std::uint64_t>(Status.Size),
        static_cast<std::uint64_t>(Status.Modified), static_cast<std::uint64_t>(Status.Changed)}) {
    Serial = Mix(Serial, Part);
  }
  // The unsigned result is reinterpreted as signed, so a serial may be negative.
  return static_cast<std::int64_t>(Serial);
}

TStrings TFileSecurityStore::Names(TNameKind Kind) {
  return WithOpenedStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return ReadList(Store, MainSection, ListOf(Kind)); });
}

bool TFileSecurityStore::Listed(TNameKind Kind, const std::string &Name) {
  // A plain WithStore: under a wrong key a name reads as not listed.
  return WithStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return MasterListContains(Store, ListOf(Kind), Name); });
}

TStrings TFileSecurityStore::Members(TMembership Membership, const std::string &Holder) {
  return WithStore<TStoreAccess::Read>([&](const TEIniFile &Store) {
    // Reads only the holder's own section; MemberView also reads the master list.
    return ReadList(Store, MemberSection(Membership, Holder), ListOf(MemberKind(Membership)));
  });
}

TMemberView TFileSecurityStore::MemberView(TMembership Membership, const std::string &Holder) {
  return WithStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return MemberViewIn(Store, Membership, Holder); });
}

TUserView TFileSecurityStore::UserView(const std::string &UserName) {
  return WithStore<TStoreAccess::Read>([&](const TEIniFile &Store) {
    TUserView View;
    const std::string Stored = Store.ReadString(UserSection(UserName), PasswordKey, "");
    // A hashed password is never put in the view; View.Password stays empty for it, as it does for
    // a user with no password entry.
    if (!IsHashedPassword(Stored)) View.Password = Stored;
    View.Administrator = quorsec::IsAdministrator(Store, UserName);
    // The marker, groups and actions all come from the same open store, so the view matches one
    // state of the file.
    View.Groups = MemberViewIn(Store, TMembership::UserGroups, UserName);
    View.Actions = MemberViewIn(Store, TMembership::UserActions, UserName);
    return View;
  });
}

void TFileSecurityStore::AddUser(const std::string &UserName, const std::string &Password,
                                 bool Administrator) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireNew(Store, TNameKind::User, UserName);
    // Administrator true always takes the marking path, whatever MarkNewUsers says.
    if (Administrator || FOptions.MarkNewUsers) {
      quorsec::AddUser(Store, UserName, Password, Administrator, FOptions.Policy);
    } else {
      AddUserWithPassword(Store, UserName, Password, FOptions.Policy);
    }
  });
}

void TFileSecurityStore::AddName(TNameKind Kind, const std::string &Name) {
  // Refused before the file is opened, so a call that cannot succeed touches nothing.
  if (Kind == TNameKind::User) throw std::invalid_argument("a user is added with a password");
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireNew(Store, Kind, Name);
    AddToMasterList(Store, ListOf(Kind), Name);
  });
}

void TFileSecurityStore::AddMissingNames(TNameKind Kind, const TStrings &Names) {
  if (Kind == TNameKind::User) throw std::invalid_argument("a user is added with a password");
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    for (const std::string &Name : Names) {
      // Empty and already listed names are skipped without complaint. Since each append is checked
      // against the list as it stands after the previous one, a name given twice in Names is added
      // once.
      if (!Name.empty() && !MasterListContains(Store, ListOf(Kind), Name)) {
        AppendToList(Store, MainSection, ListOf(Kind), {Name});
      }
    }
  });
}

void TFileSecurityStore::DeleteName(TNameKind Kind, const std::string &Name) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    // A user's list that still names an unlisted group is said first: deleting cannot mend it.
    if (Kind == TNameKind::Group) {
      if (const auto User = FirstMemberOfGroup(Store, Name)) {
        throw EGroupInUse("group " + Name + " is in use: user " + *User + " is in it");
      }
    }
    // A name already gone throws ENoLongerListed instead of quietly deleting nothing.
    RequireStillListed(Store, ListOf(Kind), Name);
    DeleteFromMasterList(Store, ListOf(Kind), Name);
  });
}

void TFileSecurityStore::AddMember(TMembership Membership, const std::string &Holder,
                                   const std::string &Member) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireStillListed(Store, ListOf(HolderKind(Membership)), Holder);
    // Both names are checked in this store before anything is written.
    RequireStillListed(Store, ListOf(MemberKind(Membership)), Member);
    const std::string Section = MemberSection(Membership, Holder);
    const TListKind &Kind = ListOf(MemberKind(Membership));
    if (ListContains(Store, Section, Kind, Member)) {
      // Adding a member a second time is refused with a message such as "action print is already
      // listed for user alice".
      throw ESecurityRefused(Describe(Membership, Holder, Member, " is already listed for "));
    }
    AppendToList(Store, Section, Kind, {Member});
  });
}

void TFileSecurityStore::RemoveMember(TMembership Membership, const std::string &Holder,
                                      const std::string &Member) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    // A deleted user's or group's section is no one's to edit.
    RequireStillListed(Store, ListOf(HolderKind(Membership)), Holder);
    // Only the holder is checked, so a member whose own name has since been deleted can still be
    // withdrawn. A count of 0 withdrawn means the member was not in the list.
    if (WithdrawFromMemberList(Store, MemberSection(Membership, Holder),
                               ListOf(MemberKind(Membership)), {Member}) == 0) {
      throw ESecurityRefused(Describe(Membership, Holder, Member, " is not listed for "));
    }
  });
}

void TFileSecurityStore::GrantMembers(TMembership Membership, const std::string &Holder,
                                      const TStrings &Members) {
  // GrantToListed checks the holder and every name before it appends, so one unlisted name refuses
  // the whole grant.
  WithStore<TStoreAccess::Write>(
      [&](TEIniFile &Store) { GrantToListed(Store, MemberListOf(Membership, Holder), Members); });
}

void TFileSecurityStore::WithdrawRows(TMembership Membership, const std::string &Holder,
                                      const std::vector<int> &Rows, const TStrings &Shown) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    WithdrawPositionsFromListed(Store, MemberListOf(Membership, Holder), Rows, Shown);
  });
}

void TFileSecurityStore::SetPassword(const std::string &UserName, const std::string &Password) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    SetUserPassword(Store, UserName, Password, FOptions.Policy, FOptions.Clock);
  });
}

void TFileSecurityStore::SetAdministrator(const std::string &UserName, bool Administrator) {
  WithStore<TStoreAccess::Write>(
      [&](TEIniFile &Store) { quorsec::SetAdministrator(Store, UserName, Administrator); });
}

bool TFileSecurityStore::SeedAdministratorIfNoUsers() {
  // Checked against a wrong key first, because under one the file reads as holding no user and
  // would gain a seeded administrator.
  return WithOpenedStore<TStoreAccess::Write>(
      [&](TEIniFile &Store) { return quorsec::SeedAdministratorIfNoUsers(Store); });
}

TStrings TFileSecurityStore::NamesAfterSeeding(TNameKind Kind) {
  return WithOpenedStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    // Seeding comes before reading, so the returned list already holds any administrator just
    // added; whether seeding happened is not needed here.
    quorsec::SeedAdministratorIfNoUsers(Store);
    return ReadList(Store, MainSection, ListOf(Kind));
  });
}

}  // namespace quorsec
