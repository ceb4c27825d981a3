// The server home's promises: hashed passwords, the audit, writers at once, a repeatable init.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/runtime/SystemAccount.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

using ServerStoreTest = ServerTest;

// Every row of every table of the schema, as text.
std::string EverythingStored(TPgConnection &Owner) {
  // Reads every table name in the quorsec schema, so a table added later is scanned without
  // changing this helper.
  const TPgResult Tables =
      Owner.Exec("SELECT tablename FROM pg_tables WHERE schemaname = 'quorsec'");
  std::string All;
  for (int Row = 0; Row < Tables.Rows(); ++Row) {
    // Casting the row alias t to text renders the whole row, so every column of every row is
    // searched at once.
    const std::string Query = "SELECT t::text FROM quorsec." + Tables.Text(Row, 0) + " t";
    const TPgResult Rows = Owner.Exec(Query.c_str());
    for (int R = 0; R < Rows.Rows(); ++R) All += Rows.Text(R, 0) + '\n';
  }
  return All;
}

TEST_F(ServerStoreTest, NoStoredValueHoldsAPasswordOrASessionToken) {
  TServerStore Site(OwnerUri());
  Site.AddUser("ann", "Sesame-Added-4711", true);
  Site.AddUser("ben", "Sesame-Before-reset", false);
  Site.SetPassword("ben", "Sesame-Reset-0815");
  ASSERT_TRUE(Site.ChangePassword("ann", "Sesame-Added-4711", "Sesame-Changed-2222"));
  TPgConnection Client(ClientUri());
  const TPgResult Logon = Client.Exec(
      "SELECT outcome, session_token FROM quorsec.logon($1, $2, "
      "'host', 'user')",
      {"ann", "Sesame-Changed-2222"});
  ASSERT_EQ(Logon.Text(0, 0), "accepted");
  const std::string Token = Logon.Text(0, 1);
  // The token must have its full 64 characters before the scan looks for it in the stored text.
  ASSERT_EQ(Token.size(), 64u);

  const std::string Stored = EverythingStored(Owner());
  ASSERT_NE(Stored.find("ann"), std::string::npos);  // the scan does read the rows
  // Every password above begins so; no other stored text does.
  for (const std::string &Secret : {std::string("Sesame"), Token}) {
    SCOPED_TRACE(Secret);
    EXPECT_EQ(Stored.find(Secret), std::string::npos);
  }
  // The same password twice is stored twice differently: the salt differs.
  Site.AddUser("cid", "same", false);
  Site.AddUser("dee", "same", false);
  const TPgResult Hashes = Owner().Exec(
      "SELECT password_hash FROM quorsec.users WHERE name IN ('cid', 'dee') ORDER BY name");
  // With ORDER BY name, row 0 is cid and row 1 is dee.
  EXPECT_NE(Hashes.Text(0, 0), Hashes.Text(1, 0));
}

TEST_F(ServerStoreTest, EveryByteOfALongPasswordCounts) {
  TServerStore Site(OwnerUri());
  // The two passwords are 151 bytes each and differ only in the last byte. A scheme that used only
  // a prefix of the password would wrongly accept the "B" one.
  const std::string Long(150, 'p');
  Site.AddUser("ann", Long + "A", false);
  EXPECT_EQ(Site.LogOn("ann", Long + "B").Outcome, TLogonOutcome::PasswordIncorrect);
  EXPECT_EQ(Site.LogOn("ann", Long + "A").Outcome, TLogonOutcome::Accepted);
}

TEST_F(ServerStoreTest, LogonsAcceptedAndRefusedAreInTheAudit) {
  TServerStore Site(OwnerUri());
  Site.AddUser("ann", "right", false);
  // Logons go through the client connection, while the audit is read through the owner's Site.
  TServerStore Client(ClientUri());
  struct {
    const char *User, *Password, *Event, *Detail;
    TLogonOutcome Outcome;
  } const Cases[] = {
      {"ann", "wrong", "logon refused", "password incorrect", TLogonOutcome::PasswordIncorrect},
      {"nobody", "x", "logon refused", "user not found", TLogonOutcome::UserNotFound},
      {"ann", "right", "logon accepted", "", TLogonOutcome::Accepted},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.User + std::string(" ") + Case.Password);
    EXPECT_EQ(Client.LogOn(Case.User, Case.Password).Outcome, Case.Outcome);
    // "-infinity" is the PostgreSQL timestamp before all others, so the whole audit comes back.
    // Its last entry is the one the logon above just wrote.
    const std::vector<TAuditEntry> Audit = Site.Audit("-infinity");
    ASSERT_FALSE(Audit.empty());
    const TAuditEntry &Last = Audit.back();
    EXPECT_EQ(Last.Actor, Case.User);
    EXPECT_EQ(Last.Event, Case.Event);
    EXPECT_EQ(Last.Detail, Case.Detail);
    EXPECT_EQ(Last.Host, HostName());
    EXPECT_EQ(Last.OsUser, AccountName());
    EXPECT_EQ(Last.Address, "127.0.0.1");  // what the server saw, whatever the client says
  }
  // The client cannot wipe its traces.
  TPgConnection Raw(ClientUri());
  // The client role is refused the delete, and the connection reports a refused statement as
  // EStoreUnavailable.
  EXPECT_THROW(Raw.Exec("DELETE FROM quorsec.audit"), EStoreUnavailable);
}

TEST_F(ServerStoreTest, TheToolListsTheAuditFromATimeOn) {
  TServerStore Site(OwnerUri());
  Site.AddUser("ann", "pw", false);
  // The refused logon puts an entry in the audit, which the first case finds when it lists the
  // audit without --since.
  Site.LogOn("ann", "bad");
  struct {
    const char *Since;  // none: the whole audit
    int ExitCode;
    const char *Holds;  // standard output, or standard error on a failure, holds this
  } const Cases[] = {
      {nullptr, 0, "\tann\tlogon refused\tpassword incorrect\t"},
      {"2000-01-01", 0, "\trole "},
      {"9999-01-01", 0, ""},
      {"yesterday-ish", 2, "--since: server "},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Since ? Case.Since : "none");
    std::vector<std::string> Command = {"audit", OwnerUri()};
    // Without --since the command is just "audit URI". With it, the date follows the option as a
    // separate argument.
    if (Case.Since) Command.insert(Command.end(), {"--since", Case.Since});
    const TRunResult Tool = RunProgram(QUORSEC_ADMIN, Command);
    EXPECT_EQ(Tool.ExitCode, Case.ExitCode) << Tool.Err;
    const std::string &Said = Case.ExitCode == 0 ? Tool.Out : Tool.Err;
    // An empty Holds means the output must be empty as a whole, as in the far-future case, where
    // no entry is that late.
    if (*Case.Holds == '\0') {
      EXPECT_EQ(Said, "");
    } else {
      EXPECT_NE(Said.find(Case.Holds), std::string::npos) << Said;
    }
  }
}

// A workstation that listens hears of another's change without asking; a logon is no change.
TEST_F(ServerStoreTest, AChangeIsAnnouncedToListeners) {
  const std::unique_ptr<PGconn, decltype(&PQfinish)> Listener(PQconnectdb(ClientUri().c_str()),
                                                              PQfinish);
  ASSERT_EQ(PQstatus(Listener.get()), CONNECTION_OK);
  // The listener subscribes before any change is made, so every notification sent after this point
  // is queued for it.
  PQclear(PQexec(Listener.get(), "LISTEN quorsec_changed"));
  TServerStore Site(OwnerUri());
  Site.AddUser("ann", "pw", false);
  // This accepted logon falls between the two changes. If it were announced, the second notice
  // heard would not be "add action", and the comparison below would fail.
  ASSERT_EQ(TServerStore(ClientUri()).LogOn("ann", "pw").Outcome, TLogonOutcome::Accepted);
  Site.AddName(TNameKind::Action, "print");

  std::vector<std::string> Heard;
  while (Heard.size() < 2) {
    pollfd Socket{PQsocket(Listener.get()), POLLIN, 0};
    // The loop waits up to 30 seconds for the socket to become readable; poll returns 1 when it
    // has.
    ASSERT_EQ(::poll(&Socket, 1, 30'000), 1) << "no notification came";
    // PQconsumeInput pulls pending data into libpq. The inner loop then drains every notice it
    // carried, since one read may hold both.
    ASSERT_EQ(PQconsumeInput(Listener.get()), 1);
    while (PGnotify *Notice = PQnotifies(Listener.get())) {
      EXPECT_STREQ(Notice->relname, "quorsec_changed");
      Heard.push_back(Notice->extra);
      PQfreemem(Notice);
    }
  }
  EXPECT_EQ(Heard, (std::vector<std::string>{"add user", "add action"}));
}

TEST_F(ServerStoreTest, AnEmptyServerSaysSoAndSeedsOnce) {
  TServerStore Client(ClientUri());
  // An empty server answers NoUsersDefined rather than UserNotFound, which signals that seeding is
  // needed.
  EXPECT_EQ(Client.LogOn("Manager", "").Outcome, TLogonOutcome::NoUsersDefined);
  EXPECT_TRUE(Client.SeedAdministratorIfNoUsers());
  // The second seed returns false because Manager now exists.
  EXPECT_FALSE(Client.SeedAdministratorIfNoUsers());
  EXPECT_EQ(Client.Names(TNameKind::User), TStrings{"Manager"});
  EXPECT_TRUE(Client.IsAdministrator("Manager"));
  const TLogonResult First = Client.LogOn("Manager", "");
  EXPECT_EQ(First.Outcome, TLogonOutcome::Accepted);
  // The seeded administrator's first accepted logon counts as access 1.
  EXPECT_EQ(First.AccessCount, 1);
}

// 24 workstations at once, each logging on and each administrator adding and granting: every
// logon is counted and every change kept.
TEST_F(ServerStoreTest, TwentyFourWritersAtOnceLoseNothing) {
  constexpr int Writers = 24;
  {
    TServerStore Site(OwnerUri());
    Site.AddUser("boss", "pw", true);
  }
  const std::string Uri = ClientUri();
  std::vector<std::thread> Threads;
  // Each thread writes only its own slot, and the slots are checked on the main thread after every
  // join.
  std::vector<std::string> Failures(Writers);
  for (int I = 0; I < Writers; ++I) {
    Threads.emplace_back([&, I] {
      try {
        TServerStore Store(Uri);
        if (Store.LogOn("boss", "pw").Outcome != TLogonOutcome::Accepted) {
          Failures[I] = "logon refused";
          return;
        }
        const std::string Name = "w" + std::to_string(I);
        Store.AddName(TNameKind::Action, Name);
        Store.AddUser(Name, "pw", false);
        Store.AddMember(TMembership::UserActions, Name, Name);
        // Every writer grants boss an action at the same time, so boss's grant list takes 24
        // concurrent additions.
        Store.AddMember(TMembership::UserActions, "boss", Name);
      } catch (const std::exception &Error) {
        Failures[I] = Error.what();
      }
    });
  }
  for (std::thread &Thread : Threads) Thread.join();
  for (int I = 0; I < Writers; ++I) EXPECT_EQ(Failures[I], "") << "writer " << I;

  TServerStore Site(OwnerUri());
  EXPECT_EQ(Site.Names(TNameKind::Action).size(), std::size_t{Writers});
  // The count is the 24 writers plus boss.
  EXPECT_EQ(Site.Names(TNameKind::User).size(), std::size_t{Writers + 1});
  EXPECT_EQ(Site.GrantedActions("boss").size(), std::size_t{Writers});
  for (int I = 0; I < Writers; ++I) {
    const std::string Name = "w" + std::to_string(I);
    EXPECT_TRUE(Site.MayPerform(Name, Name)) << Name;
  }
  // 24 writer logons plus this one give an AccessCount of 25.
  EXPECT_EQ(Site.LogOn("boss", "pw").AccessCount, Writers + 1);
}

}  // namespace
}  // namespace quorsec
