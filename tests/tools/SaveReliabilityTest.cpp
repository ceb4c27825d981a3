// quorsec-admin's saves under failure: injected errors and kills at each step of a save, two
// writers at once, a wrong file key, damaged records, an output nobody can read.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "EIniFile/TEIniFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

const std::string Key = "k3y";

TRunResult Admin(const std::vector<std::string> &Arguments, const std::string &FileKey = Key) {
  std::vector<std::string> Full = Arguments;
  Full.insert(Full.end(), {"--key", FileKey});
  return RunProgram(QUORSEC_ADMIN, Full);
}

struct TFault {
  std::string Call;
  std::string Match;  // a part of the path the call works on
  int Nth;
  std::string Error;  // errno as a number, or KILL
};

// quorsec-admin with one system call failing, through the preloaded shim.
TRunResult AdminFailing(const TFault &Fault, const std::vector<std::string> &Arguments) {
  std::vector<std::string> Full = {
      std::string("LD_PRELOAD=") + QUORSEC_FAULT_SHIM,
      // The sanitizer runtime asks to be loaded first; the shim only wraps system calls.
      "ASAN_OPTIONS=verify_asan_link_order=0", "QUORSEC_FAULT_CALL=" + Fault.Call,
      "QUORSEC_FAULT_MATCH=" + Fault.Match, "QUORSEC_FAULT_NTH=" + std::to_string(Fault.Nth),
      "QUORSEC_FAULT_ERRNO=" + Fault.Error, QUORSEC_ADMIN};
  Full.insert(Full.end(), Arguments.begin(), Arguments.end());
  Full.insert(Full.end(), {"--key", Key});
  return RunProgram("/usr/bin/env", Full);
}

TStrings Users(const std::string &File) {
  TEIniFile Store(File, Key);
  return ReadList(Store, Schema::MainSection, Lists::Users);
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path &Directory) {
  std::vector<std::string> Names;
  for (const auto &Entry : std::filesystem::directory_iterator(Directory)) {
    Names.push_back(Entry.path().filename().string());
  }
  std::sort(Names.begin(), Names.end());
  return Names;
}

const std::string Saving = ".saving-";

TEST(SaveReliability, AnErrorAtEachStepOfASaveLeavesTheOldFileWholeAndNoTemporaryFile) {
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
    ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
    const auto Before = ReadBytes(File);

    const TRunResult Result = AdminFailing(Fault, {"add-user", File, "bob", "--password", "b"});
    EXPECT_EQ(Result.ExitCode, 3) << Result.Err;
    EXPECT_NE(Result.Err.find(std::strerror(std::stoi(Fault.Error))), std::string::npos)
        << Result.Err;
    EXPECT_EQ(ReadBytes(File), Before);
    EXPECT_EQ(DirectoryEntries(Dir.Path()), (std::vector<std::string>{"Sec.Dat"}));
  }
}

TEST(SaveReliability, AFailedDirectorySyncIsReported) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  // The first fsync under the directory is the temporary file's, the second the directory's.
  const TFault Fault{"fsync", Dir.Path().string(), 2, std::to_string(EIO)};
  const TRunResult Result = AdminFailing(Fault, {"add-user", File, "bob", "--password", "b"});
  EXPECT_EQ(Result.ExitCode, 3);
  EXPECT_NE(Result.Err.find("cannot sync"), std::string::npos) << Result.Err;
  EXPECT_EQ(Users(File), (TStrings{"alice", "bob"}));  // replaced, but maybe not durably
}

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
    const std::string Directory = Scratch.File("kill-" + Step.Call + std::to_string(Step.Nth));
    std::filesystem::create_directory(Directory);
    const std::string File = Directory + "/Sec.Dat";
    ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
    ::chmod(File.c_str(), 0600);

    EXPECT_EQ(AdminFailing(Step, {"add-user", File, "bob", "--password", "b"}).ExitCode, -1);
    const TStrings After = Users(File);
    EXPECT_TRUE(After == (TStrings{"alice"}) || After == (TStrings{"alice", "bob"}));
    for (const std::string &Name : DirectoryEntries(Directory)) {
      if (Name == "Sec.Dat") continue;
      struct stat Info {};
      ::stat((Directory + "/" + Name).c_str(), &Info);
      EXPECT_EQ(Info.st_mode & 0077, 0u) << Name << " is readable by others";
    }

    ASSERT_EQ(Admin({"add-user", File, "carol", "--password", "c"}).ExitCode, 0);
    EXPECT_EQ(DirectoryEntries(Directory), (std::vector<std::string>{"Sec.Dat"}));
    EXPECT_EQ(Users(File).back(), "carol");
  }
}

TEST(SaveReliability, TwoWritersAtOnceKeepEveryAddition) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"seed", File}).ExitCode, 0);
  constexpr int PerWriter = 100;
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
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "failed additions";
  }
  const TStrings All = Users(File);
  EXPECT_EQ(All.size(), 1u + 2 * PerWriter);
  EXPECT_EQ(std::set<std::string>(All.begin(), All.end()).size(), All.size());
}

TEST(SaveReliability, AWrongKeyIsRefusedByEveryCommandAndTheFileStaysByteIdentical) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a", "--admin"}).ExitCode, 0);
  ASSERT_EQ(Admin({"add-action", File, "print"}).ExitCode, 0);
  const auto Before = ReadBytes(File);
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
    EXPECT_EQ(ReadBytes(File), Before);
  }

  // A damaged record that happens to read as section "Main" under the wrong key proves nothing:
  // repair would otherwise drop the garbage as damage and save it under that key.
  auto Mixed = Before;
  AppendRecord(Mixed, UnterminatedRecord());
  WriteBytes(File, Mixed);
  for (const char *Command : {"repair", "check"}) {
    SCOPED_TRACE(Command);
    const TRunResult Result = Admin({Command, File}, "");
    EXPECT_EQ(Result.ExitCode, 3);
    EXPECT_NE(Result.Err.find("wrong --key?"), std::string::npos) << Result.Err;
    EXPECT_EQ(ReadBytes(File), Mixed);
  }
}

TEST(SaveReliability, ADamagedRecordIsReportedCheckedAndRepairedWithABackup) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}, "").ExitCode, 0);
  auto Bytes = ReadBytes(File);
  AppendRecord(Bytes, UnterminatedRecord());  // record 5
  WriteBytes(File, Bytes);

  const TRunResult Save = Admin({"add-user", File, "bob", "--password", "b"}, "");
  EXPECT_EQ(Save.ExitCode, 3);
  EXPECT_NE(Save.Err.find(File), std::string::npos) << Save.Err;
  EXPECT_NE(Save.Err.find("record 5 is damaged"), std::string::npos) << Save.Err;
  EXPECT_EQ(ReadBytes(File), Bytes);

  const TRunResult Check = Admin({"check", File}, "");
  EXPECT_EQ(Check.ExitCode, 1);
  EXPECT_EQ(Check.Out, "record 5: [Main] " + std::string(508, 'K') +
                           ": its text is not terminated inside the record\n");
  EXPECT_NE(Check.Err.find("1 damaged record"), std::string::npos) << Check.Err;

  const TRunResult Repair = Admin({"repair", File}, "");
  EXPECT_EQ(Repair.ExitCode, 0) << Repair.Err;
  const std::string Backup = Dir.File("Sec.0");
  EXPECT_NE(Repair.Out.find("dropped 1 damaged record; the file as it was is in " + Backup),
            std::string::npos)
      << Repair.Out;
  EXPECT_EQ(ReadBytes(Backup), Bytes);

  EXPECT_EQ(Admin({"check", File}, "").ExitCode, 0);
  EXPECT_EQ(Admin({"add-user", File, "bob", "--password", "b"}, "").ExitCode, 0);
  EXPECT_EQ(Admin({"repair", File}, "").Out, "no damaged records\n");
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Sec.1")));
}

// The backup is written as Sec.0.partial and renamed to Sec.0 once complete and synced: a repair
// killed while copying leaves no Sec.0 that is not whole, and check reports what it left.
TEST(SaveReliability, ARepairKilledOrFailingWhileCopyingLeavesNoUnmarkedPartialBackup) {
  const std::string Partial = "Sec.0.partial";
  const std::string EIO_ = std::to_string(EIO);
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
    EXPECT_NE(Repair.ExitCode, 0);
    EXPECT_EQ(ReadBytes(File), Bytes);
    EXPECT_FALSE(std::filesystem::exists(Dir.File("Sec.0")));
    EXPECT_EQ(std::filesystem::exists(Dir.File(Partial)), Case.LeavesPartial);

    const TRunResult Check = Admin({"check", File});
    EXPECT_EQ(Check.ExitCode, 1);
    EXPECT_EQ(Check.Out.find("partial repair backup " + Dir.File(Partial)) != std::string::npos,
              Case.LeavesPartial)
        << Check.Out;

    // The next repair replaces what the killed one left and finishes.
    const TRunResult Again = Admin({"repair", File});
    EXPECT_EQ(Again.ExitCode, 0) << Again.Err;
    EXPECT_EQ(ReadBytes(Dir.File("Sec.0")), Bytes);
    EXPECT_EQ(DirectoryEntries(Dir.File("")), (std::vector<std::string>{"Sec.0", "Sec.Dat"}));
    EXPECT_EQ(Admin({"check", File}).ExitCode, 0);
  }
}

TEST(SaveReliability, CheckReportsAPartialBackupOfAnyNumberAndNothingElseBesideTheFile) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  for (const char *Name : {"Sec.0", "Sec.1.partial", "Other.0.partial", "Sec.x.partial"}) {
    WriteBytes(Dir.File(Name), {1, 2, 3});
  }
  const TRunResult Check = Admin({"check", File});
  EXPECT_EQ(Check.ExitCode, 1);
  EXPECT_EQ(Check.Out, "partial repair backup " + Dir.File("Sec.1.partial") +
                           ": a repair was cut short while copying; remove it\n");
}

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

TEST(SaveReliability, AnAnswerThatCannotBeWrittenIsAnError) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"add-user", File, "alice", "--password", "a"}).ExitCode, 0);
  const TRunResult Result = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$@\" >/dev/full",
                                                   QUORSEC_ADMIN, "users", File, "--key", Key});
  EXPECT_EQ(Result.ExitCode, 3);
  EXPECT_NE(Result.Err.find("cannot write standard output"), std::string::npos) << Result.Err;
}

// alice, in group Staff, granted print directly and through Staff, with every count of the file
// claiming 2^31 - 1 items.
std::string FileWithHugeCounts(const TTempDir &Dir) {
  const std::string File = Dir.File("Sec.Dat");
  for (const std::vector<std::string> &Command :
       std::vector<std::vector<std::string>>{{"add-user", File, "alice", "--password", "a"},
                                             {"add-group", File, "Staff"},
                                             {"add-action", File, "print"},
                                             {"join", File, "alice", "Staff"},
                                             {"grant", File, "alice", "print"},
                                             {"allow", File, "Staff", "print"}}) {
    EXPECT_EQ(Admin(Command).ExitCode, 0) << Command.front();
  }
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
    EXPECT_EQ(Store.ReadString(Section, CountKey, ""), "1") << Section << " " << CountKey;
  }
  Store.Release();
  EXPECT_EQ(Admin({"add-user", File, "bob", "--password", "b"}).ExitCode, 0);
  EXPECT_EQ(Admin({"users", File}).Out, "alice\nbob\n");
}

}  // namespace
