/*
 * Checks the helpers that treat QActions as menu items. The fixture builds a menu bar and a pop-up
 * that no menu holds, and then adds two actions to a second menu each. These tests show which
 * parent an item reports and what its caption and children are. Order counts: the first menu to
 * hold an action decides its parent, and a submenu's children follow QMenu's action list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <string>

#include "platform/ui/MenuItems.h"

using namespace quorsec;

namespace {

// &File (Open, Recent > Doc1, separator) on a menu bar; a pop-up menu held by
// nothing, holding Shared and Print. Shared is added to Recent later, Linked
// is Recent's and added to the pop-up later. Loose is in no menu at all.
class MenuItemsTest : public testing::Test {
 protected:
  // Declared first, so it is built before the members below take &Window as their parent.
  QWidget Window;
  QMenuBar *Bar = new QMenuBar(&Window);
  QMenu *File = Bar->addMenu("&File");
  QAction *Open = File->addAction("&Open");
  QMenu *Recent = File->addMenu("Recent");
  QAction *Doc1 = Recent->addAction("Doc1");
  // Recent holds Linked first; SetUp adds it to the pop-up afterwards.
  QAction *Linked = Recent->addAction("Linked");
  QAction *Separator = File->addSeparator();
  QMenu *Popup = new QMenu("Popup", &Window);
  // The pop-up holds Shared first; SetUp adds it to Recent afterwards.
  QAction *Shared = Popup->addAction("Sh&ared");
  QAction *Print = Popup->addAction("Print");
  QAction *Loose = new QAction("Loose", &Window);

  // Runs after every member initializer, which is what makes these the second holders.
  void SetUp() override {
    Recent->addAction(Shared);
    Popup->addAction(Linked);
  }
};

TEST_F(MenuItemsTest, ActionsAreItemsMenusAreNot) {
  EXPECT_TRUE(IsMenuItem(Open));
  // A submenu counts as an item through its menuAction, while the QMenu widget itself does not.
  EXPECT_TRUE(IsMenuItem(File->menuAction()));
  EXPECT_TRUE(IsMenuItem(Loose));
  EXPECT_FALSE(IsMenuItem(File));
  EXPECT_FALSE(IsMenuItem(Bar));
  EXPECT_FALSE(IsMenuItem(&Window));
}

// An item's parent is the menuAction of the first menu that holds it, or null when that menu sits
// on the bar or is a pop-up that no menu holds.
TEST_F(MenuItemsTest, ParentIsTheHoldingSubmenuUnlessThatIsARoot) {
  struct {
    const char *Name;
    QAction *Item;
    QAction *Parent;
  } Cases[] = {
      {"Open", Open, File->menuAction()},
      {"Recent", Recent->menuAction(), File->menuAction()},
      {"Doc1", Doc1, Recent->menuAction()},
      {"Separator", Separator, File->menuAction()},
      {"File, top of the bar", File->menuAction(), nullptr},
      {"Print, top of a root pop-up", Print, nullptr},
      {"Shared, the root pop-up holds it first", Shared, nullptr},
      {"Linked, Recent holds it first", Linked, Recent->menuAction()},
      {"Loose", Loose, nullptr},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(MenuItemParent(Case.Item), Case.Parent);
  }
}

TEST_F(MenuItemsTest, CaptionKeepsTheAmpersandEndsAtATabAndASeparatorIsADash) {
  struct {
    const char *Text;
    const char *Caption;
  } Cases[] = {
      {"Sh&ared", "Sh&ared"},
      {"Cu&t\tCtrl+X", "Cu&t"},        // Qt's shortcut hint
      {"Cu&t\tCtrl+X\tmore", "Cu&t"},  // the first tab ends it
      {"\tCtrl+X", ""},
      {"A  b ", "A  b "},  // nothing trimmed
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    // One action is reused for every case, so only its text changes.
    Shared->setText(Case.Text);
    EXPECT_EQ(MenuItemCaption(Shared), Case.Caption);
  }
  // A submenu's caption is its title, ampersand kept.
  EXPECT_EQ(MenuItemCaption(File->menuAction()), "&File");
  // A separator has no text but reads as "-".
  EXPECT_EQ(MenuItemCaption(Separator), "-");
}

TEST_F(MenuItemsTest, ChildrenAreTheSubmenuActionsInOrder) {
  EXPECT_EQ(MenuItemChildren(File->menuAction()),
            (QList<QAction *>{Open, Recent->menuAction(), Separator}));
  // Shared comes last because SetUp appended it after Doc1 and Linked.
  EXPECT_EQ(MenuItemChildren(Recent->menuAction()), (QList<QAction *>{Doc1, Linked, Shared}));
  EXPECT_TRUE(MenuItemChildren(Open).isEmpty());
  // Leaf actions and actions outside any menu have no children.
  EXPECT_TRUE(MenuItemChildren(Loose).isEmpty());
}

}  // namespace
