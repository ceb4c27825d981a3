// The user, group and actions dialogs on a server, as on the data file: what they show, what
// their changes write under the administrator's session, and what they say when another
// administrator deleted a name they show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "tests/server/ServerComponentFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SetupDialogFixture.h"
#include "tests/support/ShownUserWrites.h"
#include "tests/support/UserFormShown.h"

namespace quorsec {
namespace {

using TMessages = std::vector<TMessageRecorder::TMessage>;

// Builds the expected recording of Times identical information messages. Times is above one when
// several handlers each report the same deleted name, as the four writes for a deleted user do.
TMessages Said(const std::string &Text, std::size_t Times = 1) {
  return TMessages(Times, {TMessageKind::Information, Text});
}

// Manager is logged on at the workstation.
class ServerDialogs : public ServerComponentFixture {
 protected:
  // Every test here starts with the administrator logged on in the component, so the dialogs'
  // writes run under that session. A failed logon stops the test before any dialog is driven.
  void SetUp() override {
    ServerComponentFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(Security.LogonEx("Manager", "boss"));
  }

  // Who made the server's last change, by its audit.
  std::string LastActor() { return Site().Audit("-infinity").back().Actor; }
};

// A setup dialog's form, shown to Manager: its handlers are driven one by one.
template <class TForm>
class ServerSetupForm : public ServerDialogs {
 protected:
  // FormShow is called directly, after Security is set, so the form loads its lists from the
  // server without being shown modally. Its handlers are then called as plain member functions.
  void SetUp() override {
    ServerDialogs::SetUp();
    if (IsSkipped()) return;
    Form.Security = &Security;
    Form.FormShow();
  }

  // Built before SetUp runs, which is why the Security pointer has to be assigned before FormShow
  // loads anything.
  TForm Form;
};

class ServerUserDialog : public ServerSetupForm<TfrmDefineUser> {
 protected:
  // Sets the box text and calls the change handler by hand, as typing would, so the form reloads
  // for that name.
  void Change(const char *Text) {
    Form.cbUserList->setEditText(Text);
    Form.cbUserListChange();
  }

  using TShown = TUserFormShown;
  // The fields are the password box, the administrator tick, the held groups and actions, and the
  // groups and actions still offered, in the order the cases list them.
  TShown Shown() const { return ShownBy(Form); }
};

TEST_F(ServerUserDialog, LoadingShowsTheUserButNoPassword) {
  EXPECT_EQ(Items(Form.cbUserList), (QStringList{"Manager", "Anna", "eve"}));
  const std::string Before = Everything();
  // An unknown name shows no tick, nothing held and every group and action offered. For every case
  // the password box is empty.
  const struct {
    const char *Typed;
    TShown Expected;
  } Cases[] = {
      {"Anna",
       {"", false, {"Staff"}, {"File_&Open"}, {"Sales", "Ops"}, {"Edit_Cut", "Print", "Save"}}},
      {"Manager",
       {"", true, {}, {}, {"Staff", "Sales", "Ops"}, {"File_&Open", "Edit_Cut", "Print", "Save"}}},
      // Letter case counts for names: nobody of that name.
      {"anna",
       {"", false, {}, {}, {"Staff", "Sales", "Ops"}, {"File_&Open", "Edit_Cut", "Print", "Save"}}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    Change(Case.Typed);
    EXPECT_EQ(Shown(), Case.Expected);
    // The server hands out no password: the box says how to set one.
    EXPECT_EQ(Form.ePassword->placeholderText(), TfrmDefineUser::HashedPasswordHint);
  }
  // Loading and switching users writes nothing to the server.
  EXPECT_EQ(Everything(), Before);
}

TEST_F(ServerUserDialog, LeavingTheBoxAsksToAddANewUser) {
  const struct {
    const char *What;
    bool Answer;
    QString Box;
    bool Added;
  } Cases[] = {
      {"Yes adds the name with the typed password", true, "Carol", true},
      {"No shows the first user", false, "Manager", false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TMessageRecorder Asked(Case.Answer);
    // Blanks and a tab surround the name. The question and the added user both read "Carol", so
    // the typed name is trimmed before use.
    Form.cbUserList->setEditText("  Carol \t");
    Form.ePassword->setText("secret");
    Form.cbUserListExit();
    EXPECT_EQ(Asked.Messages(),
              (TMessages{{TMessageKind::Confirmation, "Add user \"Carol\" to user list?"}}));
    // With No, the box falls back to the first user in the list.
    EXPECT_EQ(Form.cbUserList->currentText(), Case.Box);
    EXPECT_EQ(Site().Listed(TNameKind::User, "Carol"), Case.Added);
    if (Case.Added) {
      EXPECT_EQ(LastActor(), "Manager");
      EXPECT_TRUE(Items(Form.cbUserList).contains("Carol"));
      EXPECT_TRUE(Accepts("Carol", "secret"));
      EXPECT_FALSE(Site().IsAdministrator("Carol"));
      // Deleting the user again means the next case finds the name unlisted and is asked once
      // more.
      Site().DeleteName(TNameKind::User, "Carol");  // for the next case
    }
  }
}

// The cases run in order and build on one another. Each moves one row between lists through one
// button handler, and Held is the user's full list after all earlier cases.
TEST_F(ServerUserDialog, GrantingAndWithdrawingWritesUnderTheAdministratorsSession) {
  Change("Anna");
  using TClick = void (TfrmDefineUser::*)();
  const struct {
    const char *What;
    QListWidget *From;
    const char *Row;
    TClick Click;
    TMembership Membership;
    TStrings Held;
  } Cases[] = {
      {"join Ops",
       Form.lbNotSelectedGroups,
       "Ops",
       &TfrmDefineUser::btnAddGroupClick,
       TMembership::UserGroups,
       {"Staff", "Ops"}},
      {"leave Staff",
       Form.lbGroups,
       "Staff",
       &TfrmDefineUser::btnDelGroupClick,
       TMembership::UserGroups,
       {"Ops"}},
      {"grant Print",
       Form.lbNotSelectedActions,
       "Print",
       &TfrmDefineUser::btnAddActionClick,
       TMembership::UserActions,
       {"File_&Open", "Print"}},
      {"withdraw File_&Open",
       Form.lbActions,
       "File_&Open",
       &TfrmDefineUser::btnDelActionClick,
       TMembership::UserActions,
       {"Print"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Selects the row by its text, so the case does not depend on row positions.
    SelectRowOf(Case.From, Case.Row);
    (Form.*Case.Click)();
    EXPECT_EQ(Site().Members(Case.Membership, "Anna"), Case.Held);
    // The form's held list must match the server's list for the case's membership, in the same
    // order.
    EXPECT_EQ(Items(Case.Membership == TMembership::UserGroups ? Form.lbGroups : Form.lbActions),
              ToQStrings(Case.Held));
    EXPECT_EQ(LastActor(), "Manager");
  }
  // A second component logs on fresh, to show the new rights take effect: Save comes through the
  // joined Ops, and Edit_Cut is lost with Staff.
  TQuorSecurity Anna;
  Anna.setDatFile(ToQString(ClientUri()));
  ASSERT_TRUE(Anna.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Anna.TestAccess("Print"));
  EXPECT_TRUE(Anna.TestAccess("Save"));  // through Ops
  EXPECT_FALSE(Anna.TestAccess("File_&Open"));
  EXPECT_FALSE(Anna.TestAccess("Edit_Cut"));  // Staff's, left
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(ServerUserDialog, TheAdministratorTickIsWrittenBothWays) {
  Change("Anna");
  for (const bool Administrator : {true, false}) {
    SCOPED_TRACE(Administrator);
    // Each click toggles the tick and is written at once: first on, then off.
    Form.cbIsAdmin->click();
    EXPECT_EQ(Form.cbIsAdmin->isChecked(), Administrator);
    EXPECT_EQ(Site().IsAdministrator("Anna"), Administrator);
  }
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(ServerUserDialog, APasswordIsSetOnlyWhenOneIsTyped) {
  Change("Anna");
  Form.btnChangePasswordClick();  // an empty box over a password the server keeps: nothing
  EXPECT_TRUE(Accepts("Anna", "pw"));
  EXPECT_FALSE(Accepts("Anna", ""));
  QTest::keyClicks(Form.ePassword, "typed");
  Form.btnChangePasswordClick();
  EXPECT_TRUE(Accepts("Anna", "typed"));
  EXPECT_FALSE(Accepts("Anna", "pw"));
  EXPECT_TRUE(Messages.Messages().empty());
}

// No comes first, then Yes. With No the user stays in both the server and the box; with Yes she is
// gone from both.
TEST_F(ServerUserDialog, DeletingAUserAsksFirst) {
  for (const bool Answer : {false, true}) {
    SCOPED_TRACE(Answer);
    TMessageRecorder Asked(Answer);
    Change("eve");
    Form.btnDelUserClick();
    EXPECT_EQ(Asked.Messages(), (TMessages{{TMessageKind::Confirmation, "Are you soure?"}}));
    EXPECT_EQ(Site().Listed(TNameKind::User, "eve"), !Answer);
    EXPECT_EQ(Items(Form.cbUserList).contains("eve"), !Answer);
  }
  EXPECT_FALSE(Accepts("eve", "e"));
}

TEST_F(ServerDialogs, AUserDeletedByAnotherAdministratorGetsNothingAndComesBackEmpty) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineUser &Shown = ModalAs<TfrmDefineUser>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbUserList->setEditText("eve");
    Shown.cbUserListChange();
    Shown.ePassword->setFocus();  // eve was listed when the name box was left
    // OtherAdministrator makes a new logged-on store on each call. The deletion happens on the
    // server behind the open dialog.
    OtherAdministrator()->DeleteName(TNameKind::User, "eve");
    // The snapshot is taken after the outside deletion, so the comparison measures only the
    // dialog's own writes.
    const std::string Before = Everything();

    WriteEverythingForShownUser(Shown, "Sales", "Print");

    EXPECT_EQ(Everything(), Before);
    // Each of the four writes is refused with the same message, and none changes the server.
    EXPECT_EQ(Messages.Messages(), Said("User \"eve\" no longer exists.", 4));
    ExpectNoLongerShown(Shown, "eve");

    Shown.cbUserListExit();  // "Add user "eve" to user list?" Yes
    EXPECT_TRUE(Items(Shown.cbUserList).contains("eve"));
  });
  Security.Setup();
  ASSERT_TRUE(Script.Ran());
  // Back under the old name, she starts with nothing.
  EXPECT_EQ(Site().Members(TMembership::UserGroups, "eve"), TStrings{});
  // The re-added user starts with no groups, no actions and no administrator tick.
  EXPECT_EQ(Site().Members(TMembership::UserActions, "eve"), TStrings{});
  EXPECT_FALSE(Site().IsAdministrator("eve"));
}

TEST_F(ServerDialogs, AGroupOrActionDeletedByAnotherAdministratorIsSaidAndShownAgain) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineGroups &Shown = ModalAs<TfrmDefineGroups>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbGroupList->setEditText("Staff");
    Shown.cbGroupListChange();
    // Print is deleted on the server while the dialog still lists it as offered to Staff.
    OtherAdministrator()->DeleteName(TNameKind::Action, "Print");
    SelectRowOf(Shown.lbNotSelectedActions, "Print");
    Shown.lbActionsDragDrop(Shown.lbNotSelectedActions);
    // Staff keeps only Edit_Cut: the drop of the deleted action added nothing and dropped it from
    // the offered list.
    EXPECT_EQ(Site().Members(TMembership::GroupActions, "Staff"), TStrings{"Edit_Cut"});
    EXPECT_FALSE(Items(Shown.lbNotSelectedActions).contains("Print"));

    Shown.cbGroupList->setEditText("Ops");
    Shown.cbGroupListChange();
    // Once Ops is gone, a drag in each direction is tried. Each is refused and said, which is why
    // the message appears twice in the final list.
    OtherAdministrator()->DeleteName(TNameKind::Group, "Ops");
    const std::string Before = Everything();
    SelectRowOf(Shown.lbActions, "Save");
    Shown.lbNotSelectedActionsDragDrop(Shown.lbActions);
    SelectRowOf(Shown.lbNotSelectedActions, "Edit_Cut");
    Shown.lbActionsDragDrop(Shown.lbNotSelectedActions);
    EXPECT_EQ(Everything(), Before);
    EXPECT_FALSE(Items(Shown.cbGroupList).contains("Ops"));

    Shown.cbGroupListExit();  // "Add Group "Ops" to Group list?" Yes
    EXPECT_TRUE(Items(Shown.cbGroupList).contains("Ops"));
  });
  Security.GroupSetup();
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(Messages.Messages(),
            (TMessages{{TMessageKind::Information, "Action \"Print\" no longer exists."},
                       {TMessageKind::Information, "Group \"Ops\" no longer exists."},
                       {TMessageKind::Information, "Group \"Ops\" no longer exists."},
                       {TMessageKind::Confirmation, "Add Group \"Ops\" to Group list?"}}));
  // The re-added Ops starts with no actions, although the old group allowed Save.
  EXPECT_EQ(Site().Members(TMembership::GroupActions, "Ops"), TStrings{});
}

class ServerGroupDialog : public ServerSetupForm<TfrmDefineGroups> {
 protected:
  void Change(const char *Text) {
    Form.cbGroupList->setEditText(Text);
    Form.cbGroupListChange();
  }
};

// The cases run on one form in order. A group is refused deletion only while a user is in it, and
// allowing an action does not count as use.
TEST_F(ServerGroupDialog, AGroupInUseStaysAndAnUnusedOneGoes) {
  const struct {
    const char *Group;
    bool Deleted;
    TMessages Said;
  } Cases[] = {
      {"Staff", false, Said("Group Is In Use.\xFE")},  // Anna is in it
      {"Sales", true, {}},
      {"Ops", true, {}},  // allows an action, but nobody is in it
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Group);
    TMessageRecorder Recorded;
    Change(Case.Group);
    Form.btnDelUserClick();
    EXPECT_EQ(Recorded.Messages(), Case.Said);
    EXPECT_EQ(Site().Listed(TNameKind::Group, Case.Group), !Case.Deleted);
    EXPECT_EQ(Items(Form.cbGroupList).contains(Case.Group), !Case.Deleted);
    // The box is emptied after every attempt, whether it was refused or carried out.
    EXPECT_EQ(Form.cbGroupList->currentText(), "");
  }
  // The user is still in Staff, confirming that the refusal left her membership alone.
  EXPECT_EQ(Site().Members(TMembership::UserGroups, "Anna"), TStrings{"Staff"});
}

TEST_F(ServerGroupDialog, AddingAGroupAndMovingItsActions) {
  TMessageRecorder Asked(true);
  Form.cbGroupList->setEditText("Team");
  Form.cbGroupListExit();
  EXPECT_EQ(Asked.Messages(),
            (TMessages{{TMessageKind::Confirmation, "Add Group \"Team\" to Group list?"}}));
  ASSERT_TRUE(Site().Listed(TNameKind::Group, "Team"));
  Change("Team");
  // Rows follow the action order File_&Open, Edit_Cut, Print, Save, so rows 1 and 2 are Edit_Cut
  // and Print.
  Select(Form.lbNotSelectedActions, {1, 2});  // Edit_Cut, Print
  Form.btnAddActionClick();
  EXPECT_EQ(Site().Members(TMembership::GroupActions, "Team"), (TStrings{"Edit_Cut", "Print"}));
  SelectRowOf(Form.lbActions, "Edit_Cut");
  Form.btnDelActionClick();
  EXPECT_EQ(Site().Members(TMembership::GroupActions, "Team"), TStrings{"Print"});
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Print"});
  // A withdrawn action goes back to the offered list at its place in the action order, not at the
  // end.
  EXPECT_EQ(Items(Form.lbNotSelectedActions), (QStringList{"File_&Open", "Edit_Cut", "Save"}));
  EXPECT_EQ(LastActor(), "Manager");
}

TEST_F(ServerDialogs, TheActionsDialogAddsAndDeletesUnderTheAdministratorsSession) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmActions &Form = ModalAs<TfrmActions>(Dialog);
    Form.eActionNAme->setText("Export");
    QTest::mouseClick(Form.btnAddAction, Qt::LeftButton);
    SelectRowOf(Form.lbActions, "Print");
    QTest::mouseClick(Form.btnDelAction, Qt::LeftButton);
    // The added action is appended at the end; the deleted one is gone from between its
    // neighbours.
    EXPECT_EQ(Items(Form.lbActions), (QStringList{"File_&Open", "Edit_Cut", "Save", "Export"}));
  });
  Security.ActionsSetup();
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(Site().Names(TNameKind::Action),
            (TStrings{"File_&Open", "Edit_Cut", "Save", "Export"}));
  EXPECT_EQ(LastActor(), "Manager");
  EXPECT_TRUE(Messages.Messages().empty());
}

// With no users on the server and nobody logged on, opening the actions dialog adds Manager.
// Opening it a second time finds him and adds no duplicate.
TEST_F(ServerDialogs, TheActionsDialogSeedsManagerIntoAServerWithoutUsersOnce) {
  for (const char *User : {"Manager", "Anna", "eve"}) Site().DeleteName(TNameKind::User, User);
  TQuorSecurity Desk;  // nobody logged on: a new site's first run
  Desk.setDatFile(ToQString(ClientUri()));
  for (int Shown = 0; Shown < 2; ++Shown) {
    SCOPED_TRACE(Shown);
    QStringList Actions;
    TModalScript Script(
        [&](QDialog &Dialog) { Actions = Items(ModalAs<TfrmActions>(Dialog).lbActions); });
    Desk.ActionsSetup();
    ASSERT_TRUE(Script.Ran());
    EXPECT_EQ(Actions, (QStringList{"File_&Open", "Edit_Cut", "Print", "Save"}));
    EXPECT_EQ(Site().Names(TNameKind::User), TStrings{"Manager"});
  }
  EXPECT_TRUE(Site().IsAdministrator("Manager"));
  // The seeded administrator logs on with an empty password.
  ASSERT_TRUE(Desk.LogonEx("Manager", ""));
  EXPECT_TRUE(Desk.IsAdministrator());
  EXPECT_TRUE(Messages.Messages().empty());
}

}  // namespace
}  // namespace quorsec
