// A file's identity tells its states apart without reading it, and is trusted only once its
// last change lies safely back.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/runtime/FileIdentity.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Waits (boundedly) until the file's identity may be trusted.
bool WaitUntilSettled(const std::string &File) {
  for (int Round = 0; Round < 200; ++Round) {
    if (IdentitySettled(FileIdentity(File))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(FileIdentity, EveryKindOfChangeShows) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  EXPECT_FALSE(FileIdentity(File).Exists);
  WriteBytes(File, {1, 2, 3});
  const TFileIdentity First = FileIdentity(File);
  ASSERT_TRUE(First.Exists);
  EXPECT_EQ(First.Size, 3);
  EXPECT_EQ(FileIdentity(File), First);  // nothing done, nothing changed
  ASSERT_TRUE(WaitUntilSettled(File));
  // A trusted identity shows a rewrite of the same size in place, even with the modification
  // time put back by hand.
  struct timespec Times[2] = {{0, UTIME_OMIT}, {0, 0}};
  Times[1].tv_sec = static_cast<time_t>(First.Modified / 1'000'000'000);
  Times[1].tv_nsec = static_cast<long>(First.Modified % 1'000'000'000);
  WriteBytes(File, {3, 2, 1});
  ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), Times, 0), 0);
  const TFileIdentity Rewritten = FileIdentity(File);
  EXPECT_EQ(Rewritten.Inode, First.Inode);
  EXPECT_EQ(Rewritten.Size, First.Size);
  EXPECT_EQ(Rewritten.Modified, First.Modified);
  EXPECT_NE(Rewritten, First);
  const std::string Other = Dir.File("Other");
  WriteBytes(Other, {3, 2, 1});
  std::filesystem::rename(Other, File);
  const TFileIdentity Replaced = FileIdentity(File);
  EXPECT_NE(Replaced, Rewritten);
}

TEST(FileIdentity, AFileJustWrittenIsNotSettledYet) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  WriteBytes(File, {1});
  EXPECT_FALSE(IdentitySettled(FileIdentity(File)));
  TFileIdentity Old = FileIdentity(File);
  Old.Modified = Old.Changed = 0;  // 1970
  EXPECT_TRUE(IdentitySettled(Old));
}

}  // namespace
