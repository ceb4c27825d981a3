// A build without libsodium (the Windows build here): plain passwords work, every hash is
// refused with a clear error and never accepted. Skipped where hashing is built in.

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <stdexcept>

#include "schema/AccountPolicy.h"
#include "schema/NumberedList.h"
#include "schema/SchemaNames.h"
#include "schema/SecurityRules.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// A stored value in hash form. It is written as the second user's password and is also typed back
// as a password in the cases below.
constexpr const char *Hashed =
    "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
    "6YcqVn7rC0Zb0Wq0m7Yl8Yk2y0Qm6Y0b2Zl5Vb0m7Yw";

// Runs only in builds without password hashing. SetUp stores one user with a plain password and
// one with a hashed password.
class PasswordHashUnavailableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PasswordHashingAvailable()) GTEST_SKIP() << "this build hashes passwords";
    // Fixes LC_TIME to "C" so that stored times are written and parsed in one fixed format.
    std::setlocale(LC_TIME, "C");
    AppendToList(Store, Schema::MainSection, Lists::Users, {"Anna", "Hal"});
    Store.WriteString("User_Anna", "Password", "pw");
    Store.WriteString("User_Hal", "Password", Hashed);
  }

  // A snapshot of every stored value, compared before and after each use to show it changed
  // nothing.
  TStrings Values() const { return Store.Values(); }

  TTempDir Dir;
  TEIniFile Store{Dir.File("Sec.Dat"), ""};
  // A fixed clock, so that any recorded time does not depend on when the test runs.
  TClock Clock = [] { return EncodeDateTime(2026, 12, 1, 8, 0, 0); };
};

TEST_F(PasswordHashUnavailableTest, APlainPasswordStillLogsOn) {
  EXPECT_EQ(CheckLogon(Store, "Anna", "pw", {}, Clock, {}).Outcome, TLogonOutcome::Accepted);
  // The plain comparison is exact, so the uppercase form is refused.
  EXPECT_EQ(CheckLogon(Store, "Anna", "PW", {}, Clock, {}).Outcome,
            TLogonOutcome::PasswordIncorrect);
}

// Each use must throw a runtime_error whose text contains both the shared phrase and its own
// phrase, and the store must be unchanged afterwards. Uses that would need to verify a hash and
// uses that would need to create one have different phrases.
TEST_F(PasswordHashUnavailableTest, EveryUseOfAHashIsRefusedAndChangesNothing) {
  TAccountPolicy Hashing;
  Hashing.HashPasswords = true;
  TAccountPolicy Lockout;
  Lockout.MaxRefusedLogons = 1;
  const struct {
    const char *What;
    std::function<void()> Use;
    const char *Message;
  } Cases[] = {
      {"verify the hash", [] { PasswordMatches(Hashed, "pw"); }, "cannot be verified"},
      {"the hash typed as it is stored", [] { PasswordMatches(Hashed, Hashed); },
       "cannot be verified"},
      {"a bare prefix", [] { PasswordMatches("$argon2id$", "$argon2id$"); }, "cannot be verified"},
      {"logon of a hashed user", [&] { CheckLogon(Store, "Hal", Hashed, {}, Clock, {}); },
       "cannot be verified"},
      {"logon under lockout", [&] { CheckLogon(Store, "Hal", "x", {}, Clock, Lockout); },
       "cannot be verified"},
      {"change of a hashed password",
       [&] { ChangeUserPassword(Store, "Hal", Hashed, "new", {}, Clock); }, "cannot be verified"},
      {"hash a password", [] { HashPassword("pw", ModerateHashCost()); },
       "cannot be stored hashed"},
      {"set a password under hashing",
       [&] { SetUserPassword(Store, "Anna", "new", Hashing, Clock); }, "cannot be stored hashed"},
      {"add a user under hashing", [&] { AddUser(Store, "Ida", "pw", false, Hashing); },
       "cannot be stored hashed"},
      {"upgrade at logon", [&] { CheckLogon(Store, "Anna", "pw", {}, Clock, Hashing); },
       "cannot be stored hashed"},
      {"rehash", [&] { HashPlainPasswords(Store, InteractiveHashCost()); },
       "cannot be stored hashed"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TStrings Before = Values();
    try {
      Case.Use();
      // Reached only if the use returned without throwing.
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error &Error) {
      EXPECT_NE(std::string(Error.what()).find("this build has no password hashing"),
                std::string::npos)
          << Error.what();
      EXPECT_NE(std::string(Error.what()).find(Case.Message), std::string::npos) << Error.what();
    }
    EXPECT_EQ(Values(), Before);
  }
}

}  // namespace
