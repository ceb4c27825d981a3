// quorsec-admin's store commands, run as a user would run them.

#include <gtest/gtest.h>

#include "EIniFile/TEIniFile.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

using namespace quorsec;

namespace {

// Runs the tool with the given arguments under the suite's own user.
TRunResult Admin(const std::vector<std::string> &Arguments) {
  return RunProgram(QUORSEC_ADMIN, Arguments);
}

TEST(StoreCommands, SetGetDeleteAndDumpWithEscapes) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  const std::vector<std::string> Key = {"--key", "s3cret"};
  // Every command in this test appends the same --key, so all runs use one key.
  const auto With = [&](std::vector<std::string> Arguments) {
    Arguments.insert(Arguments.end(), Key.begin(), Key.end());
    return Admin(Arguments);
  };

  EXPECT_EQ(With({"set", File, "Main", "Users", "1"}).ExitCode, 0);
  // The value holds a backslash, a tab, a DEL byte and the byte 0xfe, to test how dump escapes
  // them.
  EXPECT_EQ(With({"set", File, "Main", "User1", "A\\b\tc\x7f\xfe"}).ExitCode, 0);
  // Setting Users again replaces its value; the dump below shows it still comes before User1.
  EXPECT_EQ(With({"set", File, "Main", "Users", "2"}).ExitCode, 0);  // replaced in place

  const TRunResult Get = With({"get", File, "Main", "Users"});
  EXPECT_EQ(Get.ExitCode, 0);
  EXPECT_EQ(Get.Out, "2\n");

  const TRunResult Dump = With({"dump", File});
  EXPECT_EQ(Dump.ExitCode, 0);
  // Each line is section, key and value, separated by tabs. The backslash, tab and DEL bytes come
  // out as \x5c, \x09 and \x7f, so a tab in the output is always a separator. The byte 0xfe is
  // printed as it is.
  EXPECT_EQ(Dump.Out, "Main\tUsers\t2\nMain\tUser1\tA\\x5cb\\x09c\\x7f\xfe\n");

  // The same store through the library, under the same key.
  {
    // The library reads the same bytes that set stored, with no escaping. The braces close the
    // store before the next command runs.
    TEIniFile Store(File, "s3cret");
    EXPECT_EQ(Store.ReadString("Main", "User1", ""), "A\\b\tc\x7f\xfe");
  }

  EXPECT_EQ(With({"delete", File, "Main", "Users"}).ExitCode, 0);
  const TRunResult Missing = With({"get", File, "Main", "Users"});
  // A key that is not there gives exit 1, nothing on standard output, and the file's name on
  // standard error. Deleting it a second time also gives exit 1.
  EXPECT_EQ(Missing.ExitCode, 1);
  EXPECT_EQ(Missing.Out, "");
  EXPECT_NE(Missing.Err.find(File), std::string::npos);
  EXPECT_EQ(With({"delete", File, "Main", "Users"}).ExitCode, 1);
}

TEST(StoreCommands, KeyFileAndBareFileNames) {
  TTempDir Dir;
  const std::string KeyFile = Dir.File("key");
  // The key file ends in a newline. The get below succeeds with --key s3cret, so that newline is
  // not part of the key.
  WriteBytes(KeyFile, {'s', '3', 'c', 'r', 'e', 't', '\n'});
  const std::string File = Dir.File("Sec.Dat");
  ASSERT_EQ(Admin({"set", File, "Main", "K", "v", "--key-file", KeyFile}).ExitCode, 0);
  EXPECT_EQ(Admin({"get", File, "Main", "K", "--key", "s3cret"}).Out, "v\n");
  // Without a key the empty key is used: nothing decodes, and the tool says why.
  const TRunResult Keyless = Admin({"get", File, "Main", "K"});
  // Exit 3 is the tool's file-error code; the message hints at the key.
  EXPECT_EQ(Keyless.ExitCode, 3);
  EXPECT_NE(Keyless.Err.find("wrong --key?"), std::string::npos) << Keyless.Err;
}

TEST(StoreCommands, UsageAndFileErrorsHaveTheirExitCodes) {
  TTempDir Dir;
  const std::string File = Dir.File("Sec.Dat");
  struct {
    const char *Name;
    std::vector<std::string> Arguments;
    int ExitCode;
    std::string ErrorMentions;
  } Cases[] = {
      {"no command", {}, 2, "Usage"},
      {"unknown command", {"frobnicate", File}, 2, "frobnicate"},
      {"missing operand", {"get", File, "S"}, 2, "FILE SECTION KEY"},
      {"unknown option", {"dump", File, "--colour"}, 2, "--colour"},
      {"two keys", {"dump", File, "--key", "a", "--key", "b"}, 2, "once"},
      {"missing directory", {"dump", Dir.File("absent/Sec.Dat")}, 3, Dir.File("absent/Sec.Dat")},
      {"missing key file", {"dump", File, "--key-file", Dir.File("nokey")}, 3, Dir.File("nokey")},
      {"entry too long", {"set", File, "S", "K", std::string(600, 'x')}, 1, File},
      {"key file is a directory",
       {"dump", File, "--key-file", Dir.Path().string()},
       3,
       Dir.Path().string()},
      {"read-only command on a missing file",
       {"users", Dir.File("Missing.Dat")},
       3,
       "no such data file"},
      {"another read-only command", {"check", Dir.File("Missing.Dat")}, 3, "no such data file"},
  };
  // Usage errors exit 2, file errors exit 3, and an entry that is missing or too long exits 1.
  // Each message names what went wrong.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TRunResult Result = Admin(Case.Arguments);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_NE(Result.Err.find(Case.ErrorMentions), std::string::npos) << Result.Err;
  }
  // The read-only commands that were refused must not have created the missing file.
  EXPECT_FALSE(std::filesystem::exists(Dir.File("Missing.Dat")));

  const TRunResult Help = Admin({"--help"});
  EXPECT_EQ(Help.ExitCode, 0);
  // The help lists each of the store commands.
  for (const char *Command : {"dump", "get", "set", "delete"}) {
    EXPECT_NE(Help.Out.find(Command), std::string::npos) << Command;
  }
  // This build has the server mode and hashing: the help describes them and denies neither.
  for (const char *Server :
       {"\n  server-init ", "libpq connection URI", "3 file or server error"}) {
    EXPECT_NE(Help.Out.find(Server), std::string::npos) << Server;
  }
  EXPECT_EQ(Help.Out.find("This build has no"), std::string::npos) << Help.Out;
}

}  // namespace
