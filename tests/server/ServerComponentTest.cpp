// The component on a server, as on the data file: logons and their messages, the access test,
// guarded windows that follow other administrators, a plain user who cannot change anything,
// a server out of reach, and the account policy the server enforces.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "platform/runtime/DateTime.h"
#include "schema/SecurityRules.h"
#include "tests/server/ServerComponentFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

// Milliseconds: a bound on waiting for a few of the guard's polls, never a measure of speed.
constexpr int Patience = 10'000;
// Long enough for two polls of the server's change counter.
constexpr int TwoPolls = 4'500;
// A day's fraction that two readings of one instant may differ by: a few milliseconds.
constexpr double SameInstant = 5.0 / 86'400'000.0;

using TMessages = std::vector<TMessageRecorder::TMessage>;

TMessages Said(const std::string &Text) {
  return {{TMessageKind::Information, Text}};
}

// Types into the change-password dialog and presses OK.
void ChangeIn(TfrmChangePasswd &Form, const char *Old, const char *New1, const char *New2) {
  Form.eOldPassword->setText(Old);
  Form.eNewPassword1->setText(New1);
  Form.eNewPassword2->setText(New2);
  QTest::mouseClick(Form.btnOk, Qt::LeftButton);
}

class ServerComponent : public ServerComponentFixture {
 protected:
  // The last logon of User as the server keeps it, in the component's days.
  TDateTime StoredLastAccess(const std::string &User) {
    return UnixTimeToDateTime(std::stod(
        Owner()
            .Exec("SELECT extract(epoch FROM last_access) FROM quorsec.users WHERE name = $1",
                  {User})
            .Text(0, 0)));
  }

  // Ends every connection of the workstation's role, as a restarted server or an operator does.
  void DropWorkstationConnections() {
    // Waits up to 5 s for each to end, so that no query slips in before it does.
    Owner().Exec("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE usename = $1",
                 {ClientRole()});
  }

  // The workstation's role may not connect (Allowed false) or may again; with its connections
  // gone, the server is out of its reach.
  void AllowWorkstation(bool Allowed) {
    Owner().Exec(("ALTER ROLE " + ClientRole() + (Allowed ? " LOGIN" : " NOLOGIN")).c_str());
    if (!Allowed) DropWorkstationConnections();
  }
};

TEST_F(ServerComponent, LogonsAreAcceptedAndRefusedWithTheFilesMessages) {
  const struct {
    const char *User, *Password;
    bool Accepted;
    const char *Message;  // null: none
  } Cases[] = {
      {"Anna", "wrong", false, "Password Incorrect\xFE"},
      {"Nobody", "pw", false, "User Not Found.\xFE"},
      {"anna", "pw", false, "User Not Found.\xFE"},  // letter case counts in names
      {"Anna", "pw", true, nullptr},
      {"Anna", "PW", false, "Password Incorrect\xFE"},
      {"Manager", "boss", true, nullptr},
  };
  QSignalSpy Changed(&Security, &TQuorSecurity::UserChanged);
  std::string LoggedOn;
  int Announced = 0;
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.User) + "/" + Case.Password);
    TMessageRecorder Recorded;
    EXPECT_EQ(Security.LogonEx(Case.User, Case.Password), Case.Accepted);
    EXPECT_EQ(Security.Active(), Case.Accepted);
    if (Case.Accepted) {
      LoggedOn = Case.User;
      ++Announced;
    }
    // A refusal keeps the earlier user, inactive.
    EXPECT_EQ(Security.UserName(), LoggedOn);
    EXPECT_EQ(Changed.count(), Announced);
    EXPECT_EQ(Recorded.Messages(), Case.Message ? Said(Case.Message) : TMessages{});
  }
}

TEST_F(ServerComponent, AServerWithoutUsersSaysSo) {
  for (const char *User : {"Manager", "Anna", "eve"}) Site().DeleteName(TNameKind::User, User);
  EXPECT_FALSE(Security.LogonEx("Manager", ""));
  EXPECT_EQ(Messages.Messages(), Said("No Users Defined.\xFE"));
}

TEST_F(ServerComponent, CountsAndLastLogonComeFromTheServer) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(Security.UserAccessCount(), 1);
  // At a first logon, the time of that logon.
  const TDateTime First = StoredLastAccess("Anna");
  EXPECT_NEAR(Security.UserLastAccess(), First, SameInstant);
  EXPECT_NEAR(First, Now(), 1.0 / 24);  // today, by the server's clock

  // Another workstation's logon counts too.
  ASSERT_TRUE(Accepts("Anna", "pw"));
  const TDateTime Second = StoredLastAccess("Anna");
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(Security.UserAccessCount(), 3);
  EXPECT_NEAR(Security.UserLastAccess(), Second, SameInstant);
  EXPECT_FALSE(Security.LogonEx("Anna", "bad"));  // a refusal counts nothing
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(Security.UserAccessCount(), 4);
}

TEST_F(ServerComponent, AServerOutOfReachIsNamedAndNeverRefusesThePassword) {
  // Nothing listens on port 1 of the test's host.
  const std::string Closed =
      "postgresql://" + ClientRole() + ":Hidden-Secret@" + Address().Host + ":1/" + Database();
  for (const std::string &Uri : {Closed, UriFor("quorsec_nobody", "Hidden-Secret", Database())}) {
    SCOPED_TRACE(Uri);
    TMessageRecorder Recorded;
    TQuorSecurity Desk;
    Desk.setDatFile(ToQString(Uri));
    EXPECT_FALSE(Desk.LogonEx("Manager", "boss"));
    EXPECT_FALSE(Desk.Active());
    ASSERT_EQ(Recorded.Messages().size(), 1u);
    const std::string Text = Recorded.Messages().front().Text;
    EXPECT_NE(Text.find("server " + Address().Host + ":"), std::string::npos) << Text;
    EXPECT_NE(Text.find("cannot reach"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("Password Incorrect"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("Hidden-Secret"), std::string::npos) << Text;
    // Nobody logged on: no question reaches for the server.
    EXPECT_FALSE(Desk.TestAccess("Print"));
    EXPECT_FALSE(Desk.IsAdministrator());
  }
}

TEST_F(ServerComponent, AfterALostConnectionTheNextCallWorksUnderTheSameSession) {
  ASSERT_TRUE(Security.LogonEx("Manager", "boss"));
  ASSERT_TRUE(Security.IsAdministrator());
  DropWorkstationConnections();
  // The call that finds the connection gone says so, naming the server.
  try {
    Security.TestAccess("Print");
    ADD_FAILURE() << "the lost connection went unnoticed";
  } catch (const EStoreUnavailable &Error) {
    EXPECT_NE(std::string(Error.what()).find("server "), std::string::npos) << Error.what();
  }
  EXPECT_TRUE(Security.IsAdministrator());
  // The administrator's session holds across the new connection.
  Security.AddAction("Export");
  EXPECT_TRUE(Site().Listed(TNameKind::Action, "Export"));
  EXPECT_EQ(Security.UserName(), "Manager");
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(ServerComponent, TheAccessTestAndTheMarkerAreTheServersAnswers) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const struct {
    const char *Action;
    bool Allowed;
  } Cases[] = {
      {"File_&Open", true},                    // her own
      {"Edit_Cut", true},                      // through Staff
      {"Print", false},      {"Save", false},  // Ops's, and she is not in Ops
      {"file_&open", false},                   // letter case counts
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Action);
    EXPECT_EQ(Security.TestAccess(Case.Action), Case.Allowed);
  }
  EXPECT_FALSE(Security.IsAdministrator());
  ASSERT_TRUE(Security.LogonEx("Manager", "boss"));
  EXPECT_TRUE(Security.IsAdministrator());
  EXPECT_FALSE(Security.TestAccess("File_&Open"));  // the marker grants no action
}

// The logon dialog asks again after a refusal; whoever logged on before it keeps no right to
// change anything through this component once somebody else has logged on.
TEST_F(ServerComponent, TheLogonDialogRetriesAndTheNewUserAloneHoldsTheSession) {
  ASSERT_TRUE(Security.LogonEx("Manager", "boss"));
  TMessages SaidInDialog;
  TModalScript Script([&](QDialog &Dialog) {
    TfrmLogon &Form = ModalAs<TfrmLogon>(Dialog);
    Form.eUserName->setText("Anna");
    Form.ePassword->setText("wrong");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(Form.isVisible());
    SaidInDialog = Messages.Messages();
    Form.ePassword->setText("pw");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
  });
  QSignalSpy Changed(&Security, &TQuorSecurity::UserChanged);
  EXPECT_TRUE(Security.LogOn());
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(SaidInDialog, Said("Password Incorrect\xFE"));
  EXPECT_EQ(Security.UserName(), "Anna");
  EXPECT_TRUE(Security.Active());
  EXPECT_EQ(Changed.count(), 1);
  const std::string Before = Everything();
  EXPECT_THROW(Security.SecurityStore()->SetAdministrator("Anna", true), ESecurityRefused);
  EXPECT_EQ(Everything(), Before);
}

// Switching user ends the administrator's session before anyone is asked: cancelled, it leaves no
// rights behind for whoever sits down next (the actions dialog asks for no logon).
TEST_F(ServerComponent, ACancelledSwitchOfUserLeavesNoAdministratorsSession) {
  ASSERT_TRUE(Security.LogonEx("Manager", "boss"));
  TModalScript Cancel([](QDialog &Dialog) {
    QTest::mouseClick(ModalAs<TfrmLogon>(Dialog).btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(Security.LogOn());
  ASSERT_TRUE(Cancel.Ran());
  EXPECT_EQ(Security.UserName(), "");
  const std::string Before = Everything();
  EXPECT_THROW(Security.AddAction("Format"), ESecurityRefused);
  EXPECT_EQ(Everything(), Before);
}

// A plain user changes her own password: the server checks the old one, no session needed.
TEST_F(ServerComponent, TheOwnPasswordIsChangedInTheDialogAfterItsRefusals) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  TModalScript Script([this](QDialog &Dialog) {
    TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
    ChangeIn(Form, "wrong", "new", "newer");  // both wrong: only the mismatch is said
    ChangeIn(Form, "wrong", "new", "new");
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Messages.Messages(),
              (TMessages{{TMessageKind::Information, "Passwords Do Not Match."},
                         {TMessageKind::Information, "Password Incorrect\xFE"}}));
    EXPECT_TRUE(Accepts("Anna", "pw"));
    ChangeIn(Form, "pw", "new", "new");
    EXPECT_FALSE(Form.isVisible());
  });
  EXPECT_TRUE(Security.ChangePassword());
  EXPECT_TRUE(Accepts("Anna", "new"));
  EXPECT_FALSE(Accepts("Anna", "pw"));
}

class ServerGuard : public ServerComponent {
 protected:
  void SetUp() override {
    ServerComponent::SetUp();
    if (IsSkipped()) return;
    Security.setShowUserInterface(false);
    QMenu *File = Window.menuBar()->addMenu("&File");
    Open = File->addAction("&Open");
    Open->setProperty("quorsecAction", "File_&Open");
    Print = File->addAction("Print");
    Print->setProperty("quorsecAction", "Print");
    ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
    Security.GuardActions(&Window);
    ASSERT_TRUE(Open->isEnabled());
    ASSERT_FALSE(Print->isEnabled());
  }

  QMainWindow Window;
  QAction *Open = nullptr;
  QAction *Print = nullptr;
};

TEST_F(ServerGuard, AGuardedWindowFollowsAnotherAdministratorWithoutALogon) {
  const std::unique_ptr<TServerStore> Other = OtherAdministrator();
  const struct {
    const char *Writer;
    std::function<void(bool Allow)> Set;
  } Cases[] = {
      {"another administrator's store",
       [&](bool Allow) {
         if (Allow) {
           Other->AddMember(TMembership::UserActions, "Anna", "Print");
         } else {
           Other->RemoveMember(TMembership::UserActions, "Anna", "Print");
         }
       }},
      {"quorsec-admin",
       [&](bool Allow) {
         const TRunResult Run =
             RunProgram(QUORSEC_ADMIN, {Allow ? "grant" : "revoke", OwnerUri(), "Anna", "Print"});
         ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
       }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Writer);
    Case.Set(true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Print->isEnabled(); }, Patience));
    Case.Set(false);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Print->isEnabled(); }, Patience));
  }
  EXPECT_TRUE(Open->isEnabled());
  EXPECT_EQ(Security.UserName(), "Anna");
}

TEST_F(ServerGuard, AGuardedWindowKeepsItsCommandsWhileTheServerIsOutOfReach) {
  AllowWorkstation(false);
  Site().RemoveMember(TMembership::UserActions, "Anna", "File_&Open");
  Site().AddMember(TMembership::UserActions, "Anna", "Print");
  // Polls find no server: what the window showed stands.
  EXPECT_FALSE(
      QTest::qWaitFor([this] { return !Open->isEnabled() || Print->isEnabled(); }, TwoPolls));
  EXPECT_TRUE(Messages.Messages().empty());
  AllowWorkstation(true);
  // Back: the next poll finds the changes made meanwhile.
  EXPECT_TRUE(
      QTest::qWaitFor([this] { return !Open->isEnabled() && Print->isEnabled(); }, Patience));
}

TEST_F(ServerComponent, APlainUserChangesNothingThroughTheComponentOrTheStore) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const std::string Before = Everything();
  const std::shared_ptr<TSecurityStore> Store = Security.SecurityStore();
  const struct {
    const char *What;
    std::function<void()> Change;
  } Cases[] = {
      {"add an action", [&] { Security.AddAction("Sneak"); }},
      {"add a user", [&] { Store->AddUser("mallory", "m", true); }},
      {"make herself administrator", [&] { Store->SetAdministrator("Anna", true); }},
      {"grant herself an action",
       [&] { Store->GrantMembers(TMembership::UserActions, "Anna", {"Print"}); }},
      {"join a group", [&] { Store->AddMember(TMembership::UserGroups, "Anna", "Ops"); }},
      {"give her group an action",
       [&] { Store->AddMember(TMembership::GroupActions, "Staff", "Save"); }},
      {"withdraw a grant",
       [&] { Store->WithdrawRows(TMembership::UserActions, "Anna", {1}, {"File_&Open"}); }},
      {"reset the administrator's password", [&] { Store->SetPassword("Manager", "mine"); }},
      {"delete the administrator", [&] { Store->DeleteName(TNameKind::User, "Manager"); }},
      {"delete an action", [&] { Store->DeleteName(TNameKind::Action, "Print"); }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_THROW(Case.Change(), ESecurityRefused);
    EXPECT_EQ(Everything(), Before);
  }
  EXPECT_TRUE(Accepts("Manager", "boss"));
  EXPECT_FALSE(Security.TestAccess("Print"));
}

TEST_F(ServerComponent, APlainUsersActionsDialogShowsTheRefusalAndWritesNothing) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const std::string Before = Everything();
  QStringList Shown;
  TModalScript Script([&](QDialog &Dialog) {
    TfrmActions &Form = ModalAs<TfrmActions>(Dialog);
    Form.eActionNAme->setText("Sneak");
    QTest::mouseClick(Form.btnAddAction, Qt::LeftButton);
    Form.lbActions->item(0)->setSelected(true);
    QTest::mouseClick(Form.btnDelAction, Qt::LeftButton);
    for (int Row = 0; Row < Form.lbActions->count(); ++Row) {
      Shown << Form.lbActions->item(Row)->text();
    }
  });
  Security.ActionsSetup();
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(Shown, (QStringList{"File_&Open", "Edit_Cut", "Print", "Save"}));
  const std::string Refusal =
      "only a logged-on administrator or the owner of schema quorsec may change it";
  ASSERT_EQ(Messages.Messages().size(), 2u);
  for (const TMessageRecorder::TMessage &Message : Messages.Messages()) {
    EXPECT_NE(Message.Text.find(Refusal), std::string::npos) << Message.Text;
  }
  EXPECT_EQ(Everything(), Before);
}

TEST_F(ServerComponent, OnlyAnAdministratorOpensTheUserAndGroupSetup) {
  const struct {
    const char *User, *Password;
    bool Shown;
  } Cases[] = {
      {"Anna", "pw", false},
      {"Manager", "boss", true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User);
    ASSERT_TRUE(Security.LogonEx(Case.User, Case.Password));
    for (const auto &Open : {std::function<void()>([&] { Security.Setup(); }),
                             std::function<void()>([&] { Security.GroupSetup(); })}) {
      TModalScript Script([](QDialog &) {});
      Open();
      QTest::qWait(20);
      EXPECT_EQ(Script.Ran(), Case.Shown);
    }
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

using ServerPolicy = ServerComponent;

TEST_F(ServerPolicy, RefusedLogonsLockTheUserOutAndTheMessageSaysUntilWhen) {
  const TRunResult Set =
      RunProgram(QUORSEC_ADMIN, {"server-set", OwnerUri(), "MaxRefusedLogons", "3"});
  ASSERT_EQ(Set.ExitCode, 0) << Set.Err;
  Site().SetSetting("LockoutMinutes", "30");
  // The component's own policy properties are the file's: the server's settings rule here.
  EXPECT_EQ(Security.MaxRefusedLogons(), 0);
  for (int Attempt = 0; Attempt < 3; ++Attempt) EXPECT_FALSE(Security.LogonEx("Anna", "wrong"));
  TMessageRecorder Recorded;
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));  // the right password, too late
  TLogonResult Locked;
  Locked.Outcome = TLogonOutcome::Locked;
  Locked.LockedUntil = UnixTimeToDateTime(std::stod(
      Owner()
          .Exec("SELECT extract(epoch FROM locked_until) FROM quorsec.users WHERE name = 'Anna'")
          .Text(0, 0)));
  EXPECT_NEAR(Locked.LockedUntil, Now() + 30.0 / 1440, 1.0 / 1440);
  EXPECT_EQ(Recorded.Messages(), Said(LogonRefusalMessage(Locked)));
  EXPECT_NE(Recorded.Messages().front().Text.find("until "), std::string::npos);
  EXPECT_FALSE(Security.Active());
  EXPECT_TRUE(Accepts("Manager", "boss"));  // one user's lock only
}

TEST_F(ServerPolicy, AnExpiredPasswordIsChangedInTheDialogAndTheLogonCompletes) {
  Site().SetSetting("MaxPasswordAgeDays", "30");
  PasswordsAreDaysOld(31);
  TModalScript Change([&](QDialog &Dialog) {
    ChangeIn(ModalAs<TfrmChangePasswd>(Dialog), "pw", "fresh", "fresh");
  });
  EXPECT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Change.Ran());
  EXPECT_TRUE(Security.Active());
  EXPECT_EQ(Security.UserName(), "Anna");
  EXPECT_EQ(Security.UserPassword(), "fresh");
  EXPECT_EQ(Messages.Messages(), Said("The password has expired and must be changed."));
  EXPECT_TRUE(Accepts("Anna", "fresh"));
  EXPECT_FALSE(Accepts("Anna", "pw"));
}

TEST_F(ServerPolicy, CancellingTheChangeOfAnExpiredPasswordRefusesTheLogon) {
  Site().SetSetting("MaxPasswordAgeDays", "30");
  PasswordsAreDaysOld(31);
  TModalScript Cancel([](QDialog &Dialog) {
    QTest::mouseClick(ModalAs<TfrmChangePasswd>(Dialog).btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Cancel.Ran());
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "");
  // Still expired, still the old password.
  TServerStore Desk(ClientUri());
  EXPECT_EQ(Desk.LogOn("Anna", "pw").Outcome, TLogonOutcome::PasswordExpired);
}

}  // namespace
}  // namespace quorsec
