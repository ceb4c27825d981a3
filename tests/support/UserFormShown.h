#pragma once
// What the user setup dialog shows: the password box, the administrator tick and the four
// lists, for comparing whole states.

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

#include "dialogs/Usrdef/Usrdef.h"
#include "tests/support/SetupDialogFixture.h"

namespace quorsec {

struct TUserFormShown {
  QString Password;
  bool Admin;
  QStringList Groups, Actions, OtherGroups, OtherActions;
  bool operator==(const TUserFormShown &) const = default;
};

inline TUserFormShown ShownBy(const TfrmDefineUser &Form) {
  return {
      Form.ePassword->text(), Form.cbIsAdmin->isChecked(),     Items(Form.lbGroups),
      Items(Form.lbActions),  Items(Form.lbNotSelectedGroups), Items(Form.lbNotSelectedActions)};
}

}  // namespace quorsec
