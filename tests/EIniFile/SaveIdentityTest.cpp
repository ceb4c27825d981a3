// What a save keeps and what it refuses: the file's owner, group, mode and links, never a link
// planted beside it, never a record it cannot write back; and the lock that makes stores take
// turns.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/InOutError.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace quorsec;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// Opens under the empty key and replaces or appends Main/Ident. Release then writes the file.
void Save(const std::string &Path, const std::string &Ident, const std::string &Value) {
  TEIniFile Store(Path, "");
  Store.WriteString("Main", Ident, Value);
  Store.Release();
}

// On a failed stat this records a failure and still returns a zeroed struct. The checks that
// follow then fail instead of reading garbage.
struct stat StatOf(const std::string &Path) {
  struct stat Info {};
  EXPECT_EQ(::stat(Path.c_str(), &Info), 0) << Path;
  return Info;
}

TEST(SaveIdentity, OwnerGroupAndModeSurviveASaveByRootAndByAnotherUser) {
  // Cases that need root are skipped for any other user.
  const bool Root = ::geteuid() == 0;
  const uid_t Me = ::geteuid();
  const gid_t MyGroup = ::getegid();
  struct {
    const char *Name;
    uid_t Owner;
    gid_t Group;
    mode_t Mode;
    bool SavedUnprivileged;
    bool NeedsRoot;
  } Cases[] = {
      {"root saves another user's file", Nobody, NoGroup, 0640, false, true},
      {"root saves a file of root's group", Nobody, 0, 0660, false, true},
      {"its owner saves an unusual mode", Root ? Nobody : Me, Root ? NoGroup : MyGroup, 0604, true,
       false},
      // The owner cannot be given away by this saver: the file is rewritten in place.
      {"a group member saves root's file", 0, NoGroup, 0660, true, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Case.NeedsRoot && !Root) continue;
    TTempDir Dir;
    const std::string Path = Dir.File("Sec.Dat");
    Save(Path, "Users", "1");
    // The identity under test is set after the first save, so the second save must carry it over.
    ASSERT_EQ(::chown(Path.c_str(), Case.Owner, Case.Group), 0);
    ASSERT_EQ(::chmod(Path.c_str(), Case.Mode), 0);

    // This save runs through RunUnprivileged, and the helper's result must be the lambda's 0.
    if (Case.SavedUnprivileged) {
      EXPECT_EQ(RunUnprivileged([&] {
                  Save(Path, "Users", "2");
                  return 0;
                }),
                0);
    } else {
      Save(Path, "Users", "2");
    }
    const struct stat After = StatOf(Path);
    EXPECT_EQ(After.st_uid, Case.Owner);
    EXPECT_EQ(After.st_gid, Case.Group);
    // The mask drops the file-type bits, leaving permission, set-id and sticky bits to compare.
    EXPECT_EQ(After.st_mode & 07777, Case.Mode);
    EXPECT_EQ(TEIniFile(Path, "").ReadString("Main", "Users", ""), "2");
    // Exactly one directory entry: no temporary file or backup is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
  }
}

TEST(SaveIdentity, ASymbolicLinkStaysALinkAndItsTargetGetsTheSave) {
  TTempDir Dir;
  std::filesystem::create_directory(Dir.Path() / "real");
  const std::string Target = Dir.File("real/Data.Dat");
  Save(Target, "Users", "1");
  const std::string Link = Dir.File("Sec.Dat");
  // The link target is relative, so it resolves against the link's own directory.
  std::filesystem::create_symlink("real/Data.Dat", Link);

  Save(Link, "Users", "2");
  // The save went through the link to its target instead of replacing the link with a regular
  // file.
  EXPECT_TRUE(std::filesystem::is_symlink(Link));
  EXPECT_EQ(TEIniFile(Target, "").ReadString("Main", "Users", ""), "2");
  // Only Data.Dat is left in the target's directory: nothing was created beside the target.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path() / "real"), {}), 1);
}

TEST(SaveIdentity, FilesAtTemporaryNamesAreRemovedAndALinkThereIsNeverFollowed) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Save(Path, "Users", "1");
  const std::string Victim = Dir.File("victim");
  WriteBytes(Victim, {'k', 'e', 'e', 'p'});
  std::filesystem::create_symlink(Victim, Path + ".saving-12345");           // planted
  WriteBytes(Path + ".saving-0123456789abcdef", {'o', 'l', 'd', ' ', 'c'});  // a crash's leftover

  Save(Path, "Users", "2");
  // The planted link's target keeps its four bytes, so nothing was written through the link.
  EXPECT_EQ(ReadBytes(Victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  // symlink_status looks at the link itself. A plain exists would follow it to the victim, which
  // is meant to remain.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Path + ".saving-12345")));
  EXPECT_FALSE(std::filesystem::exists(Path + ".saving-0123456789abcdef"));
  EXPECT_EQ(TEIniFile(Path, "").ReadString("Main", "Users", ""), "2");
}

TEST(SaveIdentity, DamagedRecordsAreListedAndASaveNamesTheFileAndTheRecord) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Save(Path, "Users", "1");
  auto Bytes = ReadBytes(Path);
  // The save above wrote one record, so the appended ones are numbered 2 and 3 from one.
  AppendRecord(Bytes, EmptySectionRecord());  // record 2
  AppendRecord(Bytes, UnterminatedRecord());  // record 3
  WriteBytes(Path, Bytes);

  TEIniFile Store(Path, "");
  ASSERT_EQ(Store.DamagedRecords().size(), 2u);
  EXPECT_EQ(Store.DamagedRecords()[0].Number, 2);
  EXPECT_EQ(Store.DamagedRecords()[0].Damage, "its section or key is empty");
  EXPECT_EQ(Store.DamagedRecords()[1].Number, 3);
  EXPECT_EQ(Store.DamagedRecords()[1].Ident, std::string(508, 'K'));
  EXPECT_EQ(Store.DamagedRecords()[1].Damage, "its text is not terminated inside the record");
  EXPECT_EQ(Store.ReadString("Main", "Users", ""), "1");  // reads go on

  // Only record 3 is named in the expected error. The record with an empty section or key does not
  // stop this save.
  Store.WriteString("Main", "Users", "2");
  try {
    Store.Release();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError &Error) {
    EXPECT_EQ(std::string(Error.what()),
              "cannot save " + Path +
                  ": record 3 is damaged (its text is not terminated inside the record); "
                  "repair the file");
  }
  // The refused save leaves the file byte for byte as it was.
  EXPECT_EQ(ReadBytes(Path), Bytes);

  TEIniFile Repaired(Path, "");
  // Both damaged records are counted as dropped, and Release then writes only the good entry.
  EXPECT_EQ(Repaired.DropDamagedRecords(), 2u);
  Repaired.Release();
  TEIniFile Reloaded(Path, "");
  EXPECT_EQ(Reloaded.Keys(), (TStrings{"Users"}));
  EXPECT_TRUE(Reloaded.DamagedRecords().empty());
}

TEST(SaveIdentity, AStoreWaitsForAnotherProcesssStoreAndThenGivesUpClearly) {
  TTempDir Dir;
  const std::string Path = Dir.File("Sec.Dat");
  Save(Path, "Users", "1");
  TEIniFile Holder(Path, "");
  {
    TEIniFile Nested(Path, "");  // the same process: shares the lock instead of waiting for it
    EXPECT_EQ(Nested.ReadString("Main", "Users", ""), "1");
  }

  // 0: the child's store loaded; 1: it gave up with the clear error; 2: anything else.
  const auto OpenInChild = [&] {
    const pid_t Child = ::fork();
    if (Child == 0) {
      try {
        TEIniFile Waiting(Path, "");
        ::_exit(0);
      } catch (const EInOutError &Error) {
        const std::string Text = Error.what();
        ::_exit(Error.ErrorCode() == ETIMEDOUT && Text.find("cannot lock " + Path) == 0 ? 1 : 2);
      }
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 3;
  };
  // While Holder keeps the lock, the child waits and then gives up with ETIMEDOUT.
  EXPECT_EQ(OpenInChild(), 1);
  Holder.Release();
  // After Release frees the lock, the child's store loads at once.
  EXPECT_EQ(OpenInChild(), 0);
}

}  // namespace
