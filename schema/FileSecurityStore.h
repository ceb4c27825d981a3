#pragma once
// The data file behind the one interface: each call opens the file under its key, works through
// the schema's rules, and releases it, so the file is today's byte for byte.

#include <chrono>
#include <functional>
#include <string>

#include "schema/SecurityStore.h"

namespace quorsec {

// How a call opens the data file, for reading or for writing.
using TStoreOpener = std::function<TEIniFile(TStoreAccess Access)>;

struct TFileStoreOptions {
  // Applied to logons and to every password stored.
  TAccountPolicy Policy;
  TClock Clock = Now;
  // Whether a user added as no administrator gets the marker that says so, as quorsec-admin
  // writes it; the user setup dialog writes none.
  bool MarkNewUsers = false;
};

class TFileSecurityStore final : public TSecurityStore {
 public:
  // Path names the file in messages and is watched for ChangeSerial; Open opens it.
  TFileSecurityStore(std::string Path, TStoreOpener Open, TFileStoreOptions Options = {});
  // Opens Path under Key (OpenDataFile), waiting up to LockWait for another process's lock.
  TFileSecurityStore(std::string Path, std::string Key, TFileStoreOptions Options = {},
                     std::chrono::milliseconds LockWait = DefaultLockWait);

  TLogonResult LogOn(const std::string &UserName, const std::string &Password) override;
  // Throws EDataFileRefused when the file key does not open the file: "Password Incorrect"
  // would mislead.
  bool ChangePassword(const std::string &UserName, const std::string &OldPassword,
                      const std::string &NewPassword) override;
  // The three questions of the access test find nothing in a file the key does not open.
  bool MayPerform(const std::string &UserName, const std::string &Action) override;
  std::unordered_set<std::string> GrantedActions(const std::string &UserName) override;
  // Throws EDataFileRefused when the file key does not open the file: a setup dialog must say
  // why it does not open.
  bool IsAdministrator(const std::string &UserName) override;
  // The file's identity: a save changes at least one of its parts.
  std::optional<std::int64_t> ChangeSerial() override;
  std::string Where() const override { return FPath; }
  // Throws EDataFileRefused when the file key does not open the file, which would otherwise
  // show as empty.
  TStrings Names(TNameKind Kind) override;
  bool Listed(TNameKind Kind, const std::string &Name) override;
  TStrings Members(TMembership Membership, const std::string &Holder) override;
  TMemberView MemberView(TMembership Membership, const std::string &Holder) override;
  TUserView UserView(const std::string &UserName) override;
  // An administrator is added with the marker set; anybody else without the entry, as the user
  // setup dialog adds users, unless Options.MarkNewUsers.
  void AddUser(const std::string &UserName, const std::string &Password,
               bool Administrator) override;
  void AddName(TNameKind Kind, const std::string &Name) override;
  void AddMissingNames(TNameKind Kind, const TStrings &Names) override;
  void DeleteName(TNameKind Kind, const std::string &Name) override;
  void AddMember(TMembership Membership, const std::string &Holder,
                 const std::string &Member) override;
  void RemoveMember(TMembership Membership, const std::string &Holder,
                    const std::string &Member) override;
  void GrantMembers(TMembership Membership, const std::string &Holder,
                    const TStrings &Members) override;
  void WithdrawRows(TMembership Membership, const std::string &Holder, const std::vector<int> &Rows,
                    const TStrings &Shown) override;
  void SetPassword(const std::string &UserName, const std::string &Password) override;
  void SetAdministrator(const std::string &UserName, bool Administrator) override;
  // Throws EDataFileRefused when the file key does not open the file: under a wrong key it would
  // read as holding no user.
  bool SeedAdministratorIfNoUsers() override;
  TStrings NamesAfterSeeding(TNameKind Kind) override;

 private:
  // Opens the store, hands it to Work and releases it. A reading store shares the file with
  // other readers.
  template <TStoreAccess Access, class TWork>
  auto WithStore(TWork Work);
  // The same, once the file key is known to open the file.
  template <TStoreAccess Access, class TWork>
  auto WithOpenedStore(TWork Work);

  std::string FPath;
  TStoreOpener FOpen;
  TFileStoreOptions FOptions;
};

}  // namespace quorsec
