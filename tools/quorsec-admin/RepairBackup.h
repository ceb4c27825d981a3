#pragma once
// The copy repair makes of the data file before it changes anything. It is written under a
// temporary name beside its final one and renamed once complete and synced, so a backup under
// its final name is always whole; a repair killed while copying leaves the temporary one, which
// check reports.

#include <string>
#include <vector>

namespace quorsec {

// What the temporary name adds to the backup's name.
inline const std::string PartialBackupSuffix = ".partial";

// Copies the file at Path to its backup name (TEIniFile::GetBackupPathBeside) and returns that
// name. The caller holds the file's lock, so no other repair of it runs meanwhile. Throws
// EInOutError, leaving no temporary file, when the copy fails.
std::string WriteRepairBackup(const std::string &Path);

// The temporary backups that killed repairs of the file at Path left beside it, by name.
std::vector<std::string> PartialRepairBackups(const std::string &Path);

}  // namespace quorsec
