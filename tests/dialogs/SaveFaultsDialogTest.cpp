// The dialogs' saves on a failing disk, in process (FaultyFileSystem.h): a write whose save fails
// is shown as an error, takes no effect, and leaves the data file as it was.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <span>

#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "platform/ui/HandlerBoundary.h"
#include "schema/SecurityRules.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/SetupDialogFixture.h"

using namespace quorsec;

namespace {

// A full disk while the new content is written, and a failing rename once it is.
const TFileFault SaveFaults[] = {{TFileCall::Write, 1, ENOSPC}, {TFileCall::Rename, 1, EIO}};

class DialogSaveFaults : public SetupDialogFixture {
 protected:
  void SetUp() override { WriteSampleUsers(); }

  std::string StoredPassword(const std::string &User) const {
    TEIniFile Store(DataFile(), "file key", {.Access = TStoreAccess::Read});
    return Store.ReadString("User_" + User, "Password", "none");
  }

  // Runs Action with Fault in place and expects the data file unchanged and the save's error
  // among the messages Action brings up, once.
  void ExpectShownAndNothingWritten(const TFileFault &Fault, const std::function<void()> &Action) {
    const auto Before = ReadBytes(DataFile());
    const std::size_t Shown = Messages.Messages().size();
    RunFailing(Fault, Action);
    EXPECT_EQ(ReadBytes(DataFile()), Before);
    int Errors = 0;
    for (std::size_t I = Shown; I < Messages.Messages().size(); ++I) {
      const std::string &Text = Messages.Messages()[I].Text;
      if (Text.find(std::strerror(Fault.Error)) != std::string::npos &&
          Text.find(DataFile()) != std::string::npos) {
        ++Errors;
      }
    }
    EXPECT_EQ(Errors, 1);
  }

  // A write of a dialog, run through its control.
  struct TWrite {
    const char *Name;
    std::function<void()> Action;
  };

  // ExpectShownAndNothingWritten for each of Writes under each of SaveFaults.
  void ExpectEachShownAndNothingWritten(std::span<const TWrite> Writes) {
    for (const TFileFault &Fault : SaveFaults) {
      for (const TWrite &Write : Writes) {
        SCOPED_TRACE(std::string(Write.Name) + ", " + Describe(Fault));
        ExpectShownAndNothingWritten(Fault, Write.Action);
      }
    }
  }

  // Runs Open, which shows a dialog of TForm, fills the dialog with Fill and submits it with
  // Fault in place (ExpectShownAndNothingWritten); returns what Open returned.
  template <class TForm>
  bool SubmitFailing(const TFileFault &Fault, const std::function<bool()> &Open,
                     const std::function<void(TForm &)> &Fill) {
    TModalScript Script([&](QDialog &Dialog) {
      TForm &Form = ModalAs<TForm>(Dialog);
      Fill(Form);
      ExpectShownAndNothingWritten(Fault, [&] { QTest::mouseClick(Form.btnOk, Qt::LeftButton); });
    });
    const bool Result = Open();
    EXPECT_TRUE(Script.Ran());
    return Result;
  }
};

TEST_F(DialogSaveFaults, AUserDialogWriteWhoseSaveFailsIsShownAndTheFileKeepsItsContent) {
  Write([](TEIniFile &Store) {
    AddUserWithPassword(Store, "Bob", "b");
    AppendToList(Store, "Main", Lists::Groups, {"Sales"});
  });
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.FormShow();
  const auto Choose = [&](const char *Name) {
    Form.cbUserList->setEditText(Name);
    Form.cbUserListChange();
  };
  const TWrite Writes[] = {
      {"password",
       [&] {
         Choose("Bob");
         Form.ePassword->setText("new");
         Form.btnChangePassword->click();
       }},
      {"administrator marker",
       [&] {
         Choose("Bob");
         Form.cbIsAdmin->click();
       }},
      {"group granted",
       [&] {
         Choose("Bob");
         Select(Form.lbNotSelectedGroups, {0});
         RunHandler([&] { Form.lbGroupsDragDrop(Form.lbNotSelectedGroups); });
       }},
      {"user deleted",
       [&] {
         Choose("Bob");
         Form.btnDelUser->click();
       }},
  };
  ExpectEachShownAndNothingWritten(Writes);
  // None of them reached the file.
  EXPECT_EQ(Section("User_Bob"), TStrings{"Password=b"});
  EXPECT_TRUE(Security.UserExist("Bob"));
}

// Every call of a user dialog's write fails in turn, after the rename too: the next opener finds
// the old password or the new one, and a write that did not happen left the file as it was.
TEST_F(DialogSaveFaults, EachFailingCallOfAUserDialogWriteLeavesTheOldOrTheNewPassword) {
  const auto Before = ReadBytes(DataFile());
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.FormShow();
  ForEachFailingCall([&] { WriteBytes(DataFile(), Before); },
                     [&] {
                       Form.cbUserList->setEditText("Anna");
                       Form.cbUserListChange();
                       Form.ePassword->setText("new");
                       Form.btnChangePassword->click();
                     },
                     EIO,
                     [&](const TFileFault &) {
                       const std::string Stored = StoredPassword("Anna");
                       EXPECT_TRUE(Stored == "pw" || Stored == "new") << Stored;
                       if (Stored == "pw") {
                         EXPECT_EQ(ReadBytes(DataFile()), Before);
                       }
                     });
}

TEST_F(DialogSaveFaults, AGroupOrActionsDialogWriteWhoseSaveFailsIsShownAndTheFileKeepsIt) {
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  TfrmDefineGroups Groups;
  Groups.Security = &Security;
  Groups.FormShow();
  TfrmActions Actions;
  Actions.Security = &Security;
  Actions.FormShow();
  const TWrite Writes[] = {
      {"action allowed to a group",
       [&] {
         Groups.cbGroupList->setEditText("Staff");
         Groups.cbGroupListChange();
         Select(Groups.lbNotSelectedActions, {0});
         RunHandler([&] { Groups.lbActionsDragDrop(Groups.lbNotSelectedActions); });
       }},
      {"action added",
       [&] {
         Actions.eActionNAme->setText("Print");
         Actions.btnAddAction->click();
       }},
      {"action deleted",
       [&] {
         Actions.lbActions->setCurrentRow(0);
         Actions.btnDelAction->click();
       }},
  };
  ExpectEachShownAndNothingWritten(Writes);
  EXPECT_EQ(Section("Group_Staff"), (TStrings{"Actions=1", "Action1=Edit_Cut"}));
}

TEST_F(DialogSaveFaults, APasswordChangeWhoseSaveFailsIsShownAndTheOldPasswordStillWorks) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  for (const TFileFault &Fault : SaveFaults) {
    SCOPED_TRACE(Describe(Fault));
    EXPECT_FALSE(SubmitFailing<TfrmChangePasswd>(
        Fault, [&] { return Security.ChangePassword(); },
        [](TfrmChangePasswd &Form) {
          Form.eOldPassword->setText("pw");
          Form.eNewPassword1->setText("new");
          Form.eNewPassword2->setText("new");
        }));
    EXPECT_TRUE(OtherApplication()->LogonEx("Anna", "pw"));
    EXPECT_FALSE(OtherApplication()->LogonEx("Anna", "new"));
  }
}

TEST_F(DialogSaveFaults, ALogonWhoseSaveFailsIsShownAndLogsNobodyOn) {
  for (const TFileFault &Fault : SaveFaults) {
    SCOPED_TRACE(Describe(Fault));
    EXPECT_FALSE(SubmitFailing<TfrmLogon>(
        Fault, [&] { return Security.LogOn(); },
        [](TfrmLogon &Form) {
          Form.eUserName->setText("Anna");
          Form.ePassword->setText("pw");
        }));
    EXPECT_EQ(Security.UserName(), "");
    EXPECT_FALSE(Security.Active());
    EXPECT_FALSE(Security.TestAccess("File_&Open"));
  }
}

}  // namespace
