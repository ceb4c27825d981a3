// What a workstation's login role, holding quorsec_client, can and cannot do by itself.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

class ServerRightsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    TServerStore Site(OwnerUri());
    Site.AddUser("boss", "boss-pw", true);
    Site.AddUser("alice", "alice-pw", false);
    Site.AddName(TNameKind::Action, "print");
    Site.AddName(TNameKind::Group, "staff");
  }
};

TEST_F(ServerRightsTest, ClientRoleReadsAndWritesNoTable) {
  TPgConnection Client(ClientUri());
  const TPgResult Tables =
      Owner().Exec("SELECT tablename FROM pg_tables WHERE schemaname = 'quorsec'");
  ASSERT_GE(Tables.Rows(), 8);
  for (int Row = 0; Row < Tables.Rows(); ++Row) {
    const std::string Table = "quorsec." + Tables.Text(Row, 0);
    for (const std::string &Statement :
         {"SELECT * FROM " + Table, "DELETE FROM " + Table, "TRUNCATE " + Table}) {
      SCOPED_TRACE(Statement);
      EXPECT_THROW(Client.Exec(Statement.c_str()), EStoreUnavailable);  // permission denied
    }
  }
  // Nor may it call the helpers that hash, or the owner's import functions.
  for (const char *Call :
       {"SELECT quorsec.password_hash('x')", "SELECT quorsec.begin_import()",
        "SELECT quorsec.set_logon_record('alice', 5, 0)", "SELECT quorsec.crypt('a', 'b')"}) {
    SCOPED_TRACE(Call);
    EXPECT_THROW(Client.Exec(Call), EStoreUnavailable);
  }
}

// Every change a client could try by calling the functions itself, refused without the session
// of a logged-on administrator, and nothing changed.
TEST_F(ServerRightsTest, ChangesNeedAnAdministratorsSession) {
  struct TLogon {
    const char *User, *Password;
  };
  struct {
    const char *Who;
    std::vector<TLogon> LogonsFirst;
  } const Callers[] = {
      {"no logon", {}},
      {"plain user", {{"alice", "alice-pw"}}},
      {"administrator, then a refused logon", {{"boss", "boss-pw"}, {"boss", "wrong"}}},
  };
  for (const auto &Caller : Callers) {
    SCOPED_TRACE(Caller.Who);
    TServerStore Client(ClientUri());
    for (const TLogon &Logon : Caller.LogonsFirst) Client.LogOn(Logon.User, Logon.Password);
    EXPECT_THROW(Client.AddMember(TMembership::UserActions, "alice", "print"), ESecurityRefused);
    EXPECT_THROW(Client.AddMember(TMembership::UserGroups, "alice", "staff"), ESecurityRefused);
    EXPECT_THROW(Client.SetAdministrator("alice", true), ESecurityRefused);
    EXPECT_THROW(Client.SetPassword("boss", "mine"), ESecurityRefused);
    EXPECT_THROW(Client.AddUser("mallory", "m", true), ESecurityRefused);
    EXPECT_THROW(Client.DeleteName(TNameKind::User, "boss"), ESecurityRefused);
    EXPECT_THROW(Client.Audit("-infinity"), ESecurityRefused);
    EXPECT_FALSE(Client.MayPerform("alice", "print"));
    EXPECT_FALSE(Client.IsAdministrator("alice"));
    EXPECT_EQ(Client.LogOn("boss", "boss-pw").Outcome, TLogonOutcome::Accepted);
  }
  // A made-up token is no session either.
  TPgConnection Raw(ClientUri());
  EXPECT_THROW(Raw.Exec("SELECT quorsec.add_member($1, 'user actions', 'alice', 'print')",
                        {std::string(64, 'a')}),
               ESecurityRefused);
  EXPECT_EQ(Owner().Exec("SELECT count(*) FROM quorsec.user_actions").Text(0, 0), "0");
}

TEST_F(ServerRightsTest, AnAdministratorsSessionChangesUntilHeIsNoLongerOne) {
  TServerStore Boss(ClientUri());
  TServerStore Watcher(ClientUri());
  const std::optional<std::int64_t> Serial = Watcher.ChangeSerial();
  ASSERT_EQ(Boss.LogOn("boss", "boss-pw").Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(Watcher.ChangeSerial(), Serial);  // a logon is no change
  Boss.AddMember(TMembership::UserActions, "alice", "print");
  EXPECT_TRUE(Boss.MayPerform("alice", "print"));
  EXPECT_GT(Watcher.ChangeSerial(), Serial);  // another workstation sees that something changed
  EXPECT_FALSE(Boss.Audit("-infinity").empty());

  TServerStore(OwnerUri()).SetAdministrator("boss", false);
  EXPECT_THROW(Boss.RemoveMember(TMembership::UserActions, "alice", "print"), ESecurityRefused);
  EXPECT_TRUE(Boss.MayPerform("alice", "print"));
}

// Logons do not pile up sessions: a user's 32 newest stay valid, the ones before end.
TEST_F(ServerRightsTest, AnAdministratorsOldestSessionsEnd) {
  std::vector<std::unique_ptr<TServerStore>> Desks;
  for (int I = 0; I < 33; ++I) {
    Desks.push_back(std::make_unique<TServerStore>(ClientUri()));
    ASSERT_EQ(Desks.back()->LogOn("boss", "boss-pw").Outcome, TLogonOutcome::Accepted);
  }
  EXPECT_THROW(Desks.front()->AddName(TNameKind::Action, "first"), ESecurityRefused);
  Desks[1]->AddName(TNameKind::Action, "second");
  Desks.back()->AddName(TNameKind::Action, "last");
  EXPECT_EQ(Owner().Exec("SELECT count(*) FROM quorsec.sessions").Text(0, 0), "32");
}

// A site's own role, owning the database and no superuser, sets the schema up with the tool and
// may then change everything without logging on; a workstation's role may not.
TEST_F(ServerRightsTest, TheSchemasOwnerNeedsNoSuperuser) {
  const std::string SiteRole = NewLoginRole("site", "CREATEROLE");
  const std::string SiteDatabase = Database() + "_site";
  Owner().Exec(("CREATE DATABASE " + SiteDatabase + " OWNER " + SiteRole).c_str());
  const std::string Site = UriFor(SiteRole, "site", SiteDatabase);
  const std::string Clerk = UriFor(ClientRole(), "clerk", SiteDatabase);
  struct {
    std::vector<std::string> Command;
    int ExitCode;
  } const Steps[] = {
      {{"server-init", Site}, 0},
      {{"add-user", Site, "ann", "--password", "pw", "--admin"}, 0},
      {{"add-action", Site, "print"}, 0},
      {{"grant", Site, "ann", "print"}, 0},
      {{"test-access", Clerk, "ann", "print"}, 0},
      {{"add-user", Clerk, "mallory", "--password", "pw", "--admin"}, 1},
      {{"revoke", Clerk, "ann", "print"}, 1},
      {{"audit", Clerk}, 1},
      {{"audit", Site}, 0},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.Command[0] + " " + Step.Command[1]);
    const TRunResult Tool = RunProgram(QUORSEC_ADMIN, Step.Command);
    EXPECT_EQ(Tool.ExitCode, Step.ExitCode) << Tool.Err;
  }
  EXPECT_EQ(TServerStore(Site).Names(TNameKind::User), TStrings{"ann"});
  Owner().Exec(("DROP DATABASE " + SiteDatabase + " WITH (FORCE)").c_str());
}

}  // namespace
}  // namespace quorsec
