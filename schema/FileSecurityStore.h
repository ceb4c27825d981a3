#pragma once
// The data file behind the one interface: each call opens the file under its key, works through
// the schema's rules, and releases it, so the file is today's byte for byte.

#include <string>

#include "schema/SecurityStore.h"

namespace quorsec {

class TFileSecurityStore final : public TSecurityStore {
 public:
  TFileSecurityStore(std::string Path, std::string Key);

  TLogonResult LogOn(const std::string &UserName, const std::string &Password) override;
  bool ChangePassword(const std::string &UserName, const std::string &OldPassword,
                      const std::string &NewPassword) override;
  bool MayPerform(const std::string &UserName, const std::string &Action) override;
  std::unordered_set<std::string> GrantedActions(const std::string &UserName) override;
  bool IsAdministrator(const std::string &UserName) override;
  // The file's identity, size and modification time: a save changes at least one of them.
  std::int64_t ChangeSerial() override;
  TStrings Names(TNameKind Kind) override;
  TStrings Members(TMembership Membership, const std::string &Holder) override;
  void AddUser(const std::string &UserName, const std::string &Password,
               bool Administrator) override;
  void AddName(TNameKind Kind, const std::string &Name) override;
  void DeleteName(TNameKind Kind, const std::string &Name) override;
  void AddMember(TMembership Membership, const std::string &Holder,
                 const std::string &Member) override;
  void RemoveMember(TMembership Membership, const std::string &Holder,
                    const std::string &Member) override;
  void SetPassword(const std::string &UserName, const std::string &Password) override;
  void SetAdministrator(const std::string &UserName, bool Administrator) override;
  bool SeedAdministratorIfNoUsers() override;

 private:
  // Opens the store, hands it to Work and releases it; a throw from Work leaves it unsaved only
  // when Work changed nothing, so every refusal is made before the first write. A reading store
  // shares the file with other readers.
  template <TStoreAccess Access, class TWork>
  auto WithStore(TWork Work);

  std::string FPath, FKey;
};

}  // namespace quorsec
