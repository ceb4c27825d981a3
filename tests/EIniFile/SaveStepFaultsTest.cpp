// A save failing at each of its steps in turn, in process (FaultyFileSystem.h): whatever step
// fails, the next opener finds the old entries or the new ones, never a mixture, and a save that
// did not happen leaves the file byte for byte as it was, with no temporary file beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/InOutError.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"
#ifndef _WIN32
#include <sys/stat.h>

#include "tests/support/Unprivileged.h"
#endif

using namespace quorsec;

namespace {

// More entries than one buffer of the record file holds, so a save writes more than once.
constexpr int SeededEntries = 600;

void Seed(const std::string &Path) {
  TEIniFile Store(Path, "k");
  for (int I = 1; I <= SeededEntries; ++I) Store.AddItem("S", "K" + std::to_string(I), "old");
  Store.Release();
}

// Changes one entry, drops one and adds one, so that the new content differs in each way.
void Change(const std::string &Path) {
  TEIniFile Store(Path, "k");
  Store.WriteString("S", "K1", "new");
  Store.DeleteItem("K2", "S");
  Store.AddItem("T", "Added", "new");
  Store.Release();
}

TStrings Entries(const std::string &Path) {
  TEIniFile Store(Path, "k", {.Access = TStoreAccess::Read});
  TStrings All;
  for (std::size_t I = 0; I < Store.EntryCount(); ++I) {
    All.push_back(std::string(Store.EntrySection(I)) + "/" + std::string(Store.EntryIdent(I)) +
                  "=" + std::string(Store.EntryValue(I)));
  }
  return All;
}

std::size_t FilesIn(const std::filesystem::path &Directory) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(Directory), {}));
}

// Fails each call of Change in turn, each failing with Error, and checks what the next opener
// finds.
void ExpectOldOrNewAfterEachFailure(const std::string &Path, int Error) {
  const auto OldBytes = ReadBytes(Path);
  const TStrings Old = Entries(Path);
  Change(Path);
  const TStrings New = Entries(Path);
  ASSERT_NE(Old, New);
  ForEachFailingCall([&] { WriteBytes(Path, OldBytes); }, [&] { Change(Path); }, Error,
                     [&](const TFileFault &) {
                       // A writer finishes whatever the failed save left for the next opener.
                       TEIniFile(Path, "k").Release();
                       const TStrings Found = Entries(Path);
                       EXPECT_TRUE(Found == Old || Found == New) << Found.size() << " entries";
                       if (Found == Old) {
                         EXPECT_EQ(ReadBytes(Path), OldBytes);
                       }
                       EXPECT_EQ(FilesIn(std::filesystem::path(Path).parent_path()), 1u);
                     });
}

TEST(SaveStepFaults, EachFailingCallOfAReplacingSaveLeavesTheOldOrTheNewFile) {
  for (const int Error : {ENOSPC, EIO}) {
    SCOPED_TRACE(Error);
    TTempDir Dir;
    const std::string Path = Dir.File("Sec.Dat");
    Seed(Path);
    ExpectOldOrNewAfterEachFailure(Path, Error);
  }
}

#ifndef _WIN32
// Where nothing can be created beside the file, the save rewrites it in place behind its undo
// journal. Only a user without root's rights meets such a directory: the whole walk runs as one,
// in a child process.
TEST(SaveStepFaults, EachFailingCallOfAnInPlaceSaveLeavesTheOldOrTheNewFile) {
  TTempDir Dir;
  const std::filesystem::path Locked = Dir.Path() / "locked";
  std::filesystem::create_directory(Locked);
  const std::string Path = (Locked / "Sec.Dat").string();
  Seed(Path);
  ::chmod(Path.c_str(), 0666);
  ::chmod(Locked.c_str(), 0555);
  struct stat Before {};
  ASSERT_EQ(::stat(Path.c_str(), &Before), 0);
  const int Status = RunUnprivileged([&] {
    ExpectOldOrNewAfterEachFailure(Path, ENOSPC);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  EXPECT_EQ(Status, 0) << "the child reported its failures above";
  struct stat After {};
  ASSERT_EQ(::stat(Path.c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Before.st_ino);  // every save was in place
}
#endif

}  // namespace
