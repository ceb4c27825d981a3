/*
 * Builds the texts shown for a data file that cannot be used, each naming the file's path.
 * LogonRefusalText sends the two refusals caused by the file itself to texts that name Path, and
 * leaves every other outcome to LogonRefusalMessage.
 */
#include "schema/DataFileMessages.h"

#include "schema/LostUserList.h"

namespace quorsec {

std::string MissingDataFileMessage(const std::string &Path) {
  return "The data file \"" + Path +
         "\" does not exist; nobody can log on until it is created (ActionsSetup gives a new file "
         "the administrator \"Manager\"; quorsec-admin add-user or seed makes one too).";
}

std::string WrongFileKeyText(const std::string &Path) {
  return "The file key (the component's Password property) does not open the data file \"" + Path +
         "\".";
}

std::string LogonRefusalText(const TLogonResult &Result, const std::string &Path) {
  switch (Result.Outcome) {
    case TLogonOutcome::WrongFileKey:
      return WrongFileKeyText(Path);
    case TLogonOutcome::UserListLost:
      return LostUserListMessage(Path);
    default:
      return LogonRefusalMessage(Result);
  }
}

}  // namespace quorsec
