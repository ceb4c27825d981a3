// seed, passwd, logon, test-access, unlock and rehash: the security rules, run from the shell;
// the first four on a data file or a server alike.

#include <filesystem>
#include <optional>

#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "schema/ServerUriPrefix.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/CommandSecurityStore.h"
#include "tools/quorsec-admin/LogonReply.h"
#include "tools/quorsec-admin/OperandChecks.h"
#include "tools/quorsec-admin/RepairBackup.h"

namespace quorsec {

namespace {

void Seed(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  bool Seeded = false;
  try {
    Seeded = CommandSecurityStore(Line)->SeedAdministratorIfNoUsers();
  } catch (const EUserListLost &) {
    // Seeded, a damaged file would get an administrator without a password beside its users.
    throw ERefused("the file holds " + LostUserListReason);
  }
  if (!Seeded) {
    throw ERefused(IsServerUri(Line.Operands.front()) ? "the server holds users already"
                                                      : "the file has a user list already");
  }
}

// An administrator's reset: a forgotten password cannot be given as the old one.
void Passwd(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, OnItsHome(Line, {.Password = true, .Hash = true}));
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string Password = NewPasswordOperand(Line);  // before the store opens, as add-user
  CommandSecurityStore(Line)->SetPassword(Name, Password);
}

void Logon(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, OnItsHome(Line, {.Password = true, .Hash = true, .Lockout = true}));
  const std::string &Name = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string Password = PasswordOperand(Line);
  // Nobody can log on to a missing file. A refusal's count and lock are saved before it is
  // reported.
  const TLogonResult Result =
      CommandSecurityStore(Line, TMissingFile::Refused)->LogOn(Name, Password);
  RefuseUnlessAccepted(Result);
  PrintAcceptedLogon(Result, Out);
}

// Read only, so a data file is never rewritten.
void TestAccess(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const std::string &User = NameOperand(Line, 1, NameOf(TNameKind::User));
  const std::string &Action = NameOperand(Line, 2, NameOf(TNameKind::Action));
  ReplyToAccessTest(CommandSecurityStore(Line, TMissingFile::Refused)->MayPerform(User, Action),
                    User, Action, Out);
}

void Unlock(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NameOperand(Line, 1, "user name");
  const bool Cleared = ModifyExistingStore(Line, [&](TEIniFile &Store) {
    if (!MasterListContains(Store, Lists::Users, Name)) throw ERefused("no user " + Name);
    return ClearRefusedLogons(Store, Schema::UserSection(Name));
  });
  if (!Cleared) throw ERefused("user " + Name + " has no refused logons on record");
}

struct TRehashed {
  int Hashed;
  std::string Backup;
};

// One save for every password; the backup is whole before the store changes.
void Rehash(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const auto Rehashed =
      ModifyExistingStore(Line, [&](TEIniFile &Store) -> std::optional<TRehashed> {
        if (CountPlainPasswords(Store) == 0) return std::nullopt;
        std::string Backup = WriteRepairBackup(
            std::filesystem::weakly_canonical(DataFilePath(Line.Operands.front())).string());
        return TRehashed{HashPlainPasswords(Store, ModerateHashCost()), std::move(Backup)};
      });
  if (!Rehashed) {
    Out << "no plain passwords\n";
    return;
  }
  Out << "hashed " << Rehashed->Hashed << (Rehashed->Hashed == 1 ? " password" : " passwords")
      << "; the file as it was is in " << Rehashed->Backup << '\n';
}

const TCommand Commands[] = {
    {"seed", "FILE", 1,
     "in a file without users, add the administrator Manager, no password; refused for a file "
     "with user sections but no user list",
     Seed},
    {"passwd", "FILE USER [--password P] [--hash]", 2,
     "set a user's password without the old one; --hash stores it hashed", Passwd},
    {"logon",
     "FILE USER [--password P] [--hash] [--max-refused N] [--lockout-minutes M] "
     "[--max-password-age D]",
     2,
     "log a user on, counting the logon; print ok, the count and the previous logon time; "
     "under the account policy the options give",
     Logon},
    {"test-access", "FILE USER ACTION", 3,
     "print yes or no: may the user perform the action, itself or through a group", TestAccess},
    {"unlock", "FILE USER", 2, "clear a user's refused logons and lock", Unlock},
    {"rehash", "FILE", 1,
     "copy the file to its backup name (as repair), then store every plain password hashed, in "
     "one save",
     Rehash},
};

}  // namespace

std::span<const TCommand> LogonCommands() {
  return Commands;
}

}  // namespace quorsec
