#pragma once
// A throwaway database per test on the server named by QUORSEC_TEST_SERVER (a URI whose role may
// create databases and roles; scripts/test-server.sh starts such a server). Without it the tests
// are skipped.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/PgConnection.h"
#include "server/ServerInit.h"

namespace quorsec {

// Host and port of a URI, as the tests build URIs for other roles and databases.
struct TServerAddress {
  std::string Host = "localhost";
  std::string Port = "5432";
  std::string User;
  std::string Database;
};

inline TServerAddress AddressOf(const std::string &Uri) {
  TServerAddress Address;
  const std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> Options(
      PQconninfoParse(Uri.c_str(), nullptr), PQconninfoFree);
  for (PQconninfoOption *Option = Options.get(); Option && Option->keyword; ++Option) {
    if (Option->val == nullptr || *Option->val == '\0') continue;
    const std::string Keyword = Option->keyword;
    if (Keyword == "host") Address.Host = Option->val;
    if (Keyword == "port") Address.Port = Option->val;
    if (Keyword == "user") Address.User = Option->val;
    if (Keyword == "dbname") Address.Database = Option->val;
  }
  return Address;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *Base = std::getenv("QUORSEC_TEST_SERVER");
    if (Base == nullptr || *Base == '\0') {
      GTEST_SKIP() << "QUORSEC_TEST_SERVER is not set (scripts/test-server.sh sets it)";
    }
    FBase = Base;
    FAddress = AddressOf(FBase);
    static std::atomic<int> Serial{0};
    FSuffix = std::to_string(::getpid()) + "_" + std::to_string(Serial++);
    FDatabase = "quorsec_test_" + FSuffix;
    TPgConnection Admin(FBase);
    Admin.Exec(("CREATE DATABASE " + FDatabase).c_str());
    FOwner = std::make_unique<TPgConnection>(OwnerUri());
    InitialiseServer(*FOwner);
  }

  void TearDown() override {
    if (FBase.empty()) return;
    FOwner.reset();
    TPgConnection Admin(FBase);
    Admin.Exec(("DROP DATABASE IF EXISTS " + FDatabase + " WITH (FORCE)").c_str());
    for (const std::string &Role : FRoles) Admin.Exec(("DROP ROLE IF EXISTS " + Role).c_str());
  }

  // A URI of this test's database for User (the base URI's own role when empty).
  std::string UriFor(const std::string &User, const std::string &Password,
                     const std::string &Database) const {
    std::string Uri = "postgresql://";
    if (!User.empty()) Uri += User + (Password.empty() ? "" : ":" + Password) + "@";
    return Uri + FAddress.Host + ":" + FAddress.Port + "/" + Database;
  }
  std::string OwnerUri() const { return UriFor(FAddress.User, "", FDatabase); }

  // A login role of this test, dropped with its database; Options as CREATE ROLE takes them.
  std::string NewLoginRole(const std::string &Stem, const std::string &Options) {
    const std::string Role = "quorsec_" + Stem + "_" + FSuffix;
    FOwner->Exec(("CREATE ROLE " + Role + " LOGIN PASSWORD '" + Stem + "' " + Options).c_str());
    FRoles.push_back(Role);
    return Role;
  }

  // A login role that holds quorsec_client and nothing else: a workstation's connection.
  const std::string &ClientRole() {
    if (FClient.empty()) FClient = NewLoginRole("clerk", "IN ROLE quorsec_client");
    return FClient;
  }
  std::string ClientUri() { return UriFor(ClientRole(), "clerk", FDatabase); }

  // Every password, and the age rule, are Days old by the server's clock.
  void PasswordsAreDaysOld(int Days) {
    Owner().Exec(
        "UPDATE quorsec.users SET password_changed = now() - make_interval(days => $1::int)",
        {std::to_string(Days)});
    Owner().Exec(
        "UPDATE quorsec.settings SET switched_on = now() - make_interval(days => $1::int) "
        "WHERE name = 'MaxPasswordAgeDays'",
        {std::to_string(Days)});
  }

  TPgConnection &Owner() { return *FOwner; }
  const std::string &Database() const { return FDatabase; }
  const TServerAddress &Address() const { return FAddress; }

 private:
  std::string FBase, FSuffix, FDatabase;
  TServerAddress FAddress;
  std::unique_ptr<TPgConnection> FOwner;
  std::vector<std::string> FRoles;
  std::string FClient;
};

}  // namespace quorsec
