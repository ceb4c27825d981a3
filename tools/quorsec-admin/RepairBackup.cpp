#include "tools/quorsec-admin/RepairBackup.h"

#include <algorithm>
#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/FileCopy.h"

namespace quorsec {

namespace {

// The partial copy's name up to its number: "app/Sec." for the backups "app/Sec.0", "app/Sec.1"...
std::string BackupStem(const std::string &Path) {
  const std::string Backup = TEIniFile::GetBackupPathBeside(Path);
  return Backup.substr(0, Backup.rfind('.') + 1);
}

}  // namespace

std::string WriteRepairBackup(const std::string &Path) {
  const std::string Backup = TEIniFile::GetBackupPathBeside(Path);
  // A partial copy a killed repair left is never a backup, and no other repair holds the file's
  // lock now.
  CopyFileDurably(Path, Backup + PartialBackupSuffix, Backup);
  return Backup;
}

std::vector<std::string> PartialRepairBackups(const std::string &Path) {
  const std::filesystem::path Stem = BackupStem(Path);
  const std::string StemName = Stem.filename().string();
  std::vector<std::string> Found;
  std::error_code Error;
  const std::filesystem::path Directory =
      Stem.has_parent_path() ? Stem.parent_path() : std::filesystem::path(".");
  for (const auto &Entry : std::filesystem::directory_iterator(Directory, Error)) {
    const std::string Name = Entry.path().filename().string();
    if (Name.size() <= StemName.size() + PartialBackupSuffix.size() ||
        Name.compare(0, StemName.size(), StemName) != 0 || !Name.ends_with(PartialBackupSuffix)) {
      continue;
    }
    const std::string Number =
        Name.substr(StemName.size(), Name.size() - StemName.size() - PartialBackupSuffix.size());
    if (Number.find_first_not_of("0123456789") == std::string::npos)
      Found.push_back(Entry.path().string());
  }
  std::sort(Found.begin(), Found.end());
  return Found;
}

}  // namespace quorsec
