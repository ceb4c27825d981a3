#pragma once
// Opening the security data file for one operation. Every store the component, its dialogs and
// quorsec-admin work on comes from here.

#include <string>

#include "EIniFile/TEIniFile.h"

namespace quorsec {

// Why a store that reads as under a wrong key refuses to save.
inline const std::string WrongFileKeyMessage = "the file key does not open this data file";

// Whether the store, as loaded, holds entries but none from a sound record in section "Main".
// The format cannot tell a wrong key from the right one, but under a wrong key every record
// decodes to garbage, and a data file that holds anything holds its master lists in "Main". A
// damaged record does not count: a record written under another key may decode as "Main" too.
bool ReadUnderWrongKey(const TEIniFile &Store);
// The same rule one record at a time: whether a record read under a key shows that the key
// opens the file.
bool ProvesFileKey(std::string_view Section, bool Damaged);

// The store on Path under Key, for reading or writing as Options say. When it reads as under a
// wrong key, reads go on (a user is not found, access is refused) but a save throws ESaveRefused
// with WrongFileKeyMessage: written back, the garbage would replace every entry for readers with
// the right key.
TEIniFile OpenDataFile(const std::string &Path, const std::string &Key, TStoreOptions Options = {});

}  // namespace quorsec
