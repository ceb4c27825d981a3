// users, groups, actions and the commands that add to and delete from those master lists, on a
// data file or a server alike.

#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/CommandSecurityStore.h"
#include "tools/quorsec-admin/Escaped.h"

namespace quorsec {

namespace {

// Refused before the store is made, so a missing data file is not created for nothing.
const std::string &NewName(const TCommandLine &Line, TNameKind Kind) {
  const std::string &Name = NameOperand(Line, 1, NameOf(Kind));
  if (Name.empty()) throw ERefused("a " + NameOf(Kind) + " cannot be empty");
  return Name;
}

template <TNameKind Kind>
void Show(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  const TStrings Names = CommandSecurityStore(Line, TMissingFile::Refused)->Names(Kind);
  // Escaped as dump escapes: a name holding a newline or a terminal's control sequence stays one
  // harmless line.
  for (const std::string &Name : Names) Out << Escaped(Name) << '\n';
}

template <TNameKind Kind>
void Add(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NewName(Line, Kind);
  CommandSecurityStore(Line)->AddName(Kind, Name);
}

void AddUserCommand(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, OnItsHome(Line, {.Password = true, .Admin = true, .Hash = true}));
  const std::string &Name = NewName(Line, TNameKind::User);
  // Read before the store is opened, so a slow typist does not widen the window in which another
  // process's save could be overwritten.
  const std::string Password = NewPasswordOperand(Line);
  CommandSecurityStore(Line)->AddUser(Name, Password, Line.Admin);
}

template <TNameKind Kind>
void Delete(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  const std::string &Name = NameOperand(Line, 1, NameOf(Kind));
  CommandSecurityStore(Line)->DeleteName(Kind, Name);
}

const TCommand Commands[] = {
    {"users", "FILE", 1, "print the users, one name a line, in list order (escaped as dump)",
     Show<TNameKind::User>},
    {"groups", "FILE", 1, "print the groups, one name a line, in list order (escaped as dump)",
     Show<TNameKind::Group>},
    {"actions", "FILE", 1, "print the actions, one name a line, in list order (escaped as dump)",
     Show<TNameKind::Action>},
    {"add-user", "FILE NAME [--password P] [--admin] [--hash]", 2,
     "add a user with a password; --admin lets the user manage the file; --hash stores the "
     "password hashed",
     AddUserCommand},
    {"delete-user", "FILE NAME", 2, "remove a user and everything in the user's section",
     Delete<TNameKind::User>},
    {"add-group", "FILE NAME", 2, "add a group", Add<TNameKind::Group>},
    {"delete-group", "FILE NAME", 2,
     "remove a group and its section; refused while a user is in it", Delete<TNameKind::Group>},
    {"add-action", "FILE NAME", 2, "add an action", Add<TNameKind::Action>},
    {"delete-action", "FILE NAME", 2, "remove an action from the action list",
     Delete<TNameKind::Action>},
};

}  // namespace

std::span<const TCommand> ListCommands() {
  return Commands;
}

}  // namespace quorsec
