// The account policy on a server: a lockout after refused logons in a row and passwords that
// expire, set by the schema's owner and enforced by the server's functions. Time moves by the
// owner setting stored times back on the server's own clock; no test waits.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/runtime/DateTime.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

class ServerPolicyTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    // The store is opened with the owner's URI, so the setup calls here and in the tests (AddUser,
    // SetSetting, Unlock, SetPassword, Audit) act as the schema's owner with no logon. The clients
    // in the tests open their own stores on ClientUri().
    FSite = std::make_unique<TServerStore>(OwnerUri());
    // boss is added as an administrator and alice as a plain user; the tests unlock and reset
    // through boss and lock and expire alice.
    Site().AddUser("boss", "boss-pw", true);
    Site().AddUser("alice", "alice-pw", false);
  }

  TServerStore &Site() { return *FSite; }

  // Both settings are stored as decimal text. Every test that calls this sets both values, so no
  // test relies on the default LockoutMinutes.
  void LockOut(int Refusals, int Minutes) {
    Site().SetSetting("MaxRefusedLogons", std::to_string(Refusals));
    Site().SetSetting("LockoutMinutes", std::to_string(Minutes));
  }

  // The lock's time is over, by the server's clock.
  void LockTimeIsOver(const std::string &User) {
    // Putting locked_until one second before the server's now() ends the lock at once, and no test
    // has to wait. Only the named user's row changes.
    Owner().Exec(
        "UPDATE quorsec.users SET locked_until = now() - interval '1 second' WHERE name = $1",
        {User});
  }

  std::string UserColumn(const std::string &User, const std::string &Column) {
    // Column is pasted into the SQL text, so it may be any expression on the users row, such as
    // extract(epoch FROM locked_until) or a scalar subquery. Only the user name is bound as a
    // parameter. The result is cast to text and read from the first row and column.
    const std::string Query = "SELECT " + Column + "::text FROM quorsec.users WHERE name = $1";
    return Owner().Exec(Query.c_str(), {User}).Text(0, 0);
  }

  // "event: detail" of each audit entry whose actor is Actor, oldest first.
  std::vector<std::string> AuditOf(const std::string &Actor) {
    std::vector<std::string> Events;
    // "-infinity" as the lower time bound returns the whole audit trail. The entries are then
    // filtered by actor here, on the client side.
    for (const TAuditEntry &Entry : Site().Audit("-infinity")) {
      if (Entry.Actor == Actor) Events.push_back(Entry.Event + ": " + Entry.Detail);
    }
    return Events;
  }

  double ServerEpoch() {
    // These are seconds since the epoch, with a fraction, read from the server's clock. Comparing
    // them with locked_until keeps the client's clock out of the check.
    return std::stod(Owner().Exec("SELECT extract(epoch FROM now())").Text(0, 0));
  }

 private:
  std::unique_ptr<TServerStore> FSite;
};

bool StartsWith(const std::string &Text, const std::string &Prefix) {
  return Text.compare(0, Prefix.size(), Prefix) == 0;
}

TEST_F(ServerPolicyTest, EachRuleIsOffByDefault) {
  // The defaults are compared as one string built in name order: counting is off with 0, the lock
  // length is 30, and password age is off with 0.
  EXPECT_EQ(Owner()
                .Exec("SELECT string_agg(name || '=' || value, ' ' ORDER BY name) "
                      "FROM quorsec.settings")
                .Text(0, 0),
            "LockoutMinutes=30 MaxPasswordAgeDays=0 MaxRefusedLogons=0");
  TServerStore Client(ClientUri());
  // Twenty wrong passwords in a row would lock at any threshold from 1 to 20 if counting were on.
  for (int I = 0; I < 20; ++I) {
    ASSERT_EQ(Client.LogOn("alice", "wrong").Outcome, TLogonOutcome::PasswordIncorrect);
  }
  EXPECT_EQ(UserColumn("alice", "refused_in_a_row"), "0");  // not even counted
  // A password dated twenty years back still logs on, because MaxPasswordAgeDays 0 turns the age
  // check off.
  Owner().Exec("UPDATE quorsec.users SET password_changed = now() - interval '20 years'");
  EXPECT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Accepted);
}

// Attempts at one user's account, under MaxRefusedLogons 3. A password change counts as
// Accepted when it is made and PasswordIncorrect when it is refused.
enum class TAttempt { Right, Wrong, ChangeRight, ChangeWrong, LockTimeOver, Unlock };

// Outcome defaults to Accepted so that LockTimeOver and Unlock steps can leave it out. The switch
// below never reads it for those two steps.
struct TStep {
  TAttempt Attempt;
  TLogonOutcome Outcome = TLogonOutcome::Accepted;
};

TEST_F(ServerPolicyTest, LockoutCountsLocksAndReleases) {
  using enum TAttempt;
  // These short names keep each step in the table on one line.
  constexpr TLogonOutcome Ok = TLogonOutcome::Accepted, No = TLogonOutcome::PasswordIncorrect,
                          Locked = TLogonOutcome::Locked;
  struct {
    const char *Name;
    std::vector<TStep> Steps;
  } const Cases[] = {
      {"the third wrong password locks, and then the right one is refused too",
       {{Wrong, No}, {Wrong, No}, {Wrong, Locked}, {Right, Locked}, {Wrong, Locked}}},
      {"when the lock's time is over the right password logs on",
       {{Wrong, No}, {Wrong, No}, {Wrong, Locked}, {LockTimeOver}, {Right, Ok}}},
      {"after a lock the count starts again",
       {{Wrong, No},
        {Wrong, No},
        {Wrong, Locked},
        {LockTimeOver},
        {Wrong, No},
        {Wrong, No},
        {Wrong, Locked}}},
      {"an accepted logon starts the count again",
       {{Wrong, No}, {Wrong, No}, {Right, Ok}, {Wrong, No}, {Wrong, No}, {Right, Ok}}},
      {"unlock ends a lock at once",
       {{Wrong, No}, {Wrong, No}, {Wrong, Locked}, {Unlock}, {Right, Ok}}},
      {"unlock clears a count short of a lock",
       {{Wrong, No}, {Wrong, No}, {Unlock}, {Wrong, No}, {Wrong, No}, {Wrong, Locked}}},
      // Else guessing would go on through the password change once logons lock.
      {"a wrong old password counts as a refused logon, and a locked user cannot change it",
       {{ChangeWrong, No}, {ChangeWrong, No}, {Wrong, Locked}, {ChangeRight, No}}},
      {"a right old password starts the count again",
       {{Wrong, No}, {Wrong, No}, {ChangeRight, Ok}, {Wrong, No}, {Wrong, No}, {Right, Ok}}},
  };
  // The settings are shared by every case below. Each case therefore gets a fresh user (u0, u1,
  // ...) and a fresh client, so no refused count carries over from one case to the next.
  LockOut(3, 10);
  int Serial = 0;
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string User = "u" + std::to_string(Serial++);
    Site().AddUser(User, "right", false);
    TServerStore Client(ClientUri());
    for (std::size_t I = 0; I < Case.Steps.size(); ++I) {
      SCOPED_TRACE("step " + std::to_string(I));
      const TStep &Step = Case.Steps[I];
      // ChangePassword returns a bool, which is mapped onto the logon outcomes so that change
      // steps compare against the same column. The new password is always "right", so a successful
      // change leaves the right password unchanged.
      const auto Changed = [&](const char *Old) {
        return Client.ChangePassword(User, Old, "right") ? Ok : No;
      };
      switch (Step.Attempt) {
        case Right:
          EXPECT_EQ(Client.LogOn(User, "right").Outcome, Step.Outcome);
          break;
        case Wrong:
          EXPECT_EQ(Client.LogOn(User, "wrong").Outcome, Step.Outcome);
          break;
        case ChangeRight:
          EXPECT_EQ(Changed("right"), Step.Outcome);
          break;
        case ChangeWrong:
          EXPECT_EQ(Changed("wrong"), Step.Outcome);
          break;
        case LockTimeOver:
          LockTimeIsOver(User);
          break;
        case Unlock:
          EXPECT_TRUE(Site().Unlock(User));
          break;
      }
    }
  }
}

TEST_F(ServerPolicyTest, ALockSaysUntilWhenAndIsAudited) {
  // With 2 refusals and 45 minutes, the second wrong password locks until 2700 seconds after the
  // refusal.
  LockOut(2, 45);
  TServerStore Client(ClientUri());
  ASSERT_EQ(Client.LogOn("alice", "wrong").Outcome, TLogonOutcome::PasswordIncorrect);
  // Before and After bracket the locking call on the server's clock. The stored lock end must
  // therefore fall between Before + 2700 and After + 2700.
  const double Before = ServerEpoch();
  const TLogonResult Locking = Client.LogOn("alice", "wrong");
  const double After = ServerEpoch();
  ASSERT_EQ(Locking.Outcome, TLogonOutcome::Locked);
  // LockoutMinutes after the refusal that locked, by the server's clock, as the store gives it.
  const double Until = std::stod(UserColumn("alice", "extract(epoch FROM locked_until)"));
  EXPECT_GE(Until, Before + 45 * 60);
  EXPECT_LE(Until, After + 45 * 60);
  // The LockedUntil that the client gets back must match the stored value to within a second once
  // converted to Unix time.
  EXPECT_LT(std::abs(DateTimeToUnixTime(Locking.LockedUntil) - Until), 1.0);

  const TLogonResult Refused = Client.LogOn("alice", "alice-pw");
  EXPECT_EQ(Refused.Outcome, TLogonOutcome::Locked);
  // A refusal while locked reports the same end time, so refused attempts during a lock do not
  // push the lock further out.
  EXPECT_EQ(Refused.LockedUntil, Locking.LockedUntil);
  const TRunResult Tool =
      RunProgram(QUORSEC_ADMIN, {"logon", ClientUri(), "alice", "--password", "alice-pw"});
  EXPECT_EQ(Tool.ExitCode, 1);
  EXPECT_NE(Tool.Err.find("This account is locked after too many refused logons, until " +
                          DateTimeToStr(Locking.LockedUntil) + "."),
            std::string::npos)
      << Tool.Err;

  LockTimeIsOver("alice");
  ASSERT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Accepted);
  const std::vector<std::string> Audit = AuditOf("alice");
  // The entries are, in order: two incorrect passwords, the lockout, the right password refused in
  // this test, the tool's refused logon, the lock's end, and the accepted logon. Only prefixes are
  // compared, because the entries go on with times.
  const std::vector<std::string> Expected = {
      "logon refused: password incorrect",
      "logon refused: password incorrect",
      "lockout: after 2 refused logons in a row, until ",
      "logon refused: locked until ",
      "logon refused: locked until ",
      "lock ended: locked until ",
      "logon accepted: ",
  };
  ASSERT_EQ(Audit.size(), Expected.size());
  for (std::size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_TRUE(StartsWith(Audit[I], Expected[I])) << Audit[I];
  }
}

// Who may unlock: the owner, an administrator's session; nobody else, and not by himself.
TEST_F(ServerPolicyTest, UnlockIsAChangeLikeAnyOther) {
  // With MaxRefusedLogons 1, a single wrong password locks, which is what LockAlice relies on.
  LockOut(1, 30);
  const auto LockAlice = [&] {
    // A temporary store is used, so it holds no session after the call.
    ASSERT_EQ(TServerStore(ClientUri()).LogOn("alice", "wrong").Outcome, TLogonOutcome::Locked);
  };
  LockAlice();
  struct {
    const char *Who, *User, *Password;
  } const Refused[] = {
      {"no logon", nullptr, nullptr},
      {"a plain user", "alice", "alice-pw"},  // locked: the refused logon ends any session
      {"a plain user's session", "ann", "ann-pw"},
  };
  Site().AddUser("ann", "ann-pw", false);
  for (const auto &Caller : Refused) {
    SCOPED_TRACE(Caller.Who);
    TServerStore Client(ClientUri());
    // The logon's result is ignored. alice's logon is refused because she is locked, and ann's is
    // accepted but she is no administrator, so neither session may unlock.
    if (Caller.User) Client.LogOn(Caller.User, Caller.Password);
    EXPECT_THROW(Client.Unlock("alice"), ESecurityRefused);
  }
  EXPECT_EQ(TServerStore(ClientUri()).LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Locked);

  TServerStore Boss(ClientUri());
  ASSERT_EQ(Boss.LogOn("boss", "boss-pw").Outcome, TLogonOutcome::Accepted);
  EXPECT_TRUE(Boss.Unlock("alice"));
  // The first unlock cleared both the lock and the count, so a second one has nothing to clear and
  // returns false.
  EXPECT_FALSE(Boss.Unlock("alice"));  // nothing left to clear
  EXPECT_THROW(Boss.Unlock("nobody"), ESecurityRefused);
  // The first 15 characters of boss's newest audit entry name the unlocked user. Whatever follows
  // the parenthesis is not compared.
  EXPECT_EQ(AuditOf("boss").back().substr(0, 15), "unlock: alice (");

  // alice is locked again so that the tool's rows below have a lock to act on.
  LockAlice();
  struct {
    std::string Uri;
    const char *User;
    int ExitCode;
    const char *Says;
  } const Tool[] = {
      {ClientUri(), "alice", 1, "only a logged-on administrator or the owner"},
      {OwnerUri(), "alice", 0, ""},
      {OwnerUri(), "alice", 1, "user alice has no refused logons on record"},
      {OwnerUri(), "nobody", 1, "no user nobody"},
  };
  for (const auto &Run : Tool) {
    SCOPED_TRACE(Run.Uri + " " + Run.User);
    const TRunResult Result = RunProgram(QUORSEC_ADMIN, {"unlock", Run.Uri, Run.User});
    EXPECT_EQ(Result.ExitCode, Run.ExitCode) << Result.Err;
    EXPECT_NE(Result.Err.find(Run.Says), std::string::npos) << Result.Err;
  }
  EXPECT_EQ(TServerStore(ClientUri()).LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Accepted);
}

TEST_F(ServerPolicyTest, ServerSetTakesTheOwnersValidSettingsOnly) {
  struct {
    bool AsOwner;
    const char *Name, *Value;
    int ExitCode;
    const char *Says;
  } const Cases[] = {
      {true, "MaxRefusedLogons", "5", 0, ""},
      {true, "LockoutMinutes", "1", 0, ""},
      {true, "MaxPasswordAgeDays", "999999", 0, ""},
      {true, "LockoutMinutes", "0", 1,
       "LockoutMinutes takes a whole number from 1 to 999999, not \"0\""},
      {true, "MaxRefusedLogons", "-1", 1, "MaxRefusedLogons takes a whole number from 0 to 999999"},
      {true, "MaxRefusedLogons", "1000000", 1, "from 0 to 999999, not \"1000000\""},
      {true, "MaxPasswordAgeDays", "ten", 1, "from 0 to 999999, not \"ten\""},
      {true, "MaxPasswordAgeDays", "", 1, "from 0 to 999999, not \"\""},
      {true, "HashPasswords", "1", 1,
       "no setting HashPasswords; the settings are LockoutMinutes, MaxPasswordAgeDays, "
       "MaxRefusedLogons"},
      {true, "maxrefusedlogons", "1", 1, "no setting maxrefusedlogons"},
      {false, "MaxRefusedLogons", "0", 1,
       "only the owner of schema quorsec may change its settings"},
      {false, "LockoutMinutes", "600", 1, "only the owner"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + " " + Case.Value + (Case.AsOwner ? "" : " (client)"));
    const TRunResult Tool =
        RunProgram(QUORSEC_ADMIN,
                   {"server-set", Case.AsOwner ? OwnerUri() : ClientUri(), Case.Name, Case.Value});
    EXPECT_EQ(Tool.ExitCode, Case.ExitCode) << Tool.Err;
    EXPECT_NE(Tool.Err.find(Case.Says), std::string::npos) << Tool.Err;
  }
  EXPECT_EQ(Owner()
                .Exec("SELECT string_agg(name || '=' || value, ' ' ORDER BY name) "
                      "FROM quorsec.settings")
                .Text(0, 0),
            "LockoutMinutes=1 MaxPasswordAgeDays=999999 MaxRefusedLogons=5");
  const TRunResult Help = RunProgram(QUORSEC_ADMIN, {"--help"});
  EXPECT_NE(Help.Out.find("  server-set URI NAME VALUE\n"), std::string::npos) << Help.Out;
  // Changes made by the owner are audited under "role " followed by the connection's user name.
  // The last three entries are the three valid sets, so no refused row in the table added an entry
  // after them.
  const std::vector<std::string> Audit = AuditOf("role " + Address().User);
  EXPECT_EQ(std::vector<std::string>(Audit.end() - 3, Audit.end()),
            (std::vector<std::string>{"set: MaxRefusedLogons 5", "set: LockoutMinutes 1",
                                      "set: MaxPasswordAgeDays 999999"}));
}

// A workstation's role, whoever logs on there, cannot loosen the policy or its own lock.
TEST_F(ServerPolicyTest, AClientCannotLoosenThePolicyOrItsOwnLock) {
  LockOut(2, 30);
  TPgConnection Client(ClientUri());
  // The session token is taken while alice's password still works. The two wrong logons that
  // follow lock her, so the token belongs to a plain, locked user.
  const std::string Token =
      Client.Exec("SELECT session_token FROM quorsec.logon('alice', 'alice-pw', 'h', 'u')")
          .Text(0, 0);
  for (int I = 0; I < 2; ++I) Client.Exec("SELECT quorsec.logon('alice', 'x', 'h', 'u')");
  struct {
    const char *Sql;
    bool WithToken;
    bool Refused;  // by the schema (ESecurityRefused), else denied by the server's rights
  } const Calls[] = {
      {"SELECT quorsec.set_setting('MaxRefusedLogons', '0')", false, true},
      {"SELECT quorsec.unlock(NULL, 'alice')", false, true},
      {"SELECT quorsec.unlock($1, 'alice')", true, true},
      {"UPDATE quorsec.users SET refused_in_a_row = 0, locked_until = NULL", false, false},
      {"UPDATE quorsec.settings SET value = 0", false, false},
      {"SELECT quorsec.setting('MaxRefusedLogons')", false, false},
      {"SELECT quorsec.count_refused(NULL::quorsec.users, 'h', 'u')", false, false},
      {"SELECT quorsec.release_ended_lock(NULL::quorsec.users, 'h', 'u')", false, false},
  };
  for (const auto &Call : Calls) {
    SCOPED_TRACE(Call.Sql);
    const auto Run = [&] {
      if (Call.WithToken) {
        Client.Exec(Call.Sql, {Token});
      } else {
        Client.Exec(Call.Sql);
      }
    };
    // A refusal by the schema's own functions arrives as ESecurityRefused. Rights that the server
    // denies to the client role arrive as EStoreUnavailable.
    if (Call.Refused) {
      EXPECT_THROW(Run(), ESecurityRefused);
    } else {
      EXPECT_THROW(Run(), EStoreUnavailable);  // permission denied
    }
  }
  // None of the attempts loosened anything: the lock still holds, and MaxRefusedLogons is still 2.
  EXPECT_EQ(TServerStore(ClientUri()).LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Locked);
  EXPECT_EQ(
      Owner().Exec("SELECT value FROM quorsec.settings WHERE name = 'MaxRefusedLogons'").Text(0, 0),
      "2");
}

// Guessers at once: the row lock makes every refusal count, and exactly one locks.
TEST_F(ServerPolicyTest, ConcurrentWrongPasswordsAreAllCounted) {
  constexpr int Threads = 24;
  const std::string Uri = ClientUri();
  // Each thread has its own connection and its own outcome vector, so the threads share no writes
  // until join. The counts are merged only after every thread has finished.
  const auto Storm = [&](int Attempts) {
    std::vector<std::thread> Guessers;
    std::vector<std::vector<TLogonOutcome>> Outcomes(Threads);
    for (int I = 0; I < Threads; ++I) {
      Guessers.emplace_back([&, I] {
        try {
          TServerStore Store(Uri);
          for (int A = 0; A < Attempts; ++A)
            Outcomes[I].push_back(Store.LogOn("alice", "guess").Outcome);
        } catch (const std::exception &Error) {
          // A thread that throws reports a failure instead of ending the process.
          ADD_FAILURE() << "guesser " << I << ": " << Error.what();
        }
      });
    }
    for (std::thread &Guesser : Guessers) Guesser.join();
    std::map<TLogonOutcome, int> Counts;
    for (const auto &Each : Outcomes) {
      for (TLogonOutcome Outcome : Each) ++Counts[Outcome];
    }
    return Counts;
  };

  // With a threshold of 1000, the 72 guesses (24 × 3) can never lock. The stored count must then
  // equal 72 exactly, which shows that no concurrent refusal was lost.
  LockOut(1000, 30);
  std::map<TLogonOutcome, int> Counts = Storm(3);
  EXPECT_EQ(Counts[TLogonOutcome::PasswordIncorrect], Threads * 3);
  EXPECT_EQ(UserColumn("alice", "refused_in_a_row"), std::to_string(Threads * 3));

  // Unlock returns true here because the count of 72 is still on record, and it clears that count
  // before the next round.
  ASSERT_TRUE(Site().Unlock("alice"));
  // With a threshold of 10 and 24 single guesses, refusals 1 to 9 report PasswordIncorrect. The
  // tenth locks and reports Locked, and the 14 after it are refused as Locked, which makes 15
  // Locked in all.
  LockOut(10, 30);
  Counts = Storm(1);
  EXPECT_EQ(Counts[TLogonOutcome::PasswordIncorrect], 9);
  EXPECT_EQ(Counts[TLogonOutcome::Locked], Threads - 9);
  int Lockouts = 0;
  // StartsWith yields a bool, which adds 0 or 1 to the count.
  for (const std::string &Event : AuditOf("alice")) Lockouts += StartsWith(Event, "lockout: ");
  EXPECT_EQ(Lockouts, 1);
}

TEST_F(ServerPolicyTest, SwitchingTheLockoutOffEndsLocksAndCounts) {
  LockOut(2, 30);
  TServerStore Client(ClientUri());
  Client.LogOn("alice", "x");
  Client.LogOn("alice", "x");
  // boss's one wrong password brings his count to 1, below the threshold of 2.
  Client.LogOn("boss", "x");
  ASSERT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Locked);
  // Turning the lockout off and then on again ends alice's lock and clears boss's count. That is
  // why boss's next wrong password reaches only 1 and does not lock.
  Site().SetSetting("MaxRefusedLogons", "0");
  Site().SetSetting("MaxRefusedLogons", "2");
  EXPECT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(Client.LogOn("boss", "x").Outcome, TLogonOutcome::PasswordIncorrect);  // count 1
}

// As on a file whose passwords are all hashed, and the server's stored hashes stay as they were.
TEST_F(ServerPolicyTest, RehashFindsNothingToHashOnAServer) {
  // The hashes are joined in id order, so that any changed hash alters the string compared below.
  const std::string Hashes = "SELECT string_agg(password_hash, ' ' ORDER BY id) FROM quorsec.users";
  const std::string Before = Owner().Exec(Hashes.c_str()).Text(0, 0);
  const TRunResult Tool = RunProgram(QUORSEC_ADMIN, {"rehash", OwnerUri()});
  EXPECT_EQ(Tool.ExitCode, 0) << Tool.Err;
  EXPECT_EQ(Tool.Out, "no plain passwords: a server stores every password hashed\n");
  EXPECT_EQ(Owner().Exec(Hashes.c_str()).Text(0, 0), Before);
}

// MaxPasswordAgeDays 30. Days back, by the server's clock: when the password was last set
// (none: before the server knew the policy) and when the rule was switched on.
TEST_F(ServerPolicyTest, APasswordAgesFromItsChangeOrFromTheRule) {
  struct {
    const char *Name;
    std::optional<int> ChangedDaysAgo;
    int SwitchedOnDaysAgo;
    TLogonOutcome Outcome;
  } const Cases[] = {
      {"changed 29 days ago", 29, 100, TLogonOutcome::Accepted},
      {"changed 31 days ago", 31, 100, TLogonOutcome::PasswordExpired},
      {"never changed, rule on for 29 days", std::nullopt, 29, TLogonOutcome::Accepted},
      {"never changed, rule on for 31 days", std::nullopt, 31, TLogonOutcome::PasswordExpired},
      {"changed long before the rule, on for 29 days", 365, 29, TLogonOutcome::Accepted},
      {"changed long before the rule, on for 31 days", 365, 31, TLogonOutcome::PasswordExpired},
  };
  Site().SetSetting("MaxPasswordAgeDays", "30");
  TServerStore Client(ClientUri());
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Every case sets both dates on the same user, so nothing from an earlier case leaks into the
    // next one.
    Owner().Exec(
        "UPDATE quorsec.users SET password_changed = now() - make_interval(days => $1::int) "
        "WHERE name = 'alice'",
        {Case.ChangedDaysAgo ? TPgParam(std::to_string(*Case.ChangedDaysAgo)) : std::nullopt});
    Owner().Exec(
        "UPDATE quorsec.settings SET switched_on = now() - make_interval(days => $1::int) "
        "WHERE name = 'MaxPasswordAgeDays'",
        {std::to_string(Case.SwitchedOnDaysAgo)});
    EXPECT_EQ(Client.LogOn("alice", "alice-pw").Outcome, Case.Outcome);
  }
}

// An expired password logs nobody on, and its owner changes it with the old one, no session
// needed; the new one then logs on. Switching the rule off and on starts every age again.
TEST_F(ServerPolicyTest, AnExpiredPasswordIsChangedBeforeTheLogon) {
  Site().SetSetting("MaxPasswordAgeDays", "30");
  TServerStore Client(ClientUri());
  // This accepted logon brings alice's access count to 1.
  ASSERT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::Accepted);
  // After this call, the next assertion shows alice's password logging on as expired.
  PasswordsAreDaysOld(31);
  // This is a scalar subquery passed as UserColumn's column. It yields the total number of
  // sessions, whatever user is named.
  const std::string Sessions = "(SELECT count(*) FROM quorsec.sessions)::text";
  const std::string SessionsBefore = UserColumn("alice", Sessions);

  EXPECT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::PasswordExpired);
  // An expired password neither counts an access nor opens a session.
  EXPECT_EQ(UserColumn("alice", "access_count"), "1");  // no logon recorded
  EXPECT_EQ(UserColumn("alice", Sessions), SessionsBefore);
  EXPECT_EQ(AuditOf("alice").back(), "logon refused: password expired");
  const TRunResult Tool =
      RunProgram(QUORSEC_ADMIN, {"logon", ClientUri(), "alice", "--password", "alice-pw"});
  EXPECT_EQ(Tool.ExitCode, 1);
  EXPECT_NE(Tool.Err.find("The password has expired and must be changed."), std::string::npos)
      << Tool.Err;

  EXPECT_FALSE(Client.ChangePassword("alice", "wrong", "fresh-pw"));
  // The change is made by the old password alone, with no session.
  EXPECT_TRUE(Client.ChangePassword("alice", "alice-pw", "fresh-pw"));
  EXPECT_EQ(Client.LogOn("alice", "alice-pw").Outcome, TLogonOutcome::PasswordIncorrect);
  const TLogonResult Fresh = Client.LogOn("alice", "fresh-pw");
  EXPECT_EQ(Fresh.Outcome, TLogonOutcome::Accepted);
  // The count is 2: the first logon in this test and this one.
  EXPECT_EQ(Fresh.AccessCount, 2);

  // An administrator's reset dates the password too.
  PasswordsAreDaysOld(31);
  ASSERT_EQ(Client.LogOn("boss", "boss-pw").Outcome, TLogonOutcome::PasswordExpired);
  // The reset is made through the owner's store.
  Site().SetPassword("boss", "boss-pw2");
  EXPECT_EQ(Client.LogOn("boss", "boss-pw2").Outcome, TLogonOutcome::Accepted);

  // fresh-pw was aged along with boss's password and has now expired as well.
  ASSERT_EQ(Client.LogOn("alice", "fresh-pw").Outcome, TLogonOutcome::PasswordExpired);
  // Switching the rule off and on again dates its start from now. The age then counts from that
  // point, so the same password is accepted again.
  Site().SetSetting("MaxPasswordAgeDays", "0");
  Site().SetSetting("MaxPasswordAgeDays", "30");
  EXPECT_EQ(Client.LogOn("alice", "fresh-pw").Outcome, TLogonOutcome::Accepted);
}

}  // namespace
}  // namespace quorsec
