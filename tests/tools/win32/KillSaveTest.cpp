// quorsec-admin.exe ended by TerminateProcess, as a crash ends a program, at moments of an in-place
// save of a large file: a reader sees the old or the new content and leaves the file be, and the
// next writer undoes what the killed save left.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "EIniFile/TEIniFile.h"
#include "schema/SecurityRules.h"
#include "tests/support/AdminProcess.h"
#include "tests/support/SaveOutcome.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

const std::string Key = "k3y";

std::uint64_t FileSize(const std::string &Path) {
  WIN32_FILE_ATTRIBUTE_DATA Data{};
  if (!::GetFileAttributesExW(std::filesystem::path(Path).c_str(), GetFileExInfoStandard, &Data)) {
    return 0;
  }
  return (static_cast<std::uint64_t>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow;
}

// A moment of the save, told by the file's size: the journal grows past the old content to about
// twice its length, stays so while the new content is written, and goes with the truncation.
struct TMoment {
  const char *Name;
  double JournalShare;  // of the old length, written past it
  DWORD ThenWaitMs;
};

TEST(KillSave, AKilledSaveLeavesOldOrNewContentAndTheNextWriterRollsBack) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  {
    TEIniFile Store(File, Key);
    for (int I = 0; I < 2500; ++I) AddUserWithPassword(Store, "user" + std::to_string(I), "p");
    Store.Release();
  }
  const std::vector<std::uint8_t> Pristine = ReadBytes(File);
  const TStrings Old = Entries(File, Key);
  const std::vector<std::string> Command = {"delete-user", File, "user1234", "--key", Key};
  {
    TAdminProcess Whole(Command);
    ASSERT_EQ(Whole.ExitCode(), 0u);
  }
  const TStrings New = Entries(File, Key);
  ASSERT_NE(New, Old);

  const TMoment Moments[] = {
      {"as the journal begins", 0.0, 0},   {"halfway through the journal", 0.5, 0},
      {"with the journal whole", 1.0, 0},  {"while the new content is written", 1.0, 5},
      {"later in the overwrite", 1.0, 20}, {"near the truncation", 1.0, 60},
  };
  int Torn = 0;
  for (const TMoment &Moment : Moments) {
    SCOPED_TRACE(Moment.Name);
    WriteBytes(File, Pristine);
    const std::uint64_t Length = Pristine.size();
    const auto Target =
        Length + static_cast<std::uint64_t>(Moment.JournalShare * static_cast<double>(Length));
    TAdminProcess Admin(Command);
    while (Admin.Running() && FileSize(File) <= Target) {
    }
    ::Sleep(Moment.ThenWaitMs);
    Admin.Kill();
    const DWORD Code = Admin.ExitCode();
    ASSERT_TRUE(Code == TAdminProcess::KilledExitCode || Code == 0) << "exit " << Code;

    const std::vector<std::uint8_t> Left = ReadBytes(File);
    const TStrings Seen = Entries(File, Key);
    EXPECT_TRUE(Seen == Old || Seen == New) << Seen.size() << " entries";
    EXPECT_EQ(ReadBytes(File), Left);  // a reader may not write
    if (HoldsJournalRecords(Left)) ++Torn;

    // The next writer gets the lock the killed one held and undoes its unfinished save.
    TEIniFile(File, Key).Release();
    const std::vector<std::uint8_t> After = ReadBytes(File);
    EXPECT_FALSE(HoldsJournalRecords(After));
    EXPECT_EQ(After, Seen == Old ? Pristine : Left);
    EXPECT_EQ(Entries(File, Key), Seen);
  }
  // How many kills met a save in progress depends on timing; every outcome above must hold.
  std::cout << Torn << " of " << std::size(Moments) << " kills left an unfinished save\n";
}

}  // namespace
