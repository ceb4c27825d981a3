// Every dialog on a data file its key does not open: a message naming the file and the key
// property, never the key, and nothing written. Under a wrong key the file reads as garbage, so a
// dialog that said nothing would show an empty file or refuse for a reason that is not the one.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "schema/DataFileMessages.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

class WrongFileKey : public SecurityFixture {
 protected:
  void SetUp() override {
    WriteSampleUsers();
    ASSERT_TRUE(Security.LogonEx("Manager", ""));
    Security.setPassword("a wrong key");
  }
};

TEST_F(WrongFileKey, EveryDialogSaysSoNamingTheFileAndWritesNothing) {
  const struct {
    const char *What;
    std::function<void()> Open;
    bool Shows;  // whether a dialog comes up at all
    std::function<void(QDialog &)> Script;
  } Cases[] = {
      {"user setup", [this] { Security.Setup(); }, false, {}},
      {"group setup", [this] { Security.GroupSetup(); }, false, {}},
      {"actions", [this] { Security.ActionsSetup(); }, true,
       [](QDialog &Dialog) { EXPECT_EQ(ModalAs<TfrmActions>(Dialog).lbActions->count(), 0); }},
      {"change password", [this] { Security.ChangePassword(); }, true,
       [](QDialog &Dialog) {
         TfrmChangePasswd &Form = ModalAs<TfrmChangePasswd>(Dialog);
         Form.eNewPassword1->setText("x");
         Form.eNewPassword2->setText("x");
         QTest::mouseClick(Form.btnOk, Qt::LeftButton);
         EXPECT_TRUE(Form.isVisible());
       }},
  };
  const auto Bytes = ReadBytes(DataFile());
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TMessageRecorder Messages;
    bool Shown = false;
    TModalScript Script([&](QDialog &Dialog) {
      Shown = true;
      if (Case.Script) Case.Script(Dialog);
    });
    Case.Open();
    EXPECT_EQ(Shown, Case.Shows);
    EXPECT_EQ(Messages.Messages(), (std::vector<TMessageRecorder::TMessage>{
                                       {TMessageKind::Information, WrongFileKeyText(DataFile())}}));
    EXPECT_EQ(Messages.Messages().front().Text.find("a wrong key"), std::string::npos);
    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  }
}

}  // namespace
