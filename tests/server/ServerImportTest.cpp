// import: a site's data file and the server it moved to answer alike.

#include <gtest/gtest.h>

#include "schema/DataFile.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "server/ServerStore.h"
#include "server/SiteImport.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace quorsec {
namespace {

class ServerImportTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    FFile = FScratch.File("site.dat");
    TEIniFile Store = OpenDataFile(FFile, "site-key");
    AddUser(Store, "Manager", "", true);
    AddUser(Store, "ann", "ann's pw", false);
    AddUser(Store, "ben", "Ben Pw", true);
    AddUser(Store, "cid", "", false);
    AppendToList(Store, Schema::MainSection, Lists::Groups, {"staff", "audit"});
    AppendToList(Store, Schema::MainSection, Lists::Actions, {"open", "print", "close", "sum"});
    AppendToList(Store, Schema::UserSection("ann"), Lists::Groups, {"staff"});
    AppendToList(Store, Schema::UserSection("ann"), Lists::Actions, {"sum"});
    AppendToList(Store, Schema::UserSection("ben"), Lists::Groups, {"staff", "audit"});
    AppendToList(Store, Schema::GroupSection("staff"), Lists::Actions, {"open", "print"});
    AppendToList(Store, Schema::GroupSection("audit"), Lists::Actions, {"sum", "close"});
    CheckLogon(Store, "ben", "Ben Pw");
    CheckLogon(Store, "ben", "Ben Pw");
    Store.Release();
  }

  TTempDir FScratch;
  std::string FFile;
};

TEST_F(ServerImportTest, FileAndServerAnswerAlike) {
  {
    TServerStore Server(OwnerUri());
    TEIniFile Store = OpenDataFile(FFile, "site-key");
    const TImportCounts Counts = ImportSite(Store, Server);
    Store.Release();
    EXPECT_EQ(Counts.Users, 4u);
    EXPECT_EQ(Counts.LeftOut, 0u);
  }
  TEIniFile File = OpenDataFile(FFile, "site-key");
  TServerStore Server(ClientUri());
  const struct {
    TNameKind Kind;
    const TListKind &List;
  } Kinds[] = {{TNameKind::User, Lists::Users},
               {TNameKind::Group, Lists::Groups},
               {TNameKind::Action, Lists::Actions}};
  for (const auto &Kind : Kinds) {
    EXPECT_EQ(Server.Names(Kind.Kind), ReadList(File, Schema::MainSection, Kind.List));
  }
  const TStrings Users = {"Manager", "ann", "ben", "cid", "nobody"};
  const TStrings Actions = {"open", "print", "close", "sum", "none"};
  for (const std::string &User : Users) {
    SCOPED_TRACE(User);
    EXPECT_EQ(Server.IsAdministrator(User), IsAdministrator(File, User));
    EXPECT_EQ(Server.GrantedActions(User), GrantedActions(File, User));
    for (const std::string &Action : Actions) {
      EXPECT_EQ(Server.MayPerform(User, Action), UserMayPerform(File, User, Action)) << Action;
    }
    for (const char *Password : {"", "ann's pw", "Ben Pw", "ben pw"}) {
      SCOPED_TRACE(Password);
      const TLogonResult OnFile = CheckLogon(File, User, Password);
      const TLogonResult OnServer = Server.LogOn(User, Password);
      EXPECT_EQ(OnServer.Outcome, OnFile.Outcome);
      EXPECT_EQ(OnServer.AccessCount, OnFile.AccessCount);  // counts came over
    }
  }
}

TEST_F(ServerImportTest, AServerWithUsersIsRefusedAndNothingIsWritten) {
  TServerStore(OwnerUri()).AddUser("existing", "pw", true);
  const std::string Before = Owner().Exec("SELECT count(*) FROM quorsec.audit").Text(0, 0);
  const TRunResult Tool =
      RunProgram(QUORSEC_ADMIN, {"import", FFile, OwnerUri(), "--key", "site-key"});
  EXPECT_EQ(Tool.ExitCode, 1);
  EXPECT_NE(Tool.Err.find("holds users already"), std::string::npos) << Tool.Err;
  TServerStore Server(OwnerUri());
  EXPECT_EQ(Server.Names(TNameKind::User), TStrings{"existing"});
  EXPECT_TRUE(Server.Names(TNameKind::Action).empty());
  EXPECT_EQ(Owner().Exec("SELECT count(*) FROM quorsec.audit").Text(0, 0), Before);
}

// Ann's section without a user list: the site would arrive without its users.
TEST_F(ServerImportTest, AFileWhoseUserListIsLostIsRefused) {
  {
    TEIniFile Store = OpenDataFile(FFile, "site-key");
    Store.DeleteItem(Lists::Users.CountKey, Schema::MainSection);
    Store.Release();
  }
  const TRunResult Tool =
      RunProgram(QUORSEC_ADMIN, {"import", FFile, OwnerUri(), "--key", "site-key"});
  EXPECT_EQ(Tool.ExitCode, 3);
  EXPECT_NE(Tool.Err.find("user sections but no user list"), std::string::npos) << Tool.Err;
  TServerStore Server(OwnerUri());
  EXPECT_TRUE(Server.Names(TNameKind::Action).empty());
  EXPECT_TRUE(Server.Names(TNameKind::User).empty());
}

TEST_F(ServerImportTest, TheToolMovesASiteWithOneCommand) {
  const TRunResult Tool =
      RunProgram(QUORSEC_ADMIN, {"import", FFile, OwnerUri(), "--key", "site-key"});
  ASSERT_EQ(Tool.ExitCode, 0) << Tool.Err;
  EXPECT_EQ(Tool.Out, "imported 4 users, 2 groups, 4 actions, 8 memberships and grants\n");
  const TRunResult Logon =
      RunProgram(QUORSEC_ADMIN, {"logon", ClientUri(), "ben", "--password", "Ben Pw"});
  EXPECT_EQ(Logon.ExitCode, 0) << Logon.Err;
  EXPECT_EQ(Logon.Out.substr(0, 5), "ok 3 ");
}

}  // namespace
}  // namespace quorsec
