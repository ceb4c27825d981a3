#pragma once
// What the component and its dialogs say about a data file they cannot use. Each message names
// the file, so that whoever installed the application knows where to look; none shows the key.

#include <string>

#include "schema/SecurityRules.h"
#include "schema/StoreErrors.h"

namespace quorsec {

// An operation refused because of the data file itself; nothing was written.
class EDataFileRefused : public EStoreUnavailable {
 public:
  using EStoreUnavailable::EStoreUnavailable;
};

// A logon found no data file at Path, and created none.
std::string MissingDataFileMessage(const std::string &Path);

// The file at Path reads as under a wrong key (ReadUnderWrongKey).
std::string WrongFileKeyText(const std::string &Path);

// The message a refused logon shows: the data file's own refusals name Path, the others are the
// logon's texts (LogonRefusalMessage).
std::string LogonRefusalText(const TLogonResult &Result, const std::string &Path);

}  // namespace quorsec
