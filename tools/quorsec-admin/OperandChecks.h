#pragma once
// Checks the schema commands make before they open the store, so that a refused command never
// writes anything.

#include <cstddef>
#include <string>

#include "schema/AccountPolicy.h"
#include "tools/quorsec-admin/CommandLine.h"

namespace quorsec {

// The options a command takes besides the file key.
struct TExtraOptions {
  bool Password = false;
  bool Admin = false;
  bool Since = false;
  bool Hash = false;
  bool Lockout = false;  // --max-refused, --lockout-minutes, --max-password-age
};

// Throws EUsageError when an option is given to a command that does not take it.
void CheckExtraOptions(const TCommandLine &Line, TExtraOptions Takes);

// The account policy the command line asks for.
TAccountPolicy PolicyFrom(const TCommandLine &Line);

// The operand at Index, taken as a name. What ("user name", "action name" ...) names it in the
// library's message when it is too long, which is thrown as ERefused.
const std::string &NameOperand(const TCommandLine &Line, std::size_t Index,
                               const std::string &What);

// The password the command works with (see PasswordFrom); ERefused when it is too long.
std::string PasswordOperand(const TCommandLine &Line);
// The same for a password to be stored under the command line's policy: also ERefused for a
// plain one that would read back as a hash.
std::string NewPasswordOperand(const TCommandLine &Line);

}  // namespace quorsec
