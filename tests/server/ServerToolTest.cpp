// quorsec-admin's schema commands are one implementation on both homes: the same steps give the
// same answers, exit codes and refusals on a data file and on a server.

#include <gtest/gtest.h>

#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace quorsec {
namespace {

using ServerToolTest = ServerTest;

// What follows "quorsec-admin: SUBJECT: ", the part that does not name the home.
std::string Reason(const std::string &Err) {
  const std::size_t Subject = Err.find(": ");
  const std::size_t At = Subject == std::string::npos ? Subject : Err.find(": ", Subject + 2);
  return At == std::string::npos ? Err : Err.substr(At + 2);
}

TEST_F(ServerToolTest, TheSchemaCommandsAnswerAlikeOnAFileAndOnAServer) {
  TTempDir Scratch;
  const struct {
    std::vector<std::string> Arguments;  // the home goes after the command
    int ExitCode;
    std::string Out;
    std::string Reason;
    bool Timed = false;  // Out is followed by a time
  } Steps[] = {
      {{"users"}, 0, "", ""},
      {{"seed"}, 0, "", ""},
      {{"add-user", "ann", "--password", "pw"}, 0, "", ""},
      {{"add-user", "ann", "--password", "pw", "--admin"}, 1, "", "user ann exists already\n"},
      {{"add-group", ""}, 1, "", "a group name cannot be empty\n"},
      {{"add-group", "staff"}, 0, "", ""},
      {{"add-action", "print"}, 0, "", ""},
      {{"add-action", "open"}, 0, "", ""},
      {{"add-action", "open"}, 1, "", "action open exists already\n"},
      {{"join", "ann", "staff"}, 0, "", ""},
      {{"join", "ann", "staff"}, 1, "", "group staff is already listed for user ann\n"},
      {{"join", "bob", "staff"}, 1, "", "no user bob\n"},
      {{"allow", "staff", "print"}, 0, "", ""},
      {{"grant", "ann", "open"}, 0, "", ""},
      {{"grant", "ann", "fly"}, 1, "", "no action fly\n"},
      {{"test-access", "ann", "print"}, 0, "yes\n", ""},
      {{"delete-group", "staff"}, 1, "", "group staff is in use: user ann is in it\n"},
      {{"users"}, 0, "Manager\nann\n", ""},
      {{"groups"}, 0, "staff\n", ""},
      {{"actions"}, 0, "print\nopen\n", ""},
      {{"leave", "ann", "staff"}, 0, "", ""},
      {{"leave", "ann", "staff"}, 1, "", "group staff is not listed for user ann\n"},
      {{"test-access", "ann", "print"}, 1, "no\n", "user ann may not perform action print\n"},
      {{"passwd", "ann", "--password", "new"}, 0, "", ""},
      {{"passwd", "bob", "--password", "new"}, 1, "", "no user bob\n"},
      {{"logon", "ann", "--password", "pw"}, 1, "", "Password Incorrect\n"},
      {{"logon", "ann", "--password", "new"}, 0, "ok 1 ", "", true},
      {{"revoke", "ann", "open"}, 0, "", ""},
      {{"revoke", "ann", "open"}, 1, "", "action open is not listed for user ann\n"},
      {{"delete-group", "staff"}, 0, "", ""},
      {{"delete-group", "staff"}, 1, "", "no group staff\n"},
      {{"delete-action", "open"}, 0, "", ""},
      {{"delete-user", "ann"}, 0, "", ""},
      {{"delete-user", "ann"}, 1, "", "no user ann\n"},
      {{"users"}, 0, "Manager\n", ""},
  };
  // The file exists from the start, as a server does once server-init has run.
  const std::string File = Scratch.File("site.dat");
  WriteBytes(File, {});
  for (const std::string &Home : {File, OwnerUri()}) {
    for (const auto &Step : Steps) {
      std::vector<std::string> Arguments = Step.Arguments;
      Arguments.insert(Arguments.begin() + 1, Home);
      SCOPED_TRACE(Home + ": " + Arguments.front() + " " + Arguments.back());
      const TRunResult Got = RunProgram(QUORSEC_ADMIN, Arguments);
      EXPECT_EQ(Got.ExitCode, Step.ExitCode) << Got.Err;
      EXPECT_EQ(Step.Timed ? Got.Out.substr(0, Step.Out.size()) : Got.Out, Step.Out);
      EXPECT_EQ(Step.Reason.empty() ? Got.Err : Reason(Got.Err), Step.Reason);
    }
  }
}

// A server keeps its own account policy and hashes every password: the options that set these
// for a data file are refused for it, before anything is sent.
TEST_F(ServerToolTest, TheDataFilesPolicyOptionsAreRefusedForAServer) {
  const struct {
    std::vector<std::string> Arguments;
    const char *Says;
  } Cases[] = {
      {{"add-user", OwnerUri(), "ann", "--password", "pw", "--hash"}, "add-user takes no --hash"},
      {{"passwd", OwnerUri(), "ann", "--password", "pw", "--hash"}, "passwd takes no --hash"},
      {{"logon", OwnerUri(), "ann", "--password", "pw", "--max-refused", "3"},
       "logon takes no --max-refused, --lockout-minutes or --max-password-age"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Arguments.front());
    const TRunResult Got = RunProgram(QUORSEC_ADMIN, Case.Arguments);
    EXPECT_EQ(Got.ExitCode, 2);
    EXPECT_NE(Got.Err.find(Case.Says), std::string::npos) << Got.Err;
  }
}

}  // namespace
}  // namespace quorsec
