// A data file shared by a site's users: readers share it and need only the right to read, writers
// wait for each other as long as --lock-wait says, new files keep others out, and nothing but a
// regular data file is ever written.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "tests/support/HeldStore.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Runs the tool as the suite's own user; seeding, lock tests and every command whose identity does
// not matter use this.
TRunResult Admin(std::vector<std::string> Arguments) {
  return RunProgram(QUORSEC_ADMIN, Arguments);
}

// As a site's user rather than root, when the suite runs as root.
TRunResult AdminAsNobody(const std::vector<std::string> &Arguments) {
  // A suite that is not root already runs as an ordinary user, so the command runs unchanged.
  if (::geteuid() != 0) return Admin(Arguments);
  // setpriv switches to user and group 65534 and clears the supplementary groups, then runs the
  // tool with the case's arguments. A file the suite owns is then reached only through its
  // permission bits for others.
  std::vector<std::string> Full = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                   QUORSEC_ADMIN};
  Full.insert(Full.end(), Arguments.begin(), Arguments.end());
  return RunProgram("/usr/bin/setpriv", Full);
}

// Builds the file every test starts from: alice as an administrator, the action print, and alice
// granted print. EXPECT_EQ is used rather than ASSERT_EQ because gtest's ASSERT macros work only
// in functions that return void.
std::string Seeded(const TTempDir &Dir) {
  const std::string File = Dir.File("Sec.Dat");
  EXPECT_EQ(Admin({"add-user", File, "alice", "--password", "a", "--admin"}).ExitCode, 0);
  EXPECT_EQ(Admin({"add-action", File, "print"}).ExitCode, 0);
  EXPECT_EQ(Admin({"grant", File, "alice", "print"}).ExitCode, 0);
  return File;
}

TEST(SharedFile, AUserWhoMayOnlyReadTheFileCanReadButNotWrite) {
  TTempDir Dir;
  const std::string File = Seeded(Dir);
  // 0644 lets others read but not write, so the run as user 65534 can read the file and cannot
  // write it.
  ASSERT_EQ(::chmod(File.c_str(), 0644), 0);  // root's (or the suite's) file; others read it
  // Every case is checked against these bytes, both the reads and the refused writes.
  const auto Before = ReadBytes(File);
  struct {
    std::vector<std::string> Command;
    int ExitCode;
    std::string Out;
  } Cases[] = {
      {{"users", File}, 0, "alice\n"},
      {{"actions", File}, 0, "print\n"},
      {{"test-access", File, "alice", "print"}, 0, "yes\n"},
      {{"get", File, "Main", "Users"}, 0, "1\n"},
      {{"check", File}, 0, ""},
      {{"add-user", File, "mallory", "--password", "m"}, 3, ""},
      {{"seed", File}, 3, ""},
  };
  // Reads print their answers and exit 0. The writes, add-user and seed, exit 3 with nothing on
  // standard output, because the file cannot be opened for writing.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Command.front());
    const TRunResult Result = AdminAsNobody(Case.Command);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Err;
    EXPECT_EQ(Result.Out, Case.Out);
    // No command, not even a read, may change the file's bytes.
    EXPECT_EQ(ReadBytes(File), Before);
  }
}

TEST(SharedFile, ReadersDoNotWaitForEachOtherAndAWriterGivesUpAfterItsLockWait) {
  TTempDir Dir;
  const std::string File = Seeded(Dir);
  const auto Before = ReadBytes(File);
  struct {
    const char *Name;
    TStoreAccess Held;
    std::vector<std::string> Command;
    int ExitCode;
  } Cases[] = {
      {"a reader beside a reader", TStoreAccess::Read, {"users", File}, 0},
      {"a dump beside a reader", TStoreAccess::Read, {"dump", File}, 0},
      {"a writer beside a reader", TStoreAccess::Read, {"add-group", File, "staff"}, 3},
      {"a reader beside a writer", TStoreAccess::Write, {"users", File}, 3},
      {"a writer beside a writer", TStoreAccess::Write, {"add-group", File, "staff"}, 3},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<std::string> Command = Case.Command;
    // 0.05 seconds bounds the wait, so a blocked command gives up quickly; the message below
    // reports that wait as 50 ms.
    Command.insert(Command.end(), {"--lock-wait", "0.05"});
    TRunResult Result;
    {
      // The lock is held by this process until the closing brace. That is only after the command
      // has ended, so the command always meets the held lock.
      const THeldStore Holder(File, "", Case.Held);
      Result = Admin(Command);
    }
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Err;
    // Only the refused cases have their standard error checked; a reader beside a reader prints
    // its normal output.
    if (Case.ExitCode != 0) {
      EXPECT_EQ(Result.Err, "quorsec-admin: cannot lock " + File +
                                ": another process holds it (waited 50 ms)\n");
    }
    // Neither the held lock nor the command may change the file.
    EXPECT_EQ(ReadBytes(File), Before);
  }
}

TEST(SharedFile, LockWaitTakesDecimalSeconds) {
  TTempDir Dir;
  const std::string File = Seeded(Dir);
  // Zero, a whole number and decimals with digits on both sides of the point are accepted.
  for (const char *Good : {"0", "0.5", "2", "1.25"}) {
    SCOPED_TRACE(Good);
    EXPECT_EQ(Admin({"users", File, "--lock-wait", Good}).ExitCode, 0);
  }
  // These are refused as usage errors with exit 2: empty, negative, a point with no digit on one
  // side, a unit, an exponent, nan, and 100000, which is over the allowed range.
  for (const char *Bad : {"", "-1", "1.", ".5", "5s", "1e3", "nan", "100000"}) {
    SCOPED_TRACE(Bad);
    const TRunResult Result = Admin({"users", File, "--lock-wait", Bad});
    EXPECT_EQ(Result.ExitCode, 2);
    EXPECT_NE(Result.Err.find("--lock-wait takes seconds"), std::string::npos) << Result.Err;
  }
}

TEST(SharedFile, OnlyARegularDataFileIsWrittenAndNothingElseIsCreatedOrChanged) {
  TTempDir Dir;
  // Each path is a kind of file that is no data file: a FIFO, a link to a path that does not
  // exist, a regular file of 100 bytes, and a directory.
  const std::string Fifo = Dir.File("fifo.Dat"), Dangling = Dir.File("dangling.Dat"),
                    Missing = Dir.File("missing.Dat"), Short = Dir.File("short.Dat"),
                    Folder = Dir.File("folder.Dat");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0666), 0);
  // Dangling points at Missing, which does not exist. The end of the test checks that no command
  // created Missing through the link.
  std::filesystem::create_symlink(Missing, Dangling);
  WriteBytes(Short, std::vector<std::uint8_t>(100, 'x'));
  std::filesystem::create_directory(Folder);
  struct {
    const char *Name;
    std::string File;
    std::string Says;
  } Cases[] = {
      {"FIFO", Fifo, "cannot open " + Fifo + ": it is a FIFO, not a data file"},
      {"device", "/dev/null", "cannot open /dev/null: it is a character device, not a data file"},
      {"directory", Folder, "cannot open " + Folder + ": it is a directory, not a data file"},
      {"dangling link", Dangling,
       "cannot create " + Dangling +
           ": it is a symbolic link to a missing file; a data file is never created through a "
           "link"},
      {"short file", Short,
       "cannot open for writing " + Short +
           ": its 100 bytes hold no whole record, so it is no data file"},
  };
  // Each name is listed with its symlink_status type, which does not follow links. A new file, or
  // a link replaced by a regular file, changes the listing. The names are sorted because
  // directory_iterator gives no fixed order.
  const auto Listing = [&] {
    std::vector<std::string> Names;
    for (const auto &Entry : std::filesystem::directory_iterator(Dir.Path())) {
      Names.push_back(Entry.path().filename().string() + " " +
                      std::to_string(static_cast<int>(Entry.symlink_status().type())));
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  };
  const auto Before = Listing();
  for (const auto &Case : Cases) {
    // add-user and seed both write, and each must be refused for every kind of file with exit 3
    // and the exact message.
    for (const std::vector<std::string> &Command :
         {std::vector<std::string>{"add-user", Case.File, "bob", "--password", "b"},
          std::vector<std::string>{"seed", Case.File}}) {
      SCOPED_TRACE(std::string(Case.Name) + " " + Command.front());
      const TRunResult Result = Admin(Command);
      EXPECT_EQ(Result.ExitCode, 3);
      EXPECT_EQ(Result.Err, "quorsec-admin: " + Case.Says + "\n");
    }
  }
  // A command that reads refuses what is no regular file, and never waits for a FIFO's writer.
  const TRunResult Read = Admin({"users", Fifo});
  EXPECT_EQ(Read.ExitCode, 3);
  EXPECT_EQ(Read.Err, "quorsec-admin: cannot open " + Fifo + ": it is a FIFO, not a data file\n");
  // Nothing was created, removed, or changed in kind in the directory.
  EXPECT_EQ(Listing(), Before);
  EXPECT_FALSE(std::filesystem::exists(Missing));
  EXPECT_EQ(ReadBytes(Short), std::vector<std::uint8_t>(100, 'x'));
  // /dev/null must still be a character device after both writes were refused.
  struct stat Null {};
  ASSERT_EQ(::stat("/dev/null", &Null), 0);
  EXPECT_TRUE(S_ISCHR(Null.st_mode));
}

TEST(SharedFile, ALinkToAnExistingDataFileIsStillFollowed) {
  TTempDir Dir;
  const std::string File = Seeded(Dir);
  const std::string Link = Dir.File("Link.Dat");
  // The link points at an existing data file, so the write goes through it to that file.
  std::filesystem::create_symlink(File, Link);
  EXPECT_EQ(Admin({"add-user", Link, "bob", "--password", "b"}).ExitCode, 0);
  // The path is still a link, so the save wrote into the target rather than putting a regular file
  // in the link's place.
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  // alice comes from the seeding and bob from the write through the link.
  EXPECT_EQ(Admin({"users", File}).Out, "alice\nbob\n");
}

TEST(SharedFile, ANewFileGivesOthersNoRightWhateverTheUmask) {
  TTempDir Dir;
  struct {
    const char *Umask;
    mode_t Mode;
  } Cases[] = {{"000", 0660}, {"022", 0640}, {"077", 0600}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Umask);
    const std::string File = Dir.File(std::string("New") + Case.Umask + ".Dat");
    // The shell sets the umask and then execs "$0" with "$@", so the tool itself runs under that
    // umask with the arguments that follow.
    const TRunResult Result =
        RunProgram("/bin/sh", {"-c", std::string("umask ") + Case.Umask + "; exec \"$0\" \"$@\"",
                               QUORSEC_ADMIN, "add-user", File, "alice", "--password", "a"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
    struct stat Info {};
    ASSERT_EQ(::stat(File.c_str(), &Info), 0);
    // The mask 07777 drops the file-type bits and keeps only the permission and special bits.
    EXPECT_EQ(Info.st_mode & 07777, Case.Mode);
  }
}

}  // namespace
