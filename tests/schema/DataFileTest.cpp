// What reads as a file under a wrong key, and what the store opened for an operation then does.

#include <gtest/gtest.h>

#include "schema/DataFile.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Each case writes its entries under the key "right", may damage the file, and then reopens it
// with Case.OpenedWith. The test checks the wrong-key verdict. It also checks that a later save is
// either refused with the file byte-for-byte as before, or written and readable again under the
// same key.
TEST(DataFile, AFileWithoutASoundMainEntryReadsAsUnderAWrongKey) {
  struct {
    const char *Name;
    std::vector<std::pair<std::string, std::string>> Entries;  // section, key under "right"
    bool AppendDamagedMain;
    std::string OpenedWith;
    bool Wrong;
  } Cases[] = {
      {"an empty file", {}, false, "other", false},
      {"the right key", {{"Main", "Users"}, {"User_a", "Password"}}, false, "right", false},
      {"another key", {{"Main", "Users"}, {"User_a", "Password"}}, false, "other", true},
      {"no Main section at all", {{"User_a", "Password"}}, false, "right", true},
      {"only a damaged record reads as Main", {{"User_a", "Password"}}, true, "", true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    const std::string Path = Dir.File("Sec.Dat");
    {
      // The writing store lives in its own block, so it is gone before the bytes are snapshotted
      // and the file is opened again.
      TEIniFile Store(Path, "right");
      for (const auto &[Section, Ident] : Case.Entries) Store.AddItem(Section, Ident, "v");
      Store.Release();
    }
    if (Case.AppendDamagedMain) {
      auto Bytes = ReadBytes(Path);
      AppendRecord(Bytes, UnterminatedRecord());
      WriteBytes(Path, Bytes);
    }
    // The snapshot is taken after any damage is appended, so a refused save is compared against
    // the exact bytes on disk.
    const auto Before = ReadBytes(Path);

    TEIniFile Store = OpenDataFile(Path, Case.OpenedWith);
    EXPECT_EQ(ReadUnderWrongKey(Store), Case.Wrong);
    // The write is made in every case, so the branch below shows whether Release() refuses it or
    // stores it.
    Store.WriteString("Main", "Users", "1");
    if (Case.Wrong) {
      EXPECT_THROW(Store.Release(), ESaveRefused);
      EXPECT_EQ(ReadBytes(Path), Before);
    } else {
      Store.Release();
      // A fresh store opened with the same key reads the value back, which shows that Release()
      // really wrote the file.
      EXPECT_EQ(TEIniFile(Path, Case.OpenedWith).ReadString("Main", "Users", ""), "1");
    }
  }
}

}  // namespace
