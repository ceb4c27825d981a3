/*
 * Implements TSecurityStore against the server. Each question and change is sent as one
 * parameterised statement through FConnection, and the single-row or single-column result is read
 * back. FSessionToken is cleared by every LogOn and set only by an accepted one. It goes as the
 * first parameter of changes, as SQL NULL while empty. Change turns the server's refusal of a
 * missing name into ENoLongerListed. The bulk methods read the current list first, then add or
 * remove only what differs, inside one transaction.
 */
#include "server/ServerStore.h"

#include <stdexcept>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/SystemAccount.h"
#include "schema/ListedNames.h"
#include "server/ServerQueries.h"
#include "server/ServerTransaction.h"

namespace quorsec {

namespace {

// PostgreSQL reads both texts as boolean values.
std::string BoolParam(bool Value) {
  return Value ? "true" : "false";
}

// Only the first field of the first row is read. Any text but "t" gives false, including "f" and
// the empty text of a null field.
bool BoolField(const TPgResult &Result) {
  return Result.Text(0, 0) == "t";
}

// The names the schema's functions give a member list.
std::string MembershipParam(TMembership Membership) {
  // A value outside the three cases falls through to the empty text.
  switch (Membership) {
    case TMembership::UserGroups:
      return "user groups";
    case TMembership::UserActions:
      return "user actions";
    case TMembership::GroupActions:
      return "group actions";
  }
  return "";
}

// Maps quorsec.logon's outcome text to the enum. An unknown text throws rather than being treated
// as any outcome.
TLogonOutcome OutcomeFrom(const std::string &Outcome) {
  if (Outcome == "accepted") return TLogonOutcome::Accepted;
  if (Outcome == "no users") return TLogonOutcome::NoUsersDefined;
  if (Outcome == "user not found") return TLogonOutcome::UserNotFound;
  if (Outcome == "password incorrect") return TLogonOutcome::PasswordIncorrect;
  if (Outcome == "locked") return TLogonOutcome::Locked;
  if (Outcome == "password expired") return TLogonOutcome::PasswordExpired;
  throw std::runtime_error("the server answered a logon with \"" + Outcome + "\"");
}

}  // namespace

TServerStore::TServerStore(const std::string &Uri) : FConnection(Uri) {}

void TServerStore::Change(const char *Sql, std::initializer_list<TPgParam> Params,
                          std::initializer_list<TNamed> Named) {
  try {
    FConnection.Exec(Sql, Params);
  } catch (const ESecurityRefused &Refusal) {
    for (const TNamed &Missing : Named) {
      // Builds, e.g., "no group Sales" from Noun(Kind) and the name. Only an exact match of the
      // whole message is converted; any other refusal is rethrown unchanged.
      if (Refusal.what() == "no " + (Noun(Missing.Kind) + (' ' + Missing.Name))) {
        throw ENoLongerListed(ListOf(Missing.Kind), Missing.Name);
      }
    }
    throw;
  }
}

TStrings TServerStore::Column(const TPgResult &Result) const {
  TStrings Values;
  Values.reserve(static_cast<std::size_t>(Result.Rows()));
  for (int Row = 0; Row < Result.Rows(); ++Row) Values.push_back(Result.Text(Row, 0));
  return Values;
}

TLogonResult TServerStore::LogOn(const std::string &UserName, const std::string &Password) {
  FSessionToken.reset();  // whoever logged on before is no longer the one at this workstation
  const TPgResult Row =
      FConnection.Exec(Sql::LogOn, {UserName, Password, HostName(), AccountName()});
  TLogonResult Result;
  Result.Outcome = OutcomeFrom(Row.Text(0, 0));
  if (Result.Outcome == TLogonOutcome::Accepted) {
    // count_now and previous_epoch (Unix seconds) are read only for an accepted logon, and the
    // token becomes this store's session.
    Result.AccessCount = static_cast<std::int32_t>(std::stol(Row.Text(0, 1)));
    Result.PreviousAccess = UnixTimeToDateTime(std::stod(Row.Text(0, 2)));
    FSessionToken = Row.Text(0, 3);
  } else if (Result.Outcome == TLogonOutcome::Locked) {
    // locked_epoch, column 4, is read only for a locked user.
    Result.LockedUntil = UnixTimeToDateTime(std::stod(Row.Text(0, 4)));
  }
  return Result;
}

bool TServerStore::ChangePassword(const std::string &UserName, const std::string &OldPassword,
                                  const std::string &NewPassword) {
  return BoolField(FConnection.Exec(
      Sql::ChangePassword, {UserName, OldPassword, NewPassword, HostName(), AccountName()}));
}

bool TServerStore::MayPerform(const std::string &UserName, const std::string &Action) {
  return BoolField(FConnection.Exec(Sql::MayPerform, {UserName, Action}));
}

std::unordered_set<std::string> TServerStore::GrantedActions(const std::string &UserName) {
  const TStrings Actions = Column(FConnection.Exec(Sql::GrantedActions, {UserName}));
  // Repeated action names collapse into one entry of the set.
  return {Actions.begin(), Actions.end()};
}

bool TServerStore::IsAdministrator(const std::string &UserName) {
  return BoolField(FConnection.Exec(Sql::IsAdministrator, {UserName}));
}

std::optional<std::int64_t> TServerStore::ChangeSerial() {
  // The serial arrives as decimal text; this method always returns a value.
  return std::stoll(FConnection.Exec(Sql::ChangeSerial).Text(0, 0));
}

std::string TServerStore::Where() const {
  return FConnection.Server();
}

bool TServerStore::Listed(TNameKind Kind, const std::string &Name) {
  return BoolField(FConnection.Exec(Sql::Listed, {std::string(Noun(Kind)), Name}));
}

TMemberView TServerStore::MemberView(TMembership Membership, const std::string &Holder) {
  // Pairs the holder's current members with every name of the members' kind.
  return {Members(Membership, Holder), Names(MemberKind(Membership))};
}

TUserView TServerStore::UserView(const std::string &UserName) {
  TUserView View;  // no password: the server keeps hashes only, and hands out none
  // Three separate statements, each read on its own.
  View.Administrator = IsAdministrator(UserName);
  View.Groups = MemberView(TMembership::UserGroups, UserName);
  View.Actions = MemberView(TMembership::UserActions, UserName);
  return View;
}

TStrings TServerStore::Names(TNameKind Kind) {
  return Column(FConnection.Exec(Sql::Names, {std::string(Noun(Kind))}));
}

TStrings TServerStore::Members(TMembership Membership, const std::string &Holder) {
  return Column(FConnection.Exec(Sql::Members, {MembershipParam(Membership), Holder}));
}

void TServerStore::AddUser(const std::string &UserName, const std::string &Password,
                           bool Administrator) {
  // Goes straight to Exec rather than Change, so any refusal reaches the caller unconverted.
  FConnection.Exec(Sql::AddUser, {FSessionToken, UserName, Password, BoolParam(Administrator)});
}

void TServerStore::AddName(TNameKind Kind, const std::string &Name) {
  // Users need a password, so only groups and actions can be added here; users go through AddUser.
  if (Kind == TNameKind::User) throw std::invalid_argument("a user is added with a password");
  FConnection.Exec(Sql::AddName, {FSessionToken, std::string(Noun(Kind)), Name});
}

void TServerStore::AddMissingNames(TNameKind Kind, const TStrings &Names) {
  if (Kind == TNameKind::User) throw std::invalid_argument("a user is added with a password");
  // this-> is needed because the parameter Names hides the member function.
  const TStrings Held = this->Names(Kind);
  std::unordered_set<std::string> Known(Held.begin(), Held.end());
  // All adds commit together, or none stay.
  InOneTransaction(FConnection, [&] {
    for (const std::string &Name : Names) {
      // Empty names and names already on the server or earlier in Names are skipped, since insert
      // returns false for a known name. Example: server holds B, Names is {"A", "", "A", "B"}:
      // only A is added.
      if (!Name.empty() && Known.insert(Name).second) AddName(Kind, Name);
    }
  });
}

void TServerStore::DeleteName(TNameKind Kind, const std::string &Name) {
  try {
    // Change first turns "no <noun> <name>" into ENoLongerListed. A group refusal whose message
    // starts with "group <name> is in use" becomes EGroupInUse, keeping the server's text.
    Change(Sql::DeleteName, {FSessionToken, std::string(Noun(Kind)), Name}, {{Kind, Name}});
  } catch (const ESecurityRefused &Refusal) {
    if (Kind == TNameKind::Group &&
        std::string_view(Refusal.what()).starts_with("group " + Name + " is in use")) {
      throw EGroupInUse(Refusal.what());
    }
    throw;
  }
}

void TServerStore::AddMember(TMembership Membership, const std::string &Holder,
                             const std::string &Member) {
  // Both holder and member are named, so whichever the server reports missing becomes
  // ENoLongerListed for its own list.
  Change(Sql::AddMember, {FSessionToken, MembershipParam(Membership), Holder, Member},
         {{HolderKind(Membership), Holder}, {MemberKind(Membership), Member}});
}

void TServerStore::RemoveMember(TMembership Membership, const std::string &Holder,
                                const std::string &Member) {
  Change(Sql::RemoveMember, {FSessionToken, MembershipParam(Membership), Holder, Member},
         {{HolderKind(Membership), Holder}, {MemberKind(Membership), Member}});
}

void TServerStore::GrantMembers(TMembership Membership, const std::string &Holder,
                                const TStrings &Members) {
  // this-> is needed because the parameter Members hides the member function.
  const TStrings Held = this->Members(Membership, Holder);
  std::unordered_set<std::string> Known(Held.begin(), Held.end());
  InOneTransaction(FConnection, [&] {
    for (const std::string &Member : Members) {
      // Members already held, or repeated in Members, are not sent again.
      if (Known.insert(Member).second) AddMember(Membership, Holder, Member);
    }
  });
}

void TServerStore::WithdrawRows(TMembership Membership, const std::string &Holder,
                                const std::vector<int> &Rows, const TStrings &Shown) {
  // A holder the server no longer has is reported before anything is read or removed.
  if (!Listed(HolderKind(Membership), Holder)) {
    throw ENoLongerListed(ListOf(HolderKind(Membership)), Holder);
  }
  // A server list holds a name once: a row still stands for its name while the list holds it.
  const TStrings Held = this->Members(Membership, Holder);
  const std::unordered_set<std::string> Still(Held.begin(), Held.end());
  InOneTransaction(FConnection, [&] {
    // Rows count from 1, as a data file's keys do.
    for (const int Row : Rows) {
      // Rows outside 1..Shown.size() are ignored. Example: Shown {"A", "B"} and Rows {0, 2, 3}
      // consider only row 2, B.
      if (Row < 1 || static_cast<std::size_t>(Row) > Shown.size()) continue;
      const std::string &Member = Shown[static_cast<std::size_t>(Row) - 1];
      // A shown name the server no longer holds is skipped, so a row someone else already withdrew
      // removes nothing.
      if (Still.count(Member) > 0) RemoveMember(Membership, Holder, Member);
    }
  });
}

void TServerStore::SetPassword(const std::string &UserName, const std::string &Password) {
  Change(Sql::SetPassword, {FSessionToken, UserName, Password}, {{TNameKind::User, UserName}});
}

void TServerStore::SetAdministrator(const std::string &UserName, bool Administrator) {
  Change(Sql::SetAdministrator, {FSessionToken, UserName, BoolParam(Administrator)},
         {{TNameKind::User, UserName}});
}

bool TServerStore::SeedAdministratorIfNoUsers() {
  return BoolField(FConnection.Exec(Sql::Seed));
}

TStrings TServerStore::NamesAfterSeeding(TNameKind Kind) {
  // The seed's answer is dropped; the list is read after it, so an administrator just created is
  // in it.
  SeedAdministratorIfNoUsers();
  return Names(Kind);
}

std::vector<TAuditEntry> TServerStore::Audit(const std::string &Since) {
  // Since goes as text for the server to cast. A text it cannot read comes back from Exec as
  // std::invalid_argument.
  const TPgResult Rows = FConnection.Exec(Sql::AuditSince, {FSessionToken, Since});
  std::vector<TAuditEntry> Entries;
  for (int Row = 0; Row < Rows.Rows(); ++Row) {
    // Field order follows the SELECT list of Sql::AuditSince.
    Entries.push_back({Rows.Text(Row, 0), Rows.Text(Row, 1), Rows.Text(Row, 2), Rows.Text(Row, 3),
                       Rows.Text(Row, 4), Rows.Text(Row, 5), Rows.Text(Row, 6)});
  }
  return Entries;
}

void TServerStore::BeginImport() {
  FConnection.Exec(Sql::BeginImport);
}

void TServerStore::SetLogonRecord(const std::string &UserName, std::int32_t Count,
                                  std::optional<TDateTime> LastAccess) {
  TPgParam Last;
  // The last logon goes as Unix seconds text. Without one, Last stays empty and is sent as SQL
  // NULL.
  if (LastAccess) Last = std::to_string(DateTimeToUnixTime(*LastAccess));
  // No session token here: this statement takes only the user and the record.
  FConnection.Exec(Sql::SetLogonRecord, {UserName, std::to_string(Count), Last});
}

bool TServerStore::Unlock(const std::string &UserName) {
  return BoolField(FConnection.Exec(Sql::Unlock, {FSessionToken, UserName}));
}

void TServerStore::SetSetting(const std::string &Name, const std::string &Value) {
  // No session token: the server judges the caller by the connection itself.
  FConnection.Exec(Sql::SetSetting, {Name, Value});
}

}  // namespace quorsec
