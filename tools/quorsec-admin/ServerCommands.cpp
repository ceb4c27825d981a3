// The schema commands on a server: a FILE operand that is a postgresql:// URI comes here. The
// server checks names, rights and passwords itself; these only carry the operands over.

#include "server/ServerStore.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/LogonReply.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

namespace {

TServerStore OpenServer(const TCommandLine &Line) {
  return TServerStore(Line.Operands.front());
}

std::string NameOf(TNameKind Kind) {
  return Noun(Kind) + std::string(" name");
}

template <TNameKind Kind>
void Show(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  // Escaped as on a data file: one name, one line, and no control sequence reaches a terminal.
  for (const std::string &Name : OpenServer(Line).Names(Kind)) Out << Escaped(Name) << '\n';
}

template <TNameKind Kind>
void Add(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NameOperand(Line, 1, NameOf(Kind));
  OpenServer(Line).AddName(Kind, Name);
}

void AddUser(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {.Password = true, .Admin = true});
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string Password = PasswordOperand(Line);
  OpenServer(Line).AddUser(Name, Password, Line.Admin);
}

template <TNameKind Kind>
void Delete(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NameOperand(Line, 1, NameOf(Kind));
  OpenServer(Line).DeleteName(Kind, Name);
}

using TMemberChange = void (TSecurityStore::*)(TMembership, const std::string &,
                                               const std::string &);

template <TMembership Membership, TMemberChange Change>
void ChangeMember(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Holder = NameOperand(Line, 1, NameOf(HolderKind(Membership)));
  const std::string &Member = NameOperand(Line, 2, NameOf(MemberKind(Membership)));
  TServerStore Server = OpenServer(Line);
  (Server.*Change)(Membership, Holder, Member);
}

template <TMembership Membership>
constexpr auto AddMember = ChangeMember<Membership, &TSecurityStore::AddMember>;
template <TMembership Membership>
constexpr auto RemoveMember = ChangeMember<Membership, &TSecurityStore::RemoveMember>;

void Seed(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  if (!OpenServer(Line).SeedAdministratorIfNoUsers()) {
    throw ERefused("the server holds users already");
  }
}

void Passwd(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {.Password = true});
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string Password = PasswordOperand(Line);
  OpenServer(Line).SetPassword(Name, Password);
}

void Logon(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {.Password = true});
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string Password = PasswordOperand(Line);
  const TLogonResult Result = OpenServer(Line).LogOn(Name, Password);
  RefuseUnlessAccepted(Result);
  PrintAcceptedLogon(Result, Out);
}

void TestAccess(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const std::string &User = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string &Action = NameOperand(Line, 2, NameOf(TNameKind::Action));
  ReplyToAccessTest(OpenServer(Line).MayPerform(User, Action), User, Action, Out);
}

// Under the owner's role, or refused by the server.
void Unlock(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  if (!OpenServer(Line).Unlock(Name)) {
    throw ERefused("user " + Name + " has no refused logons on record");
  }
}

// As on a file whose passwords are all hashed: the server never stores a plain one.
void Rehash(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  OpenServer(Line);  // a server that cannot be reached or lacks the schema is said as such
  Out << "no plain passwords: a server stores every password hashed\n";
}

// The server keeps rows, not the data file's records: there is nothing to read or mend by hand.
void NoRecords(const TCommandLine &Line, std::ostream &) {
  throw EUsageError(Line.Command +
                    " works on a data file's records; a server holds no records (use the "
                    "users, groups, actions and grant commands, or audit)");
}

// Operand counts are the file commands' of the same name, checked before the dispatch.
const TCommand Commands[] = {
    {"users", "", 0, "", Show<TNameKind::User>},
    {"groups", "", 0, "", Show<TNameKind::Group>},
    {"actions", "", 0, "", Show<TNameKind::Action>},
    {"add-user", "", 0, "", AddUser},
    {"delete-user", "", 0, "", Delete<TNameKind::User>},
    {"add-group", "", 0, "", Add<TNameKind::Group>},
    {"delete-group", "", 0, "", Delete<TNameKind::Group>},
    {"add-action", "", 0, "", Add<TNameKind::Action>},
    {"delete-action", "", 0, "", Delete<TNameKind::Action>},
    {"grant", "", 0, "", AddMember<TMembership::UserActions>},
    {"revoke", "", 0, "", RemoveMember<TMembership::UserActions>},
    {"join", "", 0, "", AddMember<TMembership::UserGroups>},
    {"leave", "", 0, "", RemoveMember<TMembership::UserGroups>},
    {"allow", "", 0, "", AddMember<TMembership::GroupActions>},
    {"disallow", "", 0, "", RemoveMember<TMembership::GroupActions>},
    {"seed", "", 0, "", Seed},
    {"passwd", "", 0, "", Passwd},
    {"logon", "", 0, "", Logon},
    {"test-access", "", 0, "", TestAccess},
    {"unlock", "", 0, "", Unlock},
    {"rehash", "", 0, "", Rehash},
    {"dump", "", 0, "", NoRecords},
    {"get", "", 0, "", NoRecords},
    {"set", "", 0, "", NoRecords},
    {"delete", "", 0, "", NoRecords},
    {"check", "", 0, "", NoRecords},
    {"repair", "", 0, "", NoRecords},
};

}  // namespace

std::span<const TCommand> ServerCommands() {
  return Commands;
}

}  // namespace quorsec
