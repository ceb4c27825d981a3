// The account policy as a person meets it: an expired password changed in the dialog before the
// logon completes, a lockout's message, hashed passwords in the change and user setup dialogs,
// and the file left exactly as before while every part is off.

#include <gtest/gtest.h>

#include <QTest>

#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "schema/AccountPolicy.h"
#include "schema/SchemaNames.h"
#include "tests/support/SetupDialogFixture.h"

using namespace quorsec;

namespace {

const std::string ExpiredMessage = "The password has expired and must be changed.";

void TypeChange(TfrmChangePasswd &Form, const char *Old, const char *New) {
  Form.eOldPassword->setText(Old);
  Form.eNewPassword1->setText(New);
  Form.eNewPassword2->setText(New);
}

class AccountPolicyDialogs : public SetupDialogFixture {
 protected:
  void SetUp() override {
    WriteSampleUsers();
    Security.setPasswordHashCost(InteractiveHashCost());
  }

  std::string Stored(const std::string &Key) const {
    return TEIniFile(DataFile(), "file key").ReadString("User_Anna", Key, "?");
  }

  void ExpireAnnasPassword() {
    Security.setMaxPasswordAgeDays(30);
    Write([](TEIniFile &Store) {
      Store.WriteString("User_Anna", Schema::PasswordChangedKey, "2020-01-01 00:00:00");
    });
  }
};

TEST_F(AccountPolicyDialogs, AnExpiredPasswordIsChangedBeforeTheLogonCompletes) {
  ExpireAnnasPassword();
  bool Changed = false;
  TModalScript Logon([&](QDialog &Dialog) {
    TfrmLogon &Form = ModalAs<TfrmLogon>(Dialog);
    Form.eUserName->setText("Anna");
    Form.ePassword->setText("pw");
    TModalScript Change([&](QDialog &Inner) {
      TfrmChangePasswd &Form2 = ModalAs<TfrmChangePasswd>(Inner);
      TypeChange(Form2, "pw", "fresh");
      QTest::mouseClick(Form2.btnOk, Qt::LeftButton);
      Changed = !Form2.isVisible();
    });
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(Change.Ran());
    EXPECT_FALSE(Form.isVisible());
  });
  EXPECT_TRUE(Security.LogOn());
  EXPECT_TRUE(Changed);
  EXPECT_EQ(Security.UserName(), "Anna");
  EXPECT_EQ(Security.UserPassword(), "fresh");
  EXPECT_EQ(Security.UserAccessCount(), 1);
  EXPECT_EQ(Stored("Password"), "fresh");
  EXPECT_NE(Stored(Schema::PasswordChangedKey), "2020-01-01 00:00:00");
  EXPECT_EQ(Messages.Messages(), (TMessages{{TMessageKind::Information, ExpiredMessage}}));
}

TEST_F(AccountPolicyDialogs, CancellingTheChangeRefusesTheLogonAndWritesNothing) {
  ExpireAnnasPassword();
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  const auto Bytes = ReadBytes(DataFile());
  TModalScript Cancel([](QDialog &Dialog) {
    QTest::mouseClick(ModalAs<TfrmChangePasswd>(Dialog).btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  EXPECT_TRUE(Cancel.Ran());
  EXPECT_FALSE(Security.Active());
  EXPECT_EQ(Security.UserName(), "Manager");  // the earlier user stays, as after any refusal
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  // With no user interface nobody can be asked for a new password: refused, silently.
  Security.setShowUserInterface(false);
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

TEST_F(AccountPolicyDialogs, ALockedAccountSaysUntilWhen) {
  Security.setMaxRefusedLogons(2);
  Security.setLockoutMinutes(15);
  EXPECT_FALSE(Security.LogonEx("Anna", "x"));
  EXPECT_FALSE(Security.LogonEx("Anna", "y"));
  EXPECT_FALSE(Security.LogonEx("Anna", "pw"));
  const auto Shown = Messages.Messages();
  ASSERT_EQ(Shown.size(), 3u);
  EXPECT_EQ(Shown[0].Text, "Password Incorrect\xFE");
  const std::string Locked = "This account is locked after too many refused logons, until ";
  EXPECT_EQ(Shown[1].Text.substr(0, Locked.size()), Locked);
  EXPECT_EQ(Shown[2].Text, Shown[1].Text);
}

TEST_F(AccountPolicyDialogs, TheChangeDialogVerifiesAHashedPassword) {
  Security.setHashPasswords(true);
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const std::string Hash = Stored("Password");
  ASSERT_TRUE(IsHashedPassword(Hash)) << Hash;
  TModalScript Script([&](QDialog &Dialog) {
    TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
    TypeChange(Form, Hash.c_str(), "new");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_TRUE(Form.isVisible());
    TypeChange(Form, "pw", "new");
    QTest::mouseClick(Form.btnOk, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
  });
  EXPECT_TRUE(Security.ChangePassword());
  EXPECT_EQ(Messages.Messages(),
            (TMessages{{TMessageKind::Information, "Password Incorrect\xFE"}}));
  EXPECT_TRUE(IsHashedPassword(Stored("Password")));
  EXPECT_TRUE(PasswordMatches(Stored("Password"), "new"));
}

TEST_F(AccountPolicyDialogs, TheUserDialogNeverShowsOrSavesBackAHash) {
  Security.setHashPasswords(true);
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));  // hashes Anna's password
  const std::string Hash = Stored("Password");
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.FormShow();
  Form.cbUserList->setEditText("Anna");
  Form.cbUserListChange();
  EXPECT_EQ(Form.ePassword->text(), "");
  EXPECT_EQ(Form.ePassword->placeholderText(), TfrmDefineUser::HashedPasswordHint);
  Form.btnChangePasswordClick();  // nothing typed: the hash stays
  EXPECT_EQ(Stored("Password"), Hash);

  QTest::keyClicks(Form.ePassword, "typed");
  Form.btnChangePasswordClick();
  EXPECT_NE(Stored("Password"), Hash);
  EXPECT_TRUE(PasswordMatches(Stored("Password"), "typed"));

  Form.cbUserList->setEditText("Manager");  // a plain password shows as it always did
  Form.cbUserListChange();
  EXPECT_EQ(Form.ePassword->placeholderText(), "");
}

// Every part off: the file after a refused logon, a logon, a password change and a reset in the
// user dialog holds exactly the entries these always wrote.
TEST_F(AccountPolicyDialogs, EveryPartOffLeavesTheEntriesOfOld) {
  Security.setPasswordHashCost(ModerateHashCost());  // the defaults, untouched
  const TStrings Before = Entries();
  EXPECT_FALSE(Security.LogonEx("Anna", "x"));
  EXPECT_EQ(Entries(), Before);
  ASSERT_TRUE(Security.LogonEx("Manager", ""));
  ASSERT_TRUE(Security.ChangePasswordEx("", "m"));
  TfrmDefineUser Form;
  Form.Security = &Security;
  Form.FormShow();
  Form.cbUserList->setEditText("Anna");
  Form.cbUserListChange();
  Form.ePassword->setText("pw2");
  Form.btnChangePasswordClick();

  TStrings Expected = Before;
  for (std::string &Entry : Expected) {
    if (Entry == "User_Manager/Password=") Entry = "User_Manager/Password=m";
    if (Entry == "User_Anna/Password=pw") Entry = "User_Anna/Password=pw2";
  }
  TStrings Got = Entries();
  ASSERT_EQ(Got.size(), Expected.size() + 2);
  // The logon's own two entries close the file, as they always did.
  EXPECT_EQ(Got[Got.size() - 2].substr(0, 24), "User_Manager/LastAccess=");
  EXPECT_EQ(Got.back(), "User_Manager/AccessCount=1");
  Got.resize(Expected.size());
  EXPECT_EQ(Got, Expected);
}

}  // namespace
