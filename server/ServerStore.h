#pragma once
// The security data on a PostgreSQL server: every question is answered and every change checked
// by the functions of schema quorsec. Changes go under the session of the user whose logon
// through this store was the last one accepted, which the server lets change things only when
// that user is an administrator; a refused logon ends the session. Before any logon, changes go
// under the connection's own role, which may change things only when it owns the schema.

#include <optional>
#include <string>
#include <vector>

#include "schema/SecurityStore.h"
#include "server/PgConnection.h"

namespace quorsec {

// Host and OsUser are what the workstation said; Address is where the server saw it connect
// from ("local" for a Unix socket).
struct TAuditEntry {
  std::string At, Actor, Event, Detail, Host, OsUser, Address;
};

class TServerStore final : public TSecurityStore {
 public:
  // Connects at once; throws EStoreUnavailable naming the server when it cannot.
  explicit TServerStore(const std::string &Uri);

  TLogonResult LogOn(const std::string &UserName, const std::string &Password) override;
  bool ChangePassword(const std::string &UserName, const std::string &OldPassword,
                      const std::string &NewPassword) override;
  bool MayPerform(const std::string &UserName, const std::string &Action) override;
  std::unordered_set<std::string> GrantedActions(const std::string &UserName) override;
  bool IsAdministrator(const std::string &UserName) override;
  std::optional<std::int64_t> ChangeSerial() override;
  std::string Where() const override;
  TStrings Names(TNameKind Kind) override;
  bool Listed(TNameKind Kind, const std::string &Name) override;
  TStrings Members(TMembership Membership, const std::string &Holder) override;
  TMemberView MemberView(TMembership Membership, const std::string &Holder) override;
  TUserView UserView(const std::string &UserName) override;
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
  bool SeedAdministratorIfNoUsers() override;
  TStrings NamesAfterSeeding(TNameKind Kind) override;

  // The audit from Since (a time the server reads, e.g. "2026-12-01 08:00") on, oldest first.
  std::vector<TAuditEntry> Audit(const std::string &Since);

  // For the owner moving a site in, inside one transaction: holds off other writers and throws
  // ESecurityRefused when the server holds users already.
  void BeginImport();
  // A user's logon count and last logon as the data file had them.
  void SetLogonRecord(const std::string &UserName, std::int32_t Count,
                      std::optional<TDateTime> LastAccess);

  // Ends the user's lock and clears the refused logons counted towards one; false when there
  // were neither. Throws ESecurityRefused for a user the server does not hold.
  bool Unlock(const std::string &UserName);
  // The owner's only: sets a site setting of the account policy (MaxRefusedLogons,
  // LockoutMinutes, MaxPasswordAgeDays) to Value, a whole number as typed. The server checks
  // both and throws ESecurityRefused for an unknown name, a bad value or another caller.
  void SetSetting(const std::string &Name, const std::string &Value);

  TPgConnection &Connection() { return FConnection; }

 private:
  TStrings Column(const TPgResult &Result) const;
  // A name a change names.
  struct TNamed {
    TNameKind Kind;
    const std::string &Name;
  };
  // Runs one change under this store's session. The server's refusal of a name it does not hold,
  // one of Named, is ENoLongerListed, as on a data file.
  void Change(const char *Sql, std::initializer_list<TPgParam> Params,
              std::initializer_list<TNamed> Named);

  TPgConnection FConnection;
  std::optional<std::string> FSessionToken;
};

}  // namespace quorsec
