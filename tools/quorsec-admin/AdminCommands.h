#pragma once
// The commands that work through the data file's schema rather than on its bare entries.

#include <span>

#include "tools/quorsec-admin/Command.h"

namespace quorsec {

std::span<const TCommand> ListCommands();    // users, groups, actions, add-*, delete-*
std::span<const TCommand> MemberCommands();  // grant, revoke, join, leave, allow, disallow
std::span<const TCommand> LogonCommands();   // seed, passwd, logon, test-access, unlock, rehash
std::span<const TCommand> RepairCommands();  // check, repair
std::span<const TCommand> ServerAdminCommands();  // server-init, server-set, audit, import
// What a server answers its own way (unlock, rehash, the record commands), by name, for a FILE
// operand that is a server URI.
std::span<const TCommand> ServerCommands();

}  // namespace quorsec
