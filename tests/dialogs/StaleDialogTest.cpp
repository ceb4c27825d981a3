// Setup dialogs left open while another administrator deletes a user, a group or an action with
// quorsec-admin: what they show is stale, and a write under a deleted name must write nothing,
// say so and show the file again. A user or group added later under the old name starts empty.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "schema/SecurityRules.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SetupDialogFixture.h"
#include "tests/support/ShownUserWrites.h"

using namespace quorsec;

namespace {

class StaleDialog : public SetupDialogFixture {
 protected:
  // The sample users and eve (password "e"); the groups Staff, Admins and Ops (Ops allows Save);
  // the actions File_&Open, Edit_Cut, Print and Save. Manager is logged on.
  void SetUp() override {
    WriteSampleUsers();
    Write([](TEIniFile &Store) {
      AddUserWithPassword(Store, "eve", "e");
      AppendToList(Store, "Main", Lists::Groups, {"Admins", "Ops"});
      AppendToList(Store, "Main", Lists::Actions, {"Print", "Save"});
      AppendToList(Store, "Group_Ops", Lists::Actions, {"Save"});
    });
    ASSERT_TRUE(Security.LogonEx("Manager", ""));
  }

  // The other administrator, in a process of its own.
  void OtherAdministrator(std::vector<std::string> Arguments) {
    Arguments.insert(Arguments.begin() + 1, DataFile());
    Arguments.insert(Arguments.end(), {"--key", "file key"});
    const TRunResult Result = RunProgram(QUORSEC_ADMIN, Arguments);
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
  }

  TMessages Said(const std::string &Text, std::size_t Times) const {
    return TMessages(Times, {TMessageKind::Information, Text});
  }
};

TEST_F(StaleDialog, AUserDeletedElsewhereGetsNothingFromAnOpenUserSetupAndComesBackEmpty) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineUser &Shown = ModalAs<TfrmDefineUser>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbUserList->setEditText("eve");
    Shown.cbUserListChange();
    Shown.ePassword->setFocus();  // eve was listed when the name box was left
    OtherAdministrator({"delete-user", "eve"});
    const auto Bytes = ReadBytes(DataFile());

    WriteEverythingForShownUser(Shown, "Admins", "Print");

    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
    EXPECT_EQ(Messages.Messages(), Said("User \"eve\" no longer exists.", 4));
    ExpectNoLongerShown(Shown, "eve");

    Shown.cbUserListExit();  // "Add user "eve" to user list?" Yes
    EXPECT_TRUE(Items(Shown.cbUserList).contains("eve"));
  });
  Security.Setup();
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(Section("User_eve"), TStrings{"Password="});
  TQuorSecurity Eve;
  Eve.setPassword("file key");
  ASSERT_TRUE(Eve.LogonEx("eve", ""));
  EXPECT_FALSE(Eve.IsAdministrator());
  EXPECT_FALSE(Eve.TestAccess("Print"));
}

TEST_F(StaleDialog, AGroupDeletedElsewhereGetsNoGrantFromAnOpenGroupSetupAndComesBackEmpty) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineGroups &Shown = ModalAs<TfrmDefineGroups>(Dialog);
    QApplication::setActiveWindow(&Shown);
    Shown.cbGroupList->setEditText("Ops");
    Shown.cbGroupListChange();
    OtherAdministrator({"delete-group", "Ops"});
    const auto Bytes = ReadBytes(DataFile());

    SelectRowOf(Shown.lbActions, "Save");
    Shown.lbNotSelectedActionsDragDrop(Shown.lbActions);
    SelectRowOf(Shown.lbNotSelectedActions, "Print");
    Shown.lbActionsDragDrop(Shown.lbNotSelectedActions);

    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
    EXPECT_EQ(Messages.Messages(), Said("Group \"Ops\" no longer exists.", 2));
    EXPECT_FALSE(Items(Shown.cbGroupList).contains("Ops"));

    Shown.cbGroupListExit();  // "Add Group "Ops" to Group list?" Yes
    EXPECT_TRUE(Items(Shown.cbGroupList).contains("Ops"));
  });
  Security.GroupSetup();
  ASSERT_TRUE(Script.Ran());
  EXPECT_EQ(Section("Group_Ops"), TStrings{});
}

// What the user setup offers may be gone by the time it is dragged: a group or an action deleted
// elsewhere is refused the same way, and the lists no longer offer it.
TEST_F(StaleDialog, JoiningAGroupOrGettingAnActionDeletedElsewhereIsRefused) {
  struct {
    const char *What;
    std::vector<std::string> Deletion;
    QListWidget *TfrmDefineUser::*Offered;
    void (TfrmDefineUser::*Drop)(QObject *);
    const char *Name;
    std::string Message;
  } Cases[] = {
      {"group",
       {"delete-group", "Admins"},
       &TfrmDefineUser::lbNotSelectedGroups,
       &TfrmDefineUser::lbGroupsDragDrop,
       "Admins",
       "Group \"Admins\" no longer exists."},
      {"action",
       {"delete-action", "Print"},
       &TfrmDefineUser::lbNotSelectedActions,
       &TfrmDefineUser::lbActionsDragDrop,
       "Print",
       "Action \"Print\" no longer exists."},
  };
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.FormShow();
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    Form.cbUserList->setEditText("eve");
    Form.cbUserListChange();
    OtherAdministrator(Case.Deletion);
    const auto Bytes = ReadBytes(DataFile());
    QListWidget *Offered = Form.*Case.Offered;
    SelectRowOf(Offered, Case.Name);
    (Form.*Case.Drop)(Offered);
    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
    EXPECT_EQ(Messages.Messages().back().Text, Case.Message);
    EXPECT_FALSE(Items(Offered).contains(Case.Name));
  }
  EXPECT_EQ(Section("User_eve"), TStrings{"Password=e"});
}

}  // namespace
