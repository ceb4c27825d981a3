#pragma once
// The user setup dialog's writes for the user it shows, and what it shows once that user is
// gone: what the stale-name tests do on the data file and on a server alike.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/Usrdef/Usrdef.h"
#include "tests/support/SetupDialogFixture.h"

namespace quorsec {

// The administrator tick, Group and Action dragged in, a new password typed and stored.
inline void WriteEverythingForShownUser(TfrmDefineUser &Shown, const QString &Group,
                                        const QString &Action) {
  QTest::mouseClick(Shown.cbIsAdmin, Qt::LeftButton);  // "Is Administrator?"
  SelectRowOf(Shown.lbNotSelectedGroups, Group);       // dragged into "Member Of"
  Shown.lbGroupsDragDrop(Shown.lbNotSelectedGroups);
  SelectRowOf(Shown.lbNotSelectedActions, Action);
  Shown.lbActionsDragDrop(Shown.lbNotSelectedActions);
  QTest::keyClicks(Shown.ePassword, "taken over");
  QTest::mouseClick(Shown.btnChangePassword, Qt::LeftButton);
}

// Shown again: User is no longer offered and the controls show nothing as his.
inline void ExpectNoLongerShown(const TfrmDefineUser &Shown, const QString &User) {
  EXPECT_FALSE(Items(Shown.cbUserList).contains(User));
  EXPECT_FALSE(Shown.cbIsAdmin->isChecked());
  EXPECT_EQ(Items(Shown.lbGroups), QStringList{});
  EXPECT_EQ(Items(Shown.lbActions), QStringList{});
}

}  // namespace quorsec
