/*
 * Tests the account policy functions over a TEIniFile store: argon2id password hashing and its
 * upgrade at logon, locking an account after refused logons, password expiry, and the entries
 * written when every policy part is off. The fixture fills the store with two users and supplies a
 * clock that returns the settable Time. Entries snapshots the whole store, so a test can show
 * exactly what an operation wrote or left alone.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "schema/AccountPolicy.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

using Schema::MainSection;

struct TEntry {
  std::string Section, Key, Value;
  // The defaulted equality lets whole snapshots be compared, and the operator<< below makes a
  // mismatch print as section/key=value.
  bool operator==(const TEntry &) const = default;
};

std::vector<TEntry> Entries(const TEIniFile &Store) {
  std::vector<TEntry> All;
  // Sections, Keys and Values are parallel lists, read here by one shared index.
  for (std::size_t I = 0; I < Store.Sections().size(); ++I) {
    All.push_back({Store.Sections()[I], Store.Keys()[I], Store.Values()[I]});
  }
  return All;
}

std::ostream &operator<<(std::ostream &Out, const TEntry &Entry) {
  return Out << Entry.Section << '/' << Entry.Key << '=' << Entry.Value;
}

// Anna (password "pw") and the administrator Manager (empty password); a clock the test sets.
class AccountPolicyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C time locale fixes the date text that DateTimeToStr produces on POSIX, which the
    // stored-entry checks compare against.
    std::setlocale(LC_TIME, "C");
    Fill(Store);
  }

  // Fill is static so Plain and Known can start from the same content as Store.
  static void Fill(TEIniFile &Into) {
    AppendToList(Into, MainSection, Lists::Users, {"Anna", "Manager"});
    Into.WriteString("User_Anna", "Password", "pw");
    Into.WriteString("User_Manager", "Password", "");
    Into.WriteString("User_Manager", "DefUser", "MayManage");
  }

  TLogonResult Logon(const std::string &Password, const TAccountPolicy &Policy) {
    // Every Logon is Anna's, with an empty fourth argument and the test clock.
    return CheckLogon(Store, "Anna", Password, {}, Clock, Policy);
  }

  static TAccountPolicy Hashing() {
    TAccountPolicy Policy;
    Policy.HashPasswords = true;
    // The interactive cost keeps hashing quick. The default policy's cost is the one checked in
    // the longest-record test.
    Policy.HashCost = InteractiveHashCost();
    return Policy;
  }

  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
  TDateTime Time = EncodeDateTime(2026, 12, 1, 8, 0, 0);
  // The clock captures this, so the next call sees any change to Time. TDateTime counts days: Time
  // += 30 adds 30 days.
  TClock Clock = [this] { return Time; };
};

// A build without libsodium refuses hashes; PasswordHashUnavailableTest covers that build.
class PasswordHashingTest : public AccountPolicyTest {
 protected:
  void SetUp() override {
    // The skip comes before the base SetUp, so a skipped test never fills the store.
    if (!PasswordHashingAvailable()) GTEST_SKIP() << "this build has no password hashing";
    AccountPolicyTest::SetUp();
  }
};

TEST_F(PasswordHashingTest, AHashedPasswordLogsOnAndNoHashIsComparedAsText) {
  SetUserPassword(Store, "Anna", "pw", Hashing());
  const std::string Stored = Store.ReadString("User_Anna", "Password", "");
  ASSERT_TRUE(Stored.starts_with("$argon2id$")) << Stored;
  struct {
    std::string Typed;
    TLogonOutcome Outcome;
  } Cases[] = {
      {"pw", TLogonOutcome::Accepted},
      {"PW", TLogonOutcome::PasswordIncorrect},
      {"", TLogonOutcome::PasswordIncorrect},
      {Stored, TLogonOutcome::PasswordIncorrect},  // the stored string itself
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Typed);
    EXPECT_EQ(Logon(Case.Typed, {}).Outcome, Case.Outcome);
  }
  // A second hash of the same password differs: each has its own salt.
  SetUserPassword(Store, "Anna", "pw", Hashing());
  EXPECT_NE(Store.ReadString("User_Anna", "Password", ""), Stored);
}

TEST_F(PasswordHashingTest, TheHashOfTheLongestNameFitsInOneRecord) {
  const std::string Longest(MaxNameLength, 'n');
  TAccountPolicy Moderate;  // the shipped cost writes the longest string
  Moderate.HashPasswords = true;
  AddUser(Store, Longest, std::string(MaxNameLength, 'p'), true, Moderate);
  // Release, then a new store on the same path, makes the check read the hash back from the file,
  // not from memory.
  Store.Release();
  const TEIniFile Reread(Dir.File("Sec.Dat"), "");
  const std::string Stored = Reread.ReadString(Schema::UserSection(Longest), "Password", "");
  EXPECT_TRUE(Stored.starts_with("$argon2id$v=19$m=262144,t=3,p=1$")) << Stored;
  EXPECT_TRUE(PasswordMatches(Stored, std::string(MaxNameLength, 'p')));
}

TEST_F(PasswordHashingTest, AStoredStringNoHashCouldBeMatchesNothing) {
  for (const std::string &Stored :
       {std::string("$argon2id$"), std::string("$argon2id$v=19$m=65536,t=2,p=1$junk"),
        "$argon2id$" + std::string(200, 'a'), std::string("$argon2id$\0pw", 13)}) {
    SCOPED_TRACE(Stored);
    EXPECT_FALSE(PasswordMatches(Stored, Stored));
    EXPECT_FALSE(PasswordMatches(Stored, ""));
  }
}

TEST_F(PasswordHashingTest, TheUpgradeAtLogonWritesTheHashAndNothingElse) {
  TEIniFile Plain{Dir.File("Plain.Dat"), ""};
  Fill(Plain);
  // Plain goes through the same accepted logon without hashing, so its entries differ from Store's
  // only in what hashing changed.
  ASSERT_EQ(CheckLogon(Plain, "Anna", "pw", {}, Clock).Outcome, TLogonOutcome::Accepted);
  ASSERT_EQ(Logon("pw", Hashing()).Outcome, TLogonOutcome::Accepted);

  std::vector<TEntry> Upgraded = Entries(Store);
  std::vector<TEntry> Expected = Entries(Plain);
  // The counts match, so the upgrade replaced the Password value and added no entry.
  ASSERT_EQ(Upgraded.size(), Expected.size());
  const std::string Hash = Store.ReadString("User_Anna", "Password", "");
  EXPECT_TRUE(IsHashedPassword(Hash)) << Hash;
  EXPECT_TRUE(PasswordMatches(Hash, "pw"));
  for (TEntry &Entry : Expected) {
    if (Entry.Section == "User_Anna" && Entry.Key == "Password") Entry.Value = Hash;
  }
  EXPECT_EQ(Upgraded, Expected);
  // Once hashed, a logon writes no new hash.
  ASSERT_EQ(Logon("pw", Hashing()).Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(Store.ReadString("User_Anna", "Password", ""), Hash);
}

TEST_F(PasswordHashingTest, ARefusedLogonUnderHashingWritesNothing) {
  const std::vector<TEntry> Before = Entries(Store);
  EXPECT_EQ(Logon("wrong", Hashing()).Outcome, TLogonOutcome::PasswordIncorrect);
  EXPECT_EQ(Entries(Store), Before);
}

TEST_F(PasswordHashingTest, APlainPasswordThatLooksHashedIsRefusedWritingNothing) {
  const std::vector<TEntry> Before = Entries(Store);
  // A plain password that starts like a hash would later be read as a hash, so both calls refuse
  // it and write nothing.
  EXPECT_THROW(SetUserPassword(Store, "Anna", "$argon2id$x"), EPasswordLooksHashed);
  EXPECT_THROW(AddUser(Store, "Cleo", "$argon2id$x", false), EPasswordLooksHashed);
  EXPECT_EQ(Entries(Store), Before);
  // Hashed, such a password is as good as any.
  SetUserPassword(Store, "Anna", "$argon2id$x", Hashing());
  EXPECT_EQ(Logon("$argon2id$x", {}).Outcome, TLogonOutcome::Accepted);
}

TEST_F(PasswordHashingTest, TheChangeOfAHashedPasswordVerifiesTheOldOne) {
  SetUserPassword(Store, "Anna", "pw", Hashing());
  const std::string Hash = Store.ReadString("User_Anna", "Password", "");
  // The stored hash and a wrongly cased password both fail as the old password; the result is
  // false and the hash stays.
  EXPECT_FALSE(ChangeUserPassword(Store, "Anna", Hash, "new", Hashing()));
  EXPECT_FALSE(ChangeUserPassword(Store, "Anna", "PW", "new", Hashing()));
  EXPECT_EQ(Store.ReadString("User_Anna", "Password", ""), Hash);
  EXPECT_TRUE(ChangeUserPassword(Store, "Anna", "pw", "new", Hashing()));
  EXPECT_EQ(Logon("new", {}).Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(Logon("pw", {}).Outcome, TLogonOutcome::PasswordIncorrect);
}

TEST_F(PasswordHashingTest, RehashHashesEveryPlainPasswordOnce) {
  AppendToList(Store, MainSection, Lists::Users, {"Cleo"});
  Store.WriteString("User_Cleo", "Password", "NoStoredPwdMarker");  // a damaged section
  // Cleo's value is not counted as plain, so the 2 are Anna and Manager, whose empty password
  // counts too. A second pass finds none, and Cleo's logon reports BadDataFile.
  EXPECT_EQ(CountPlainPasswords(Store), 2);
  EXPECT_EQ(HashPlainPasswords(Store, InteractiveHashCost()), 2);
  EXPECT_EQ(CountPlainPasswords(Store), 0);
  EXPECT_EQ(HashPlainPasswords(Store, InteractiveHashCost()), 0);
  EXPECT_EQ(Store.ReadString("User_Cleo", "Password", ""), "NoStoredPwdMarker");
  EXPECT_EQ(Logon("pw", {}).Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(CheckLogon(Store, "Manager", "", {}, Clock).Outcome, TLogonOutcome::Accepted);
  EXPECT_EQ(CheckLogon(Store, "Cleo", "NoStoredPwdMarker", {}, Clock).Outcome,
            TLogonOutcome::BadDataFile);
}

TAccountPolicy Lockout(int Refusals, int Minutes) {
  TAccountPolicy Policy;
  Policy.MaxRefusedLogons = Refusals;
  Policy.LockoutMinutes = Minutes;
  return Policy;
}

// TDateTime counts days, so one minute is 1/1440 of a day.
constexpr TDateTime Minute = 1.0 / (24 * 60);

TEST_F(AccountPolicyTest, RefusalsInARowLockTheAccountForItsMinutes) {
  const TAccountPolicy Policy = Lockout(3, 10);
  EXPECT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::PasswordIncorrect);
  EXPECT_EQ(Store.ReadString("User_Anna", Schema::RefusedLogonsKey, ""), "1");
  EXPECT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::PasswordIncorrect);
  // The third refusal in a row locks the account until 08:00 plus 10 minutes, checked to within
  // 1e-6 of a day.
  const TLogonResult Locking = Logon("x", Policy);
  EXPECT_EQ(Locking.Outcome, TLogonOutcome::Locked);
  EXPECT_NEAR(Locking.LockedUntil, Time + 10 * Minute, 1e-6);
  EXPECT_EQ(LogonRefusalMessage(Locking),
            "This account is locked after too many refused logons, until " +
                DateTimeToStr(Time + 10 * Minute) + '.');

  // At 08:09 the lock still holds, and no logon changes the store. At 08:11 the right password is
  // accepted and both lock keys are removed.
  Time += 9 * Minute;
  const std::vector<TEntry> Locked = Entries(Store);
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::Locked);  // even the right password
  EXPECT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::Locked);
  EXPECT_EQ(Entries(Store), Locked);  // a locked account counts nothing more

  Time += 2 * Minute;
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::Accepted);
  std::string Left;
  EXPECT_FALSE(Store.ItemExistInSection(Schema::RefusedLogonsKey, "User_Anna", Left));
  EXPECT_FALSE(Store.ItemExistInSection(Schema::LockedUntilKey, "User_Anna", Left));
}

TEST_F(AccountPolicyTest, AnAcceptedLogonStartsTheCountAgain) {
  const TAccountPolicy Policy = Lockout(3, 10);
  // "pw" resets the count, so the two refusals after it make only 2, and the next refusal locks.
  for (const char *Typed : {"x", "x", "pw", "x", "x"}) {
    SCOPED_TRACE(Typed);
    EXPECT_NE(Logon(Typed, Policy).Outcome, TLogonOutcome::Locked);
  }
  EXPECT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::Locked);
}

TEST_F(AccountPolicyTest, UnlockReleasesALockedAccount) {
  const TAccountPolicy Policy = Lockout(1, 60);
  ASSERT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::Locked);
  EXPECT_TRUE(ClearRefusedLogons(Store, "User_Anna"));
  // ClearRefusedLogons returns true only when there was something to clear.
  EXPECT_FALSE(ClearRefusedLogons(Store, "User_Anna"));
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::Accepted);
}

TEST_F(AccountPolicyTest, ALockNeedsAtLeastAMinuteAndAnUnreadableEndHoldsNoLock) {
  ASSERT_EQ(Logon("x", Lockout(1, 0)).Outcome, TLogonOutcome::Locked);
  // Zero minutes still locks for one: 08:00 becomes "2026-12-01 08:01:00".
  EXPECT_EQ(Store.ReadString("User_Anna", Schema::LockedUntilKey, ""), "2026-12-01 08:01:00");
  Store.WriteString("User_Anna", Schema::LockedUntilKey, "soon");
  // An end that cannot be read as a time holds no lock.
  EXPECT_EQ(Logon("pw", Lockout(1, 0)).Outcome, TLogonOutcome::Accepted);
}

TAccountPolicy Expiring(int Days) {
  TAccountPolicy Policy;
  Policy.MaxPasswordAgeDays = Days;
  return Policy;
}

TEST_F(AccountPolicyTest, APasswordExpiresCountingFromTheDayThePolicyMetIt) {
  const TAccountPolicy Policy = Expiring(30);
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::Accepted);
  // The first logon under the policy stamps the current time as the change date.
  EXPECT_EQ(Store.ReadString("User_Anna", Schema::PasswordChangedKey, ""), "2026-12-01 08:00:00");
  Time += 30;
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::Accepted);
  // Day 31 after 2026-12-01 is 2027-01-01, one day past the 30-day limit.
  Time += 1;
  const std::vector<TEntry> Before = Entries(Store);
  EXPECT_EQ(Logon("pw", Policy).Outcome, TLogonOutcome::PasswordExpired);
  EXPECT_EQ(Entries(Store), Before);  // an expired logon records nothing
  // A wrong password is still reported as incorrect, not expired, so the password is checked
  // before its age.
  EXPECT_EQ(Logon("x", Policy).Outcome, TLogonOutcome::PasswordIncorrect);

  ASSERT_TRUE(ChangeUserPassword(Store, "Anna", "pw", "new", Policy, Clock));
  // The change stamps the clock's current time, which is 2027-01-01 08:00.
  EXPECT_EQ(Store.ReadString("User_Anna", Schema::PasswordChangedKey, ""), "2027-01-01 08:00:00");
  EXPECT_EQ(Logon("new", Policy).Outcome, TLogonOutcome::Accepted);
}

// With every part off, the operations write exactly the entries they always wrote.
TEST_F(AccountPolicyTest, EveryPartOffWritesTheEntriesOfOld) {
  // A default-constructed policy has every part off. The refused logon must leave no trace in
  // Known, where the single accepted logon shows only as AccessCount "1" and LastAccess.
  const TAccountPolicy Off;
  ASSERT_EQ(Logon("x", Off).Outcome, TLogonOutcome::PasswordIncorrect);
  ASSERT_EQ(Logon("pw", Off).Outcome, TLogonOutcome::Accepted);
  ASSERT_TRUE(ChangeUserPassword(Store, "Anna", "pw", "new", Off, Clock));
  SetUserPassword(Store, "Manager", "m", Off, Clock);
  AddUser(Store, "Cleo", "c", false, Off);

  TEIniFile Known{Dir.File("Known.Dat"), ""};
  Fill(Known);
  // The user's locale writes the time (the C locale on POSIX, the user's own on Windows).
  Known.WriteString("User_Anna", "LastAccess", DateTimeToStr(Time));
  Known.WriteString("User_Anna", "AccessCount", "1");
  Known.WriteString("User_Anna", "Password", "new");
  Known.WriteString("User_Manager", "Password", "m");
  AppendToList(Known, MainSection, Lists::Users, {"Cleo"});
  Known.WriteString("User_Cleo", "Password", "c");
  // Known expects DefUser "ThisIsATest" for Cleo, who was added with false as the fourth argument.
  Known.WriteString("User_Cleo", "DefUser", "ThisIsATest");
  EXPECT_EQ(Entries(Store), Entries(Known));
}

}  // namespace
