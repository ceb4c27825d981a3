#include "schema/FileSecurityStore.h"

#include "platform/runtime/FileIdentity.h"
#include "schema/DataFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"

namespace quorsec {

using namespace Schema;

namespace {

const TListKind &ListOf(TNameKind Kind) {
  switch (Kind) {
    case TNameKind::User:
      return Lists::Users;
    case TNameKind::Group:
      return Lists::Groups;
    case TNameKind::Action:
      return Lists::Actions;
  }
  return Lists::Users;
}

std::string Named(TNameKind Kind, const std::string &Name) {
  return Noun(Kind) + (' ' + Name);
}

void RequireListed(const TEIniFile &Store, TNameKind Kind, const std::string &Name) {
  if (!MasterListContains(Store, ListOf(Kind), Name)) {
    throw ESecurityRefused("no " + Named(Kind, Name));
  }
}

void RequireNew(const TEIniFile &Store, TNameKind Kind, const std::string &Name) {
  const std::string What = Noun(Kind) + std::string(" name");
  if (Name.empty()) throw ESecurityRefused("a " + What + " cannot be empty");
  try {
    CheckNameLength(What, Name);
  } catch (const ENameTooLong &Error) {
    throw ESecurityRefused(Error.what());
  }
  if (MasterListContains(Store, ListOf(Kind), Name)) {
    throw ESecurityRefused(Named(Kind, Name) + " exists already");
  }
}

std::string MemberSection(TMembership Membership, const std::string &Holder) {
  return ListOf(HolderKind(Membership)).OwnSectionPrefix + Holder;
}

// "action print" + Relation + "user alice"
std::string Describe(TMembership Membership, const std::string &Holder, const std::string &Member,
                     const std::string &Relation) {
  return Named(MemberKind(Membership), Member) + Relation + Named(HolderKind(Membership), Holder);
}

}  // namespace

TFileSecurityStore::TFileSecurityStore(std::string Path, std::string Key)
    : FPath(std::move(Path)), FKey(std::move(Key)) {}

template <TStoreAccess Access, class TWork>
auto TFileSecurityStore::WithStore(TWork Work) {
  TEIniFile Store = OpenDataFile(FPath, FKey, {.Access = Access});
  if constexpr (std::is_void_v<decltype(Work(Store))>) {
    Work(Store);
    Store.Release();
  } else {
    auto Result = Work(Store);
    Store.Release();
    return Result;
  }
}

TLogonResult TFileSecurityStore::LogOn(const std::string &UserName, const std::string &Password) {
  return WithStore<TStoreAccess::Write>(
      [&](TEIniFile &Store) { return CheckLogon(Store, UserName, Password); });
}

bool TFileSecurityStore::ChangePassword(const std::string &UserName, const std::string &OldPassword,
                                        const std::string &NewPassword) {
  return WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    return ChangeUserPassword(Store, UserName, OldPassword, NewPassword);
  });
}

bool TFileSecurityStore::MayPerform(const std::string &UserName, const std::string &Action) {
  return WithStore<TStoreAccess::Read>(
      [&](const TEIniFile &Store) { return UserMayPerform(Store, UserName, Action); });
}

std::unordered_set<std::string> TFileSecurityStore::GrantedActions(const std::string &UserName) {
  return WithStore<TStoreAccess::Read>(
      [&](TEIniFile &Store) { return quorsec::GrantedActions(Store, UserName); });
}

bool TFileSecurityStore::IsAdministrator(const std::string &UserName) {
  return WithStore<TStoreAccess::Read>(
      [&](TEIniFile &Store) { return quorsec::IsAdministrator(Store, UserName); });
}

std::int64_t TFileSecurityStore::ChangeSerial() {
  const TFileIdentity Status = FileIdentity(FPath);
  if (!Status.Exists) return 0;
  const auto Mix = [](std::uint64_t Seed, std::uint64_t Value) {
    return Seed ^ (Value + 0x9e3779b97f4a7c15ULL + (Seed << 6) + (Seed >> 2));
  };
  std::uint64_t Serial = 0;
  for (const auto Part : {Status.Inode, static_cast<std::uint64_t>(Status.Size),
                          static_cast<std::uint64_t>(Status.Modified)}) {
    Serial = Mix(Serial, Part);
  }
  return static_cast<std::int64_t>(Serial);
}

TStrings TFileSecurityStore::Names(TNameKind Kind) {
  return WithStore<TStoreAccess::Read>(
      [&](TEIniFile &Store) { return ReadList(Store, MainSection, ListOf(Kind)); });
}

TStrings TFileSecurityStore::Members(TMembership Membership, const std::string &Holder) {
  return WithStore<TStoreAccess::Read>([&](TEIniFile &Store) {
    return ReadList(Store, MemberSection(Membership, Holder), ListOf(MemberKind(Membership)));
  });
}

void TFileSecurityStore::AddUser(const std::string &UserName, const std::string &Password,
                                 bool Administrator) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireNew(Store, TNameKind::User, UserName);
    quorsec::AddUser(Store, UserName, Password, Administrator);
  });
}

void TFileSecurityStore::AddName(TNameKind Kind, const std::string &Name) {
  if (Kind == TNameKind::User) throw std::invalid_argument("a user is added with a password");
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireNew(Store, Kind, Name);
    AppendToList(Store, MainSection, ListOf(Kind), {Name});
  });
}

void TFileSecurityStore::DeleteName(TNameKind Kind, const std::string &Name) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    if (Kind == TNameKind::Group) {
      if (const auto User = FirstMemberOfGroup(Store, Name)) {
        throw ESecurityRefused("group " + Name + " is in use: user " + *User + " is in it");
      }
    }
    if (!DeleteFromMasterList(Store, ListOf(Kind), Name)) {
      throw ESecurityRefused("no " + Named(Kind, Name));
    }
  });
}

void TFileSecurityStore::AddMember(TMembership Membership, const std::string &Holder,
                                   const std::string &Member) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireListed(Store, HolderKind(Membership), Holder);
    RequireListed(Store, MemberKind(Membership), Member);
    const std::string Section = MemberSection(Membership, Holder);
    const TListKind &Kind = ListOf(MemberKind(Membership));
    if (ListContains(Store, Section, Kind, Member)) {
      throw ESecurityRefused(Describe(Membership, Holder, Member, " is already listed for "));
    }
    AppendToList(Store, Section, Kind, {Member});
  });
}

void TFileSecurityStore::RemoveMember(TMembership Membership, const std::string &Holder,
                                      const std::string &Member) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    if (WithdrawFromMemberList(Store, MemberSection(Membership, Holder),
                               ListOf(MemberKind(Membership)), {Member}) == 0) {
      throw ESecurityRefused(Describe(Membership, Holder, Member, " is not listed for "));
    }
  });
}

void TFileSecurityStore::SetPassword(const std::string &UserName, const std::string &Password) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireListed(Store, TNameKind::User, UserName);
    SetUserPassword(Store, UserName, Password);
  });
}

void TFileSecurityStore::SetAdministrator(const std::string &UserName, bool Administrator) {
  WithStore<TStoreAccess::Write>([&](TEIniFile &Store) {
    RequireListed(Store, TNameKind::User, UserName);
    quorsec::SetAdministrator(Store, UserName, Administrator);
  });
}

bool TFileSecurityStore::SeedAdministratorIfNoUsers() {
  return WithStore<TStoreAccess::Write>(
      [&](TEIniFile &Store) { return quorsec::SeedAdministratorIfNoUsers(Store); });
}

}  // namespace quorsec
