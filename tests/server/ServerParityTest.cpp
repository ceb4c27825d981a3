// The same operations through the one interface on the data file and on a server: the same
// answers and the same refusals, in the same words.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "schema/FileSecurityStore.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/TempDir.h"

namespace quorsec {
namespace {

using ServerParityTest = ServerTest;

std::string Text(TLogonOutcome Outcome) {
  switch (Outcome) {
    case TLogonOutcome::Accepted:
      return "accepted";
    case TLogonOutcome::NoUsersDefined:
      return "no users";
    case TLogonOutcome::UserNotFound:
      return "user not found";
    case TLogonOutcome::BadDataFile:
      return "bad data file";
    case TLogonOutcome::PasswordIncorrect:
      return "password incorrect";
    case TLogonOutcome::WrongFileKey:
      return "wrong file key";
    case TLogonOutcome::UserListLost:
      return "user list lost";
    case TLogonOutcome::Locked:
      return "locked";
    case TLogonOutcome::PasswordExpired:
      return "password expired";
  }
  return "";
}

std::string Text(const TLogonResult &Result) {
  return Text(Result.Outcome) + " " + std::to_string(Result.AccessCount);
}

std::string Text(bool Value) {
  return Value ? "true" : "false";
}

TStrings Sorted(const std::unordered_set<std::string> &Names) {
  TStrings InOrder(Names.begin(), Names.end());
  std::sort(InOrder.begin(), InOrder.end());
  return InOrder;
}

std::string Text(const TStrings &Names) {
  std::string Joined;
  for (const std::string &Name : Names) Joined += Name + ";";
  return Joined;
}

// One home of the data seen from two places: the administrator's tool, which changes things, and
// a workstation, where users log on. On a server they connect as different roles.
struct THome {
  TSecurityStore &Admin;
  TSecurityStore &Desk;
};

using TStep = std::function<std::string(THome &)>;

std::string Outcome(const TStep &Step, THome &Home) {
  try {
    return Step(Home);
  } catch (const ESecurityRefused &Error) {
    return std::string("refused: ") + Error.what();
  }
}

template <class TRead>
TStep AtDesk(TRead Read) {
  return [Read](THome &Home) { return Read(Home.Desk); };
}

template <class TChange>
TStep ByAdmin(TChange Change) {
  return [Change](THome &Home) {
    Change(Home.Admin);
    return std::string("done");
  };
}

TEST_F(ServerParityTest, FileAndServerDoAndRefuseAlike) {
  TTempDir Scratch;
  {
    // A data file without users: a logon never creates a missing one.
    TEIniFile Site(Scratch.File("site.dat"), "key");
    Site.WriteString("Main", "Users", "0");
    Site.Release();
  }
  TFileSecurityStore FileAdmin(Scratch.File("site.dat"), "key");
  TFileSecurityStore FileDesk(Scratch.File("site.dat"), "key");
  TServerStore ServerAdmin(OwnerUri());
  TServerStore ServerDesk(ClientUri());
  THome File{FileAdmin, FileDesk};
  THome Server{ServerAdmin, ServerDesk};
  using K = TNameKind;
  using M = TMembership;
  const struct {
    const char *What;
    TStep Step;
    std::string Expected;
  } Steps[] = {
      {"logon, empty", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("Manager", "")); }),
       "no users 0"},
      {"seed", AtDesk([](TSecurityStore &S) { return Text(S.SeedAdministratorIfNoUsers()); }),
       "true"},
      {"seed again", AtDesk([](TSecurityStore &S) { return Text(S.SeedAdministratorIfNoUsers()); }),
       "false"},
      {"add ann", ByAdmin([](TSecurityStore &S) { S.AddUser("ann", "pw", false); }), "done"},
      {"add ann again", ByAdmin([](TSecurityStore &S) { S.AddUser("ann", "x", true); }),
       "refused: user ann exists already"},
      {"add empty group", ByAdmin([](TSecurityStore &S) { S.AddName(K::Group, ""); }),
       "refused: a group name cannot be empty"},
      {"add long action",
       ByAdmin([](TSecurityStore &S) { S.AddName(K::Action, std::string(201, 'a')); }),
       "refused: action name is 201 bytes long; at most 200 are allowed"},
      {"add staff", ByAdmin([](TSecurityStore &S) { S.AddName(K::Group, "staff"); }), "done"},
      {"add print", ByAdmin([](TSecurityStore &S) { S.AddName(K::Action, "print"); }), "done"},
      {"add open", ByAdmin([](TSecurityStore &S) { S.AddName(K::Action, "open"); }), "done"},
      {"add print again", ByAdmin([](TSecurityStore &S) { S.AddName(K::Action, "print"); }),
       "refused: action print exists already"},
      {"join", ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserGroups, "ann", "staff"); }),
       "done"},
      {"join again", ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserGroups, "ann", "staff"); }),
       "refused: group staff is already listed for user ann"},
      {"allow", ByAdmin([](TSecurityStore &S) { S.AddMember(M::GroupActions, "staff", "print"); }),
       "done"},
      {"grant", ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserActions, "ann", "open"); }),
       "done"},
      {"grant unknown",
       ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserActions, "ann", "close"); }),
       "refused: Action \"close\" no longer exists."},
      {"grant to nobody",
       ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserActions, "bob", "open"); }),
       "refused: User \"bob\" no longer exists."},
      {"may print", AtDesk([](TSecurityStore &S) { return Text(S.MayPerform("ann", "print")); }),
       "true"},
      {"may open", AtDesk([](TSecurityStore &S) { return Text(S.MayPerform("ann", "open")); }),
       "true"},
      {"Manager may not",
       AtDesk([](TSecurityStore &S) { return Text(S.MayPerform("Manager", "open")); }), "false"},
      {"granted", AtDesk([](TSecurityStore &S) { return Text(Sorted(S.GrantedActions("ann"))); }),
       "open;print;"},
      {"delete staff in use", ByAdmin([](TSecurityStore &S) { S.DeleteName(K::Group, "staff"); }),
       "refused: group staff is in use: user ann is in it"},
      {"users", AtDesk([](TSecurityStore &S) { return Text(S.Names(K::User)); }), "Manager;ann;"},
      {"actions", AtDesk([](TSecurityStore &S) { return Text(S.Names(K::Action)); }),
       "print;open;"},
      {"ann's groups",
       AtDesk([](TSecurityStore &S) { return Text(S.Members(M::UserGroups, "ann")); }), "staff;"},
      {"staff's actions",
       AtDesk([](TSecurityStore &S) { return Text(S.Members(M::GroupActions, "staff")); }),
       "print;"},
      {"leave", ByAdmin([](TSecurityStore &S) { S.RemoveMember(M::UserGroups, "ann", "staff"); }),
       "done"},
      {"leave again",
       ByAdmin([](TSecurityStore &S) { S.RemoveMember(M::UserGroups, "ann", "staff"); }),
       "refused: group staff is not listed for user ann"},
      {"may print no more",
       AtDesk([](TSecurityStore &S) { return Text(S.MayPerform("ann", "print")); }), "false"},
      {"delete staff", ByAdmin([](TSecurityStore &S) { S.DeleteName(K::Group, "staff"); }), "done"},
      {"delete staff again", ByAdmin([](TSecurityStore &S) { S.DeleteName(K::Group, "staff"); }),
       "refused: Group \"staff\" no longer exists."},
      {"logon ann", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("ann", "pw")); }),
       "accepted 1"},
      {"logon ann, wrong", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("ann", "PW")); }),
       "password incorrect 0"},
      {"logon bob", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("bob", "pw")); }),
       "user not found 0"},
      {"change, wrong old",
       AtDesk([](TSecurityStore &S) { return Text(S.ChangePassword("ann", "x", "new")); }),
       "false"},
      {"change",
       AtDesk([](TSecurityStore &S) { return Text(S.ChangePassword("ann", "pw", "new")); }),
       "true"},
      {"logon, changed", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("ann", "new")); }),
       "accepted 2"},
      {"reset", ByAdmin([](TSecurityStore &S) { S.SetPassword("ann", "reset"); }), "done"},
      {"reset nobody", ByAdmin([](TSecurityStore &S) { S.SetPassword("bob", "x"); }),
       "refused: User \"bob\" no longer exists."},
      {"make nobody administrator",
       ByAdmin([](TSecurityStore &S) { S.SetAdministrator("bob", true); }),
       "refused: User \"bob\" no longer exists."},
      {"logon, reset", AtDesk([](TSecurityStore &S) { return Text(S.LogOn("ann", "reset")); }),
       "accepted 3"},
      {"not administrator",
       AtDesk([](TSecurityStore &S) { return Text(S.IsAdministrator("ann")); }), "false"},
      {"make administrator", ByAdmin([](TSecurityStore &S) { S.SetAdministrator("ann", true); }),
       "done"},
      {"administrator", AtDesk([](TSecurityStore &S) { return Text(S.IsAdministrator("ann")); }),
       "true"},
      {"grant print",
       ByAdmin([](TSecurityStore &S) { S.AddMember(M::UserActions, "ann", "print"); }), "done"},
      // Rows count from 1, as the dialogs hand them over.
      {"withdraw the first row shown", ByAdmin([](TSecurityStore &S) {
         S.WithdrawRows(M::UserActions, "ann", {1}, {"open", "print"});
       }),
       "done"},
      {"the second row stays",
       AtDesk([](TSecurityStore &S) { return Text(S.Members(M::UserActions, "ann")); }), "print;"},
      {"delete ann", ByAdmin([](TSecurityStore &S) { S.DeleteName(K::User, "ann"); }), "done"},
      {"users at last", AtDesk([](TSecurityStore &S) { return Text(S.Names(K::User)); }),
       "Manager;"},
      {"ann's actions gone",
       AtDesk([](TSecurityStore &S) { return Text(S.Members(M::UserActions, "ann")); }), ""},
      {"a change is seen at the desk",
       [](THome &H) {
         const std::optional<std::int64_t> Before = H.Desk.ChangeSerial();
         H.Admin.AddName(K::Action, "close");
         // A file changed this recently vouches for no serial: a poller reads it again.
         const std::optional<std::int64_t> After = H.Desk.ChangeSerial();
         return Text(!After || After != Before);
       },
       "true"},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.What);
    EXPECT_EQ(Outcome(Step.Step, File), Step.Expected) << "on the file";
    EXPECT_EQ(Outcome(Step.Step, Server), Step.Expected) << "on the server";
  }
}

}  // namespace
}  // namespace quorsec
