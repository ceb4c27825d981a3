// quorsec-admin's schema commands, run as an administrator would run them, with the file read
// back through the library.

#include <gtest/gtest.h>

#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "platform/runtime/DateTime.h"
#include "schema/LostUserList.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Every Admin call passes this key with --key, and the tests open the file through TEIniFile with
// it as well, so both sides read the same data.
const std::string Key = "k3y";

// Runs Command FILE Operands... under the test key.
TRunResult Admin(const std::string &File, std::vector<std::string> Arguments,
                 const std::string &Input = "") {
  // The file path goes right after the command, so grant alice print becomes grant FILE alice
  // print --key k3y.
  Arguments.insert(Arguments.begin() + 1, File);
  Arguments.insert(Arguments.end(), {"--key", Key});
  return RunProgram(QUORSEC_ADMIN, Arguments, Input);
}

TStrings MasterList(const TEIniFile &Store, const TListKind &Kind) {
  return ReadList(Store, Schema::MainSection, Kind);
}

// The steps run in order on one file, and each depends on what the earlier ones left: the first
// add-user creates the file, and later refusals are checked against the state built so far.
TEST(AdminCommands, ProvisionGrantQueryAndDeleteRefusingWithoutWriting) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  // At 201 bytes, user, password and action names are all refused, as the expected messages show.
  const std::string Long(201, 'x');
  // Exit code 0 is success, 1 a refusal on the file's contents and 2 a malformed command line, as
  // the rows expect; Writes tells whether the file's bytes must change.
  struct {
    std::vector<std::string> Arguments;  // the command, then the operands after FILE
    std::string Input;
    int ExitCode;
    std::string Out;
    std::string ErrMentions;  // with exit code 0, standard error must be empty
    bool Writes;
  } Steps[] = {
      {{"add-user", "alice", "--password", "pw"}, "", 0, "", "", true},
      {{"add-user", "bob", "--admin"}, "s3cret\r\nignored\n", 0, "", "", true},
      {{"add-user", "carol"}, "", 0, "", "", true},
      {{"add-user", "alice", "--password", "x"}, "", 1, "", "user alice exists already", false},
      {{"add-user", "", "--password", "x"}, "", 1, "", "cannot be empty", false},
      {{"add-user", Long, "--password", "x"}, "", 1, "", "user name is 201 bytes long", false},
      {{"add-user", "dave", "--password", Long}, "", 1, "", "password is 201 bytes long", false},
      {{"add-user", "dave"}, std::string("a\0b\n", 4), 1, "", "zero byte", false},
      {{"add-group", "staff"}, "", 0, "", "", true},
      {{"add-group", "staff"}, "", 1, "", "group staff exists already", false},
      {{"add-action", "print"}, "", 0, "", "", true},
      {{"add-action", "scan"}, "", 0, "", "", true},
      {{"add-action", "print"}, "", 1, "", "action print exists already", false},
      {{"users"}, "", 0, "alice\nbob\ncarol\n", "", false},
      {{"groups"}, "", 0, "staff\n", "", false},
      {{"actions"}, "", 0, "print\nscan\n", "", false},

      {{"grant", "alice", "print"}, "", 0, "", "", true},
      {{"grant", "alice", "print"},
       "",
       1,
       "",
       "action print is already listed for user alice",
       false},
      {{"grant", "alice", "fly"}, "", 1, "", "no action fly", false},
      {{"grant", "zed", "print"}, "", 1, "", "no user zed", false},
      {{"grant", "alice", Long}, "", 1, "", "action name is 201 bytes long", false},
      {{"join", "bob", "staff"}, "", 0, "", "", true},
      {{"join", "bob", "chess"}, "", 1, "", "no group chess", false},
      {{"allow", "staff", "scan"}, "", 0, "", "", true},
      {{"allow", "chess", "scan"}, "", 1, "", "no group chess", false},
      {{"test-access", "alice", "print"}, "", 0, "yes\n", "", false},
      {{"test-access", "alice", "scan"}, "", 1, "no\n", "alice", false},
      {{"test-access", "bob", "scan"}, "", 0, "yes\n", "", false},  // through group staff
      {{"test-access", "bob", "print"}, "", 1, "no\n", "bob", false},

      {{"delete-group", "staff"}, "", 1, "", "user bob", false},
      {{"disallow", "staff", "scan"}, "", 0, "", "", true},
      {{"disallow", "staff", "scan"},
       "",
       1,
       "",
       "action scan is not listed for group staff",
       false},
      {{"leave", "bob", "staff"}, "", 0, "", "", true},
      {{"leave", "bob", "staff"}, "", 1, "", "group staff is not listed for user bob", false},
      {{"test-access", "bob", "scan"}, "", 1, "no\n", "bob", false},
      {{"revoke", "alice", "print"}, "", 0, "", "", true},
      {{"revoke", "alice", "print"}, "", 1, "", "action print is not listed for user alice", false},
      {{"delete-group", "staff"}, "", 0, "", "", true},
      {{"delete-group", "staff"}, "", 1, "", "no group staff", false},
      {{"disallow", "staff", "scan"}, "", 1, "", "no group staff", false},
      {{"leave", "bob", "staff"}, "", 1, "", "group staff is not listed for user bob", false},
      {{"passwd", "alice", "--password", "new"}, "", 0, "", "", true},
      {{"passwd", "zed", "--password", "x"}, "", 1, "", "no user zed", false},
      {{"delete-user", "carol"}, "", 0, "", "", true},
      {{"delete-user", "carol"}, "", 1, "", "no user carol", false},
      {{"revoke", "carol", "print"}, "", 1, "", "no user carol", false},
      {{"delete-action", "scan"}, "", 0, "", "", true},
      {{"delete-action", "scan"}, "", 1, "", "no action scan", false},
      {{"seed"}, "", 1, "", "user list already", false},

      {{"add-group", "x", "--admin"}, "", 2, "", "add-group takes no --admin", false},
      {{"grant", "alice", "print", "--password", "p"},
       "",
       2,
       "",
       "grant takes no --password",
       false},
      {{"join", "bob"}, "", 2, "", "FILE USER GROUP", false},
  };
  for (const auto &Step : Steps) {
    // Only the first 20 bytes of the first operand go into the trace, so the 201-byte names keep
    // it readable.
    SCOPED_TRACE(Step.Arguments.front() + " " +
                 (Step.Arguments.size() > 1 ? Step.Arguments[1].substr(0, 20) : ""));
    // Before the first step the file does not exist yet, and this reads as an empty vector.
    const auto Before = ReadBytes(File);
    const TRunResult Result = Admin(File, Step.Arguments, Step.Input);
    EXPECT_EQ(Result.ExitCode, Step.ExitCode) << Result.Err;
    EXPECT_EQ(Result.Out, Step.Out);
    if (Step.ExitCode == 0) {
      EXPECT_EQ(Result.Err, "");
    } else {
      EXPECT_NE(Result.Err.find(Step.ErrMentions), std::string::npos) << Result.Err;
    }
    if (Step.ExitCode == 1) {
      // Every exit-1 refusal must name the data file in its message.
      EXPECT_NE(Result.Err.find(File), std::string::npos) << Result.Err;
    }
    // A refused or read-only step must leave the bytes exactly as they were, not merely the same
    // entries.
    if (Step.Writes) {
      EXPECT_NE(ReadBytes(File), Before);
    } else {
      EXPECT_EQ(ReadBytes(File), Before);
    }
  }

  // After all steps carol, staff and scan are deleted, so only alice, bob and print remain, and no
  // user keeps a grant or membership.
  TEIniFile Store(File, Key);
  EXPECT_EQ(MasterList(Store, Lists::Users), (TStrings{"alice", "bob"}));
  EXPECT_EQ(MasterList(Store, Lists::Groups), TStrings{});
  EXPECT_EQ(MasterList(Store, Lists::Actions), TStrings{"print"});
  EXPECT_EQ(Store.ReadString("User_alice", "Password", ""), "new");
  // alice was added without --admin and bob with it, which shows as the two different DefUser
  // markers.
  EXPECT_EQ(Store.ReadString("User_alice", "DefUser", ""), "ThisIsATest");
  // bob was added without --password, so his password came from the first line of standard input
  // with its \r\n stripped and the second line ignored.
  EXPECT_EQ(Store.ReadString("User_bob", "Password", ""), "s3cret");
  EXPECT_EQ(Store.ReadString("User_bob", "DefUser", ""), "MayManage");
  EXPECT_EQ(ReadList(Store, "User_alice", Lists::Actions), TStrings{});
  EXPECT_EQ(ReadList(Store, "User_bob", Lists::Groups), TStrings{});
  EXPECT_FALSE(Store.SectionExists("User_carol"));
  EXPECT_FALSE(Store.SectionExists("Group_staff"));
  Store.Release();
}

// The file is written directly so that names appear twice in the lists, which the tool's own add
// commands refuse to produce.
TEST(AdminCommands, DeletingANameListedTwiceRemovesEveryCopy) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  {
    TEIniFile Store(File, Key);
    AppendToList(Store, Schema::MainSection, Lists::Users, {"anna", "bob", "anna"});
    AppendToList(Store, Schema::MainSection, Lists::Groups, {"staff", "staff", "chess"});
    Store.WriteString("User_anna", "Password", "pw");
    AppendToList(Store, "Group_staff", Lists::Actions, {"print"});
    Store.Release();
  }
  struct {
    const char *Command;
    std::string Name;
    const TListKind &Kind;
    TStrings Left;
    const char *GoneSection;
  } Cases[] = {
      {"delete-user", "anna", Lists::Users, {"bob"}, "User_anna"},
      {"delete-group", "staff", Lists::Groups, {"chess"}, "Group_staff"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Command);
    const TRunResult Result = Admin(File, {Case.Command, Case.Name});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;

    TEIniFile Store(File, Key);
    EXPECT_EQ(MasterList(Store, Case.Kind), Case.Left);
    EXPECT_FALSE(MasterListContains(Store, Case.Kind, Case.Name));
    // With one name left the list holds a single item, so the key of a second numbered item must
    // be gone rather than keep the deleted name.
    EXPECT_EQ(Store.ReadString(Schema::MainSection, ItemKey(Case.Kind, 2), "none"), "none");
    EXPECT_FALSE(Store.SectionExists(Case.GoneSection));
    Store.Release();
    EXPECT_EQ(Admin(File, {Case.Command, Case.Name}).ExitCode, 1);  // no copy left to delete
  }
}

TEST(AdminCommands, LogonCountsAccessesAndRefusesWithTheDialogTexts) {
  TTempDir Dir;
  const std::string Empty = Dir.File("Empty.Dat");
  const std::string File = Dir.File("Sec.Dat");
  WriteBytes(Empty, {});
  // seed creates the file with the user Manager, on whom the logons below run.
  ASSERT_EQ(Admin(File, {"seed"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"add-user", "ghost", "--password", "x"}).ExitCode, 0);
  {
    // Listed, but its section lost the password: the file is damaged.
    TEIniFile Store(File, Key);
    // DeleteItem takes the key first, then the section.
    Store.DeleteItem(Schema::PasswordKey, Schema::UserSection("ghost"));
    Store.Release();
  }

  const TRunResult First = Admin(File, {"logon", "Manager"}, "\n");  // the seeded empty password
  ASSERT_EQ(First.ExitCode, 0) << First.Err;
  // The first logon reports an access count of 1 followed by a time.
  EXPECT_EQ(First.Out.substr(0, 5), "ok 1 ");
  const std::string FirstTime = TEIniFile(File, Key).ReadString("User_Manager", "LastAccess", "");
  EXPECT_NO_THROW(StrToDateTime(FirstTime));

  const TRunResult Second = Admin(File, {"logon", "Manager", "--password", ""});
  EXPECT_EQ(Second.ExitCode, 0) << Second.Err;
  // The second logon prints count 2 with the time stored by the first, so the output shows the
  // previous access, not the current one.
  EXPECT_EQ(Second.Out, "ok 2 " + FirstTime + "\n");
  EXPECT_EQ(TEIniFile(File, Key).ReadInteger("User_Manager", "AccessCount", 0), 2);

  // Each refusal must exit 1 with exactly the reason text after the program and file names, print
  // nothing on standard output and leave the file untouched, so a refused logon records nothing.
  struct {
    const std::string &File;
    std::vector<std::string> Arguments;
    std::string Input;
    std::string Reason;
  } Refusals[] = {
      {Empty, {"logon", "Manager", "--password", ""}, "", "No Users Defined."},
      {File, {"logon", "Nobody", "--password", ""}, "", "User Not Found."},
      {File, {"logon", "ghost", "--password", "x"}, "", "Bad Data File."},
      {File, {"logon", "Manager", "--password", "wrong"}, "", "Password Incorrect"},
      {File, {"logon", "Manager"}, "wrong\n", "Password Incorrect"},
      {File, {"logon", "Manager"}, " \r\n", "Password Incorrect"},  // only the line end goes
  };
  for (const auto &Refusal : Refusals) {
    SCOPED_TRACE(Refusal.Reason + " " + Refusal.Arguments[1]);
    const auto Before = ReadBytes(Refusal.File);
    const TRunResult Result = Admin(Refusal.File, Refusal.Arguments, Refusal.Input);
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err, "quorsec-admin: " + Refusal.File + ": " + Refusal.Reason + "\n");
    EXPECT_EQ(ReadBytes(Refusal.File), Before);
  }
}

// The sections a stale dialog or an older version may have left under a deleted name: a user or
// group added again under it starts empty.
TEST(AdminCommands, AUserOrGroupAddedAgainStartsEmpty) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin(File, {"seed"}).ExitCode, 0);
  {
    TEIniFile Store(File, Key);
    // Leftovers that a new user or group must not inherit: an administrator marker and a group
    // membership for eve, and an action for Ops.
    Store.WriteString("User_eve", "DefUser", "MayManage");
    AppendToList(Store, "User_eve", Lists::Groups, {"Admins"});
    AppendToList(Store, "Group_Ops", Lists::Actions, {"Print"});
    Store.Release();
  }
  ASSERT_EQ(Admin(File, {"add-user", "eve", "--password", "e"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"add-group", "Ops"}).ExitCode, 0);
  TEIniFile Store(File, Key);
  TStrings Keys;
  Store.ReadSection("User_eve", Keys);
  // Only the two keys add-user writes remain, in that order, and DefUser holds the plain marker,
  // not the leftover MayManage.
  EXPECT_EQ(Keys, (TStrings{"Password", "DefUser"}));
  EXPECT_EQ(Store.ReadString("User_eve", "DefUser", ""), "ThisIsATest");
  // add-group leaves no Group_ section, so the leftover one must have been removed.
  EXPECT_FALSE(Store.SectionExists("Group_Ops"));
  Store.Release();
}

TEST(AdminCommands, ListsEscapeControlBytesAsDumpDoes) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  // A newline, an escape sequence and a backslash in one name, accepted by all three add commands.
  const std::string Sneaky = "eve\nroot\x1b[2J\\";
  for (const char *Command : {"add-group", "add-action"}) {
    ASSERT_EQ(Admin(File, {Command, Sneaky}).ExitCode, 0);
  }
  ASSERT_EQ(Admin(File, {"add-user", Sneaky, "--password", ""}).ExitCode, 0);
  // Control bytes and the backslash are shown as \xNN, while printable bytes such as [2J pass
  // through, so each name stays on one line.
  const std::string Shown = "eve\\x0aroot\\x1b[2J\\x5c\n";
  for (const char *Command : {"users", "groups", "actions"}) {
    SCOPED_TRACE(Command);
    const TRunResult Result = Admin(File, {Command});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_EQ(Result.Out, Shown);
  }
}

TEST(AdminCommands, ALogonNeverCreatesAMissingFile) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  const TRunResult Result = Admin(File, {"logon", "Manager", "--password", ""});
  // A missing file exits 3, set apart from the refusals that exit 1.
  EXPECT_EQ(Result.ExitCode, 3);
  EXPECT_NE(Result.Err.find("no such data file"), std::string::npos) << Result.Err;
  EXPECT_FALSE(std::filesystem::exists(File));
}

// A file torn by a crash in an older version's in-place save: user sections, no user list.
TEST(AdminCommands, AFileWhoseUserListIsLostIsNotSeededIsReportedAndIsRepaired) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin(File, {"add-user", "boss", "--admin", "--password", "b"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"add-user", "anna", "--password", "a"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"add-group", "staff"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"join", "anna", "staff"}).ExitCode, 0);
  {
    TEIniFile Store(File, Key);
    // Removing these three keys from Main drops the user list while the user sections stay.
    for (const char *Ident : {"Users", "User1", "User2"}) Store.DeleteItem(Ident, "Main");
    Store.Release();
  }
  // Torn is the damaged image that every refusal below must leave as it is and that repair must
  // back up.
  const auto Torn = ReadBytes(File);

  // seed and logon both refuse, even for the Manager name, rather than treat the file as having no
  // users.
  struct {
    std::vector<std::string> Arguments;
    std::string Mentions;
  } Refusals[] = {
      {{"seed"}, "no user list"},
      {{"logon", "Manager", "--password", ""}, "no user list"},
      {{"logon", "boss", "--password", "b"}, "no user list"},
      {{"check"}, "the file is damaged"},
  };
  for (const auto &Refusal : Refusals) {
    SCOPED_TRACE(Refusal.Arguments.front());
    const TRunResult Result = Admin(File, Refusal.Arguments);
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_NE(Result.Err.find(Refusal.Mentions), std::string::npos) << Result.Err;
    EXPECT_EQ(ReadBytes(File), Torn);
  }
  // check explains the damage on standard output with LostUserListReason, while still exiting 1 as
  // above.
  EXPECT_EQ(Admin(File, {"check"}).Out, "the file holds " + LostUserListReason + "\n");

  const TRunResult Repair = Admin(File, {"repair"});
  ASSERT_EQ(Repair.ExitCode, 0) << Repair.Err;
  EXPECT_NE(Repair.Out.find("listed 2 names found in the sections again"), std::string::npos)
      << Repair.Out;
  // repair keeps the torn file as Sec.0 next to the data file.
  EXPECT_EQ(ReadBytes(Dir.File("Sec.0")), Torn);
  // The users come back in the order boss, anna, and the group list, which was never removed, is
  // unchanged.
  EXPECT_EQ(Admin(File, {"users"}).Out, "boss\nanna\n");
  EXPECT_EQ(Admin(File, {"groups"}).Out, "staff\n");
  EXPECT_EQ(Admin(File, {"check"}).ExitCode, 0);
  EXPECT_EQ(Admin(File, {"logon", "boss", "--password", "b"}).ExitCode, 0);
  EXPECT_EQ(Admin(File, {"seed"}).ExitCode, 1);  // the file has users again
}

}  // namespace
