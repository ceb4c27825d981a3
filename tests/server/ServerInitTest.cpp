// server-init: creates, and a second run changes nothing.

#include <gtest/gtest.h>

#include "server/ServerInit.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

using ServerInitTest = ServerTest;

// What any change to the schema would show: every object's catalog row version and definition,
// and the rows of the version table.
std::string SchemaState(TPgConnection &Owner) {
  return Owner
      .Exec(R"(
        SELECT string_agg(item, E'\n' ORDER BY item) FROM (
          SELECT 'class ' || c.relname || ' ' || c.xmin::text || ' ' || coalesce(c.relacl::text, '')
          FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
          WHERE n.nspname = 'quorsec'
          UNION ALL
          SELECT 'proc ' || p.oid::regprocedure::text || ' ' || p.xmin::text || ' '
                 || coalesce(p.proacl::text, '') || ' ' || md5(p.prosrc)
          FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
          WHERE n.nspname = 'quorsec'
          UNION ALL
          SELECT 'version ' || version::text FROM quorsec.schema_version
          UNION ALL
          SELECT 'role ' || rolname || ' ' || rolcanlogin::text || ' ' || oid::text
          FROM pg_roles WHERE rolname = 'quorsec_client'
        ) items (item))")
      .Text(0, 0);
}

TEST_F(ServerInitTest, ASecondRunChangesNothing) {
  const std::string After = SchemaState(Owner());
  ASSERT_NE(After.find("proc quorsec.logon(text,text,text,text)"), std::string::npos);
  ASSERT_NE(After.find("role quorsec_client false"), std::string::npos);  // NOLOGIN

  const TSchemaVersions Again = InitialiseServer(Owner());
  EXPECT_EQ(Again.Before, LatestSchemaVersion());
  EXPECT_EQ(Again.After, LatestSchemaVersion());
  const TRunResult Tool = RunProgram(QUORSEC_ADMIN, {"server-init", OwnerUri()});
  EXPECT_EQ(Tool.ExitCode, 0) << Tool.Err;
  EXPECT_EQ(Tool.Out, "schema quorsec is at version " + std::to_string(LatestSchemaVersion()) +
                          " already; nothing changed\n");
  EXPECT_EQ(SchemaState(Owner()), After);
}

// A server set up at version 1 and in use: server-init brings it to the account policy's version,
// keeping its users, their passwords and counts, with every rule off.
TEST_F(ServerInitTest, UpgradesAVersionOneServerInUse) {
  const std::string Older = Database() + "_v1";
  Owner().Exec(("CREATE DATABASE " + Older).c_str());
  const std::string Uri = UriFor(Address().User, "", Older);
  {
    TPgConnection Connection(Uri);
    ASSERT_EQ(InitialiseServer(Connection, 1).After, 1);
    TServerStore Site(Uri);
    Site.AddUser("ann", "ann-pw", true);
    ASSERT_EQ(
        Connection.Exec("SELECT outcome FROM quorsec.logon('ann', 'ann-pw', 'h', 'u')").Text(0, 0),
        "accepted");
    // This library's logon asks for more than version 1 answers: said as an old schema.
    try {
      Site.LogOn("ann", "ann-pw");
      ADD_FAILURE() << "a version 1 schema answered this library's logon";
    } catch (const EStoreUnavailable &Error) {
      EXPECT_NE(std::string(Error.what()).find("quorsec-admin server-init"), std::string::npos)
          << Error.what();
    }
  }
  const TRunResult Upgrade = RunProgram(QUORSEC_ADMIN, {"server-init", Uri});
  EXPECT_EQ(Upgrade.ExitCode, 0) << Upgrade.Err;
  EXPECT_EQ(Upgrade.Out, "upgraded schema quorsec from version 1 to " +
                             std::to_string(LatestSchemaVersion()) + "\n");
  {
    TPgConnection Connection(Uri);
    EXPECT_EQ(Connection
                  .Exec("SELECT string_agg(name || '=' || value, ' ' ORDER BY name) "
                        "FROM quorsec.settings")
                  .Text(0, 0),
              "LockoutMinutes=30 MaxPasswordAgeDays=0 MaxRefusedLogons=0");
    // Set before the server knew the policy: its age will count from when the rule is switched on.
    EXPECT_EQ(Connection.Exec("SELECT password_changed IS NULL FROM quorsec.users").Text(0, 0),
              "t");
    TServerStore Site(Uri);
    EXPECT_EQ(Site.LogOn("ann", "wrong").Outcome, TLogonOutcome::PasswordIncorrect);
    const TLogonResult Again = Site.LogOn("ann", "ann-pw");
    EXPECT_EQ(Again.Outcome, TLogonOutcome::Accepted);
    EXPECT_EQ(Again.AccessCount, 2);
    Site.SetSetting("MaxPasswordAgeDays", "1");
    EXPECT_EQ(Site.LogOn("ann", "ann-pw").Outcome, TLogonOutcome::Accepted);
    EXPECT_EQ(InitialiseServer(Connection).Before, LatestSchemaVersion());
  }
  Owner().Exec(("DROP DATABASE " + Older + " WITH (FORCE)").c_str());
}

TEST_F(ServerInitTest, CreatesNoUser) {
  EXPECT_EQ(Owner().Exec("SELECT count(*) FROM quorsec.users").Text(0, 0), "0");
}

TEST_F(ServerInitTest, EveryFunctionRunsAsItsOwnerOnAFixedPath) {
  const TPgResult Loose = Owner().Exec(R"(
    SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    LEFT JOIN pg_depend d ON d.objid = p.oid AND d.deptype = 'e'
    WHERE n.nspname = 'quorsec' AND d.objid IS NULL
      AND NOT coalesce(array_to_string(p.proconfig, ',') LIKE 'search_path=quorsec, %', false))");
  EXPECT_EQ(Loose.Rows(), 0) << Loose.Text(0, 0);
  // What the client role may execute runs as the owner.
  const TPgResult Granted = Owner().Exec(R"(
    SELECT p.proname, p.prosecdef FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
    WHERE n.nspname = 'quorsec' AND has_function_privilege('quorsec_client', p.oid, 'EXECUTE'))");
  ASSERT_GT(Granted.Rows(), 10);
  for (int Row = 0; Row < Granted.Rows(); ++Row) {
    EXPECT_EQ(Granted.Text(Row, 1), "t") << Granted.Text(Row, 0);
  }
}

}  // namespace
}  // namespace quorsec
