// The file system seam: a replacement is in use exactly for its scope, and the record file's and
// the lock's calls go through it.

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "platform/runtime/FileLock.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/RecordFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

TEST(FileSystem, AScopePutsItsFileSystemInPlaceUntilItEnds) {
  TFileSystem &System = FileSystem();
  TFaultyFileSystem Outer, Inner;
  {
    // Scopes nest: each one installs its file system, and its end puts back the one that was in
    // place before.
    const TFileSystemScope OuterScope(Outer);
    EXPECT_EQ(&FileSystem(), &Outer);
    {
      const TFileSystemScope InnerScope(Inner);
      EXPECT_EQ(&FileSystem(), &Inner);
    }
    EXPECT_EQ(&FileSystem(), &Outer);
  }
  EXPECT_EQ(&FileSystem(), &System);
}

TEST(FileSystem, TheRecordFilesAndTheLocksCallsGoThroughIt) {
  TTempDir Dir;
  const std::string Path = Dir.File("Records.Dat");
  const std::array<std::uint8_t, 4> Record{1, 2, 3, 4};
  TFaultyFileSystem Files;
  const TFileSystemScope Scope(Files);
  TRecordFile File(Record.size());
  // Each TRecordFile step below maps to exactly one counted call on the installed file system.
  File.CreateOrTruncate(Path);
  File.Write(Record);
  File.Sync();
  File.Close();
  EXPECT_EQ(Files.Calls(TFileCall::Open), 1);
  EXPECT_EQ(Files.Calls(TFileCall::Write), 1);
  EXPECT_EQ(Files.Calls(TFileCall::Sync), 1);
  EXPECT_EQ(Files.Calls(TFileCall::Close), 1);
  // Acquiring the lock also goes through the seam, as one Lock call.
  const auto Lock = TFileLock::Acquire(Path, TLockMode::Shared, std::chrono::milliseconds(0));
  EXPECT_EQ(Files.Calls(TFileCall::Lock), 1);
}

TEST(FileSystem, AFailingCallThrowsItsErrorWithThePathAndTheRestGoThrough) {
  TTempDir Dir;
  const std::string Path = Dir.File("Records.Dat");
  const std::array<std::uint8_t, 4> Record{1, 2, 3, 4};
  // The fault makes the second Sync call fail with ENOSPC; the first one passes, as the Struck
  // check after it shows.
  TFaultyFileSystem Files({TFileCall::Sync, 2, ENOSPC});
  const TFileSystemScope Scope(Files);
  TRecordFile File(Record.size());
  File.CreateOrTruncate(Path);
  File.Write(Record);
  File.Sync();
  EXPECT_FALSE(Files.Struck());
  File.Write(Record);
  try {
    File.Sync();
    ADD_FAILURE() << "the second sync did not fail";
  } catch (const EInOutError &Error) {
    EXPECT_EQ(Error.ErrorCode(), ENOSPC);
    EXPECT_EQ(Error.Path(), Path);
  }
  EXPECT_TRUE(Files.Struck());
  File.Close();
  // Two records are on disk, because the failing Sync does not undo the Write before it.
  EXPECT_EQ(ReadBytes(Path).size(), 2 * Record.size());  // the write itself went through
}

}  // namespace
