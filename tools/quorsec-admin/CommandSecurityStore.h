#pragma once
// The home a schema command works on, made once per command from its FILE operand: a server
// (ServerOperand.h) or the data file under the command line's file key, lock wait and account
// policy. Each call on it is one unit of work.

#include <memory>
#include <string>

#include "schema/SecurityStore.h"
#include "tools/quorsec-admin/CommandLine.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

// What a command does with a data file that is not there; a server is never created.
enum class TMissingFile {
  Created,  // opened empty, as a change creates it
  Refused,  // EFileError "no such data file", and nothing is created
};

// A data file that reads as under a wrong key is refused (EFileError) at each opening, also for
// a command that only reads: a silent "not found" would hide the mistyped key.
std::unique_ptr<TSecurityStore> CommandSecurityStore(const TCommandLine &Line,
                                                     TMissingFile Missing = TMissingFile::Created);

// Takes without the options only a data file takes: a server hashes every password and keeps its
// own account policy (server-set), so --hash and the lockout options are refused for it.
TExtraOptions OnItsHome(const TCommandLine &Line, TExtraOptions Takes);

// "user name", "group name", "action name", as the operand checks name them.
std::string NameOf(TNameKind Kind);

}  // namespace quorsec
