#pragma once
// The component and its dialogs on a server: a throwaway database (ServerFixture.h) holding the
// sample site, and a component whose DatFile is a workstation's connection, a login role that
// holds quorsec_client only, so that every right is the server's to grant.

#include <QStringList>
#include <memory>
#include <ostream>
#include <string>

#include "Quorsec/Quorsec.h"
#include "platform/ui/Text8.h"
#include "server/ServerStore.h"
#include "tests/server/ServerFixture.h"
#include "tests/support/MessageRecorder.h"

namespace quorsec {

// A recorded message as a failing expectation shows it.
inline void PrintTo(const TMessageRecorder::TMessage &Message, std::ostream *Out) {
  *Out << (Message.Kind == TMessageKind::Confirmation ? "question " : "message ") << '"'
       << Message.Text << '"';
}

class ServerComponentFixture : public ServerTest {
 protected:
  // The administrator Manager/"boss"; Anna/"pw", who may "File_&Open" herself and is in Staff,
  // which may "Edit_Cut"; eve/"e"; the groups Staff, Sales and Ops (Ops may "Save"); the actions
  // File_&Open, Edit_Cut, Print and Save. Written by the schema's owner.
  void SetUp() override {
    ServerTest::SetUp();
    if (IsSkipped()) return;
    FSite = std::make_unique<TServerStore>(OwnerUri());
    Site().AddUser("Manager", "boss", true);
    Site().AddUser("Anna", "pw", false);
    Site().AddUser("eve", "e", false);
    for (const char *Group : {"Staff", "Sales", "Ops"}) Site().AddName(TNameKind::Group, Group);
    for (const char *Action : {"File_&Open", "Edit_Cut", "Print", "Save"}) {
      Site().AddName(TNameKind::Action, Action);
    }
    Site().AddMember(TMembership::UserActions, "Anna", "File_&Open");
    Site().AddMember(TMembership::UserGroups, "Anna", "Staff");
    Site().AddMember(TMembership::GroupActions, "Staff", "Edit_Cut");
    Site().AddMember(TMembership::GroupActions, "Ops", "Save");
    Security.setDatFile(ToQString(ClientUri()));
  }

  // The owner's connection, which sees and may do everything.
  TServerStore &Site() { return *FSite; }

  // A second workstation's store with Manager logged on: another administrator.
  std::unique_ptr<TServerStore> OtherAdministrator() {
    auto Other = std::make_unique<TServerStore>(ClientUri());
    EXPECT_EQ(Other->LogOn("Manager", "boss").Outcome, TLogonOutcome::Accepted);
    return Other;
  }

  // Everything a change could touch, as the owner reads it: names, member lists, markers.
  std::string Everything() {
    std::string All;
    for (const TNameKind Kind : {TNameKind::User, TNameKind::Group, TNameKind::Action}) {
      for (const std::string &Name : Site().Names(Kind)) {
        All += std::string(Noun(Kind)) + ' ' + Name + '\n';
      }
    }
    for (const std::string &User : Site().Names(TNameKind::User)) {
      All += User + (Site().IsAdministrator(User) ? " administrator\n" : "\n");
      for (const TMembership Membership : {TMembership::UserGroups, TMembership::UserActions}) {
        for (const std::string &Member : Site().Members(Membership, User)) {
          All += "  " + Member + '\n';
        }
      }
    }
    for (const std::string &Group : Site().Names(TNameKind::Group)) {
      for (const std::string &Action : Site().Members(TMembership::GroupActions, Group)) {
        All += Group + ": " + Action + '\n';
      }
    }
    return All;
  }

  // Whether User logs on with Password, asked of the server by a store of its own.
  bool Accepts(const std::string &User, const std::string &Password) {
    return TServerStore(ClientUri()).LogOn(User, Password).Outcome == TLogonOutcome::Accepted;
  }

  TMessageRecorder Messages;
  TQuorSecurity Security;

 private:
  std::unique_ptr<TServerStore> FSite;
};

}  // namespace quorsec
