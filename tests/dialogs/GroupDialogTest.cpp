// The group setup dialog: who may open it, and what each handler writes to the data file. The
// handlers are driven on a constructed form; the entry operation and the event wiring through
// the modal dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <functional>

#include "dialogs/grpdef/grpdef.h"
#include "platform/ui/Text8.h"
#include "schema/SecurityRules.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ModalScript.h"
#include "tests/support/SetupDialogFixture.h"

using namespace quorsec;

namespace {

// Fixture that keeps one dialog form, already shown, for the handler tests, with Manager logged on
// through the fixture's Security. Tests that need the modal path call Security.GroupSetup()
// instead, and that opens its own form.
class GroupDialog : public SetupDialogFixture {
 protected:
  // The sample users (Anna in Staff, which allows Edit_Cut; the administrator Manager), the
  // actions Print and Save besides theirs, and Manager logged on.
  void SetUp() override {
    WriteSampleUsers();
    TEIniFile Store(DataFile(), "file key");
    AppendToList(Store, "Main", Lists::Actions, {"Print", "Save"});
    // The store is released before the logon and the form read the data file on their own.
    Store.Release();
    ASSERT_TRUE(Security.LogonEx("Manager", ""));
    // Security is set before FormShow, because FormShow fills the group box from it; the fresh
    // forms in the tests below keep the same order.
    Form.Security = &Security;
    Form.FormShow();
  }

  // Sets the box text and then runs the change handler itself, as a user edit would trigger it, so
  // the lists show whatever the file holds for Text.
  void Change(const char *Text) {
    Form.cbGroupList->setEditText(Text);
    Form.cbGroupListChange();
  }

  // Staff allows exactly Allowed, and the dialog shows Staff.
  void ShowStaffAllowing(const TStrings &Allowed) {
    // The section is erased first so that Allowed replaces, rather than extends, what an earlier
    // loop case left in Group_Staff.
    Write([&](TEIniFile &Store) {
      Store.EraseSection("Group_Staff");
      AppendToList(Store, "Group_Staff", Lists::Actions, Allowed);
    });
    Change("Staff");
  }

  TfrmDefineGroups Form;
};

// For each case a separate security object is prepared as Anna, so the fixture's Manager logon
// plays no part. A marker that differs only in letter case, an empty one, or no key at all is
// refused just like a missing logon. No dialog is shown, frmDefineGroups stays null, and the data
// file keeps its bytes.
TEST_F(GroupDialog, OnlyALoggedOnAdministratorGetsTheDialog) {
  struct {
    const char *What;
    const char *Marker;  // for Anna; null: no DefUser key at all
    bool LogOn;
  } Cases[] = {
      {"nobody logged on", "MayManage", false},
      {"marker in other letter case", "MAYMANAGE", true},
      {"marker cleared by the user dialog", "ThisIsATest", true},
      {"empty marker", "", true},
      {"no marker", nullptr, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    TQuorSecurity Other;
    PrepareAnna(Other, Case.Marker, Case.LogOn);
    const auto Bytes = ReadBytes(DataFile());
    TModalScript Script([](QDialog &) {});
    Other.GroupSetup();
    // Gives the event loop time to show any dialog that GroupSetup might post for later, so Ran()
    // is checked after it would have run.
    QTest::qWait(20);
    EXPECT_FALSE(Script.Ran());
    EXPECT_EQ(frmDefineGroups, nullptr);
    EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  }
  // No case may explain the refusal to the user; it is silent.
  EXPECT_TRUE(Messages.Messages().empty());
}

// While the dialog is modal, frmDefineGroups points at it and it shares the caller's Security.
// Afterwards the pointer is null again. The box starts empty and both action lists stay empty
// until a group is chosen.
TEST_F(GroupDialog, TheAdministratorGetsItWithTheGroupsListedAndNothingChosen) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineGroups &Shown = ModalAs<TfrmDefineGroups>(Dialog);
    EXPECT_EQ(frmDefineGroups, &Shown);
    EXPECT_EQ(Shown.Security, &Security);
    EXPECT_EQ(Items(Shown.cbGroupList), QStringList{"Staff"});
    EXPECT_EQ(Shown.cbGroupList->currentText(), "");
    EXPECT_EQ(Shown.lbActions->count(), 0);
    EXPECT_EQ(Shown.lbNotSelectedActions->count(), 0);
    QTest::mouseClick(Shown.BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Shown.isVisible());
  });
  Security.GroupSetup();
  EXPECT_TRUE(Script.Ran());
  EXPECT_EQ(frmDefineGroups, nullptr);
}

TEST_F(GroupDialog, TypingAndChoosingThroughTheRealControls) {
  TModalScript Script([this](QDialog &Dialog) {
    TfrmDefineGroups &Shown = ModalAs<TfrmDefineGroups>(Dialog);
    // Focus only reaches a widget in the active window, which is why hasFocus is asserted before
    // any key is sent.
    QApplication::setActiveWindow(&Shown);
    Shown.cbGroupList->setFocus();
    ASSERT_TRUE(Shown.cbGroupList->hasFocus());
    // With "Sta", which names no group, every action is offered as not allowed. Two more F keys
    // make "Staff", whose list holds Edit_Cut. Backspace then gives "Staf", and leaving the box on
    // that name asks to add it.
    QTest::keyClicks(Shown.cbGroupList, "Sta");
    EXPECT_EQ(Items(Shown.lbNotSelectedActions),
              (QStringList{"File_&Open", "Edit_Cut", "Print", "Save"}));  // "Sta" is no group
    QTest::keyClick(Shown.cbGroupList, Qt::Key_F);
    QTest::keyClick(Shown.cbGroupList, Qt::Key_F);
    EXPECT_EQ(Items(Shown.lbActions), QStringList{"Edit_Cut"});
    Shown.lbActions->setFocus(Qt::TabFocusReason);  // leaving the box on a group asks nothing
    EXPECT_TRUE(Messages.Messages().empty());
    Shown.cbGroupList->setFocus();
    QTest::keyClick(Shown.cbGroupList, Qt::Key_Backspace);
    Shown.lbActions->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Messages.Messages(),
              (TMessages{{TMessageKind::Confirmation, "Add Group \"Staf\" to Group list?"}}));
  });
  // The answer is No, so the "Staf" question adds nothing.
  Messages.SetAnswer(false);
  Security.GroupSetup();
  EXPECT_TRUE(Script.Ran());
}

// EDIT_CUT is a second master action that matches Staff's Edit_Cut when case is ignored, so it is
// not offered beside it. Group names, though, are matched exactly: "staff" finds no group, and all
// five actions are offered.
TEST_F(GroupDialog, LoadingShowsTheGroupsActionsBesideTheOthersIgnoringCase) {
  Write([](TEIniFile &Store) { AppendToList(Store, "Main", Lists::Actions, {"EDIT_CUT"}); });
  const auto Bytes = ReadBytes(DataFile());
  Change("Staff");
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Edit_Cut"});
  EXPECT_EQ(Items(Form.lbNotSelectedActions), (QStringList{"File_&Open", "Print", "Save"}));

  Change("staff");  // no group of that name
  EXPECT_EQ(Items(Form.lbActions), QStringList{});
  EXPECT_EQ(Items(Form.lbNotSelectedActions),
            (QStringList{"File_&Open", "Edit_Cut", "Print", "Save", "EDIT_CUT"}));

  Change("Staff");
  Change("");  // an empty box leaves the lists as they were
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Edit_Cut"});
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);  // loading never writes
}

// Case is also ignored outside ASCII. The upper-case Greek and German master actions match Staff's
// lower-case entries, so they are not offered. Selecting everything that is offered and dropping
// it appends just those three, in list order, after what Staff already had.
TEST_F(GroupDialog, ActionsBeyondAsciiThatDifferOnlyInCaseAreNotOfferedNorAllowedAgain) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Actions, {"ΆΡΘΡΑ", "Ärzte", "ÄRZTE"});
    AppendToList(Store, "Group_Staff", Lists::Actions, {"άρθρα", "ärzte"});
  });
  Change("Staff");
  EXPECT_EQ(Items(Form.lbNotSelectedActions), (QStringList{"File_&Open", "Print", "Save"}));

  Form.lbNotSelectedActions->selectAll();
  Form.lbActionsDragDrop(Form.lbNotSelectedActions);

  TEIniFile Store(DataFile(), "file key");
  EXPECT_EQ(ReadList(Store, "Group_Staff", Lists::Actions),
            (TStrings{"Edit_Cut", "άρθρα", "ärzte", "File_&Open", "Print", "Save"}));
  Store.Release();
}

// Leaving the box on "Sales", which is no group, asks once with the trimmed name. Yes adds Sales
// to the master list and keeps it in the box with no actions. No puts the first group, Staff, in
// the box and shows its Edit_Cut.
TEST_F(GroupDialog, LeavingTheBoxTrimsAndAsksToAddANewGroup) {
  struct {
    const char *What;
    const char *Typed;
    bool Answer;
    TStrings Groups;  // the master list afterwards
    const char *Box;  // the box's text afterwards
    QStringList Allowed;
  } Cases[] = {
      {"Yes adds the trimmed name", "  Sales\t ", true, {"Staff", "Sales"}, "Sales", {}},
      {"No shows the first group", "  Sales ", false, {"Staff"}, "Staff", {"Edit_Cut"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Each case gets its own recorder holding that case's answer, and a fresh form, so the first
    // case's question and box state do not carry over.
    TMessageRecorder Asked(Case.Answer);
    TfrmDefineGroups Fresh;
    Fresh.Security = &Security;
    Fresh.FormShow();
    Fresh.cbGroupList->setEditText(Case.Typed);
    Fresh.cbGroupListChange();
    Fresh.cbGroupListExit();
    EXPECT_EQ(Asked.Messages(),
              (TMessages{{TMessageKind::Confirmation, "Add Group \"Sales\" to Group list?"}}));
    TEIniFile Store(DataFile(), "file key");
    EXPECT_EQ(ReadList(Store, "Main", Lists::Groups), Case.Groups);
    EXPECT_FALSE(Store.SectionExists("Group_Sales"));  // no section until it allows something
    Store.Release();
    EXPECT_EQ(Items(Fresh.cbGroupList), ToQStrings(Case.Groups));
    EXPECT_EQ(Fresh.cbGroupList->currentText(), Case.Box);
    EXPECT_EQ(Items(Fresh.lbActions), Case.Allowed);
    // Sales is removed again so that the next case starts from a master list with Staff only.
    Write([](TEIniFile &Edit) { DeleteFromMasterList(Edit, Lists::Groups, "Sales"); });
  }
}

// A group name, or a blank, is only trimmed in the box: "Staff", " Staff ", "" and " \t " ask
// nothing and write nothing.
TEST_F(GroupDialog, LeavingTheBoxAsksNothingForAGroupOrNothing) {
  const auto Bytes = ReadBytes(DataFile());
  for (const char *Typed : {"Staff", " Staff ", "", " \t "}) {
    SCOPED_TRACE(Typed);
    Form.cbGroupList->setEditText(Typed);
    Form.cbGroupListExit();
    EXPECT_EQ(Form.cbGroupList->currentText(), QString(Typed).trimmed());
  }
  EXPECT_TRUE(Messages.Messages().empty());
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// With Staff taken out of the master list there is no first group to fall back on, so declining to
// add Sales leaves the box empty and Sales is not a group.
TEST_F(GroupDialog, DecliningWithNoGroupAtAllEmptiesTheBox) {
  Write([](TEIniFile &Store) { DeleteFromMasterList(Store, Lists::Groups, "Staff"); });
  Form.FormShow();
  Messages.SetAnswer(false);
  Change("Sales");
  Form.cbGroupListExit();
  EXPECT_EQ(Messages.Messages().size(), 1u);
  EXPECT_EQ(Form.cbGroupList->currentText(), "");
  EXPECT_EQ(Section("Main").front(), "Users=2");
  EXPECT_EQ(Security.GroupExist("Sales"), false);
}

// A name one character over MaxNameLength throws ENameTooLong from the exit handler before any
// question is asked, and nothing is written.
TEST_F(GroupDialog, AnOverLongGroupNameIsRefusedBeforeTheQuestion) {
  const auto Bytes = ReadBytes(DataFile());
  const std::string Long(MaxNameLength + 1, 'g');
  Form.cbGroupList->setEditText(ToQString(Long));
  EXPECT_THROW(Form.cbGroupListExit(), ENameTooLong);  // the handler boundary shows it
  EXPECT_TRUE(Messages.Messages().empty());            // not asked
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
}

// Staff still has Anna as a member, so deleting it shows one information message and leaves the
// file unchanged. The box is emptied, but the lists keep showing Staff's actions.
TEST_F(GroupDialog, AGroupSomebodyBelongsToIsNotDeleted) {
  Change("Staff");
  const auto Bytes = ReadBytes(DataFile());
  Form.btnDelUserClick();
  EXPECT_EQ(Messages.Messages(), (TMessages{{TMessageKind::Information, "Group Is In Use.\xFE"}}));
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  EXPECT_EQ(Form.cbGroupList->currentText(), "");
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Edit_Cut"});  // still showing what it showed
}

TEST_F(GroupDialog, GroupIsInUseIsAPlainBox) {
  Change("Staff");
  // The in-use notice is checked as it is displayed: no icon, one button, and the same text the
  // recorder sees.
  const auto Shown = ShownBox([this] { Form.btnDelUserClick(); });
  ASSERT_TRUE(Shown.has_value());
  EXPECT_EQ(Shown->Icon, QMessageBox::NoIcon);
  EXPECT_EQ(Shown->Text, ToQString("Group Is In Use.\xFE"));
  EXPECT_EQ(Shown->Buttons, 1);  // OK
}

// Old has no members. Deleting it removes Group_Old and the Old entry of the master list, and
// renumbers the remaining groups. The lists are loaded twice: once for the lookup, check and
// delete together, and once to show the group list again.
TEST_F(GroupDialog, AGroupNobodyBelongsToIsDeletedWithItsSection) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"Old", "Team"});
    AppendToList(Store, "Group_Old", Lists::Actions, {"Print"});
    AppendToList(Store, "Group_Team", Lists::Actions, {"Save"});
  });
  Form.FormShow();
  Change("Old");
  // Entries() gives "Section/Key=Value" strings; both sides are sorted at the end, so only the set
  // of entries is compared and not their order in the file.
  const TStrings Before = Entries();

  Security.Loads = 0;
  Form.btnDelUserClick();

  EXPECT_EQ(Security.Loads, 2);  // the lookup, check and delete in one, then the list shown again
  EXPECT_TRUE(Messages.Messages().empty());
  TStrings Expected;  // the file as it was, with the group list renumbered and Group_Old gone
  for (const std::string &Entry : Before) {
    // rfind(prefix, 0) == 0 is a prefix test. "Main/Group" drops the Groups count along with
    // Group1 to Group3, and these are added back below with Old gone: Groups=2, Staff, Team.
    if (Entry.rfind("Group_Old/", 0) == 0 || Entry.rfind("Main/Group", 0) == 0) continue;
    Expected.push_back(Entry);
  }
  Expected.insert(Expected.end(), {"Main/Groups=2", "Main/Group1=Staff", "Main/Group2=Team"});
  TStrings After = Entries();
  std::sort(Expected.begin(), Expected.end());
  std::sort(After.begin(), After.end());
  EXPECT_EQ(After, Expected);
  EXPECT_EQ(Items(Form.cbGroupList), (QStringList{"Staff", "Team"}));
  EXPECT_EQ(Form.cbGroupList->currentText(), "");
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Print"});  // the deleted group's, until a choice

  const auto Bytes = ReadBytes(DataFile());
  Change("Old");
  Security.Loads = 0;
  // Old is gone from the file, so the second delete reads the lists once, finds no group, and
  // writes nothing.
  Form.btnDelUserClick();  // no such group any more: nothing happens
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  EXPECT_EQ(Security.Loads, 1);
}

// When Old is listed twice, one delete drops both copies. Old, Team, Old after Staff becomes
// Staff, Team, counted 2, and Group_Old is emptied.
TEST_F(GroupDialog, DeletingAGroupListedTwiceRemovesEveryCopy) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"Old", "Team", "Old"});
    AppendToList(Store, "Group_Old", Lists::Actions, {"Print"});
  });
  Form.FormShow();
  Change("Old");

  Form.btnDelUserClick();

  EXPECT_EQ(MainEntries("Group"), (TStrings{"Groups=2", "Group1=Staff", "Group2=Team"}));
  EXPECT_EQ(Section("Group_Old"), TStrings{});
  EXPECT_FALSE(Security.GroupExist("Old"));
  EXPECT_EQ(Items(Form.cbGroupList), (QStringList{"Staff", "Team"}));
}

// Rows are selected as 2, then 0, yet they are written in list order, File_&Open before Save,
// after Staff's Edit_Cut. Anna stays logged on in her own object and gains Save without logging on
// again.
TEST_F(GroupDialog, DroppingAllowsTheSelectedActionsInListOrderAndMembersMayThenUseThem) {
  TQuorSecurity Anna;
  Anna.setPassword("file key");
  ASSERT_TRUE(Anna.LogonEx("Anna", "pw"));
  EXPECT_FALSE(Anna.TestAccess("Save"));
  Change("Staff");
  ASSERT_EQ(Items(Form.lbNotSelectedActions), (QStringList{"File_&Open", "Print", "Save"}));
  Select(Form.lbNotSelectedActions, {2, 0});

  Form.lbActionsDragDrop(Form.lbNotSelectedActions);

  EXPECT_EQ(Section("Group_Staff"),
            (TStrings{"Actions=3", "Action1=Edit_Cut", "Action2=File_&Open", "Action3=Save"}));
  EXPECT_EQ(Items(Form.lbActions), (QStringList{"Edit_Cut", "File_&Open", "Save"}));
  EXPECT_EQ(Items(Form.lbNotSelectedActions), QStringList{"Print"});
  EXPECT_TRUE(Form.lbActions->selectedItems().isEmpty());
  EXPECT_TRUE(Anna.TestAccess("Save"));
}

// The dialog still shows Print in row 0, but in the file row 0 is now Save. Dropping row 0 back
// leaves Save in place, and the list is then reloaded from the file.
TEST_F(GroupDialog, DroppingBackLeavesARowThatAnotherProcessChangedMeanwhile) {
  ShowStaffAllowing({"Print", "Save"});
  // Another administrator withdraws Print: Save moves up to the row the dialog shows Print in.
  Write([](TEIniFile &Store) {
    WithdrawFromMemberList(Store, "Group_Staff", Lists::Actions, {"Print"});
  });
  Select(Form.lbActions, {0});

  Form.lbNotSelectedActionsDragDrop(Form.lbActions);

  TEIniFile Store(DataFile(), "file key");
  EXPECT_EQ(ReadList(Store, "Group_Staff", Lists::Actions), TStrings{"Save"});
  Store.Release();
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Save"});  // the file as it is now
}

// Withdrawing lowers the count and moves later entries up, while the old last key stays past the
// new count. Removing row 1 of three gives Action1=File_&Open and Action2=Save, with Action3=Save
// left behind. Removing row 0 of Print, Save, Print takes only that copy.
TEST_F(GroupDialog, DroppingBackWithdrawsTheSelectedRows) {
  struct {
    const char *What;
    TStrings Allowed;
    std::initializer_list<int> Rows;
    TStrings Section;
  } Cases[] = {
      {"the second of three",
       {"File_&Open", "Print", "Save"},
       {1},
       {"Actions=2", "Action1=File_&Open", "Action2=Save", "Action3=Save"}},
      {"one copy of a name listed twice",
       {"Print", "Save", "Print"},
       {0},
       {"Actions=2", "Action1=Save", "Action2=Print", "Action3=Print"}},
      {"nothing selected", {"Print"}, {}, {"Actions=1", "Action1=Print"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    ShowStaffAllowing(Case.Allowed);
    Select(Form.lbActions, Case.Rows);

    Form.lbNotSelectedActionsDragDrop(Form.lbActions);

    EXPECT_EQ(Section("Group_Staff"), Case.Section);
  }
}

// Action names from a file written in a Windows code page (0xFC is ü there, 0xFD ý, 0xE9 é): no
// UTF-8, and two of them look alike once shown.
TEST_F(GroupDialog, NamesThatAreNotUtf8AreShownAsWellAsCanBeAndMovedByteForByte) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Actions, {"M\xFCller", "M\xFDller", "Z\xE9ro"});
  });
  struct {
    const char *What;
    TStrings Allowed;  // before
    bool Withdraw;     // else grant
    int Row;
    TStrings Section;
  } Cases[] = {
      {"withdrawing the second of two look-alikes",
       {"M\xFCller", "M\xFDller"},
       true,
       1,
       {"Actions=1", "Action1=M\xFCller", "Action2=M\xFDller"}},
      {"withdrawing the first of two look-alikes",
       {"M\xFCller", "M\xFDller"},
       true,
       0,
       {"Actions=1", "Action1=M\xFDller", "Action2=M\xFDller"}},
      {"granting the second of two look-alikes", {}, false, 5, {"Actions=1", "Action1=M\xFDller"}},
      {"granting", {}, false, 6, {"Actions=1", "Action1=Z\xE9ro"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    ShowStaffAllowing(Case.Allowed);
    if (Case.Allowed.empty()) {
      EXPECT_EQ(Items(Form.lbNotSelectedActions).mid(4),
                (QStringList{"M\uFFFDller", "M\uFFFDller", "Z\uFFFDro"}));
    }
    if (Case.Withdraw) {
      Select(Form.lbActions, {Case.Row});
      Form.lbNotSelectedActionsDragDrop(Form.lbActions);
    } else {
      Select(Form.lbNotSelectedActions, {Case.Row});
      Form.lbActionsDragDrop(Form.lbNotSelectedActions);
    }

    EXPECT_EQ(Section("Group_Staff"), Case.Section);
  }
}

// Index 1 comes after Staff. The box shows a replacement character, but the actions are loaded,
// granted and deleted under the group's own bytes. In the offered list, row 2 is Save, after
// File_&Open and Edit_Cut.
TEST_F(GroupDialog, AGroupWhoseNameIsNotUtf8IsChosenByItsOwnBytes) {
  Write([](TEIniFile &Store) {
    AppendToList(Store, "Main", Lists::Groups, {"Z\xE9ro"});
    AppendToList(Store, "Group_Z\xE9ro", Lists::Actions, {"Print"});
  });
  Form.FormShow();
  Form.cbGroupList->setCurrentIndex(1);  // as the drop-down chooses
  Form.cbGroupListChange();
  EXPECT_EQ(Form.cbGroupList->currentText(), "Z\uFFFDro");
  EXPECT_EQ(Items(Form.lbActions), QStringList{"Print"});

  Form.cbGroupListExit();  // a group: nothing asked
  EXPECT_TRUE(Messages.Messages().empty());
  Select(Form.lbNotSelectedActions, {2});  // Save
  Form.lbActionsDragDrop(Form.lbNotSelectedActions);
  EXPECT_EQ(Section("Group_Z\xE9ro"), (TStrings{"Actions=2", "Action1=Print", "Action2=Save"}));

  Form.btnDelUserClick();
  EXPECT_EQ(Section("Group_Z\xE9ro"), TStrings{});
  EXPECT_EQ(Items(Form.cbGroupList), QStringList{"Staff"});
}

// With the box emptied after Staff was shown, both move buttons write nothing, and no section
// named with an empty group name is created.
TEST_F(GroupDialog, MovesWithAnEmptyBoxWriteNothing) {
  Change("Staff");
  Select(Form.lbNotSelectedActions, {0});
  Select(Form.lbActions, {0});
  Form.cbGroupList->setEditText("");
  const auto Bytes = ReadBytes(DataFile());
  Form.btnAddActionClick();
  Form.btnDelActionClick();
  EXPECT_EQ(ReadBytes(DataFile()), Bytes);
  EXPECT_FALSE(Security.OpenStore().SectionExists("Group_"));
}

// Each list accepts a drag only from its partner list. A drag from itself, from the name box, from
// the form or with no source is refused. The inner loop starts from both false and true, to show
// that the handler sets Accept rather than keeping the value passed in.
TEST_F(GroupDialog, EachListTakesDragsFromItsPartnerOnly) {
  QListWidget *const Allowed = Form.lbActions;
  QListWidget *const NotAllowed = Form.lbNotSelectedActions;
  struct {
    const char *What;
    std::function<void(QObject *, bool &)> DragOver;
    QObject *Source;
    bool Accept;
  } Cases[] = {
      {"allowed from not allowed", [&](QObject *S, bool &A) { Form.lbActionsDragOver(S, A); },
       NotAllowed, true},
      {"allowed from itself", [&](QObject *S, bool &A) { Form.lbActionsDragOver(S, A); }, Allowed,
       false},
      {"allowed from the name box", [&](QObject *S, bool &A) { Form.lbActionsDragOver(S, A); },
       Form.cbGroupList, false},
      {"allowed from another program", [&](QObject *S, bool &A) { Form.lbActionsDragOver(S, A); },
       nullptr, false},
      {"not allowed from allowed",
       [&](QObject *S, bool &A) { Form.lbNotSelectedActionsDragOver(S, A); }, Allowed, true},
      {"not allowed from itself",
       [&](QObject *S, bool &A) { Form.lbNotSelectedActionsDragOver(S, A); }, NotAllowed, false},
      {"not allowed from the form",
       [&](QObject *S, bool &A) { Form.lbNotSelectedActionsDragOver(S, A); }, &Form, false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    for (const bool Before : {false, true}) {
      bool Accept = Before;
      Case.DragOver(Case.Source, Accept);
      EXPECT_EQ(Accept, Case.Accept);
    }
  }
}

}  // namespace
