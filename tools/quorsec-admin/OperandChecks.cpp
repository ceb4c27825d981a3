/*
 * Validates a command's options and operands before any store is opened, turning the library's
 * length and hashed-password errors into ERefused so they exit 1, and reporting options a command
 * does not take as EUsageError (exit 2).
 */
#include "tools/quorsec-admin/OperandChecks.h"

#include "schema/SecurityRules.h"
#include "tools/quorsec-admin/PasswordInput.h"

namespace quorsec {

namespace {

void RefuseTooLong(const std::string &What, const std::string &Text) {
  try {
    CheckNameLength(What, Text);
  } catch (const ENameTooLong &Error) {
    throw ERefused(Error.what());
  }
}

}  // namespace

void CheckExtraOptions(const TCommandLine &Line, TExtraOptions Takes) {
  // Checks run in this order, so only the first stray option is reported; e.g. add-user given
  // --since fails with "add-user takes no --since".
  if (Line.Password && !Takes.Password) throw EUsageError(Line.Command + " takes no --password");
  if (Line.Admin && !Takes.Admin) throw EUsageError(Line.Command + " takes no --admin");
  if (Line.Since && !Takes.Since) throw EUsageError(Line.Command + " takes no --since");
  if (Line.Hash && !Takes.Hash) throw EUsageError(Line.Command + " takes no --hash");
  // The three policy options share the one Lockout flag.
  if ((Line.MaxRefused || Line.LockoutMinutes || Line.MaxPasswordAge) && !Takes.Lockout) {
    throw EUsageError(Line.Command +
                      " takes no --max-refused, --lockout-minutes or --max-password-age");
  }
}

TAccountPolicy PolicyFrom(const TCommandLine &Line) {
  TAccountPolicy Policy;
  Policy.HashPasswords = Line.Hash;
  Policy.MaxRefusedLogons = Line.MaxRefused.value_or(0);
  // Unlike the other two limits, an absent --lockout-minutes keeps TAccountPolicy's own default
  // instead of 0.
  Policy.LockoutMinutes = Line.LockoutMinutes.value_or(Policy.LockoutMinutes);
  Policy.MaxPasswordAgeDays = Line.MaxPasswordAge.value_or(0);
  return Policy;
}

const std::string &NameOperand(const TCommandLine &Line, std::size_t Index,
                               const std::string &What) {
  // at() throws std::out_of_range past the operands; the returned reference lives as long as Line.
  const std::string &Name = Line.Operands.at(Index);
  RefuseTooLong(What, Name);
  return Name;
}

std::string PasswordOperand(const TCommandLine &Line) {
  std::string Password = PasswordFrom(Line);
  RefuseTooLong("password", Password);
  return Password;
}

std::string NewPasswordOperand(const TCommandLine &Line) {
  std::string Password = PasswordOperand(Line);
  try {
    CheckStorablePassword(Password, PolicyFrom(Line));
  } catch (const EPasswordLooksHashed &Error) {
    throw ERefused(Error.what());
  }
  return Password;
}

}  // namespace quorsec
