/*
 * Drives the user setup dialog. The name box's text picks the user, and cbUserListChange reads
 * that user's password, administrator flag, actions and groups from the store into the controls.
 * Every other handler writes one change and then reads the user again. Writes under an existing
 * name go through WriteForListedUser, which turns a refusal for a name deleted meanwhile into a
 * message and a full reload. Leaving the name box offers to add a user under the trimmed text, and
 * the paired list boxes move groups and actions by button or by drag and drop.
 */
#include "dialogs/Usrdef/Usrdef.h"

#include "Quorsec/Quorsec.h"
#include "dialogs/MemberLists.h"
#include "dialogs/StaleWrites.h"
#include "platform/runtime/TextConvert.h"
#include "platform/ui/Click.h"
#include "platform/ui/CloseButton.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FormSetup.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListDragDrop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MouseDown.h"
#include "platform/ui/Text8.h"
#include "schema/ListedNames.h"
#include "schema/SecurityRules.h"

namespace quorsec {

TfrmDefineUser *frmDefineUser = nullptr;

namespace {

// The group lists show a group's actions on a right click. The click is kept from the list: it
// must neither select nor move the current entry, whose actions are the ones shown.
TMouseDownHandler KeepingRightClicks(std::function<void(Qt::MouseButton, QPoint)> Handler) {
  // The handler gets the button as pressed, while the list itself sees NoButton for a right click.
  return [Handler = std::move(Handler)](Qt::MouseButton &Button, QPoint Position) {
    const Qt::MouseButton Pressed = Button;
    if (Pressed == Qt::RightButton) Button = Qt::NoButton;
    Handler(Pressed, Position);
  };
}

}  // namespace

TfrmDefineUser::TfrmDefineUser(QWidget *Owner) : TDialogForm(Owner) {
  setupUi(this);
  PrepareDialog(this, 397, 376, 13);
  MakeCloseButton(BitBtn1);
  btnChangePassword->setIcon(OkGlyph());
  btnChangePassword->setIconSize(QSize(18, 18));  // the glyph alone is the button's caption
  OnChange(cbUserList, [this] { cbUserListChange(); });
  OnExit(cbUserList, [this] { cbUserListExit(); });
  OnClick(btnDelUser, [this] { btnDelUserClick(); });
  OnClick(btnChangePassword, [this] { btnChangePasswordClick(); });
  OnClick(cbIsAdmin, [this] { cbIsAdminClick(); });
  OnKeyPress(cbIsAdmin, [this](char &Key) { cbIsAdminKeyPress(Key); });
  OnClick(btnGroupDef, [this] { btnGroupDefClick(); });
  OnClick(BitBtn1, [this] { BitBtn1Click(); });
  // Each list accepts drops only from its partner list, and a drop runs the same move as the
  // matching button.
  OnListDragDrop(
      lbGroups, [this](QObject *Source, bool &Accept) { lbGroupsDragOver(Source, Accept); },
      [this](QObject *Source) { lbGroupsDragDrop(Source); });
  OnListDragDrop(
      lbNotSelectedGroups,
      [this](QObject *Source, bool &Accept) { lbNotSelectedGroupsDragOver(Source, Accept); },
      [this](QObject *Source) { lbNotSelectedGroupsDragDrop(Source); });
  OnListDragDrop(
      lbActions, [this](QObject *Source, bool &Accept) { lbActionsDragOver(Source, Accept); },
      [this](QObject *Source) { lbActionsDragDrop(Source); });
  OnListDragDrop(
      lbNotSelectedActions,
      [this](QObject *Source, bool &Accept) { lbNotSelectedActionsDragOver(Source, Accept); },
      [this](QObject *Source) { lbNotSelectedActionsDragDrop(Source); });
  OnMouseDown(lbGroups, KeepingRightClicks([this](Qt::MouseButton Button, QPoint Position) {
                lbGroupsMouseDown(Button, Position);
              }));
  OnMouseDown(lbNotSelectedGroups,
              KeepingRightClicks([this](Qt::MouseButton Button, QPoint Position) {
                lbNotSelectedGroupsMouseDown(Button, Position);
              }));
}

std::string TfrmDefineUser::UserName() const {
  return ComboBoxText(cbUserList);
}

std::string TfrmDefineUser::UserNameToWrite() const {
  const std::string Name = UserName();
  CheckNameLength("user name", Name);
  return Name;
}

void TfrmDefineUser::cbUserListChange() {
  const std::string Name = UserName();
  if (Name.empty()) return;  // the controls go on showing the last user
  // The store is read again on every change of name, so the controls show what it holds now, not
  // what FormShow listed.
  const TUserView User = Security->SecurityStore()->UserView(Name);
  ShowStoredPassword(User.Password);
  cbIsAdmin->setChecked(User.Administrator);  // a click writes; this is no click
  ShowMemberList(User.Actions, lbActions, lbNotSelectedActions);
  ShowMemberList(User.Groups, lbGroups, lbNotSelectedGroups);
}

void TfrmDefineUser::ShowStoredPassword(const std::optional<std::string> &Stored) {
  // A hash is no password: shown, it could be saved back as the user's password.
  FShowsHash = !Stored.has_value();
  // Example: a stored plain "abc" shows as abc with no hint, while a hash (no value) shows an
  // empty box carrying HashedPasswordHint.
  ePassword->setText(FShowsHash ? QString() : ToQString(*Stored));
  ePassword->setPlaceholderText(FShowsHash ? HashedPasswordHint : QString());
}

void TfrmDefineUser::FormShow() {
  // Lists every user name the store holds; the per-user controls are refilled only by
  // cbUserListChange.
  SetComboBoxItems(cbUserList, Security->SecurityStore()->Names(TNameKind::User));
}

void TfrmDefineUser::btnChangePasswordClick() {
  const std::string Name = UserName();
  if (Name.empty()) return;  // nobody named, nothing to store
  // A hashed password stays as it is until a new one is typed.
  if (FShowsHash && !ePassword->isModified()) return;
  const std::string Password = FromQString(ePassword->text());
  WriteForListedUser([&] {
    CheckNameLength("password", Password);
    Security->SecurityStore()->SetPassword(Name, Password);
  });
}

void TfrmDefineUser::btnAddUserClick() {
  const std::string Name = UserName();
  // Only a non-empty name the component does not know yet is offered for adding, so leaving the
  // box on a known user does nothing more.
  if (Name.empty() || Security->UserExist(Name)) return;
  const std::string Password = FromQString(ePassword->text());
  // Both lengths are checked before the question, so a name or password that is too long fails
  // before the user is asked.
  CheckNameLength("user name", Name);
  CheckNameLength("password", Password);
  // Declining moves the name box back to the first listed user and shows that user instead of the
  // typed name.
  if (!MessageDlgYesNo("Add user \"" + Name + "\" to user list?")) {
    SelectFirstComboBoxItem(cbUserList);
    cbUserListChange();
    return;
  }
  Security->SecurityStore()->AddUser(Name, Password, false);
  FormShow();
}

void TfrmDefineUser::btnDelUserClick() {
  const std::string Name = UserName();
  // A name the component does not know is ignored without asking.
  if (!Security->UserExist(Name)) return;
  if (!MessageDlgYesNo("Are you soure?")) return;
  try {
    Security->SecurityStore()->DeleteName(TNameKind::User, Name);
  } catch (const ENoLongerListed &) {
    // Deleted by somebody else while the question was up: gone either way.
  }
  // With the name box emptied, cbUserListChange returns at once, so the controls keep showing the
  // deleted user until another name is chosen.
  cbUserList->setEditText("");
  cbUserListChange();
  FormShow();
}

void TfrmDefineUser::WriteForListedUser(const std::function<void()> &Write) {
  WriteUnlessStale(Write, [this] {
    FormShow();
    cbUserListChange();
  });
}

void TfrmDefineUser::MoveForNamedUser(TMembership Membership, TMemberMove Move,
                                      const QListWidget *From) {
  // Goes through UserNameToWrite, so an overlong name throws before any store call.
  const std::string Name = UserNameToWrite();
  if (Name.empty()) return;  // no section "User_" for a name nobody typed
  WriteForListedUser([&] { Move(*Security->SecurityStore(), Membership, Name, From); });
  // Runs after every move, refused or not, so both lists match the store again.
  cbUserListChange();
}

void TfrmDefineUser::btnAddGroupClick() {
  MoveForNamedUser(TMembership::UserGroups, GrantSelected, lbNotSelectedGroups);
}

void TfrmDefineUser::btnDelGroupClick() {
  MoveForNamedUser(TMembership::UserGroups, WithdrawSelected, lbGroups);
}

void TfrmDefineUser::btnAddActionClick() {
  MoveForNamedUser(TMembership::UserActions, GrantSelected, lbNotSelectedActions);
}

void TfrmDefineUser::btnDelActionClick() {
  MoveForNamedUser(TMembership::UserActions, WithdrawSelected, lbActions);
}

void TfrmDefineUser::lbGroupsDragOver(QObject *Source, bool &Accept) {
  // Example: a drag from lbNotSelectedGroups onto lbGroups is accepted and grants groups; a drag
  // from lbActions onto lbGroups is refused.
  Accept = Source == lbNotSelectedGroups;
}

// The source is ignored: the move takes whatever is selected in the partner list, which the
// drag-over handler has already required.
void TfrmDefineUser::lbGroupsDragDrop(QObject *) {
  btnAddGroupClick();
}

void TfrmDefineUser::lbNotSelectedGroupsDragOver(QObject *Source, bool &Accept) {
  Accept = Source == lbGroups;
}

void TfrmDefineUser::lbNotSelectedGroupsDragDrop(QObject *) {
  btnDelGroupClick();
}

void TfrmDefineUser::lbNotSelectedActionsDragOver(QObject *Source, bool &Accept) {
  Accept = Source == lbActions;
}

void TfrmDefineUser::lbActionsDragOver(QObject *Source, bool &Accept) {
  Accept = Source == lbNotSelectedActions;
}

void TfrmDefineUser::lbActionsDragDrop(QObject *) {
  btnAddActionClick();
}

void TfrmDefineUser::lbNotSelectedActionsDragDrop(QObject *) {
  btnDelActionClick();
}

void TfrmDefineUser::lbNotSelectedGroupsMouseDown(Qt::MouseButton Button, QPoint) {
  ShowGroupActions(Button, lbNotSelectedGroups);
}

void TfrmDefineUser::lbGroupsMouseDown(Qt::MouseButton Button, QPoint) {
  ShowGroupActions(Button, lbGroups);
}

void TfrmDefineUser::ShowGroupActions(Qt::MouseButton Button, const QListWidget *Groups) {
  // Only a right click on a non-empty list shows anything; other buttons reach the list unchanged.
  if (Button != Qt::RightButton || Groups->count() == 0) return;
  // The entry that holds the list's focus, not the one under the pointer; a list that never had
  // one shows nothing.
  const QListWidgetItem *Current = Groups->currentItem();
  if (Current == nullptr) return;
  const TStrings Actions =
      Security->SecurityStore()->Members(TMembership::GroupActions, ListBoxRowText(Current));
  std::string Text;
  // Actions a and b give the text "a\rb\r"; a group with no actions shows an empty message.
  for (const std::string &Action : Actions) Text += Action + '\r';
  ShowMessage(Text);
}

void TfrmDefineUser::cbIsAdminClick() {
  const std::string Name = UserNameToWrite();
  // An empty name writes nothing and leaves the box as it was clicked.
  if (Name.empty()) return;
  const bool Administrator = cbIsAdmin->isChecked();
  WriteForListedUser([&] { Security->SecurityStore()->SetAdministrator(Name, Administrator); });
}

void TfrmDefineUser::cbIsAdminKeyPress(char &) {
  // Any key that reaches the checkbox writes its current state again, including a key that did not
  // toggle it.
  cbIsAdminClick();
}

void TfrmDefineUser::btnGroupDefClick() {
  // The group dialog can change the groups and their actions, so the user is read again once it
  // returns.
  Security->GroupSetup();
  cbUserListChange();
}

void TfrmDefineUser::cbUserListExit() {
  // The typed name is trimmed in place before the add check, so " bob " is found, or added, as
  // "bob".
  cbUserList->setEditText(ToQString(Trim(UserName())));
  btnAddUserClick();
}

}  // namespace quorsec
