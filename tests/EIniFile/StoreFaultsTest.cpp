// Bad files and failing saves: each must give a clear error and lose nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "platform/runtime/InOutError.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace quorsec;

namespace {

// Writes Count entries S/K1..S/KCount, each with value "v", in that order.
void Seed(const std::string &Path, const std::string &Key, int Count) {
  TEIniFile Store(Path, Key);
  for (int I = 1; I <= Count; ++I) Store.AddItem("S", "K" + std::to_string(I), "v");
  Store.Release();
}

TEST(StoreFaults, MissingFileIsCreatedEmptyAndStaysEmpty) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  TEIniFile Store(Path, "");
  EXPECT_TRUE(Store.Keys().empty());
  Store.Release();
  ASSERT_TRUE(std::filesystem::exists(Path));
  // A store that never gained an entry still leaves a file behind, zero bytes long.
  EXPECT_EQ(std::filesystem::file_size(Path), 0u);
}

TEST(StoreFaults, IncompleteLastRecordIsDroppedAndAReaderLeavesTheFileAlone) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "", 2);
  auto Bytes = ReadBytes(Path);
  // Cutting 100 bytes leaves the second record incomplete, so only K1 loads.
  Bytes.resize(Bytes.size() - 100);
  WriteBytes(Path, Bytes);

  TEIniFile Store(Path, "");
  EXPECT_EQ(Store.Keys(), (TStrings{"K1"}));
  Store.Release();
  // Releasing a store that made no change does not rewrite the file: the short tail is neither
  // trimmed nor padded.
  EXPECT_EQ(ReadBytes(Path), Bytes);
}

TEST(StoreFaults, WrongKeyReadLeavesTheFileByteIdentical) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "right", 3);
  const auto Before = ReadBytes(Path);
  {
    TEIniFile Store(Path, "wrong");
    // Under the wrong key the text decodes to something else, so the stored value is not found.
    EXPECT_NE(Store.ReadString("S", "K1", "none"), "v");
    Store.Release();
  }
  { TEIniFile Unreleased(Path, "wrong"); }  // the destructor's fallback must not save either
  EXPECT_EQ(ReadBytes(Path), Before);
}

TEST(StoreFaults, UnopenableFilesThrowWithPathAndReason) {
  TTempDir Dir;
  const std::string InMissingDir = Dir.File("absent/Sec.Dat");
  try {
    TEIniFile Store(InMissingDir, "");
    ADD_FAILURE() << "no error";
  } catch (const EInOutError &Error) {
    // The error carries the errno of the failed open and names the path in its message.
    EXPECT_EQ(Error.ErrorCode(), ENOENT);
    EXPECT_NE(std::string(Error.what()).find(InMissingDir), std::string::npos);
  }

  const std::string ReadOnly = Dir.File("ReadOnly.Dat");
  Seed(ReadOnly, "", 1);
  ::chmod(ReadOnly.c_str(), 0444);
  // Returns 0 for the expected EACCES on this path, 1 for any other error, and 2 when no error was
  // thrown.
  const int Status = RunUnprivileged([&] {
    try {
      TEIniFile Store(ReadOnly, "");
    } catch (const EInOutError &Error) {
      return Error.ErrorCode() == EACCES && Error.Path() == ReadOnly ? 0 : 1;
    }
    return 2;
  });
  EXPECT_EQ(Status, 0);
}

TEST(StoreFaults, AWritableFileInADirectoryThatTakesNoNewFileIsSavedInPlace) {
  TTempDir Dir;
  const std::filesystem::path Locked = Dir.Path() / "locked";
  std::filesystem::create_directory(Locked);
  const std::string Path = (Locked / "Sec.Dat").string();
  Seed(Path, "", 3);
  ::chmod(Path.c_str(), 0666);
  ::chmod(Locked.c_str(), 0555);  // the file is writable, but nothing can be created beside it
  struct stat Before {};
  ASSERT_EQ(::stat(Path.c_str(), &Before), 0);

  // Run without root's rights, since root's access is not limited by the directory's permission
  // bits.
  const int Status = RunUnprivileged([&] {
    TEIniFile Store(Path, "");
    Store.WriteString("S", "K1", "changed");
    Store.DeleteItem("K3", "S");
    Store.Release();
    return 0;
  });
  EXPECT_EQ(Status, 0);
  TEIniFile Store(Path, "");
  EXPECT_EQ(Store.Keys(), (TStrings{"K1", "K2"}));
  EXPECT_EQ(Store.ReadString("S", "K1", ""), "changed");
  struct stat After {};
  ASSERT_EQ(::stat(Path.c_str(), &After), 0);
  // Same inode: the save rewrote the file in place instead of replacing it with a new one.
  EXPECT_EQ(After.st_ino, Before.st_ino);
  // Deleting K3 shrinks the file to exactly two records.
  EXPECT_EQ(After.st_size, 2 * static_cast<off_t>(RecordFormat::RecordSize));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Locked), {}), 1);
}

TEST(StoreFaults, SaveKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "", 1);
  ::chmod(Path.c_str(), 0640);
  Seed(Path, "", 2);
  struct stat Info {};
  ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
  // The second Seed rewrites the file and must keep the 0640 mode set after the first one.
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
}

// Whether another process gets the file's write lock at once.
bool AnotherProcessCanLock(const std::string &Path) {
  // The zero LockWait makes the child give up at once if the lock is held. Any exception exits
  // with 1, so only a normal exit 0 means the lock was free.
  const pid_t Child = ::fork();
  if (Child == 0) {
    try {
      TEIniFile Store(Path, "", {.LockWait = std::chrono::milliseconds(0)});
      ::_exit(0);
    } catch (...) {
      ::_exit(1);
    }
  }
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST(StoreFaults, AnOperationThatThrowsBeforeReleaseSavesNothingAndFreesTheLock) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "", 2);
  const auto Before = ReadBytes(Path);
  try {
    TEIniFile Store(Path, "");
    Store.WriteString("S", "K1", "half done");
    Store.AddItem("S", "K3", "half done");
    throw std::runtime_error("operation failed after its first changes");
  } catch (const std::runtime_error &) {
  }
  // Leaving scope by the exception runs the destructor, which must neither save the two changes
  // nor keep the lock.
  EXPECT_EQ(ReadBytes(Path), Before);
  EXPECT_TRUE(AnotherProcessCanLock(Path));
}

TEST(StoreFaults, AStoreOpenedForReadingRefusesEveryChangeAndNeverWrites) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "", 2);
  const auto Before = ReadBytes(Path);
  TEIniFile Store(Path, "", {.Access = TStoreAccess::Read});
  const std::function<void()> Changes[] = {
      [&] { Store.WriteString("S", "K1", "changed"); },
      [&] { Store.AddItem("S", "K9", "v"); },
      [&] { Store.DeleteItem("K1", "S"); },
      [&] { Store.EraseSection("S"); },
      [&] { Store.DropDamagedRecords(); },
      [&] { Store.WriteIni(); },
  };
  // Every change, the drop and the explicit write all throw logic_error under read access.
  for (const auto &Change : Changes) EXPECT_THROW(Change(), std::logic_error);
  EXPECT_EQ(Store.Keys(), (TStrings{"K1", "K2"}));
  EXPECT_FALSE(Store.Modified());
  Store.Release();
  EXPECT_EQ(ReadBytes(Path), Before);
}

TEST(StoreFaults, ANewFileGivesOthersNoRight) {
  TTempDir Dir;
  for (const mode_t Umask : {0000, 0022, 0007}) {
    SCOPED_TRACE(Umask);
    const std::string Path = Dir.File("New" + std::to_string(Umask) + ".Dat");
    // umask is process-wide, so the old value is saved here and restored after the inner loop.
    const mode_t Old = ::umask(Umask);
    for (const TStoreAccess Access : {TStoreAccess::Read, TStoreAccess::Write}) {
      std::filesystem::remove(Path);
      TEIniFile(Path, "", {.Access = Access}).Release();
      struct stat Info {};
      ASSERT_EQ(::stat(Path.c_str(), &Info), 0);
      // A new file gets 0660 less the umask: 0022 gives 0640 and 0007 gives 0660, for both kinds
      // of access.
      EXPECT_EQ(Info.st_mode & 07777, 0660u & ~Umask);
    }
    ::umask(Old);
  }
}

TEST(StoreFaults, EntriesARecordCannotHoldAreRefusedBeforeAnythingChanges) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Seed(Path, "", 1);
  TEIniFile Store(Path, "");
  // Per the comments here, section, ident and value together may reach EntryCapacity but not pass
  // it. "S" + "K" + Long is one over.
  const std::string Long(RecordFormat::EntryCapacity - 1, 'x');  // with "S" and "K": 512
  EXPECT_THROW(Store.AddItem("S", "K", Long), EInvalidEntry);
  EXPECT_THROW(Store.WriteString("S", "K1", Long), EInvalidEntry);
  EXPECT_THROW(Store.WriteString("S", "New", Long), EInvalidEntry);
  // A NUL inside a value would split it, since records separate their texts with NULs.
  EXPECT_THROW(Store.WriteString("S", "K", std::string("a\0b", 3)), EInvalidEntry);
  EXPECT_EQ(Store.Keys(), (TStrings{"K1"}));
  EXPECT_EQ(Store.ReadString("S", "K1", ""), "v");
  // The refusals changed nothing, so the store is not marked modified.
  EXPECT_FALSE(Store.Modified());
  // "S" + "K1" + 508 letters fills the capacity exactly and is accepted.
  Store.WriteString("S", "K1", std::string(RecordFormat::EntryCapacity - 3, 'x'));  // exactly 511

  EXPECT_TRUE(Store.Modified());
}

}  // namespace
