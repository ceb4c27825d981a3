// quorsec-admin's saves under failure: injected errors and kills at each step of a save, two
// writers at once, a wrong file key, damaged records, an output nobody can read.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "EIniFile/RecordFormat.h"
#include "EIniFile/TEIniFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SaveOutcome.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// The file key passed to every command unless a test names another; the in-process stores below
// open the file with it too, so "" or "WRONG" act as wrong keys for a file written with it.
const std::string Key = "k3y";

// The key option always goes after the command's own arguments, so callers pass only the command,
// the file and its operands; RunProgram runs the built tool and gives back its exit code and both
// outputs.
TRunResult Admin(const std::vector<std::string> &Arguments, const std::string &FileKey = Key) {
  std::vector<std::string> Full = Arguments;
  Full.insert(Full.end(), {"--key", FileKey});
  return RunProgram(QUORSEC_ADMIN, Full);
}

// One failure for the preloaded shim, handed over in the QUORSEC_FAULT_* variables: the call named
// by Call fails on its Nth use (counting from 1) on a path that contains Match. The tests expect
// exit code 3 for an errno and -1 for KILL, and use the name "none" for a run that must succeed.
struct TFault {
  std::string Call;
  std::string Match;  // a part of the path the call works on
  int Nth;
  std::string Error;  // errno as a number, or KILL
};

// As a site's user rather than root, when the suite runs as root: a directory without write
// permission then means to the tool what it means to that user.
std::vector<std::string> AsNobody() {
  // An unprivileged suite needs no prefix: the directory permissions already apply to it.
  if (::geteuid() != 0) return {};
  // setpriv switches real and effective user and group to 65534 and drops every supplementary
  // group before running the rest of the command.
  return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

// quorsec-admin with one system call failing, through the preloaded shim; RunAs prefixes the
// command (AsNobody()).
TRunResult AdminFailing(const TFault &Fault, const std::vector<std::string> &Arguments,
                        const std::vector<std::string> &RunAs = {}) {
  // The command reads: the optional RunAs prefix, env with the shim and fault settings, the tool,
  // its arguments, then the key, so the fault variables reach only the tool's process.
  std::vector<std::string> Full = RunAs;
  Full.insert(
      Full.end(),
      {"/usr/bin/env", std::string("LD_PRELOAD=") + QUORSEC_FAULT_SHIM,
       // The sanitizer runtime asks to be loaded first; the shim only wraps system calls.
       "ASAN_OPTIONS=verify_asan_link_order=0", "QUORSEC_FAULT_CALL=" + Fault.Call,
       "QUORSEC_FAULT_MATCH=" + Fault.Match, "QUORSEC_FAULT_NTH=" + std::to_string(Fault.Nth),
       "QUORSEC_FAULT_ERRNO=" + Fault.Error, QUORSEC_ADMIN});
  Full.insert(Full.end(), Arguments.begin(), Arguments.end());
  Full.insert(Full.end(), {"--key", Key});
  // RunProgram takes the program apart from its arguments, so the first element is split off; with
  // no RunAs it is /usr/bin/env.
  return RunProgram(Full.front(), std::vector<std::string>(Full.begin() + 1, Full.end()));
}

// Opens the file in this process with Key and reads the numbered users list of the main section.
TStrings Users(const std::string &File) {
  TEIniFile Store(File, Key);
  return ReadList(Store, Schema::MainSection, Lists::Users);
}

// Qualified, because this helper's own name hides the library function of the same name.
TStrings Entries(const std::string &File) {
  return quorsec::Entries(File, Key);
}

// Sorted, so a comparison with an expected list does not depend on the order the file system
// returns.
std::vector<std::string> DirectoryEntries(const std::filesystem::path &Directory) {
  std::vector<std::string> Names;
  for (const auto &Entry : std::filesystem::directory_iterator(Directory)) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Fault matches that contain this text hit only calls whose path holds it; the tests below use it
// to aim at the temporary file of a replacing save.
const std::string Saving = ".saving-";

// Each fault gets a fresh directory with a one-user file, then a failing second save; the old
// bytes must survive and nothing but Sec.Dat may remain.
TEST(SaveReliability, AnErrorAtEachStepOfASaveLeavesTheOldFileWholeAndNoTemporaryFile) {
  // The shim takes the errno as decimal text; the trailing underscores keep these names apart from
  // the errno macros.
  const std::string ENOSPC_ = std::to_string(ENOSPC), EIO_ = std::to_string(EIO);
  const TFault Faults[] = {
      {"open", Saving, 1, ENOSPC_}, {"open", Saving, 1, EIO_},   {"write", Saving, 1, ENOSPC_},
      {"write", Saving, 1, EIO_},   {"fsync", Saving, 1, EIO_},  {"fsync", Saving, 1, ENOSPC_},
      {"close", Saving, 1, EIO_},   {"rename", Saving, 1, EIO_}, {"rename", Saving, 1, ENOSPC_},
  };
  for (const TFault &Fault : Faults) {
    SCOPED_TRACE(Fault.Call + " fails with " + Fault.Error);
    TTempDir Dir;
    const std::string File = Dir.File("Sec.Dat");
    // The first save runs without faults so that there is an old file to protect.
    ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
    const auto Before = ReadBytes(File);

    const TRunResult Result = AdminFailing(Fault, {"add-user", File, "bob", "--password", "b"});
    EXPECT_EQ(Result.ExitCode, 3) << Result.Err;
    // The number is turned back into an errno to get its message text, which the tool must include
    // in what it reports.
    EXPECT_NE(Result.Err.find(std::strerror(std::stoi(Fault.Error))), std::string::npos)
        << Result.Err;
    EXPECT_EQ(ReadBytes(File), Before);
    // No temporary file may be left beside the data file after any of the failures.
    EXPECT_EQ(DirectoryEntries(Dir.Path()), (std::vector<std::string>{"Sec.Dat"}));
  }
}

// The save replaces the file but the directory sync after the rename fails; the tool must still
// report it.
TEST(SaveReliability, AFailedDirectorySyncIsReported) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  // The first fsync under the directory is the temporary file's, the second the directory's.
  const TFault Fault{"fsync", Dir.Path().string(), 2, std::to_string(EIO)};
  const TRunResult Result = AdminFailing(Fault, {"add-user", File, "bob", "--password", "b"});
  EXPECT_EQ(Result.ExitCode, 3);
  EXPECT_NE(Result.Err.find("cannot sync"), std::string::npos) << Result.Err;
  // The rename already happened, so both users are there even though the run failed.
  EXPECT_EQ(Users(File), (TStrings{"alice", "bob"}));  // replaced, but maybe not durably
}

// All steps share one scratch tree; matching the directory fault on its path counts fsync calls on
// any path under it.
TEST(SaveReliability, AKillAtEachStepLeavesOldOrNewContentAndTheNextSaveCleansUp) {
  TTempDir Scratch;
  const TFault Steps[] = {
      {"open", Saving, 1, "KILL"},
      {"write", Saving, 1, "KILL"},
      {"fsync", Saving, 1, "KILL"},
      {"close", Saving, 1, "KILL"},
      {"rename", Saving, 1, "KILL"},
      {"fsync", Scratch.Path().string(), 2, "KILL"},  // the directory's sync, after the rename
  };
  for (const TFault &Step : Steps) {
    SCOPED_TRACE("killed at " + Step.Call + " #" + std::to_string(Step.Nth));
    // A subdirectory per step, such as kill-fsync2, keeps each step's leftovers apart.
    const std::string Directory = Scratch.File("kill-" + Step.Call + std::to_string(Step.Nth));
    std::filesystem::create_directory(Directory);
    const std::string File = Directory + "/Sec.Dat";
    ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
    ::chmod(File.c_str(), 0600);

    // A run killed by the shim reports -1 as its exit code.
    EXPECT_EQ(AdminFailing(Step, {"add-user", File, "bob", "--password", "b"}).ExitCode, -1);
    const TStrings After = Users(File);
    // Whatever step the kill hit, a reader sees either the old one-user list or the complete new
    // one, never a mix.
    EXPECT_TRUE(After == (TStrings{"alice"}) || After == (TStrings{"alice", "bob"}));
    // Leftovers may remain after a kill, but none may be open to group or others.
    for (const std::string &Name : DirectoryEntries(Directory)) {
      if (Name == "Sec.Dat") continue;
      struct stat Info {};
      ::stat((Directory + "/" + Name).c_str(), &Info);
      EXPECT_EQ(Info.st_mode & 0077, 0u) << Name << " is readable by others";
    }

    // The next unfaulted save must succeed, remove every leftover and hold its own addition last.
    ASSERT_EQ(Admin({"add-user", File, "carol", "--password", "c"}).ExitCode, 0);
    EXPECT_EQ(DirectoryEntries(Directory), (std::vector<std::string>{"Sec.Dat"}));
    EXPECT_EQ(Users(File).back(), "carol");
  }
}

// A site's shared file of 2,500 users: they may write it but not its directory, so every save
// they make is in place.
class InPlaceSave : public ::testing::Test {
 protected:
  // Builds 2,500 users in process, then opens the file to everyone and makes its directory
  // read-only, so an unprivileged writer can rewrite the file but cannot create anything beside
  // it. Pristine and Old record the starting bytes and entries that every test compares against.
  void SetUp() override {
    std::filesystem::create_directory(Directory);
    {
      TEIniFile Store(File, Key);
      for (int I = 0; I < 2500; ++I) AddUserWithPassword(Store, "user" + std::to_string(I), "p");
      Store.Release();
    }
    ASSERT_EQ(::chmod(File.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Directory.c_str(), 0555), 0);
    Pristine = ReadBytes(File);
    Old = Entries(File);
  }
  // Write permission on the directory is restored, since removing its entries needs it.
  void TearDown() override { ::chmod(Directory.c_str(), 0755); }

  // The file as a kill at the Nth call of Call during delete-user leaves it.
  std::vector<std::uint8_t> KilledDeleteAt(const char *Call, int Nth) {
    // Each call starts from the pristine bytes, so the kills of earlier calls do not add up.
    WriteBytes(File, Pristine);
    // Matching on the data file's path counts only calls on that file.
    EXPECT_EQ(AdminFailing({Call, File, Nth, "KILL"}, {"delete-user", File, "user1234"}, AsNobody())
                  .ExitCode,
              -1);
    return ReadBytes(File);
  }

  // Scratch is declared before Directory and File, and members are initialised in declaration
  // order, so Scratch already exists when their initialisers call it.
  TTempDir Scratch;
  const std::string Directory = Scratch.File("shared");
  const std::string File = Directory + "/Sec.Dat";
  std::vector<std::uint8_t> Pristine;
  TStrings Old;
};

// For a shrinking and a growing save, every write, sync and truncation is killed in turn, counting
// up until a run makes no such call and succeeds.
TEST_F(InPlaceSave, AKillAtAnyWriteOrSyncLeavesOldOrNewAndTheNextWriterRollsBack) {
  const std::vector<std::string> Commands[] = {
      {"delete-user", File, "user1234"},                  // shorter: no room to pad
      {"add-user", File, "newcomer", "--password", "n"},  // longer: the copy lies past it
  };
  // The inode before any save, for the proof below that saves rewrite the same file.
  struct stat Before {};
  ASSERT_EQ(::stat(File.c_str(), &Before), 0);
  for (const auto &Command : Commands) {
    WriteBytes(File, Pristine);
    // The "none" run must succeed and gives the new content that a complete save produces.
    ASSERT_EQ(AdminFailing({"none", File, 1, "KILL"}, Command, AsNobody()).ExitCode, 0);
    const TStrings New = Entries(File);
    // Without a change, old and new could not be told apart below.
    ASSERT_NE(New, Old);
    struct stat Saved {};
    ASSERT_EQ(::stat(File.c_str(), &Saved), 0);
    ASSERT_EQ(Saved.st_ino, Before.st_ino);  // rewritten in place, not replaced
    for (const char *Call : {"write", "fsync", "ftruncate"}) {
      for (int Nth = 1;; ++Nth) {
        SCOPED_TRACE(Command.front() + " killed at " + Call + " #" + std::to_string(Nth));
        WriteBytes(File, Pristine);
        const TRunResult Run = AdminFailing({Call, File, Nth, "KILL"}, Command, AsNobody());
        // An exit code of 0 means the Nth matching call never came, so every kill point of this
        // call has been tried.
        if (Run.ExitCode == 0) break;  // the save makes fewer such calls
        ASSERT_EQ(Run.ExitCode, -1) << Run.Err;

        // A reader, which cannot write, sees the old or the new content and leaves the file be.
        const auto Left = ReadBytes(File);
        const TStrings Seen = Entries(File);
        EXPECT_TRUE(Seen == Old || Seen == New) << Seen.size() << " entries";
        EXPECT_EQ(ReadBytes(File), Left);

        // The next writer undoes an unfinished save before it reads.
        TEIniFile(File, Key).Release();
        const auto After = ReadBytes(File);
        EXPECT_FALSE(HoldsJournalRecords(After));
        // A rolled-back file must equal the pristine bytes exactly; a file that already read as
        // new must stay exactly as the kill left it.
        if (Seen == Old) {
          EXPECT_EQ(After, Pristine);
        } else {
          EXPECT_EQ(After, Left);
        }
        EXPECT_EQ(Entries(File), Seen);
      }
    }
  }
}

// Each failure is tried at every count until a run succeeds; the tool must exit 3 with the errno's
// message each time.
TEST_F(InPlaceSave, AnErrorAtAnyStepLeavesTheOldFileByteForByte) {
  const std::vector<std::string> Command = {"delete-user", File, "user1234"};
  const struct {
    const char *Call;
    int Error;
  } Faults[] = {{"write", ENOSPC}, {"write", EIO}, {"fsync", EIO}, {"ftruncate", EIO}};
  for (const auto &Fault : Faults) {
    for (int Nth = 1;; ++Nth) {
      SCOPED_TRACE(std::string(Fault.Call) + " #" + std::to_string(Nth) + " fails");
      WriteBytes(File, Pristine);
      const TRunResult Run =
          AdminFailing({Fault.Call, File, Nth, std::to_string(Fault.Error)}, Command, AsNobody());
      if (Run.ExitCode == 0) break;
      EXPECT_EQ(Run.ExitCode, 3);
      EXPECT_NE(Run.Err.find(std::strerror(Fault.Error)), std::string::npos) << Run.Err;
      const auto After = ReadBytes(File);
      // The usual outcome: the old file untouched.
      if (After == Pristine) continue;
      // Only the sync after the truncation can fail once the new content is whole: it is
      // reported, and the file holds the new content without its journal.
      EXPECT_EQ(std::string(Fault.Call), "fsync");
      EXPECT_FALSE(HoldsJournalRecords(After));
      // The new content, without user1234, has two entries fewer than Old.
      EXPECT_EQ(Entries(File).size(), Old.size() - 2);
    }
  }
}

TEST_F(InPlaceSave, APartOfAJournalsFirstRecordIsNoContent) {
  // A kill inside the write of the journal's first record leaves part of it behind the old
  // content; only a kill between pages can, so it is made here by hand from a whole journal.
  const auto Journaled = KilledDeleteAt("fsync", 1);
  ASSERT_GT(Journaled.size(), Pristine.size() + RecordFormat::RecordSize);
  // The journal's first record begins right after the old content.
  const auto FirstRecord = Journaled.begin() + static_cast<std::ptrdiff_t>(Pristine.size());
  // The record's piece is placed behind the old content and also alone in an empty file.
  const std::vector<std::uint8_t> Bases[] = {Pristine, {}};
  for (const auto &Base : Bases) {
    SCOPED_TRACE(Base.size());
    auto Cut = Base;
    // 300 bytes of the record, less than a whole one.
    Cut.insert(Cut.end(), FirstRecord, FirstRecord + 300);
    WriteBytes(File, Cut);
    // An empty base gives no entries; behind the old content the piece adds none.
    EXPECT_EQ(Entries(File).size(), Base.empty() ? 0 : Old.size());
    const TRunResult Check = Admin({"check", File});
    // check reports no damage, since the piece is not a record cut short.
    EXPECT_EQ(Check.ExitCode, 0) << Check.Out << Check.Err;  // no record was cut short
    EXPECT_EQ(ReadBytes(File), Cut);
    TEIniFile(File, Key).Release();  // a writer, which the part of a record does not put off
    // The writer removes the piece and leaves the base exactly.
    EXPECT_EQ(ReadBytes(File), Base);
  }
}

TEST_F(InPlaceSave, AKillDuringARollBackLeavesTheOldContentForTheNextOpener) {
  // Killed at the sync after the overwrite: the beginning is new, the journal whole.
  const auto Torn = KilledDeleteAt("fsync", 2);
  // The first 1024 bytes differ, so the overwrite had begun when the kill came.
  ASSERT_NE(std::vector<std::uint8_t>(Torn.begin(), Torn.begin() + 1024),
            std::vector<std::uint8_t>(Pristine.begin(), Pristine.begin() + 1024));
  // A reader still sees the old entries through the journal.
  ASSERT_EQ(Entries(File), Old);

  TStrings WithStaff;
  // add-group must first roll back; each write of it, or of the save after it, is killed in turn.
  for (int Nth = 1;; ++Nth) {
    SCOPED_TRACE("add-group killed at write #" + std::to_string(Nth));
    WriteBytes(File, Torn);
    // Only writes to the data file are counted.
    const TFault Fault{"write", File, Nth, "KILL"};
    const TRunResult Run = AdminFailing(Fault, {"add-group", File, "staff"}, AsNobody());
    const TStrings Seen = Entries(File);
    // The first complete run has the new group and two entries more than Old.
    if (Run.ExitCode == 0) {
      EXPECT_EQ(
          ReadList(TEIniFile(File, Key, {.Access = TStoreAccess::Read}), "Main", Lists::Groups),
          (TStrings{"staff"}));
      EXPECT_EQ(Seen.size(), Old.size() + 2);
      break;
    }
    EXPECT_EQ(Seen, Old);  // the roll-back, or the save after it, was cut short
  }
}

TEST_F(InPlaceSave, ACopyThatNeverReachedTheDiskWholeMeansTheOverwriteNeverStarted) {
  // Killed at the journal's sync: had the machine lost power instead, part of the copy could be
  // missing although its closing record is there. The file's beginning is then still the old one.
  auto Unsynced = KilledDeleteAt("fsync", 1);
  // Old content, the journal's first record, and at least part of the copy behind it.
  ASSERT_GT(Unsynced.size(), Pristine.size() + 2 * RecordFormat::RecordSize);
  // One byte just past the first journal record is flipped, in the copy.
  Unsynced[Pristine.size() + RecordFormat::RecordSize + 10] ^= 0xFF;  // in the copy
  WriteBytes(File, Unsynced);
  // The reader ignores the damaged journal and sees the old entries.
  EXPECT_EQ(Entries(File), Old);
  EXPECT_EQ(ReadBytes(File), Unsynced);
  TEIniFile(File, Key).Release();
  // The writer drops the journal and returns the file to the pristine bytes.
  EXPECT_EQ(ReadBytes(File), Pristine);
}

// Two forked children each add 100 users through the tool at the same time; no addition may be
// lost or doubled.
TEST(SaveReliability, TwoWritersAtOnceKeepEveryAddition) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  // The seeded file holds one user, as the count below shows.
  ASSERT_EQ(Admin({"seed", File}).ExitCode, 0);
  constexpr int PerWriter = 100;
  // Each child runs its additions and exits with its number of failures; _exit skips the exit
  // handlers inherited from the test process.
  const auto Writer = [&](const std::string &Prefix) {
    const pid_t Child = ::fork();
    if (Child == 0) {
      int Failures = 0;
      for (int I = 0; I < PerWriter; ++I) {
        const std::string Name = Prefix + std::to_string(I);
        if (Admin({"add-user", File, Name, "--password", "p"}).ExitCode != 0) ++Failures;
      }
      ::_exit(std::min(Failures, 100));
    }
    return Child;
  };
  const pid_t Writers[] = {Writer("a"), Writer("b")};
  for (const pid_t Child : Writers) {
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    // A child that did not exit normally, or had any failed addition, fails the test.
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "failed additions";
  }
  const TStrings All = Users(File);
  // The seeded user plus every user added by both writers.
  EXPECT_EQ(All.size(), 1u + 2 * PerWriter);
  // No name may appear twice.
  EXPECT_EQ(std::set<std::string>(All.begin(), All.end()).size(), All.size());
}

TEST(SaveReliability, AWrongKeyIsRefusedByEveryCommandAndTheFileStaysByteIdentical) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a", "--admin"}).ExitCode, 0);
  ASSERT_EQ(Admin({"add-action", File, "print"}).ExitCode, 0);
  const auto Before = ReadBytes(File);
  // Writing and reading commands alike, including repair and seed, must refuse a wrong key.
  const std::vector<std::string> Commands[] = {
      {"add-user", File, "mallory", "--password", "m"},
      {"add-group", File, "staff"},
      {"set", File, "Main", "Users", "0"},
      {"delete", File, "Main", "Users"},
      {"seed", File},
      {"passwd", File, "alice", "--password", "x"},
      {"logon", File, "alice", "--password", "a"},
      {"users", File},
      {"test-access", File, "alice", "print"},
      {"dump", File},
      {"repair", File},
  };
  for (const auto &Command : Commands) {
    SCOPED_TRACE(Command.front());
    const TRunResult Result = Admin(Command, "WRONG");
    EXPECT_EQ(Result.ExitCode, 3);
    EXPECT_NE(Result.Err.find("the file key does not open this data file (wrong --key?)"),
              std::string::npos)
        << Result.Err;
    // Even the refused writing commands leave every byte unchanged.
    EXPECT_EQ(ReadBytes(File), Before);
  }

  // A damaged record that happens to read as section "Main" under the wrong key proves nothing:
  // repair would otherwise drop the garbage as damage and save it under that key.
  auto Mixed = Before;
  // The appended damaged record is read with the empty key, which is wrong for this file.
  AppendRecord(Mixed, UnterminatedRecord());
  WriteBytes(File, Mixed);
  for (const char *Command : {"repair", "check"}) {
    SCOPED_TRACE(Command);
    // Both must still refuse the key rather than treat the file as damaged.
    const TRunResult Result = Admin({Command, File}, "");
    EXPECT_EQ(Result.ExitCode, 3);
    EXPECT_NE(Result.Err.find("wrong --key?"), std::string::npos) << Result.Err;
    EXPECT_EQ(ReadBytes(File), Mixed);
  }
}

TEST(SaveReliability, ADamagedRecordIsReportedCheckedAndRepairedWithABackup) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  // This test writes and reads with the empty key throughout.
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}, "").ExitCode, 0);
  auto Bytes = ReadBytes(File);
  AppendRecord(Bytes, UnterminatedRecord());  // record 5
  WriteBytes(File, Bytes);

  // A save refuses while the file holds damage, naming the file and the record, and writes
  // nothing.
  const TRunResult Save = Admin({"add-user", File, "bob", "--password", "b"}, "");
  EXPECT_EQ(Save.ExitCode, 3);
  EXPECT_NE(Save.Err.find(File), std::string::npos) << Save.Err;
  EXPECT_NE(Save.Err.find("record 5 is damaged"), std::string::npos) << Save.Err;
  EXPECT_EQ(ReadBytes(File), Bytes);

  // check exits 1 and lists the record with its section and text, here 508 K characters, the
  // content of UnterminatedRecord.
  const TRunResult Check = Admin({"check", File}, "");
  EXPECT_EQ(Check.ExitCode, 1);
  EXPECT_EQ(Check.Out, "record 5: [Main] " + std::string(508, 'K') +
                           ": its text is not terminated inside the record\n");
  EXPECT_NE(Check.Err.find("1 damaged record"), std::string::npos) << Check.Err;

  const TRunResult Repair = Admin({"repair", File}, "");
  EXPECT_EQ(Repair.ExitCode, 0) << Repair.Err;
  // The backup lies beside the file, named from its base name with the number 0.
  const std::string Backup = Dir.File("Sec.0");
  EXPECT_NE(Repair.Out.find("dropped 1 damaged record; the file as it was is in " + Backup),
            std::string::npos)
      << Repair.Out;
  // The backup holds the file exactly as it was before the repair.
  EXPECT_EQ(ReadBytes(Backup), Bytes);

  // After the repair check passes, saves work, and a second repair finds nothing and makes no
  // further backup.
  EXPECT_EQ(Admin({"check", File}, "").ExitCode, 0);
  EXPECT_EQ(Admin({"add-user", File, "bob", "--password", "b"}, "").ExitCode, 0);
  EXPECT_EQ(Admin({"repair", File}, "").Out, "no damaged records\n");
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Sec.1")));
}

// The backup is written as Sec.0.partial and renamed to Sec.0 once complete and synced: a repair
// killed while copying leaves no Sec.0 that is not whole, and check reports what it left.
TEST(SaveReliability, ARepairKilledOrFailingWhileCopyingLeavesNoUnmarkedPartialBackup) {
  // Fault matches on this name hit only the backup being copied.
  const std::string Partial = "Sec.0.partial";
  const std::string EIO_ = std::to_string(EIO);
  // A kill leaves the partial backup behind; an errno failure does not.
  const struct {
    TFault Fault;
    bool LeavesPartial;
  } Cases[] = {
      {{"write", Partial, 1, "KILL"}, true},  {{"fsync", Partial, 1, "KILL"}, true},
      {{"rename", Partial, 1, "KILL"}, true}, {{"write", Partial, 1, EIO_}, false},
      {{"fsync", Partial, 1, EIO_}, false},   {{"rename", Partial, 1, EIO_}, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Fault.Call + " " + Case.Fault.Error);
    TTempDir Dir;
    const std::string File = Dir.File("Sec.Dat");
    ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
    auto Bytes = ReadBytes(File);
    AppendRecord(Bytes, UnterminatedRecord());
    WriteBytes(File, Bytes);

    const TRunResult Repair = AdminFailing(Case.Fault, {"repair", File});
    // Every case fails the repair.
    EXPECT_NE(Repair.ExitCode, 0);
    // The data file and the absence of Sec.0 hold for kills and errors alike.
    EXPECT_EQ(ReadBytes(File), Bytes);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("Sec.0")));
    EXPECT_EQ(std::filesystem::exists(Dir.File(Partial)), Case.LeavesPartial);

    // check exits 1 because of the damaged record, and names the partial backup only if one is
    // there.
    const TRunResult Check = Admin({"check", File});
    EXPECT_EQ(Check.ExitCode, 1);
    EXPECT_EQ(Check.Out.find("partial repair backup " + Dir.File(Partial)) != std::string::npos,
              Case.LeavesPartial)
        << Check.Out;

    // The next repair replaces what the killed one left and finishes.
    const TRunResult Again = Admin({"repair", File});
    EXPECT_EQ(Again.ExitCode, 0) << Again.Err;
    EXPECT_EQ(ReadBytes(Dir.File("Sec.0")), Bytes);
    // Dir.File("") is the directory itself; after the second repair only the backup and the data
    // file remain.
    EXPECT_EQ(DirectoryEntries(Dir.File("")), (std::vector<std::string>{"Sec.0", "Sec.Dat"}));
    EXPECT_EQ(Admin({"check", File}).ExitCode, 0);
  }
}

TEST(SaveReliability, CheckReportsAPartialBackupOfAnyNumberAndNothingElseBesideTheFile) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  // Only Sec.1.partial qualifies: Sec.0 is a finished backup, Other.0.partial belongs to another
  // base name and Sec.x.partial has no number.
  for (const char *Name : {"Sec.0", "Sec.1.partial", "Other.0.partial", "Sec.x.partial"}) {
    WriteBytes(Dir.File(Name), {1, 2, 3});
  }
  const TRunResult Check = Admin({"check", File});
  EXPECT_EQ(Check.ExitCode, 1);
  EXPECT_EQ(Check.Out, "partial repair backup " + Dir.File("Sec.1.partial") +
                           ": a repair was cut short while copying; remove it\n");
}

// The backup name is taken from the file's own name, so the dot in app.d must not shape it.
TEST(SaveReliability, TheRepairBackupLiesBesideTheFileWhenItsDirectoryNameHoldsADot) {
  TTempDir Dir;
  std::filesystem::create_directory(Dir.File("app.d"));
  const std::string File = Dir.File("app.d/Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}, "").ExitCode, 0);
  auto Bytes = ReadBytes(File);
  AppendRecord(Bytes, UnterminatedRecord());
  WriteBytes(File, Bytes);

  const TRunResult Repair = Admin({"repair", File}, "");
  EXPECT_EQ(Repair.ExitCode, 0) << Repair.Err;
  const std::string Backup = Dir.File("app.d/Sec.0");
  EXPECT_NE(Repair.Out.find("the file as it was is in " + Backup), std::string::npos) << Repair.Out;
  ASSERT_TRUE(std::filesystem::exists(Backup));
  EXPECT_EQ(ReadBytes(Backup), Bytes);
}

TEST(SaveReliability, CheckReportsACutShortLastRecordAndWhatIsNoRegularFile) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}, "").ExitCode, 0);
  const auto Sound = ReadBytes(File);
  // The number of the next record: for instance four whole records make the appended piece record
  // 5.
  const std::size_t Next = Sound.size() / RecordFormat::RecordSize + 1;
  auto Bytes = Sound;
  // 100 bytes of a record that would be 514 long.
  Bytes.resize(Bytes.size() + 100, 'x');
  WriteBytes(File, Bytes);
  const TRunResult Cut = Admin({"check", File}, "");
  EXPECT_EQ(Cut.ExitCode, 1);
  EXPECT_EQ(Cut.Out, "record " + std::to_string(Next) + ": cut short: 100 of 514 bytes\n");
  // The error output warns that the next save drops the cut-short record.
  EXPECT_EQ(Cut.Err, "quorsec-admin: " + File +
                         ": the last record is cut short, and the next save drops it\n");

  Bytes = Sound;
  AppendRecord(Bytes, UnterminatedRecord());
  // A whole damaged record followed by a 7-byte piece; both are listed and counted on their own.
  Bytes.resize(Bytes.size() + 7, 'y');
  WriteBytes(File, Bytes);
  const TRunResult Both = Admin({"check", File}, "");
  EXPECT_EQ(Both.ExitCode, 1);
  EXPECT_EQ(Both.Out, "record " + std::to_string(Next) + ": [Main] " + std::string(508, 'K') +
                          ": its text is not terminated inside the record\nrecord " +
                          std::to_string(Next + 1) + ": cut short: 7 of 514 bytes\n");
  EXPECT_NE(Both.Err.find("1 damaged record; repair drops them; the last record is cut short"),
            std::string::npos)
      << Both.Err;
  // check leaves the file as it found it.
  EXPECT_EQ(ReadBytes(File), Bytes);

  // Zeros are what a crashed file system leaves, not what a wrong key reads.
  const std::vector<std::uint8_t> Zeros(3 * RecordFormat::RecordSize, 0);
  WriteBytes(File, Zeros);
  const TRunResult Zeroed = Admin({"check", File}, "");
  EXPECT_EQ(Zeroed.ExitCode, 1);
  EXPECT_NE(Zeroed.Err.find("nothing but zero bytes"), std::string::npos) << Zeroed.Err;
  EXPECT_EQ(ReadBytes(File), Zeros);

  const std::string Fifo = Dir.File("fifo");
  // A FIFO must be refused as no data file, with exit code 3.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0666), 0);
  const TRunResult Special = Admin({"check", Fifo}, "");
  EXPECT_EQ(Special.ExitCode, 3);
  EXPECT_EQ(Special.Err,
            "quorsec-admin: cannot open " + Fifo + ": it is a FIFO, not a data file\n");
}

// The peak resident memory, in KiB, of quorsec-admin run on Arguments, its output discarded.
long PeakMemoryOf(const std::vector<std::string> &Arguments) {
  // execv takes non-const strings; the strings of Arguments live until the exec.
  std::vector<char *> Argv = {const_cast<char *>(QUORSEC_ADMIN)};
  for (const std::string &Argument : Arguments)
    Argv.push_back(const_cast<char *>(Argument.c_str()));
  Argv.push_back(nullptr);
  // Under AddressSanitizer, freed memory is held back for a while; that is not the tool's.
  const char *Sanitizer = std::getenv("ASAN_OPTIONS");
  // Any settings already given are kept, with the quarantine limit added after them.
  const std::string Options =
      (Sanitizer != nullptr ? std::string(Sanitizer) + ":" : "") + "quarantine_size_mb=1";
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::setenv("ASAN_OPTIONS", Options.c_str(), 1);
    // Standard output and error go to /dev/null; 127 is the exit status if the exec itself fails.
    const int Null = ::open("/dev/null", O_WRONLY);
    ::dup2(Null, 1);
    ::dup2(Null, 2);
    ::execv(QUORSEC_ADMIN, Argv.data());
    ::_exit(127);
  }
  int Status = 0;
  struct rusage Usage {};
  ::wait4(Child, &Status, 0, &Usage);
  return Usage.ru_maxrss;
}

TEST(SaveReliability, CheckReadsAJunkFileRecordByRecordInLittleMemory) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}, "").ExitCode, 0);
  // 128 MiB of noise behind a sound beginning, so that check lists every record as damaged.
  {
    // 128 chunks of 1 MiB from a fixed-seed xorshift generator, so every run appends the same
    // noise.
    std::ofstream Out(File, std::ios::binary | std::ios::app);
    std::vector<char> Noise(1 << 20);
    std::uint64_t State = 88172645463325252ULL;
    for (int Chunk = 0; Chunk < 128; ++Chunk) {
      for (char &Byte : Noise) {
        State ^= State << 13, State ^= State >> 7, State ^= State << 17;
        Byte = static_cast<char>(State);
      }
      Out.write(Noise.data(), static_cast<std::streamsize>(Noise.size()));
    }
  }
  const long Peak = PeakMemoryOf({"check", File});
  // Under 64 MiB for a 128 MiB file: the file cannot have been held in memory whole.
  EXPECT_LT(Peak, 64 * 1024) << "KiB for a file of 128 MiB";
}

TEST(SaveReliability, AnAnswerThatCannotBeWrittenIsAnError) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  // The shell runs the tool with its standard output on /dev/full, where every write fails; $0 is
  // the tool and $@ its arguments.
  const TRunResult Result = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/full",
                                                   QUORSEC_ADMIN, "users", File, "--key", Key});
  // The failed write must make the tool fail, not exit 0 silently.
  EXPECT_EQ(Result.ExitCode, 3);
  EXPECT_NE(Result.Err.find("cannot write standard output"), std::string::npos) << Result.Err;
}

// alice, in group Staff, granted print directly and through Staff, with every count of the file
// claiming 2^31 - 1 items.
std::string FileWithHugeCounts(const TTempDir &Dir) {
  const std::string File = Dir.File("Sec.Dat");
  // The file is built through the tool, one command at a time.
  for (const std::vector<std::string> &Command :
       std::vector<std::vector<std::string>>{{"add-user", File, "alice", "--password", "a"},
                                             {"add-group", File, "Staff"},
                                             {"add-action", File, "print"},
                                             {"join", File, "alice", "Staff"},
                                             {"grant", File, "alice", "print"},
                                             {"allow", File, "Staff", "print"}}) {
    EXPECT_EQ(Admin(Command).ExitCode, 0) << Command.front();
  }
  // Six count keys are then raised in process to 2147483647, the largest 32-bit signed value.
  TEIniFile Store(File, Key);
  for (const auto &[Section, CountKey] :
       std::vector<std::pair<std::string, std::string>>{{"Main", "Users"},
                                                        {"Main", "Groups"},
                                                        {"Main", "Actions"},
                                                        {"User_alice", "Actions"},
                                                        {"User_alice", "Groups"},
                                                        {"Group_Staff", "Actions"}}) {
    Store.WriteString(Section, CountKey, "2147483647");
  }
  Store.Release();
  return File;
}

// Each case gets a fresh huge-count file; only delete-user empties the users list, the rest leave
// alice.
TEST(SaveReliability, HugeListCountsAreAnsweredFromTheEntriesPresent) {
  const std::string Huge = "count 2147483647, 1 item present\n";
  struct {
    std::vector<std::string> Command;  // FILE goes after the command's name
    int ExitCode;
    std::string Out;
    std::string Users;  // users afterwards
  } Cases[] = {
      {{"users"}, 0, "alice\n", "alice\n"},
      {{"groups"}, 0, "Staff\n", "alice\n"},
      {{"actions"}, 0, "print\n", "alice\n"},
      {{"test-access", "alice", "print"}, 0, "yes\n", "alice\n"},
      {{"test-access", "alice", "scan"}, 1, "no\n", "alice\n"},
      {{"revoke", "alice", "print"}, 0, "", "alice\n"},
      {{"leave", "alice", "Staff"}, 0, "", "alice\n"},
      {{"disallow", "Staff", "print"}, 0, "", "alice\n"},
      {{"delete-user", "alice"}, 0, "", ""},
      {{"delete-group", "Staff"}, 1, "", "alice\n"},
      {{"delete-action", "print"}, 0, "", "alice\n"},
      {{"add-user", "bob", "--password", "b"}, 1, "", "alice\n"},
      {{"check"},
       1,
       "list [Main] Users: " + Huge + "list [Main] Groups: " + Huge +
           "list [User_alice] Groups: " + Huge + "list [Main] Actions: " + Huge +
           "list [User_alice] Actions: " + Huge + "list [Group_Staff] Actions: " + Huge,
       "alice\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Command.front());
    TTempDir Dir;
    const std::string File = FileWithHugeCounts(Dir);
    std::vector<std::string> Command = Case.Command;
    // The file goes right after the command's name.
    Command.insert(Command.begin() + 1, File);
    const TRunResult Result = Admin(Command);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Result.Err;
    EXPECT_EQ(Result.Out, Case.Out);
    EXPECT_EQ(Admin({"users", File}).Out, Case.Users);
  }
}

TEST(SaveReliability, RepairLowersHugeCountsToTheItemsPresent) {
  TTempDir Dir;
  const std::string File = FileWithHugeCounts(Dir);
  // Repair lowers all six counts, and the backup keeps the file as it was.
  const TRunResult Repair = Admin({"repair", File});
  EXPECT_EQ(Repair.ExitCode, 0) << Repair.Err;
  EXPECT_NE(
      Repair.Out.find("closed 6 lists with gaps; the file as it was is in " + Dir.File("Sec.0")),
      std::string::npos)
      << Repair.Out;
  const TRunResult Check = Admin({"check", File});
  EXPECT_EQ(Check.ExitCode, 0) << Check.Out << Check.Err;
  TEIniFile Store(File, Key);
  for (const auto &[Section, CountKey] : std::vector<std::pair<std::string, std::string>>{
           {"Main", "Users"}, {"User_alice", "Groups"}, {"Group_Staff", "Actions"}}) {
    // Three of the six counts, each now 1, the single item present.
    EXPECT_EQ(Store.ReadString(Section, CountKey, ""), "1") << Section << " " << CountKey;
  }
  Store.Release();
  // With true counts the file takes a new user, listed after alice.
  EXPECT_EQ(Admin({"add-user", File, "bob", "--password", "b"}).ExitCode, 0);
  EXPECT_EQ(Admin({"users", File}).Out, "alice\nbob\n");
}

}  // namespace
