#pragma once
// A data file whose user list is lost: user sections, but no user in section "Main". A crash
// during an in-place save of an older version could leave one. Such a file is damaged, not new:
// seeding the default administrator into it would hand it to whoever logs on first.

#include <stdexcept>
#include <string>

#include "EIniFile/TEIniFile.h"

namespace quorsec {

// What such a file holds, for messages that name the file before it.
inline const std::string LostUserListReason =
    "user sections but no user list: it is damaged, and quorsec-admin repair rebuilds the list";

// `The data file "PATH" holds ` + LostUserListReason + "."
std::string LostUserListMessage(const std::string &Path);

// Seeding refused because the user list is lost; nothing was written.
class EUserListLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the user count reads 0 (missing, 0 or no number) while a "User_" section or a numbered
// user key in "Main" is present.
bool UserListLost(const TEIniFile &Store);

// Whether the store holds no user at all: a count of 0 and neither a user section nor a numbered
// user key. Only such a file may be seeded.
bool HoldsNoUser(const TEIniFile &Store);

// For a file whose user list is lost, lists again what its sections show: the users from the
// "User_" sections, and, where their lists are lost too, the groups from the "Group_" sections
// and the users' group lists, and the actions from every member list; each name once, in file
// order. Returns the number of names listed; a file whose user list is not lost is left alone.
int RebuildLostMasterLists(TEIniFile &Store);

}  // namespace quorsec
