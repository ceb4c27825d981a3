// The commands that a server answers in a way of its own, for a FILE operand that is a
// postgresql:// URI. The schema commands run through TSecurityStore on either home
// (CommandSecurityStore.h).

#include "server/ServerStore.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/CommandSecurityStore.h"

namespace quorsec {

namespace {

TServerStore OpenServer(const TCommandLine &Line) {
  return TServerStore(Line.Operands.front());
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
    {"unlock", "", 0, "", Unlock},   {"rehash", "", 0, "", Rehash},
    {"dump", "", 0, "", NoRecords},  {"get", "", 0, "", NoRecords},
    {"set", "", 0, "", NoRecords},   {"delete", "", 0, "", NoRecords},
    {"check", "", 0, "", NoRecords}, {"repair", "", 0, "", NoRecords},
};

}  // namespace

std::span<const TCommand> ServerCommands() {
  return Commands;
}

}  // namespace quorsec
