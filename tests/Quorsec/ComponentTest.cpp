/*
 * Tests the TQuorSecurity component: its defaults and designer-visible Qt properties, how the data
 * file path comes from DatFile and DataDirectory, and the logon, access-test, setup and
 * action-list operations against a real data file. Most fixture tests first call WriteSampleUsers,
 * then log on through LogonEx or the TfrmLogon dialog, then check return values, recorded
 * messages, emitted signals and the file's bytes. TMessageRecorder captures shown messages and
 * TModalScript runs a callback inside the next modal dialog. Tests that point the tool services at
 * an unreachable project restore the fixture's Project before ending.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <filesystem>
#include <functional>

#include "dialogs/Lgndlg/Lgndlg.h"
#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"
#include "schema/DataFileMessages.h"
#include "schema/LostUserList.h"
#include "schema/SecurityRules.h"
#include "tests/support/CountingSecurity.h"
#include "tests/support/DamagedRecords.h"
#include "tests/support/HeldStore.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"
#include "tests/support/Unprivileged.h"

using namespace quorsec;

namespace {

using TMessages = std::vector<TMessageRecorder::TMessage>;

// Builds the recorder contents expected when exactly one information message with Text was shown.
TMessages Shown(const std::string &Text) {
  return {{TMessageKind::Information, Text}};
}

TEST(Component, DefaultsAndPublishedProperties) {
  TQuorSecurity Security;
  EXPECT_EQ(Security.DatFile(), "Sec.Dat");
  EXPECT_EQ(Security.DataDirectory(), "");
  EXPECT_EQ(Security.Password(), "");
  EXPECT_FALSE(Security.Active());
  EXPECT_TRUE(Security.AutoIdentify());
  EXPECT_TRUE(Security.ShowUserInterface());
  EXPECT_EQ(Security.UserAccessCount(), 0);
  EXPECT_EQ(Security.UserLastAccess(), 0.0);
  EXPECT_EQ(Security.UserName(), "");
  EXPECT_EQ(Security.LockWait(), 5000);
  EXPECT_FALSE(Security.HashPasswords());
  EXPECT_EQ(Security.MaxRefusedLogons(), 0);
  EXPECT_EQ(Security.LockoutMinutes(), 30);
  EXPECT_EQ(Security.MaxPasswordAgeDays(), 0);

  // The order and writability a form designer shows.
  const QMetaObject *Meta = Security.metaObject();
  // Own properties in declaration order with their writability; only Active, UserAccessCount and
  // UserLastAccess are read-only.
  const struct {
    const char *Name;
    bool Writable;
  } Expected[] = {
      {"DatFile", true},           {"DataDirectory", true},     {"Password", true},
      {"Active", false},           {"UserAccessCount", false},  {"UserLastAccess", false},
      {"AutoIdentify", true},      {"ShowUserInterface", true}, {"LockWait", true},
      {"HashPasswords", true},     {"MaxRefusedLogons", true},  {"LockoutMinutes", true},
      {"MaxPasswordAgeDays", true}};
  // propertyOffset skips the properties inherited from base classes, so First is the index of the
  // component's own first property.
  const int First = Meta->propertyOffset();
  // Checking the count first makes any property added beyond this list fail the test instead of
  // going unchecked.
  ASSERT_EQ(Meta->propertyCount() - First, static_cast<int>(std::size(Expected)));
  for (int I = 0; I < static_cast<int>(std::size(Expected)); ++I) {
    SCOPED_TRACE(Expected[I].Name);
    EXPECT_STREQ(Meta->property(First + I).name(), Expected[I].Name);
    EXPECT_EQ(Meta->property(First + I).isWritable(), Expected[I].Writable);
  }
  // Goes through the meta-object as a designer does; setProperty returns true only because a
  // writable property of that name exists.
  EXPECT_TRUE(Security.setProperty("DatFile", QString("Other.Dat")));
  EXPECT_EQ(Security.DatFile(), "Other.Dat");
  EXPECT_TRUE(Security.setProperty("LockWait", 250));
  EXPECT_EQ(Security.LockWait(), 250);
  // Out-of-range policy values are taken as the nearest sound one.
  EXPECT_TRUE(Security.setProperty("MaxRefusedLogons", -3));
  EXPECT_EQ(Security.MaxRefusedLogons(), 0);
  EXPECT_TRUE(Security.setProperty("LockoutMinutes", 0));
  EXPECT_EQ(Security.LockoutMinutes(), 1);
  EXPECT_TRUE(Security.setProperty("MaxPasswordAgeDays", -1));
  EXPECT_EQ(Security.MaxPasswordAgeDays(), 0);
}

TEST(Component, DataFileSitsBesideTheExecutableAtRunTime) {
  TQuorSecurity Security;
  // Both separator kinds are dropped with the folder part; only "Data.Sec" is kept and placed in
  // the executable's folder.
  Security.setDatFile("C:\\Somewhere\\Else/Data.Sec");
  EXPECT_EQ(Security.GetIniName(), ExtractFilePath(ExecutablePath()) + "Data.Sec");
}

TEST(Component, DataDirectoryIsTheDataFilesFolderWhenSet) {
  const std::string Beside = ExtractFilePath(ExecutablePath());
  const struct {
    const char *Directory;
    std::string Expected;
  } Cases[] = {
      {"", Beside + "App.Dat"},
      {"/var/lib/app", "/var/lib/app/App.Dat"},
      {"/var/lib/app/", "/var/lib/app/App.Dat"},
      {"data", Beside + "data/App.Dat"},
      {"../share/app", Beside + "../share/app/App.Dat"},
  };
  TQuorSecurity Security;
  Security.setDatFile("elsewhere/App.Dat");  // only the file-name part counts, as ever
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Directory);
    // The same object serves every case, so each setDataDirectory replaces the previous value.
    Security.setDataDirectory(Case.Directory);
    EXPECT_EQ(Security.DataDirectory(), Case.Directory);
    EXPECT_EQ(Security.GetIniName(), Case.Expected);
  }
}

class ComponentLogon : public SecurityFixture {};

TEST_F(ComponentLogon, AFileInDataDirectoryIsTheOneUsed) {
  Security.setShowUserInterface(false);
  WriteSampleUsers();  // beside the form: not the one asked
  std::filesystem::create_directory(Dir.File("data"));
  Security.setDataDirectory(QString::fromStdString(Dir.File("data")));
  // Refused because DataDirectory now names the empty "data" folder, not the folder holding the
  // written file.
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  // Moving the file into the named folder makes the same credentials succeed.
  std::filesystem::rename(DataFile(), Dir.File("data/Sec.Dat"));
  EXPECT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Security.TestAccess("File_&Open"));
  // Relative to the form's folder while designing.
  Security.setDataDirectory("data");
  // Here a relative folder is joined to Dir, the designed form's folder, not to the executable's
  // folder as in the tests above.
  EXPECT_EQ(Security.GetIniName(), Dir.File("data/Sec.Dat"));
  EXPECT_TRUE(Security.UserExist("Anna"));
}

TEST_F(ComponentLogon, DataFileFollowsTheDesignedFormAndDropsDatFilesDirectory) {
  Security.setDatFile("/elsewhere/My.Dat");
  // Only "My.Dat" is kept; "/elsewhere" is dropped and the form's folder used.
  EXPECT_EQ(Security.GetIniName(), Dir.File("My.Dat"));
}

TEST_F(ComponentLogon, RefusalsShowTheirMessageOnlyWithTheUserInterface) {
  TMessageRecorder Messages;
  // An existing but empty file gives "No Users Defined" rather than a missing-file message.
  WriteBytes(DataFile(), {});
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));  // no users yet
  WriteSampleUsers();
  // User names compare case-sensitively, so "anna" is not found.
  EXPECT_FALSE(Security.LogonEx("anna", "pw"));
  // Passwords compare case-sensitively too.
  EXPECT_FALSE(Security.LogonEx("Anna", "PW"));
  EXPECT_EQ(Messages.Messages(),
            (TMessages{{TMessageKind::Information, "No Users Defined.\xFE"},
                       {TMessageKind::Information, "User Not Found.\xFE"},
                       {TMessageKind::Information, "Password Incorrect\xFE"}}));
  Security.setShowUserInterface(false);
  EXPECT_FALSE(Security.LogonEx("Anna", "PW"));
  // With the interface off the refusal is still returned, but nothing is recorded: the count stays
  // at the three earlier messages.
  EXPECT_EQ(Messages.Messages().size(), 3u);
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "");
}

TEST_F(ComponentLogon, SetupOperationsAnnounceChangedGrantsOnceTheirDialogHasClosed) {
  WriteSampleUsers();
  // Manager with an empty password is an administrator, so each setup dialog opens.
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  QSignalSpy Changed(&Security, &TQuorSecurity::GrantsChanged);
  const struct {
    const char *What;
    // A pointer to member lets one loop drive all three setup operations.
    void (TQuorSecurity::*Operation)();
  } Operations[] = {{"Setup", &TQuorSecurity::Setup},
                    {"GroupSetup", &TQuorSecurity::GroupSetup},
                    {"ActionsSetup", &TQuorSecurity::ActionsSetup}};
  for (const auto &Case : Operations) {
    SCOPED_TRACE(Case.What);
    Changed.clear();
    // -1 stays if the script never runs; the script stores the signal count seen while the dialog
    // is still open.
    int WhileOpen = -1;
    TModalScript Script([&](QDialog &) { WhileOpen = static_cast<int>(Changed.count()); });
    (Security.*Case.Operation)();
    EXPECT_TRUE(Script.Ran());
    EXPECT_EQ(WhileOpen, 0);  // the guards must see what the dialog wrote, so not before it closed
    EXPECT_EQ(Changed.count(), 1);
  }
  // A setup dialog refused to a non-administrator changes nothing to announce.
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  Changed.clear();
  Security.Setup();
  Security.GroupSetup();
  EXPECT_EQ(Changed.count(), 0);
}

// Whether anybody holds a lock on Path: asked through a new open file description, whose lock
// would conflict with any other, also with one of this process.
bool LockedByAnyone(const std::string &Path) {
  const int Handle = ::open(Path.c_str(), O_RDWR | O_CLOEXEC);
  if (Handle < 0) throw std::runtime_error("cannot open " + Path);
  // Value-initialization leaves l_start and l_len zero; a zero length covers the file from offset
  // 0 to its end.
  struct flock Whole {};
  Whole.l_type = F_WRLCK;
  Whole.l_whence = SEEK_SET;
  // F_OFD_GETLK places no lock; it rewrites Whole with a conflicting lock if one exists, otherwise
  // sets l_type to F_UNLCK.
  const int Asked = ::fcntl(Handle, F_OFD_GETLK, &Whole);
  ::close(Handle);
  if (Asked != 0) throw std::runtime_error("cannot ask for the lock of " + Path);
  return Whole.l_type != F_UNLCK;
}

// Whoever installed the application must learn which file is wrong and how; the key itself is
// never shown.
TEST_F(ComponentLogon, ALogonSaysWhatIsWrongWithTheDataFileNamingItButNotTheKey) {
  // Each case prepares the file, sets the key used for it, and names the single message expected.
  const struct {
    const char *What;
    std::function<void()> Prepare;
    const char *Key;
    std::string Message;
  } Cases[] = {
      {"missing file", [] {}, "file key", MissingDataFileMessage(DataFile())},
      {"empty file", [this] { WriteBytes(DataFile(), {}); }, "file key", "No Users Defined.\xFE"},
      {"wrong key", [this] { WriteSampleUsers(); }, "a wrong key", WrongFileKeyText(DataFile())},
      {"lost user list",
       [this] {
         WriteSampleUsers();
         // Deleting Main's user entry leaves a file that opens with the right key but has no user
         // list.
         TEIniFile Store(DataFile(), "file key");
         Store.DeleteItem("Users", "Main");
         // Release ends this store's hold on the file before the logons below open it.
         Store.Release();
       },
       "file key", LostUserListMessage(DataFile())},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Removing first makes each case start from no file at all.
    std::filesystem::remove(DataFile());
    Case.Prepare();
    const bool Existed = std::filesystem::exists(DataFile());
    // The bytes are kept to prove below that neither logon path altered the file.
    const auto Bytes = Existed ? ReadBytes(DataFile()) : std::vector<std::uint8_t>{};
    Security.setPassword(Case.Key);
    // Each case runs once through LogonEx and once through the logon dialog; both must show the
    // same one message.
    for (const bool ThroughTheDialog : {false, true}) {
      SCOPED_TRACE(ThroughTheDialog ? "logon dialog" : "LogonEx");
      TMessageRecorder Messages;
      if (ThroughTheDialog) {
        TModalScript Script([](QDialog &Dialog) {
          // ModalAs gives the running dialog as the logon form; OK is pressed by calling its
          // handler directly.
          TfrmLogon &Form = ModalAs<TfrmLogon>(Dialog);
          Form.eUserName->setText("Manager");
          Form.btnOkClick();
        });
        EXPECT_FALSE(Security.LogOn());
        EXPECT_TRUE(Script.Ran());
      } else {
        EXPECT_FALSE(Security.LogonEx("Manager", ""));
      }
      EXPECT_EQ(Messages.Messages(), Shown(Case.Message));
      // The key must not occur anywhere in the shown text.
      EXPECT_EQ(Messages.Messages().front().Text.find(Case.Key), std::string::npos);
      ASSERT_EQ(std::filesystem::exists(DataFile()), Existed);  // a logon creates no file
      if (Existed) {
        EXPECT_EQ(ReadBytes(DataFile()), Bytes);
      }
    }
  }
  EXPECT_NE(MissingDataFileMessage(DataFile()).find(DataFile()), std::string::npos);
  // The wrong-key text quotes the path and points to the Password property.
  EXPECT_NE(WrongFileKeyText(DataFile()).find("\"" + DataFile() + "\""), std::string::npos);
  EXPECT_NE(WrongFileKeyText(DataFile()).find("Password property"), std::string::npos);
}

TEST_F(ComponentLogon, APasswordChangeUnderAWrongKeySaysSoRatherThanPasswordIncorrect) {
  WriteSampleUsers();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const auto Bytes = ReadBytes(DataFile());
  // The logon succeeded under the right key; only the password change opens the file under the
  // wrong one.
  Security.setPassword("a wrong key");
  try {
    Security.ChangePasswordEx("pw", "new");
    ADD_FAILURE() << "no error";
  } catch (const EDataFileRefused &Error) {
    EXPECT_EQ(std::string(Error.what()), WrongFileKeyText(DataFile()));
  }
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

TEST_F(ComponentLogon, ARefusalIsShownWithTheDataFileFree) {
  WriteSampleUsers();
  std::vector<bool> LockedWhileShown;
  // Each shown message records whether the data file is locked at that moment; the previous
  // handler is restored after both refusals.
  const TMessageHandler Previous = SetMessageHandler([&](TMessageKind, const std::string &) {
    LockedWhileShown.push_back(LockedByAnyone(DataFile()));
    return true;
  });
  EXPECT_FALSE(Security.LogonEx("Anna", "wrong"));
  EXPECT_FALSE(Security.LogonEx("Nobody", ""));
  SetMessageHandler(Previous);
  // Both refusals, wrong password and unknown user, were shown after the lock had been let go.
  EXPECT_EQ(LockedWhileShown, (std::vector<bool>{false, false}));
  TEIniFile Held(DataFile(), "file key");  // the check itself sees a held lock
  EXPECT_TRUE(LockedByAnyone(DataFile()));
  Held.Release();
}

TEST_F(ComponentLogon, LogonsCountAndARefusalKeepsTheEarlierUser) {
  WriteSampleUsers();
  TMessageRecorder Messages;
  // UserLastAccess counts in days, so 2.0 / 86400 allows two seconds around Before.
  const TDateTime Before = Now();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Security.Active());
  EXPECT_EQ(Security.UserName(), "Anna");
  EXPECT_EQ(Security.UserPassword(), "pw");
  // The first logon gives count 1; a second logon of the same user gives 2.
  EXPECT_EQ(Security.UserAccessCount(), 1);
  EXPECT_NEAR(Security.UserLastAccess(), Before, 2.0 / 86400);

  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(Security.UserAccessCount(), 2);

  // The refused logon ends Active but keeps Anna's name and count of 2.
  EXPECT_FALSE(Security.LogonEx("Manager", "wrong"));
  EXPECT_EQ(Messages.Messages(), Shown("Password Incorrect\xFE"));
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "Anna");
  EXPECT_EQ(Security.UserAccessCount(), 2);
  EXPECT_TRUE(Security.TestAccess("Edit_Cut"));  // still answered for Anna
}

TEST_F(ComponentLogon, MasterListChecksAndAddAction) {
  WriteSampleUsers();
  EXPECT_TRUE(Security.UserExist("Manager"));
  // Names compare case-sensitively, and an empty name never exists.
  EXPECT_FALSE(Security.UserExist("manager"));
  EXPECT_FALSE(Security.UserExist(""));
  EXPECT_TRUE(Security.GroupExist("Staff"));
  EXPECT_FALSE(Security.ActionExist(""));

  const auto Bytes = ReadBytes(DataFile());
  // Neither the empty name nor the already-stored "Edit_Cut" changes the file, as the byte
  // comparison shows.
  Security.AddAction("");
  Security.AddAction("Edit_Cut");
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);  // nothing to add: the file is not even rewritten
  Security.AddAction("Help_&About");
  TEIniFile Store(DataFile(), "file key");
  // The new action is appended after those already listed, in file order.
  EXPECT_EQ(ReadList(Store, "Main", Lists::Actions),
            (TStrings{"File_&Open", "Edit_Cut", "Help_&About"}));
  // A name one character longer than MaxNameLength throws ENameTooLong.
  EXPECT_THROW(Security.AddAction(std::string(MaxNameLength + 1, 'a')), ENameTooLong);
}

TEST_F(ComponentLogon, AddingActionsLoadsTheFileOnceForAllOfThem) {
  TCountingSecurity Counting;
  Counting.setPassword("file key");
  // The cases share one file, so Stored accumulates: "Open" stays single when repeated, then
  // "Save" and "Quit" follow it, "Save" stored once; a known name still costs one load.
  struct {
    const char *Label;
    TStrings Names;
    int Loads;
    TStrings Stored;
  } cases[] = {
      {"nothing to add", {"", ""}, 0, {}},
      {"one new name", {"Open"}, 1, {"Open"}},
      {"a known name", {"Open"}, 1, {"Open"}},
      {"several, repeats once", {"Save", "", "Open", "Save", "Quit"}, 1, {"Open", "Save", "Quit"}},
  };
  for (const auto &Case : cases) {
    SCOPED_TRACE(Case.Label);
    // Reset per case so each Loads count covers only that AddActions call.
    Counting.Loads = 0;
    Counting.AddActions(Case.Names);
    EXPECT_EQ(Counting.Loads, Case.Loads);
    TEIniFile Store(DataFile(), "file key");
    EXPECT_EQ(ReadList(Store, "Main", Lists::Actions), Case.Stored);
    // Released each round so the next AddActions is not held up by this store.
    Store.Release();
  }
  Counting.Loads = 0;
  // A single AddAction also loads the file exactly once.
  Counting.AddAction("Help");
  EXPECT_EQ(Counting.Loads, 1);
}

TEST_F(ComponentLogon, NobodyLoggedOnNeverOpensTheFile) {
  // With the project unreachable any opening of the file throws, as the next line proves, so the
  // checks after it pass only if they never open it.
  TTempProject Unreachable("/nonexistent-dir/Project.ui");
  SetToolServices(&Unreachable);
  EXPECT_THROW(Security.UserExist("x"), EInOutError);  // opening the file would fail
  Security.Loads = 0;
  EXPECT_FALSE(Security.TestAccess("File_&Open"));
  // With nobody logged on the password change returns false.
  EXPECT_FALSE(Security.ChangePasswordEx("", "new"));
  // Nobody is no administrator, whatever a section "User_" says, and the setup dialogs stay shut.
  EXPECT_FALSE(Security.IsAdministrator());
  // The script only records running; Setup and GroupSetup must open no dialog at all.
  TModalScript Script([](QDialog &) {});
  Security.Setup();
  Security.GroupSetup();
  EXPECT_FALSE(Script.Ran());
  EXPECT_EQ(Security.Loads, 0);
  // Restores the fixture's project so later steps resolve the real file.
  SetToolServices(&Project);
}

TEST_F(ComponentLogon, ALogonWhoseSaveFailsIsReportedAndDoesNotCount) {
  // Under the empty key, so that a damaged record can be laid into the file as damage leaves it.
  Security.setPassword("");
  // Built by hand: the users list, Anna with "pw", Manager with an empty password.
  TEIniFile Store(DataFile(), "");
  AppendToList(Store, "Main", Lists::Users, {"Anna", "Manager"});
  Store.WriteString("User_Anna", "Password", "pw");
  Store.WriteString("User_Manager", "Password", "");
  Store.Release();
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  auto Bytes = ReadBytes(DataFile());
  AppendRecord(Bytes, UnterminatedRecord());  // no save may write it back
  WriteBytes(DataFile(), Bytes);

  QSignalSpy Changed(&Security, &TQuorSecurity::UserChanged);
  // The logon's save fails on the damaged record and throws; the checks after it show Manager's
  // name, password and count of 1 kept, Active false and no UserChanged.
  EXPECT_THROW(Security.LogonEx("Anna", "pw"), std::exception);
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "Manager");
  EXPECT_EQ(Security.UserPassword(), "");
  EXPECT_EQ(Security.UserAccessCount(), 1);
  EXPECT_EQ(Changed.count(), 0);
  // The file keeps the damaged record exactly as laid in.
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);

  // Through the dialog: the failure is shown and the dialog stays open, nobody logged on by it.
  TMessageRecorder Messages;
  // The form is used directly rather than shown modally; btnOk->click goes through the button's
  // own signal.
  TfrmLogon Form;
  Form.Security = &Security;
  Form.eUserName->setText("Anna");
  Form.ePassword->setText("pw");
  Form.btnOk->click();
  EXPECT_FALSE(Form.LoggedOn);
  // Result 0 is QDialog::Rejected's value: the dialog was not accepted.
  EXPECT_EQ(Form.result(), 0);
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_NE(Messages.Messages()[0].Text.find("is damaged"), std::string::npos)
      << Messages.Messages()[0].Text;
  EXPECT_EQ(Security.UserName(), "Manager");
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

TEST_F(ComponentLogon, AccessTestAnswersForTheLoggedOnUser) {
  WriteSampleUsers();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const auto Bytes = ReadBytes(DataFile());
  EXPECT_TRUE(Security.TestAccess("File_&Open"));
  EXPECT_TRUE(Security.TestAccess("Edit_Cut"));
  // Action names compare case-sensitively.
  EXPECT_FALSE(Security.TestAccess("edit_cut"));
  // TestAccess, here called twice with a true result, leaves the file's bytes unchanged.
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);  // asking changes nothing on disk
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  // Being an administrator does not by itself pass TestAccess: Manager has no grant for
  // "File_&Open".
  EXPECT_FALSE(Security.TestAccess("File_&Open"));
}

TEST_F(ComponentLogon, ReadsShareTheFileAndEveryOperationWaitsAtMostLockWait) {
  WriteSampleUsers();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  // Each wait for the lock is bounded at 50 ms, and the refusal text names that wait.
  Security.setLockWait(50);
  const std::string Refusal =
      "cannot lock " + DataFile() + ": another process holds it (waited 50 ms)";
  // True only for an EInOutError with ETIMEDOUT and exactly the expected text; success or any
  // other error gives false.
  const auto RefusedWithTimeout = [&](const std::function<void()> &Operation) {
    try {
      Operation();
    } catch (const EInOutError &Error) {
      return Error.ErrorCode() == ETIMEDOUT && Error.what() == Refusal;
    }
    return false;
  };
  {
    // A shared read hold lets every read through but makes the password change time out.
    const THeldStore Reader(DataFile(), "file key", TStoreAccess::Read);
    EXPECT_TRUE(Security.TestAccess("Edit_Cut"));
    EXPECT_TRUE(Security.UserExist("Anna"));
    EXPECT_TRUE(Security.GroupExist("Staff"));
    EXPECT_TRUE(Security.ActionExist("File_&Open"));
    EXPECT_FALSE(Security.IsAdministrator());
    EXPECT_TRUE(RefusedWithTimeout([&] { Security.ChangePasswordEx("pw", "new"); }));
  }
  {
    // An exclusive write hold makes even reads time out.
    const THeldStore Writer(DataFile(), "file key", TStoreAccess::Write);
    EXPECT_TRUE(RefusedWithTimeout([&] { Security.TestAccess("Edit_Cut"); }));
    EXPECT_TRUE(RefusedWithTimeout([&] { Security.UserExist("Anna"); }));
  }
  // Once both holds have ended, the change succeeds.
  EXPECT_TRUE(Security.ChangePasswordEx("pw", "new"));
}

TEST_F(ComponentLogon, ReadsNeedOnlyTheRightToReadTheFile) {
  WriteSampleUsers();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  // The file becomes read-only for everyone before the unprivileged run.
  ASSERT_EQ(::chmod(DataFile().c_str(), 0444), 0);
  const auto Bytes = ReadBytes(DataFile());
  // Status 0 means all four reads answered as expected, 1 a wrong answer, 2 an exception.
  const int Status = RunUnprivileged([&] {
    try {
      return Security.TestAccess("Edit_Cut") && Security.UserExist("Anna") &&
                     Security.GroupExist("Staff") && !Security.IsAdministrator()
                 ? 0
                 : 1;
    } catch (const std::exception &) {
      return 2;
    }
  });
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

TEST_F(ComponentLogon, PasswordChangeOfTheLoggedOnUser) {
  WriteSampleUsers();
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  // The trailing space makes the old password wrong: false is returned, nothing thrown.
  EXPECT_FALSE(Security.ChangePasswordEx("pw ", "new"));
  EXPECT_THROW(Security.ChangePasswordEx("pw", std::string(MaxNameLength + 1, 'p')), ENameTooLong);
  // An empty new password is accepted.
  EXPECT_TRUE(Security.ChangePasswordEx("pw", ""));
  EXPECT_EQ(Security.UserPassword(), "pw");  // the logged-on state is left as it was
  TMessageRecorder Messages;
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  // Only the new, empty password is taken from then on.
  EXPECT_TRUE(Security.LogonEx("Anna", ""));
}

TEST_F(ComponentLogon, ReadOnlyOperationsLeaveAFileOfAnotherKeyAlone) {
  WriteSampleUsers();
  const auto Bytes = ReadBytes(DataFile());
  Security.setPassword("wrong key");
  TMessageRecorder Messages;
  // The logon is refused, and the file under another key keeps its bytes.
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

TEST_F(ComponentLogon, UserChangedAfterEveryLogonAndWhenNobodyIsLeft) {
  WriteSampleUsers();
  TMessageRecorder Messages;
  QSignalSpy Changed(&Security, &TQuorSecurity::UserChanged);
  // A refused logon emits nothing; logging the same user on again still emits once.
  const struct {
    const char *What;
    std::function<bool()> Step;
    int Signals;
  } Steps[] = {
      {"logon", [this] { return Security.LogonEx("Anna", "pw"); }, 1},
      {"refused logon", [this] { return Security.LogonEx("Anna", "wrong"); }, 0},
      {"same user again", [this] { return Security.LogonEx("Anna", "pw"); }, 1},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.What);
    Changed.clear();
    Step.Step();
    EXPECT_EQ(Changed.count(), Step.Signals);
  }
  // Through the dialog: one signal for a logon, one when a cancel leaves nobody logged on.
  const struct {
    const char *What;
    bool LogsOn;
  } Dialogs[] = {{"logon in the dialog", true}, {"cancelled dialog", false}};
  for (const auto &Case : Dialogs) {
    SCOPED_TRACE(Case.What);
    Changed.clear();
    TModalScript Script([&Case](QDialog &Dialog) {
      // For the cancel case the script leaves the form untouched.
      if (!Case.LogsOn) return;
      TfrmLogon &Form = ModalAs<TfrmLogon>(Dialog);
      Form.eUserName->setText("Anna");
      Form.ePassword->setText("pw");
      Form.btnOkClick();
    });
    EXPECT_EQ(Security.LogOn(), Case.LogsOn);
    EXPECT_TRUE(Script.Ran());
    // Each case emits exactly one UserChanged; after the cancel the name is empty, so Anna, logged
    // on before, is no longer current.
    EXPECT_EQ(Changed.count(), 1);
    EXPECT_EQ(Security.UserName(), Case.LogsOn ? "Anna" : "");
  }
}

TEST_F(ComponentLogon, IsAdministratorReadsTheMarkerOfTheLoggedOnUser) {
  WriteSampleUsers();
  EXPECT_FALSE(Security.IsAdministrator());  // nobody logged on
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  EXPECT_TRUE(Security.IsAdministrator());
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_FALSE(Security.IsAdministrator());
  // Read from the file each time: a marker given meanwhile counts.
  TEIniFile Store(DataFile(), "file key");
  // Writing this DefUser value makes IsAdministrator true for Anna with no new logon.
  Store.WriteString("User_Anna", "DefUser", "MayManage");
  Store.Release();
  EXPECT_TRUE(Security.IsAdministrator());
  TTempProject Unreachable("/nonexistent-dir/Project.ui");
  SetToolServices(&Unreachable);
  // With the file unreachable the check throws instead of answering from an earlier read.
  EXPECT_THROW(Security.IsAdministrator(), EInOutError);
  SetToolServices(&Project);
}

TEST_F(ComponentLogon, WritesUnderAWrongKeyAreRefusedAndChangeNothing) {
  WriteSampleUsers();
  const auto Bytes = ReadBytes(DataFile());
  Security.setPassword("wrong key");
  try {
    Security.AddAction("Print");
    ADD_FAILURE() << "no error";
  } catch (const ESaveRefused &Error) {
    EXPECT_NE(std::string(Error.what()).find("the file key does not open this data file"),
              std::string::npos)
        << Error.what();
  }
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);

  // Under the right key the file reads as before: "Print" was never added.
  Security.setPassword("file key");
  EXPECT_TRUE(Security.ActionExist("Edit_Cut"));
  EXPECT_FALSE(Security.ActionExist("Print"));
}

}  // namespace
