// seed, passwd, logon and test-access: the security rules, run from the shell.

#include "schema/LostUserList.h"
#include "schema/SecurityRules.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/LogonReply.h"
#include "tools/quorsec-admin/MasterLists.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

namespace {

void Seed(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  TEIniFile Store = OpenStore(Line);
  // Seeded, a damaged file would get an administrator without a password beside its users.
  if (UserListLost(Store)) throw ERefused("the file holds " + LostUserListReason);
  if (!SeedAdministratorIfNoUsers(Store)) throw ERefused("the file has a user list already");
  Store.Release();
}

// An administrator's reset: a forgotten password cannot be given as the old one.
void Passwd(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {.Password = true});
  const std::string &Name = NameOperand(Line, 1, "user name");
  const std::string Password = PasswordOperand(Line);  // before the store opens, as add-user
  TEIniFile Store = OpenStore(Line);
  RequireListed(Store, UserList, Name);
  SetUserPassword(Store, Name, Password);
  Store.Release();
}

void Logon(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {.Password = true});
  const std::string &Name = NameOperand(Line, 1, "user name");
  const std::string Password = PasswordOperand(Line);
  TEIniFile Store = OpenExistingStore(Line);  // nobody can log on to a missing file
  const TLogonResult Result = CheckLogon(Store, Name, Password);
  RefuseUnlessAccepted(Result);
  Store.Release();
  PrintAcceptedLogon(Result, Out);
}

// Released unchanged, so the file is never rewritten.
void TestAccess(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const std::string &User = NameOperand(Line, 1, "user name");
  const std::string &Action = NameOperand(Line, 2, "action name");
  TEIniFile Store = OpenStoreToRead(Line);
  const bool Allowed = UserMayPerform(Store, User, Action);
  Store.Release();
  ReplyToAccessTest(Allowed, User, Action, Out);
}

const TCommand Commands[] = {
    {"seed", "FILE", 1,
     "in a file without users, add the administrator Manager, no password; refused for a file "
     "with user sections but no user list",
     Seed},
    {"passwd", "FILE USER [--password P]", 2, "set a user's password without the old one", Passwd},
    {"logon", "FILE USER [--password P]", 2,
     "log a user on, counting the logon; print ok, the count and the previous logon time", Logon},
    {"test-access", "FILE USER ACTION", 3,
     "print yes or no: may the user perform the action, itself or through a group", TestAccess},
};

}  // namespace

std::span<const TCommand> LogonCommands() {
  return Commands;
}

}  // namespace quorsec
