// A document-based host: a QMdiArea in a main window, with a window list and recent files that
// host code fills after the logon, a tool-bar-only command, a dock, and Qt's own actions. What
// the guard asks about, what it leaves to the host, and the names it reports.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "Quorsec/Host.h"
#include "schema/SecurityRules.h"
#include "tests/support/MenuProbe.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

using TNames = std::vector<std::string>;

// &File (&New, Recent... > one entry per recent file, E&xit), &Window (&Tile, then one entry per
// open document), a File tool bar (&New and the tool-bar-only &Save), an Outline dock, documents
// in an MDI area.
class TMdiHost : public QMainWindow {
 public:
  TMdiHost() {
    QMenu *File = menuBar()->addMenu("&File");
    New = File->addAction("&New");
    Recent = File->addMenu("Recent...");
    Recent->setProperty("quorsecAction", "Recent files");
    Exit = File->addAction("E&xit");
    WindowMenu = menuBar()->addMenu("&Window");
    WindowMenu->setProperty("quorsecAction", "Switch document");
    Tile = WindowMenu->addAction("&Tile");
    Tile->setProperty("quorsecAction", "&Window_&Tile");  // a command, not a document
    WindowMenu->addSeparator();
    Mixed = menuBar()->addMenu("&Documents");
    Mixed->addAction("&Arrange");
    Tools = addToolBar("File");
    Tools->addAction(New);
    Save = Tools->addAction("&Save");
    Outline = new QDockWidget("Outline", this);
    addDockWidget(Qt::LeftDockWidgetArea, Outline);
    Area = new QMdiArea;
    setCentralWidget(Area);
  }

  QMdiSubWindow *OpenDocument(const QString &Title) {
    auto *Editor = new QPlainTextEdit("text of " + Title);
    QMdiSubWindow *Child = Area->addSubWindow(Editor);
    Child->setWindowTitle(Title);
    const auto Number = QString::number(WindowMenu->actions().size() - 1);
    WindowMenu->addAction("&" + Number + " " + Title);
    Recent->addAction("&" + Number + " " + Title);
    // As a host names each entry it adds to a menu that also holds commands.
    QAction *Entry = Mixed->addAction(Title);
    Entry->setProperty("quorsecAction", "Show document");
    return Child;
  }

  static std::unique_ptr<QMenu> ContextMenu(QMdiSubWindow *Child) {
    return std::unique_ptr<QMenu>(OpenContextMenu(*static_cast<QPlainTextEdit *>(Child->widget())));
  }

  QAction *New, *Exit, *Tile, *Save;
  QMenu *Recent, *WindowMenu, *Mixed;
  QToolBar *Tools;
  QDockWidget *Outline;
  QMdiArea *Area;
};

// Anna may switch documents and save; Bob may open recent files and tile.
class MdiHost : public SecurityFixture {
 protected:
  MdiHost() {
    Security.setShowUserInterface(false);
    TEIniFile Store(DataFile(), "file key");
    AppendToList(Store, "Main", Lists::Users, {"Anna", "Bob"});
    Store.WriteString("User_Anna", "Password", "pw");
    AppendToList(Store, "User_Anna", Lists::Actions, {"Switch document", "&Save", "&File_&New"});
    Store.WriteString("User_Bob", "Password", "bob");
    AppendToList(Store, "User_Bob", Lists::Actions, {"Recent files", "&Window_&Tile"});
    Store.Release();
  }

  TMdiHost Window;
};

TEST_F(MdiHost, AWindowListAndRecentFilesAddedAfterTheLogonFollowTheirMenusName) {
  Security.GuardActions(&Window);
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  Window.OpenDocument("a.txt");
  Window.OpenDocument("b.txt");
  const struct {
    const char *User, *Password;
    bool Documents, RecentFiles, Tile;
  } Cases[] = {
      {"Anna", "pw", true, false, false},
      {"Bob", "bob", false, true, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User);
    ASSERT_TRUE(Security.LogonEx(Case.User, Case.Password));
    Window.OpenDocument("c.txt");                    // added while this user is logged on
    EXPECT_EQ(Window.Tile->isEnabled(), Case.Tile);  // its own name beats the menu's
    for (QAction *Entry : Window.WindowMenu->actions()) {
      if (Entry->isSeparator() || Entry == Window.Tile) continue;
      SCOPED_TRACE(Entry->text().toStdString());
      EXPECT_EQ(Entry->isEnabled(), Case.Documents);
    }
    for (QAction *Entry : Window.Recent->actions()) {
      SCOPED_TRACE(Entry->text().toStdString());
      EXPECT_EQ(Entry->isEnabled(), Case.RecentFiles);
    }
  }
}

TEST_F(MdiHost, AMenuLeftToTheHostLeavesEveryEntryBelowItAlsoWhenMarkedLater) {
  QMenu *Help = Window.menuBar()->addMenu("&Help");
  QMenu *More = Help->addMenu("&More");
  QAction *About = Help->addAction("&About");
  QAction *Deep = More->addAction("&Licence");
  QAction *Guarded = More->addAction("&Report");
  Guarded->setProperty("quorsecAlwaysAllowed", false);  // the nearest say counts
  Security.GuardActions(&Window);  // nobody logged on: everything guarded is off
  for (QAction *Action : {About, Deep, Guarded}) EXPECT_FALSE(Action->isEnabled());
  Help->setProperty("quorsecAlwaysAllowed", true);
  EXPECT_TRUE(About->isEnabled());
  EXPECT_TRUE(Deep->isEnabled());
  EXPECT_FALSE(Guarded->isEnabled());
  EXPECT_TRUE(More->addAction("Added later")->isEnabled());
  Help->setProperty("quorsecAlwaysAllowed", QVariant());
  EXPECT_FALSE(About->isEnabled());
}

TEST_F(MdiHost, QtsOwnActionsStayTheHostsUnlessTheHostNamesThem) {
  QMdiSubWindow *Child = Window.OpenDocument("a.txt");
  Security.GuardActions(&Window);
  ASSERT_TRUE(Security.LogonEx("Bob", "bob"));
  std::unique_ptr<QMenu> Popup(Window.createPopupMenu());
  ASSERT_NE(Popup, nullptr);
  QList<QAction *> QtsOwn = {Window.Tools->toggleViewAction(), Window.Outline->toggleViewAction()};
  QtsOwn += Popup->actions();
  QtsOwn += Child->systemMenu()->actions();
  int Checked = 0;
  for (QAction *Action : QtsOwn) {
    if (Action->isSeparator()) continue;
    SCOPED_TRACE(Action->text().toStdString());
    // The host's word stands: a denied command would stay off.
    Action->setEnabled(true);
    EXPECT_TRUE(Action->isEnabled());
    ++Checked;
  }
  EXPECT_GE(Checked, 8);  // two toggles, twice, and the system menu's entries
  const TNames Asked = Security.GuardedActionNames();
  for (const char *Name : {"&Restore", "&Close", "File", "Outline"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(std::count(Asked.begin(), Asked.end(), Name), 0);
  }

  // Named by the host, they are guarded like its own commands.
  QAction *Toggle = Window.Tools->toggleViewAction();
  Toggle->setProperty("quorsecAction", "Show tool bars");
  EXPECT_FALSE(Toggle->isEnabled());
  Child->systemMenu()->setProperty("quorsecAction", "&Window_&Tile");
  EXPECT_TRUE(Captioned(*Child->systemMenu(), "&Close")->isEnabled());  // Bob may tile
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  EXPECT_FALSE(Captioned(*Child->systemMenu(), "&Close")->isEnabled());
}

TEST_F(MdiHost, GuardedActionNamesListMenuToolBarAndContextNamesOnceAndNoDocuments) {
  EXPECT_TRUE(Security.GuardedActionNames().empty());
  QMdiSubWindow *First = Window.OpenDocument("a.txt");
  Security.GuardActions(&Window);
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  QMdiSubWindow *Second = Window.OpenDocument("b.txt");
  const TNames BeforeContext = Security.GuardedActionNames();
  for (QMdiSubWindow *Child : {First, Second, First}) {
    std::unique_ptr<QMenu> Menu = TMdiHost::ContextMenu(Child);
    ASSERT_NE(Menu, nullptr);
  }
  const TNames Names = Security.GuardedActionNames();

  TNames Sorted = Names;
  std::sort(Sorted.begin(), Sorted.end());
  EXPECT_EQ(std::adjacent_find(Sorted.begin(), Sorted.end()), Sorted.end()) << "a name twice";
  for (const char *Name :
       {"&File_&New", "Recent files", "&File_E&xit", "Switch document", "&Window_&Tile",
        "&Documents_&Arrange", "Show document", "&Save", "Cu&t", "&Copy", "&Paste", "Select All"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(std::count(Names.begin(), Names.end(), Name), 1);
  }
  for (const std::string &Name : Names) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Name.find(".txt"), std::string::npos);  // no document's name
    EXPECT_NE(Name, "&Restore");
  }
  // First seen first: what the window held when guarded comes before the context menus' names,
  // which follow in the order they were first shown.
  ASSERT_LE(BeforeContext.size(), Names.size());
  EXPECT_TRUE(std::equal(BeforeContext.begin(), BeforeContext.end(), Names.begin()));
  EXPECT_EQ(std::count(BeforeContext.begin(), BeforeContext.end(), "Cu&t"), 0);
}

}  // namespace
