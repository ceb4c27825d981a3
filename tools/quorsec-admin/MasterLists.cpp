/*
 * Pairs each master list with the noun its messages use and checks names against it.
 */
#include "tools/quorsec-admin/MasterLists.h"

#include "tools/quorsec-admin/CommandLine.h"

namespace quorsec {

const TMasterList UserList{"user", Lists::Users};
const TMasterList GroupList{"group", Lists::Groups};
const TMasterList ActionList{"action", Lists::Actions};

std::string Named(const TMasterList &List, const std::string &Name) {
  // ' ' + Name builds the string first; e.g. UserList and "bob" give "user bob", and RequireListed
  // refuses with "no user bob".
  return List.Noun + (' ' + Name);
}

bool IsListed(const TEIniFile &Store, const TMasterList &List, const std::string &Name) {
  return MasterListContains(Store, List.Kind, Name);
}

void RequireListed(const TEIniFile &Store, const TMasterList &List, const std::string &Name) {
  if (!IsListed(Store, List, Name)) throw ERefused("no " + Named(List, Name));
}

}  // namespace quorsec
