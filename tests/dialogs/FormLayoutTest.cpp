// The forms as laid out: geometry, tab order and captions. Each test also leaves a
// screenshot under the build folder for a person to look at.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "dialogs/Actndef/Actndef.h"
#include "dialogs/Chngpsw/Chngpsw.h"
#include "dialogs/Lgndlg/Lgndlg.h"
#include "dialogs/Usrdef/Usrdef.h"
#include "dialogs/grpdef/grpdef.h"
#include "platform/ui/ListBox.h"

using namespace quorsec;

namespace {

// Expected state of one control: its object name for findChild, its geometry in form coordinates,
// its place in the tab order, and the caption CaptionOf should read.
struct TControl {
  const char *Name;
  QRect Rect;
  int TabPosition;  // -1: not in the tab order
  // UTF-8 text, converted before comparison; empty for lists and for empty edits.
  const char *Caption;
};

// The controls in the order Tab visits them, starting from the first.
QStringList TabOrder(QWidget &Form) {
  QStringList Order;
  // The walk starts just after the form in the focus chain and stops when the chain wraps back to
  // the form.
  QWidget *First = Form.nextInFocusChain();
  for (QWidget *W = First; W != &Form; W = W->nextInFocusChain()) {
    // A control's inner editor hands its focus to the control: it is no stop of its own.
    if ((W->focusPolicy() & Qt::TabFocus) && W->focusProxy() == nullptr) Order << W->objectName();
  }
  return Order;
}

// Picks the visible text for each widget kind. Lists count as having none, combo boxes give their
// current text, and a widget of no listed kind is read as a line edit.
QString CaptionOf(QWidget *W) {
  if (auto *Label = qobject_cast<QLabel *>(W)) return Label->text();
  if (auto *Button = qobject_cast<QPushButton *>(W)) return Button->text();
  if (qobject_cast<QListWidget *>(W) != nullptr) return "";
  if (auto *Box = qobject_cast<QComboBox *>(W)) return Box->currentText();
  if (auto *Check = qobject_cast<QCheckBox *>(W)) return Check->text();
  return qobject_cast<QLineEdit *>(W)->text();
}

// Buttons of the standard kinds carry their glyph; the others show their caption only, or their
// glyph when they have no caption.
bool IsStandardButton(const QPushButton &Button) {
  // An empty caption counts as standard, so a button with no caption, such as btnChangePassword,
  // is still expected to show a glyph.
  return QStringList{"OK", "Cancel", "Close", ""}.contains(Button.text());
}

// Checks the dialog as a fixed-size window with no close button or system menu, then each listed
// control's geometry, caption and kind-specific settings, and finally that Tab visits exactly the
// controls that have a TabPosition, in ascending order. Bold defaults to true; only the Actions
// form passes false.
void CheckLayout(QDialog &Form, const QString &Title, QSize Client,
                 const std::vector<TControl> &Controls, bool Bold = true) {
  EXPECT_EQ(Form.windowTitle(), Title);
  // Size, minimum and maximum all equal Client, so the dialog cannot be resized.
  EXPECT_EQ(Form.size(), Client);
  EXPECT_EQ(Form.minimumSize(), Client);
  EXPECT_EQ(Form.maximumSize(), Client);
  EXPECT_FALSE(Form.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(Form.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(Form.font().bold(), Bold);

  QStringList ExpectedTabs;
  std::vector<const TControl *> Tabbed;
  for (const TControl &Control : Controls) {
    SCOPED_TRACE(Control.Name);
    auto *W = Form.findChild<QWidget *>(Control.Name);
    // ASSERT returns from CheckLayout at a missing control, since every check below dereferences
    // it.
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->geometry(), Control.Rect);
    EXPECT_EQ(CaptionOf(W), QString::fromUtf8(Control.Caption));
    if (qobject_cast<QLabel *>(W) != nullptr) {  // the caption is not clipped
      // A label's text must fit its width in the label's own font; for example, "Retype New
      // Password:" must fit within 122 pixels.
      EXPECT_LE(W->fontMetrics().horizontalAdvance(CaptionOf(W)), Control.Rect.width());
    }
    if (auto *Edit = qobject_cast<QLineEdit *>(W)) {
      EXPECT_EQ(Edit->maxLength(), 32767);  // no limit of our own
      if (Edit->echoMode() == QLineEdit::Password) {
        // Password fields must mask with an asterisk, as the edit's style reports it.
        EXPECT_EQ(Edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Edit),
                  '*');
      }
    }
    if (auto *Button = qobject_cast<QPushButton *>(W)) {
      // No button may be a default or auto-default button, so pressing Return presses none of
      // them.
      EXPECT_FALSE(Button->isDefault());
      EXPECT_FALSE(Button->autoDefault());
      // A standard button carries an icon and any other button has none; for example, OK has one
      // and "+" has none.
      EXPECT_EQ(Button->icon().isNull(), !IsStandardButton(*Button));
    }
    // Controls marked -1 are left out of the expected tab sequence.
    if (Control.TabPosition >= 0) Tabbed.push_back(&Control);
  }
  // Sorting by TabPosition turns the listed positions into the order Tab must follow, so the
  // list's own order does not matter. For example, the change password dialog lists btnOk, at
  // position 0, after its edits.
  std::sort(Tabbed.begin(), Tabbed.end(),
            [](const TControl *A, const TControl *B) { return A->TabPosition < B->TabPosition; });
  for (const TControl *Control : Tabbed) ExpectedTabs << Control->Name;
  // The whole lists are compared, so a stray extra tab stop fails the check as surely as a missing
  // one.
  EXPECT_EQ(TabOrder(Form), ExpectedTabs);
}

// The form's controls in creation order, which is the order of their declaration.
QStringList MemberNames(const QWidget &Form) {
  // Only widget children are kept, so layouts and other objects owned by the form are not counted.
  QStringList Names;
  for (const QObject *Child : Form.children()) {
    if (qobject_cast<const QWidget *>(Child) != nullptr) Names << Child->objectName();
  }
  return Names;
}

void SaveScreenshot(QWidget &Form, const QString &Name) {
  // mkpath creates the folder and any missing parents. Each test saves one PNG named after its
  // dialog, and a failed save counts as a failure.
  QDir().mkpath(QUORSEC_SCREENSHOT_DIR);
  EXPECT_TRUE(Form.grab().save(QString(QUORSEC_SCREENSHOT_DIR) + "/" + Name + ".png"));
}

TEST(FormLayout, LogonDialog) {
  TfrmLogon Form;
  // Tab goes from the user name to the password, then to OK before Cancel, even though Cancel sits
  // to the left of OK.
  CheckLayout(Form, "Logon To System", {236, 107},
              {{"Label1", {7, 14, 77, 16}, -1, "User Name:"},
               {"Label2", {15, 45, 68, 16}, -1, "Password:"},
               {"eUserName", {86, 11, 113, 24}, 0, ""},
               {"ePassword", {86, 41, 113, 24}, 1, ""},
               {"btnOk", {130, 71, 84, 31}, 2, "OK"},
               {"btnCancel", {15, 71, 83, 31}, 3, "Cancel"}});
  EXPECT_EQ(Form.eUserName->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(Form.ePassword->echoMode(), QLineEdit::Password);
  // A new form starts with no logon and no security object attached.
  EXPECT_FALSE(Form.LoggedOn);
  EXPECT_EQ(Form.Security, nullptr);
  // The fields are filled only so the screenshot shows text, with the password masked.
  Form.eUserName->setText("Manager");
  Form.ePassword->setText("secret");
  SaveScreenshot(Form, "logon-dialog");
}

TEST(FormLayout, ChangePasswordDialog) {
  TfrmChangePasswd Form;
  // Here the buttons come first in the tab order, at 0 and 1, ahead of the three password edits at
  // 2 to 4.
  CheckLayout(Form, "Change Password", {253, 143},
              {{"Label2", {46, 15, 79, 15}, -1, "Old Password:"},
               {"Label1", {43, 45, 82, 15}, -1, "New Password:"},
               {"Label3", {3, 74, 122, 15}, -1, "Retype New Password:"},
               {"eOldPassword", {128, 11, 113, 23}, 2, ""},
               {"eNewPassword1", {128, 41, 113, 23}, 3, ""},
               {"eNewPassword2", {128, 70, 113, 23}, 4, ""},
               {"btnOk", {23, 105, 83, 31}, 0, "OK"},
               {"btnCancel", {147, 105, 83, 31}, 1, "Cancel"}});
  for (QLineEdit *Edit : {Form.eOldPassword, Form.eNewPassword1, Form.eNewPassword2}) {
    EXPECT_EQ(Edit->echoMode(), QLineEdit::Password);
  }
  EXPECT_EQ(Form.property("tag").toInt(), 8);
  EXPECT_FALSE(Form.PasswordChanged);
  Form.eOldPassword->setText("old");
  SaveScreenshot(Form, "change-password-dialog");
}

TEST(FormLayout, ActionsDialog) {
  TfrmActions Form;
  // This is the one form checked with a non-bold font.
  CheckLayout(Form, "Actions", {556, 378},
              {{"Label1", {28, 8, 105, 16}, -1, "Defined Actions:"},
               {"lbActions", {12, 28, 225, 329}, 0, ""},
               {"Label2", {252, 84, 75, 16}, -1, "New Action:"},
               {"eActionNAme", {336, 80, 121, 24}, 1, ""},
               {"btnAddAction", {458, 72, 26, 20}, 2, "+"},
               {"btnDelAction", {458, 92, 26, 20}, 3, "-"},
               {"btnAddFromFile", {304, 180, 100, 33}, 4, "AddFromFile"},
               {"btnAddFromMnu", {304, 148, 100, 33}, 5, "AddFromMenu"},
               {"BitBtn1", {448, 330, 100, 33}, 6, "Close"}},
              false);
  EXPECT_EQ(Form.lbActions->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_FALSE(Form.lbActions->isSortingEnabled());
  // AddFromFile has a checked geometry but is hidden.
  EXPECT_TRUE(Form.btnAddFromFile->isHidden());
  EXPECT_EQ(Form.Security, nullptr);

  // Both labels come after every input control here, though Label1 sits at the top of the form.
  EXPECT_EQ(MemberNames(Form),
            (QStringList{"lbActions", "eActionNAme", "btnAddAction", "btnDelAction",
                         "btnAddFromFile", "btnAddFromMnu", "BitBtn1", "Label1", "Label2"}));

  // The items keep their & marks and underscores as stored, and row 1 is selected so the
  // screenshot shows a highlighted entry.
  SetListBoxItems(Form.lbActions, {"&File_&Open", "&File_Recent_Doc1", "&File_E&xit", "Help"}, 16);
  Form.lbActions->setCurrentRow(1);
  Form.eActionNAme->setText("Edit_Cut");
  SaveScreenshot(Form, "actions-dialog");
}

TEST(FormLayout, GroupSetupDialog) {
  TfrmDefineGroups Form;
  // btnDelUser sits to the left of btnAddGroup but comes after it in the tab order (4 after 3).
  // The allowed list (1) is visited before the not-allowed list (2), even though it sits to the
  // right of it.
  CheckLayout(Form, "Group Setup", {397, 224},
              {{"Label2", {14, 16, 85, 16}, -1, "Group Name:"},
               {"cbGroupList", {106, 12, 145, 24}, 0, ""},
               {"btnDelUser", {252, 12, 29, 24}, 4, "-"},
               {"btnAddGroup", {316, 11, 29, 25}, 3, "+"},
               {"Label6", {38, 51, 131, 16}, -1, "Not Allowed Actions:"},
               {"lbNotSelectedActions", {28, 71, 149, 97}, 2, ""},
               {"Label3", {234, 51, 105, 16}, -1, "Allowed Actions:"},
               {"lbActions", {220, 71, 149, 97}, 1, ""},
               {"BitBtn1", {16, 184, 73, 33}, 5, "Close"}});
  EXPECT_TRUE(Form.cbGroupList->isEditable());
  EXPECT_EQ(Form.cbGroupList->insertPolicy(), QComboBox::NoInsert);  // typing lists no group
  // btnAddGroup has a checked geometry but is hidden.
  EXPECT_TRUE(Form.btnAddGroup->isHidden());
  // Both action lists allow multiple selection and dragging, and they keep items in the order they
  // were added.
  for (const QListWidget *List : {Form.lbActions, Form.lbNotSelectedActions}) {
    SCOPED_TRACE(List->objectName().toStdString());
    EXPECT_EQ(List->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(List->dragEnabled());
    EXPECT_FALSE(List->isSortingEnabled());
  }
  EXPECT_EQ(Form.Security, nullptr);

  EXPECT_EQ(MemberNames(Form),
            (QStringList{"cbGroupList", "lbActions", "lbNotSelectedActions", "btnAddGroup",
                         "btnDelUser", "Label2", "Label3", "Label6", "BitBtn1"}));

  // Sample entries fill the form for the screenshot, with the second allowed action selected.
  Form.cbGroupList->setEditText("Editors");
  SetListBoxItems(Form.lbActions, {"&File_&Open...", "&File_&Save", "&Edit_Cu&t"}, 16);
  SetListBoxItems(Form.lbNotSelectedActions, {"&File_&New", "&Edit_&Paste", "&Help_&About"}, 16);
  Form.lbActions->item(1)->setSelected(true);
  SaveScreenshot(Form, "group-setup-dialog");
}

TEST(FormLayout, UserSetupDialog) {
  TfrmDefineUser Form;
  // btnChangePassword has an empty caption, so CheckLayout expects it to carry an icon. cbIsAdmin
  // (9) and btnGroupDef (10) come after Close (8) in the tab order.
  CheckLayout(Form, "Security Setup", {397, 376},
              {{"Label2", {18, 20, 77, 16}, -1, "User Name:"},
               {"cbUserList", {102, 17, 145, 24}, 0, ""},
               {"btnDelUser", {252, 15, 29, 25}, 6, "-"},
               {"Label1", {27, 56, 68, 16}, -1, "Password:"},
               {"ePassword", {102, 52, 145, 24}, 1, ""},
               {"btnChangePassword", {252, 51, 29, 25}, 7, ""},
               {"cbIsAdmin", {104, 80, 153, 17}, 9, "Is Administrator?"},
               {"Label4", {22, 96, 75, 16}, -1, "Member Of:"},
               {"Label3", {234, 96, 105, 16}, -1, "Allowed Actions:"},
               {"lbGroups", {22, 114, 149, 97}, 2, ""},
               {"lbActions", {222, 114, 149, 97}, 3, ""},
               {"Label5", {22, 216, 101, 16}, -1, "Not Member Of:"},
               {"Label6", {230, 216, 131, 16}, -1, "Not Allowed Actions:"},
               {"lbNotSelectedGroups", {22, 236, 149, 97}, 4, ""},
               {"lbNotSelectedActions", {222, 236, 149, 97}, 5, ""},
               {"BitBtn1", {8, 340, 73, 33}, 8, "Close"},
               {"btnGroupDef", {282, 341, 89, 32}, 10, "Group Setup"}});
  EXPECT_EQ(Form.ePassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Form.cbUserList->isEditable());
  EXPECT_EQ(Form.cbUserList->insertPolicy(), QComboBox::NoInsert);
  EXPECT_FALSE(Form.cbIsAdmin->isChecked());
  // The icon is held at 18 by 18 pixels inside a button of 29 by 25.
  EXPECT_EQ(Form.btnChangePassword->iconSize(), QSize(18, 18));
  // All four lists allow multiple selection and dragging, keep insertion order, and start empty.
  for (const QListWidget *List :
       {Form.lbGroups, Form.lbActions, Form.lbNotSelectedGroups, Form.lbNotSelectedActions}) {
    SCOPED_TRACE(List->objectName().toStdString());
    EXPECT_EQ(List->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(List->dragEnabled());
    EXPECT_FALSE(List->isSortingEnabled());
    EXPECT_EQ(List->count(), 0);
  }
  EXPECT_EQ(Form.Security, nullptr);

  // Declaration order is creation order; the Group Setup button comes last, after the members
  // the form declares.
  QStringList Members;
  // This is the same walk as MemberNames, written out inline and keeping only widget children.
  for (QObject *Child : Form.children()) {
    if (qobject_cast<QWidget *>(Child) != nullptr) Members << Child->objectName();
  }
  EXPECT_EQ(Members, (QStringList{"cbUserList", "ePassword", "lbGroups", "lbActions",
                                  "lbNotSelectedGroups", "lbNotSelectedActions", "btnDelUser",
                                  "btnChangePassword", "Label1", "Label2", "Label3", "Label4",
                                  "Label5", "Label6", "BitBtn1", "cbIsAdmin", "btnGroupDef"}));

  // Sample entries fill the form for the screenshot, with the second not-member group selected.
  Form.cbUserList->setEditText("alice");
  Form.ePassword->setText("alice");
  SetListBoxItems(Form.lbGroups, {"Editors"}, 16);
  SetListBoxItems(Form.lbActions, {"&Help_&About"}, 16);
  SetListBoxItems(Form.lbNotSelectedGroups, {"Readers", "Writers"}, 16);
  SetListBoxItems(Form.lbNotSelectedActions, {"&File_&New", "&File_&Open...", "&File_&Save"}, 16);
  Form.lbNotSelectedGroups->item(1)->setSelected(true);
  SaveScreenshot(Form, "user-setup-dialog");
}

}  // namespace
