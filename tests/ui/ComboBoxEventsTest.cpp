// The change and exit events of an editable combo box: what the user does runs them, what the
// program does (mostly) does not.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <stdexcept>

#include "platform/ui/ComboBox.h"
#include "platform/ui/Text8.h"
#include "tests/support/MessageRecorder.h"

using namespace quorsec;

namespace {

// A dialog with a name box and two other controls, as the setup dialogs have.
struct TComboDialog {
  // The three controls are children of Dialog, so Qt deletes them when the dialog is destroyed.
  QDialog Dialog;
  QComboBox *Box = new QComboBox(&Dialog);
  QLineEdit *Other = new QLineEdit(&Dialog);
  QPushButton *Button = new QPushButton("-", &Dialog);
  QStringList Changes;  // the box's text each time the change handler ran
  // Counts how many times the exit handler ran.
  int Exits = 0;

  TComboDialog() {
    Box->setEditable(true);
    // NoInsert stops typed text from being added as an entry; the tests check that the count stays
    // at 2.
    Box->setInsertPolicy(QComboBox::NoInsert);
    Box->addItems({"Sales", "Staff"});
    // Adding the items made Sales current. This empties the edit text but leaves index 0 current,
    // so a later Down arrow moves to Staff.
    Box->setEditText("");
    Other->move(0, 40);
    Button->move(0, 80);
    OnChange(Box, [this] { Changes << Box->currentText(); });
    OnExit(Box, [this] { ++Exits; });
    Dialog.show();
    // The dialog must be the active window and the box must have focus, so that key clicks and
    // focus changes arrive as they would from a user.
    QApplication::setActiveWindow(&Dialog);
    Box->setFocus();
  }
};

TEST(OnChange, RunsForWhatTheUserTypesOrChoosesOnly) {
  struct {
    const char *What;
    std::function<void(TComboDialog &)> Act;
    QStringList Changes;
  } Cases[] = {
      {"typing, key by key",
       [](TComboDialog &F) { QTest::keyClicks(F.Box, "Sa"); },
       {"S", "Sa"}},  // no completion to "Sales" behind the typist's back
      {"deleting a character",
       [](TComboDialog &F) {
         // Text set by the program records nothing; only the Backspace does, which gives "Sale".
         F.Box->setEditText("Sales");
         QTest::keyClick(F.Box, Qt::Key_Backspace);
       },
       {"Sale"}},
      {"choosing the next entry with the arrow key",
       [](TComboDialog &F) { QTest::keyClick(F.Box, Qt::Key_Down); },
       {"Staff"}},
      {"choosing an entry in the drop-down list",
       [](TComboDialog &F) {
         F.Box->showPopup();
         QAbstractItemView *List = F.Box->view();
         // Clicks the centre of row 1 in the open list, so Staff is chosen with the mouse.
         const QPoint OnStaff = List->visualRect(List->model()->index(1, 0)).center();
         QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, OnStaff);
       },
       {"Staff"}},
      {"text set by the program", [](TComboDialog &F) { F.Box->setEditText("Staff"); }, {}},
      {"entry selected by the program", [](TComboDialog &F) { F.Box->setCurrentIndex(1); }, {}},
      {"list refilled by the program",
       [](TComboDialog &F) {
         F.Box->clear();
         F.Box->addItems({"A", "B"});
       },
       {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TComboDialog Form;
    Case.Act(Form);
    EXPECT_EQ(Form.Changes, Case.Changes);
    EXPECT_EQ(Form.Box->count(), 2);  // typing inserts no entry
  }
}

// The box is not editable, so the change comes only from the key that selects an entry.
TEST(OnChange, AComboBoxWithoutAnEditorReportsItsChoices) {
  QComboBox Box;
  Box.addItems({"Sales", "Staff"});
  QStringList Changes;
  OnChange(&Box, [&] { Changes << Box.currentText(); });
  QTest::keyClick(&Box, Qt::Key_Down);
  EXPECT_EQ(Changes, QStringList{"Staff"});
}

TEST(OnExit, RunsWhenTheFocusMovesToAnotherControl) {
  struct {
    const char *What;
    std::function<void(TComboDialog &)> Act;
    int Exits;
  } Cases[] = {
      {"Tab", [](TComboDialog &F) { QTest::keyClick(F.Box, Qt::Key_Tab); }, 1},
      {"a click on a button", [](TComboDialog &F) { F.Button->setFocus(Qt::MouseFocusReason); }, 1},
      {"the program", [](TComboDialog &F) { F.Other->setFocus(); }, 1},
      {"typing in the box", [](TComboDialog &F) { QTest::keyClicks(F.Box, "ab"); }, 0},
      {"the box's own list opening",
       [](TComboDialog &F) {
         // The focus-out is sent by hand with the reason Qt gives when the box's own list takes
         // focus; that is not leaving the box.
         QFocusEvent Out(QEvent::FocusOut, Qt::PopupFocusReason);
         QApplication::sendEvent(F.Box, &Out);
       },
       0},
      {"another window coming to the front",
       [](TComboDialog &F) {
         QFocusEvent Out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QApplication::sendEvent(F.Box, &Out);
       },
       0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TComboDialog Form;
    // If focus did not start in the box, a missing exit event would prove nothing.
    ASSERT_TRUE(Form.Box->hasFocus());
    Case.Act(Form);
    EXPECT_EQ(Form.Exits, Case.Exits);
  }
}

TEST(OnExit, TheHandlerMayShowAMessageAndTheFocusStaysWhereItWent) {
  TMessageRecorder Recorder;
  TComboDialog Form;
  OnExit(Form.Box, [] { ShowMessage("left"); });
  Form.Other->setFocus(Qt::TabFocusReason);
  // The message was shown once, and showing it did not pull focus back to the box.
  EXPECT_EQ(Recorder.Messages().size(), 1u);
  EXPECT_TRUE(Form.Other->hasFocus());
}

TEST(ComboBoxEvents, ExceptionsFromTheHandlersAreShown) {
  TMessageRecorder Recorder;
  QDialog Dialog;
  auto *Box = new QComboBox(&Dialog);
  auto *Other = new QLineEdit(&Dialog);
  Box->setEditable(true);
  OnChange(Box, [] { throw std::runtime_error("change"); });
  OnExit(Box, [] { throw std::runtime_error("exit"); });
  Dialog.show();
  QApplication::setActiveWindow(&Dialog);
  Box->setFocus();
  // Typing "a" runs the change handler, which throws. Moving focus with the Tab reason then runs
  // the exit handler, which throws too.
  QTest::keyClick(Box, Qt::Key_A);
  Other->setFocus(Qt::TabFocusReason);
  // Both exceptions are shown as information messages with their own text, in the order the
  // handlers ran.
  EXPECT_EQ(Recorder.Messages(), (std::vector<TMessageRecorder::TMessage>{
                                     {TMessageKind::Information, "change"},
                                     {TMessageKind::Information, "exit"},
                                 }));
}

TEST(ComboBoxItems, RefillingKeepsTheTextAndSelectingTheFirstShowsIt) {
  struct {
    const char *What;
    QStringList Before;
    const char *Typed;
    std::vector<std::string> Items;
    QString AfterFirst;  // the text once the first entry is selected
  } Cases[] = {
      {"into an empty list", {}, "Sal", {"Sales", "", "Sales"}, "Sales"},
      {"over a list whose first entry is current", {"Staff"}, "Staf", {"Staff", "Team"}, "Staff"},
      {"with nothing to select", {"Staff"}, "Sales", {}, ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TComboDialog Form;
    Form.Box->clear();
    Form.Box->addItems(Case.Before);
    Form.Box->setEditText("");
    QTest::keyClicks(Form.Box, Case.Typed);
    // The change count after typing, so the later program calls can be shown to add no change.
    const auto Changes = Form.Changes.size();

    // Duplicate and empty entries are kept as given, and the text the user typed stays in the box.
    SetComboBoxItems(Form.Box, Case.Items);
    EXPECT_EQ(Form.Box->currentText(), Case.Typed);
    EXPECT_EQ(Form.Box->count(), int(Case.Items.size()));
    for (int I = 0; I < Form.Box->count(); ++I) {
      EXPECT_EQ(Form.Box->itemText(I), QString::fromStdString(Case.Items[std::size_t(I)]));
    }

    // The first entry's text replaces what was typed. An empty list leaves the text empty, as in
    // the "nothing to select" case.
    SelectFirstComboBoxItem(Form.Box);
    EXPECT_EQ(Form.Box->currentText(), Case.AfterFirst);
    EXPECT_EQ(Form.Changes.size(), Changes);  // what the program does is no change event
  }
}

}  // namespace
