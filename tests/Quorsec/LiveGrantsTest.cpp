// Grants that change while a user is logged on: another store or quorsec-admin changes the data
// file, and guarded windows follow without a logon; an unchanged file is not read again, and a
// changed one is never answered from what was read before.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <functional>

#include "Quorsec/Host.h"
#include "platform/runtime/FileIdentity.h"
#include "schema/SecurityRules.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SecurityFixture.h"

using namespace quorsec;

namespace {

constexpr int Patience = 10'000;  // milliseconds: a bound on waiting, never a measure of speed

// Anna/"pw" may "&File_&Open"; Bob/"bob" may "Print".
class LiveGrants : public SecurityFixture {
 protected:
  LiveGrants() {
    Security.setShowUserInterface(false);
    TEIniFile Store(DataFile(), "file key");
    AppendToList(Store, "Main", Lists::Users, {"Anna", "Bob"});
    AppendToList(Store, "Main", Lists::Actions, {"&File_&Open", "Print"});
    Store.WriteString("User_Anna", "Password", "pw");
    AppendToList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
    Store.WriteString("User_Bob", "Password", "bob");
    AppendToList(Store, "User_Bob", Lists::Actions, {"Print"});
    Store.Release();
    Open = Window.menuBar()->addMenu("&File")->addAction("&Open");
  }

  // Waits until an access test reads nothing: the file has been read since its last change, and
  // that change lies far enough back for the next one to show.
  void WaitUntilKnown() {
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
          const int Before = Security.Loads;
          Security.TestAccess("&File_&Open");
          return Security.Loads == Before;
        },
        Patience));
  }

  // Rewrites the data file in place, keeping its inode: Change is made to a copy, whose bytes
  // then replace the file's.
  void RewriteInPlace(const std::function<void(TEIniFile &)> &Change) {
    const std::string Copy = Dir.File("Copy.Dat");
    std::filesystem::copy_file(DataFile(), Copy);
    TEIniFile Store(Copy, "file key");
    Change(Store);
    Store.Release();
    WriteBytes(DataFile(), ReadBytes(Copy));
    std::filesystem::remove(Copy);
  }

  QMainWindow Window;
  QAction *Open;
};

TEST_F(LiveGrants, AGrantChangedByAnotherWriterReachesAGuardedWindowWithoutALogon) {
  const struct {
    const char *Writer;
    std::function<void(const std::string &File, bool Allow)> Set;
  } Cases[] = {
      {"another store",
       [](const std::string &File, bool Allow) {
         TEIniFile Store(File, "file key");
         if (Allow) {
           AppendToList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
         } else {
           WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
         }
         Store.Release();
       }},
      {"quorsec-admin",
       [](const std::string &File, bool Allow) {
         const TRunResult Run = RunProgram(QUORSEC_ADMIN, {Allow ? "grant" : "revoke", File, "Anna",
                                                           "&File_&Open", "--key", "file key"});
         ASSERT_EQ(Run.ExitCode, 0) << Run.Err;
       }},
  };
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  Security.GuardActions(&Window);
  ASSERT_TRUE(Open->isEnabled());
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Writer);
    Case.Set(DataFile(), false);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Open->isEnabled(); }, Patience));
    Case.Set(DataFile(), true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Open->isEnabled(); }, Patience));
  }
  EXPECT_EQ(Security.UserName(), "Anna");
}

TEST_F(LiveGrants, AnUnchangedFileIsNotReadAgainByAccessTestsOrTheGuard) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  Security.GuardActions(&Window);
  WaitUntilKnown();
  const int Before = Security.Loads;
  for (int Round = 0; Round < 5; ++Round) {
    EXPECT_TRUE(Security.TestAccess("&File_&Open"));
    EXPECT_FALSE(Security.TestAccess("Print"));
  }
  Window.menuBar()->addAction("Print");  // decided from the grants the guard holds
  QCoreApplication::processEvents();
  EXPECT_EQ(Security.Loads, Before);
}

TEST_F(LiveGrants, AChangedFileIsNeverAnsweredFromWhatWasReadBefore) {
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));
  const struct {
    const char *What;
    std::function<void()> Change;
    bool MayOpen;
  } Cases[] = {
      {"rewritten in place to the same size",
       [this] {
         const TFileIdentity Old = FileIdentity(DataFile());
         RewriteInPlace([](TEIniFile &Store) {
           WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
           AppendToList(Store, "User_Anna", Lists::Actions, {"&File_&Opem"});
         });
         const TFileIdentity New = FileIdentity(DataFile());
         ASSERT_EQ(New.Inode, Old.Inode);
         ASSERT_EQ(New.Size, Old.Size);
       },
       false},
      {"replaced by another store's save",
       [this] {
         TEIniFile Store(DataFile(), "file key");
         AppendToList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
         Store.Release();
       },
       true},
      {"another user logged on", [this] { ASSERT_TRUE(Security.LogonEx("Bob", "bob")); }, false},
      {"Anna again", [this] { ASSERT_TRUE(Security.LogonEx("Anna", "pw")); }, true},
      {"another file named",
       [this] {
         std::filesystem::create_directory(Dir.File("elsewhere"));
         std::filesystem::copy_file(DataFile(), Dir.File("elsewhere/Sec.Dat"));
         TEIniFile Store(Dir.File("elsewhere/Sec.Dat"), "file key");
         WithdrawFromMemberList(Store, "User_Anna", Lists::Actions, {"&File_&Open"});
         Store.Release();
         Security.setDataDirectory(QString::fromStdString(Dir.File("elsewhere")));
       },
       false},
      {"the first file again", [this] { Security.setDataDirectory(""); }, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    WaitUntilKnown();
    Case.Change();
    EXPECT_EQ(Security.TestAccess("&File_&Open"), Case.MayOpen);
  }
}

TEST_F(LiveGrants, ReadingTheFileSetsOffNoFurtherReads) {
  Security.GuardActions(&Window);
  ASSERT_TRUE(Security.LogonEx("Anna", "pw"));  // its save is a change the watch sees
  const int Before = Security.Loads;
  // Past the time in which a change is read at every question: a read answering the notice
  // of a read would go on all the while.
  QTest::qWait(1500);
  EXPECT_LE(Security.Loads - Before, 2);
  EXPECT_TRUE(Open->isEnabled());
}

}  // namespace
