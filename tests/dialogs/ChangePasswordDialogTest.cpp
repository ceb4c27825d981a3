// Changing the own password through the modal dialog.

#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/Chngpsw/Chngpsw.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

using TMessages = std::vector<TMessageRecorder::TMessage>;

// Sets the old password, the new one and its repeat in one step, so each attempt takes one line.
void Type(TfrmChangePasswd &Form, const char *Old, const char *New1, const char *New2) {
  Form.eOldPassword->setText(Old);
  Form.eNewPassword1->setText(New1);
  Form.eNewPassword2->setText(New2);
}

class ChangePasswordDialog : public SecurityFixture {
 protected:
  void SetUp() override {
    WriteSampleUsers();
    // ASSERT ends the test here if the logon fails, since every check below needs Anna as the
    // current user.
    ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  }
  // Reads Anna's password back from the data file, so checks see what was saved rather than what
  // the dialog holds; "?" means the entry is missing.
  std::string StoredPassword() const {
    TEIniFile Store(DataFile(), "file key");
    return Store.ReadString("User_Anna", "Password", "?");
  }
  // Collects the messages the dialog reports, in order, for comparison.
  TMessageRecorder Messages;
};

TEST_F(ChangePasswordDialog, RefusalsKeepItOpenAndALaterSuccessCloses) {
  // The script runs while the dialog is modal, and ChangePassword below returns only once the
  // script has closed it.
  TModalScript Script([this](QDialog &Dialog) {
    TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
    EXPECT_EQ(frmChangePasswd, &Form);
    Type(Form, "wrong", "new", "newer");  // both wrong: only the mismatch is reported
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    Type(Form, "wrong", "new", "new");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    // Two refusals leave the dialog open, keep the typed old password, and report the mismatch
    // before the wrong password.
    EXPECT_TRUE(Form.isVisible());
    EXPECT_FALSE(Form.PasswordChanged);
    EXPECT_EQ(Form.eOldPassword->text(), "wrong");
    EXPECT_EQ(Messages.Messages(),
              (TMessages{{TMessageKind::Information, "Passwords Do Not Match."},
                         {TMessageKind::Information, "Password Incorrect\xFE"}}));
    // Fixing only the old password makes the third attempt succeed with the new pair still typed,
    // and that closes the dialog.
    Form.eOldPassword->setText("pw");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
  });
  EXPECT_TRUE(Security.ChangePassword());
  // Once the dialog is gone after a success, the global form pointer is cleared.
  EXPECT_EQ(frmChangePasswd, nullptr);
  EXPECT_EQ(StoredPassword(), "new");
}

TEST_F(ChangePasswordDialog, CancelAfterRefusalsChangesNothing) {
  TModalScript Script([](QDialog &Dialog) {
    TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
    // PW differs from pw only by case, and this refusal is the one message the test expects.
    Type(Form, "PW", "x", "x");
    Form.btnOkClick();
    QTest::keyClick(Form.eNewPassword2, Qt::Key_Escape);  // no meaning here
    // Return does not press OK either, because no button is a default button, so the dialog stays
    // open.
    QTest::keyClick(Form.eNewPassword2, Qt::Key_Return);
    EXPECT_TRUE(Form.isVisible());
    QTest::mouseClick(Form.btnCancel, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
  });
  // Cancel makes ChangePassword return false and leaves the stored password as it was.
  EXPECT_FALSE(Security.ChangePassword());
  EXPECT_EQ(StoredPassword(), "pw");
  EXPECT_EQ(Messages.Messages().size(), 1u);
}

TEST_F(ChangePasswordDialog, EmptyNewPasswordTypedTwiceIsAccepted) {
  TModalScript Script([](QDialog &Dialog) {
    TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
    // An empty new password matches its empty repeat, so it is stored as empty rather than
    // refused.
    Type(Form, "pw", "", "");
    Form.btnOkClick();
  });
  EXPECT_TRUE(Security.ChangePassword());
  EXPECT_EQ(StoredPassword(), "");
}

TEST_F(ChangePasswordDialog, NobodyLoggedOnShowsNoDialog) {
  // A fresh security object has no logged-on user, so ChangePassword refuses without opening the
  // dialog.
  TQuorSecurity Fresh;
  TModalScript Script([](QDialog &) {});
  EXPECT_FALSE(Fresh.ChangePassword());
  // Processing events lets any queued dialog appear before the test checks that the script never
  // ran.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Script.Ran());
}

}  // namespace
