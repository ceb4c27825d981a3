// A server that cannot be worked on is said to be so, by name, never with its password.

#include <gtest/gtest.h>

#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/RunProgram.h"

namespace quorsec {
namespace {

using ServerFailureTest = ServerTest;

TEST_F(ServerFailureTest, EachFailureNamesTheServerAndExitsWithThree) {
  Owner().Exec(("CREATE DATABASE " + Database() + "_bare").c_str());
  const std::string Bare = Database() + "_bare";
  const std::string Port = Address().Port;
  struct {
    const char *What;
    std::string Uri;
    std::string Named;  // how the message names the server
    const char *Says;
  } const Cases[] = {
      {"nothing listens", "postgresql://someone:Hidden-Secret@127.0.0.1:1/db",
       "server 127.0.0.1:1/db", "cannot reach"},
      {"wrong password", UriFor("quorsec_nobody", "Hidden-Secret", Database()),
       "server " + Address().Host + ":" + Port + "/" + Database(), "cannot reach"},
      {"no schema", UriFor(Address().User, "", Bare),
       "server " + Address().Host + ":" + Port + "/" + Bare, "holds no usable schema quorsec"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    try {
      TServerStore Store(Case.Uri);
      Store.LogOn("Manager", "");
      ADD_FAILURE() << "no failure";
    } catch (const EStoreUnavailable &Error) {
      const std::string Message = Error.what();
      EXPECT_NE(Message.find(Case.Named), std::string::npos) << Message;
      EXPECT_NE(Message.find(Case.Says), std::string::npos) << Message;
      EXPECT_EQ(Message.find("Hidden-Secret"), std::string::npos) << Message;
    }
    for (const std::vector<std::string> &Command :
         {std::vector<std::string>{"logon", Case.Uri, "Manager", "--password", ""},
          std::vector<std::string>{"users", Case.Uri}}) {
      const TRunResult Tool = RunProgram(QUORSEC_ADMIN, Command);
      EXPECT_EQ(Tool.ExitCode, 3) << Tool.Err;
      EXPECT_NE(Tool.Err.find(Case.Named), std::string::npos) << Tool.Err;
      EXPECT_EQ(Tool.Err.find("Hidden-Secret"), std::string::npos) << Tool.Err;
      EXPECT_EQ(Tool.Err.find("Password Incorrect"), std::string::npos) << Tool.Err;
      EXPECT_EQ(Tool.Err.find("No Users Defined"), std::string::npos) << Tool.Err;
    }
  }
  Owner().Exec(("DROP DATABASE " + Bare).c_str());
}

// The server restarts, or an operator ends the connection: the call that finds it gone says so,
// the next one connects anew, and the administrator's session still holds.
TEST_F(ServerFailureTest, ALostConnectionIsSaidThenMadeAnew) {
  TServerStore(OwnerUri()).AddUser("boss", "pw", true);
  TServerStore Desk(ClientUri());
  ASSERT_EQ(Desk.LogOn("boss", "pw").Outcome, TLogonOutcome::Accepted);
  const std::string Pid = Desk.Connection().Exec("SELECT pg_backend_pid()").Text(0, 0);
  Owner().Exec("SELECT pg_terminate_backend($1::int)", {Pid});
  try {
    Desk.MayPerform("boss", "print");
    ADD_FAILURE() << "the lost connection went unnoticed";
  } catch (const EStoreUnavailable &Error) {
    EXPECT_NE(std::string(Error.what()).find("lost the connection to server"), std::string::npos)
        << Error.what();
  }
  Desk.AddName(TNameKind::Action, "print");
  EXPECT_EQ(Desk.Names(TNameKind::Action), TStrings{"print"});
}

TEST_F(ServerFailureTest, RecordCommandsSayAServerHoldsNoRecords) {
  for (const std::vector<std::string> &Command : {std::vector<std::string>{"dump", OwnerUri()},
                                                  {"get", OwnerUri(), "Main", "Users"},
                                                  {"set", OwnerUri(), "Main", "Users", "1"},
                                                  {"delete", OwnerUri(), "Main", "Users"},
                                                  {"check", OwnerUri()},
                                                  {"repair", OwnerUri()}}) {
    SCOPED_TRACE(Command.front());
    const TRunResult Tool = RunProgram(QUORSEC_ADMIN, Command);
    EXPECT_EQ(Tool.ExitCode, 2);
    EXPECT_NE(Tool.Err.find("a server holds no records"), std::string::npos) << Tool.Err;
  }
}

TEST_F(ServerFailureTest, ServerOnlyCommandsRefuseAFile) {
  for (const std::vector<std::string> &Command :
       {std::vector<std::string>{"server-init", "site.dat"},
        {"audit", "site.dat"},
        {"server-set", "site.dat", "MaxRefusedLogons", "3"},
        {"import", "site.dat", "site2.dat"}}) {
    SCOPED_TRACE(Command.front());
    const TRunResult Tool = RunProgram(QUORSEC_ADMIN, Command);
    EXPECT_EQ(Tool.ExitCode, 2);
    EXPECT_NE(Tool.Err.find("needs a server"), std::string::npos) << Tool.Err;
  }
}

}  // namespace
}  // namespace quorsec
