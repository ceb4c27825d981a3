// quorsec-admin under the account policy: hashed passwords, lockout and unlock, password age,
// and rehash, with the file read back through the library.

#include <gtest/gtest.h>

#include <filesystem>

#include "EIniFile/TEIniFile.h"
#include "schema/AccountPolicy.h"
#include "schema/SchemaNames.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// No --key is passed and standard input is always empty; Stored opens the file with the same empty
// key.
TRunResult Admin(const std::string &File, std::vector<std::string> Arguments) {
  Arguments.insert(Arguments.begin() + 1, File);
  return RunProgram(QUORSEC_ADMIN, Arguments, "");
}

// When the password key is missing, the result is "?", which differs from an empty stored
// password.
std::string Stored(const std::string &File, const std::string &User) {
  return TEIniFile(File, "").ReadString(Schema::UserSection(User), Schema::PasswordKey, "?");
}

// Every test starts with ann holding the plain password pw.
class PolicyCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Admin(File, {"add-user", "ann", "--password", "pw"}).ExitCode, 0);
  }
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
};

TEST_F(PolicyCommands, HashedPasswordsLogOnAndTheHashItselfIsRefused) {
  ASSERT_EQ(Admin(File, {"add-user", "bob", "--password", "b", "--hash"}).ExitCode, 0);
  ASSERT_EQ(Admin(File, {"passwd", "ann", "--password", "new", "--hash"}).ExitCode, 0);
  // The --hash forms of both add-user and passwd store an Argon2id string with these parameters.
  for (const char *User : {"ann", "bob"}) {
    SCOPED_TRACE(User);
    EXPECT_TRUE(Stored(File, User).starts_with("$argon2id$v=19$m=262144,t=3,p=1$"))
        << Stored(File, User);  // libsodium's moderate cost
  }
  EXPECT_EQ(Admin(File, {"logon", "ann", "--password", "new"}).ExitCode, 0);
  // Passing the stored hash as the password must fail, so a copied hash cannot be used to log on.
  const TRunResult AsText = Admin(File, {"logon", "bob", "--password", Stored(File, "bob")});
  EXPECT_EQ(AsText.ExitCode, 1);
  EXPECT_EQ(AsText.Err, "quorsec-admin: " + File + ": Password Incorrect\n");
}

TEST_F(PolicyCommands, ALogonWithHashUpgradesAPlainPassword) {
  // A successful logon with --hash replaces the plain stored password with a hash of the same
  // password.
  ASSERT_EQ(Admin(File, {"logon", "ann", "--password", "pw", "--hash"}).ExitCode, 0);
  EXPECT_TRUE(PasswordMatches(Stored(File, "ann"), "pw"));
  EXPECT_TRUE(IsHashedPassword(Stored(File, "ann")));
}

TEST_F(PolicyCommands, RefusalsLockAndUnlockReleases) {
  // Two refusals lock the account for five minutes.
  const std::vector<std::string> Wrong = {"logon",         "ann", "--password",        "x",
                                          "--max-refused", "2",   "--lockout-minutes", "5"};
  // The first wrong password is an ordinary refusal; the second reaches the limit and reports the
  // lock.
  EXPECT_EQ(Admin(File, Wrong).Err, "quorsec-admin: " + File + ": Password Incorrect\n");
  const TRunResult Locking = Admin(File, Wrong);
  EXPECT_EQ(Locking.ExitCode, 1);
  EXPECT_NE(Locking.Err.find("This account is locked after too many refused logons, until "),
            std::string::npos)
      << Locking.Err;
  // Even the right password is refused while the lock holds.
  const TRunResult Right = Admin(File, {"logon", "ann", "--password", "pw", "--max-refused", "2"});
  EXPECT_EQ(Right.ExitCode, 1);
  EXPECT_NE(Right.Err.find("locked"), std::string::npos) << Right.Err;

  EXPECT_EQ(Admin(File, {"unlock", "ann"}).ExitCode, 0);
  EXPECT_EQ(Admin(File, {"logon", "ann", "--password", "pw", "--max-refused", "2"}).ExitCode, 0);
  // After unlock and a successful logon there are no refusals on record, so a second unlock is
  // refused.
  const TRunResult Again = Admin(File, {"unlock", "ann"});
  EXPECT_EQ(Again.ExitCode, 1);
  EXPECT_EQ(Again.Err, "quorsec-admin: " + File + ": user ann has no refused logons on record\n");
  EXPECT_EQ(Admin(File, {"unlock", "zed"}).ExitCode, 1);
}

TEST_F(PolicyCommands, AnExpiredPasswordIsRefused) {
  const std::vector<std::string> Logon = {"logon", "ann", "--password", "pw", "--max-password-age",
                                          "30"};
  ASSERT_EQ(Admin(File, Logon).ExitCode, 0);  // the policy meets the password: counted from now
  {
    TEIniFile Store(File, "");
    // An old change time puts the password far beyond its 30-day age.
    Store.WriteString("User_ann", Schema::PasswordChangedKey, "2020-01-01 00:00:00");
    Store.Release();
  }
  const auto Before = ReadBytes(File);
  const TRunResult Expired = Admin(File, Logon);
  EXPECT_EQ(Expired.ExitCode, 1);
  EXPECT_EQ(Expired.Err,
            "quorsec-admin: " + File + ": The password has expired and must be changed.\n");
  // The expired logon refuses without writing.
  EXPECT_EQ(ReadBytes(File), Before);
  ASSERT_EQ(Admin(File, {"passwd", "ann", "--password", "n", "--max-password-age", "30"}).ExitCode,
            2);  // an administrator's reset takes no logon policy
}

TEST_F(PolicyCommands, RehashBacksUpThenHashesEveryPlainPasswordInOneSave) {
  ASSERT_EQ(Admin(File, {"add-user", "bob", "--password", "b"}).ExitCode, 0);
  // Plain is the file before rehash, which the backup must match byte for byte.
  const auto Plain = ReadBytes(File);
  const TRunResult Hashed = Admin(File, {"rehash"});
  ASSERT_EQ(Hashed.ExitCode, 0) << Hashed.Err;
  const std::string Backup = Dir.File("Sec.0");
  // The message names the backup by its canonical path and counts both users' passwords.
  EXPECT_EQ(Hashed.Out, "hashed 2 passwords; the file as it was is in " +
                            std::filesystem::weakly_canonical(Backup).string() + "\n");
  EXPECT_EQ(ReadBytes(Backup), Plain);
  EXPECT_TRUE(PasswordMatches(Stored(File, "ann"), "pw"));
  EXPECT_TRUE(PasswordMatches(Stored(File, "bob"), "b"));
  EXPECT_TRUE(IsHashedPassword(Stored(File, "bob")));

  // A second rehash finds nothing to hash and must leave the file byte-identical.
  const auto Once = ReadBytes(File);
  const TRunResult Twice = Admin(File, {"rehash"});
  EXPECT_EQ(Twice.ExitCode, 0);
  EXPECT_EQ(Twice.Out, "no plain passwords\n");
  EXPECT_EQ(ReadBytes(File), Once);
}

TEST_F(PolicyCommands, PolicyOptionsAreCheckedBeforeAnythingIsWritten) {
  const auto Before = ReadBytes(File);
  // Exit code 2 marks an option the command does not take or a value that is not an acceptable
  // whole number, and 1 a password that begins like a stored hash; no case may write.
  struct {
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string ErrMentions;
  } Cases[] = {
      {{"dump", "--hash"}, 2, "dump takes no --hash"},
      {{"unlock", "ann", "--max-refused", "3"}, 2, "unlock takes no --max-refused"},
      {{"logon", "ann", "--password", "pw", "--max-refused", "x"}, 2, "whole number"},
      {{"logon", "ann", "--password", "pw", "--lockout-minutes", "-1"}, 2, "whole number"},
      {{"logon", "ann", "--password", "pw", "--max-password-age", "1234567"}, 2, "whole number"},
      {{"passwd", "ann", "--password", "$argon2id$x"}, 1, "cannot begin with $argon2id$"},
      {{"add-user", "bob", "--password", "$argon2id$x"}, 1, "cannot begin with $argon2id$"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.ErrMentions);
    const TRunResult Result = Admin(File, Case.Arguments);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_NE(Result.Err.find(Case.ErrMentions), std::string::npos) << Result.Err;
    EXPECT_EQ(ReadBytes(File), Before);
  }
}

}  // namespace
