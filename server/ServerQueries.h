/*
 * Holds the SQL text of every statement the client sends, as constants grouped by use: server
 * initialisation and transaction control, logon and rule checks, list reads, changes under a
 * session token, and owner-only operations. TPgConnection::Exec fills each $n placeholder from its
 * parameter list, in order.
 */
#pragma once
// Every statement the client sends. Values travel as parameters ($1, $2 ...), never inside the
// text; the functions they call are in sql/.

namespace quorsec::Sql {

// server-init
inline constexpr const char *LockInit = "SELECT pg_advisory_xact_lock(hashtext('quorsec init'))";
// This and the next statements use IF NOT EXISTS, so a second run leaves an existing schema,
// extension and table untouched.
inline constexpr const char *CreateSchema = "CREATE SCHEMA IF NOT EXISTS quorsec";
inline constexpr const char *CreatePgcrypto =
    "CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA quorsec";
// The path every function of the schema keeps: ours, then wherever pgcrypto lives.
inline constexpr const char *SetFunctionPath = R"(
  SELECT set_config('search_path', 'quorsec, ' || quote_ident(n.nspname) || ', pg_temp', true)
  FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
  WHERE e.extname = 'pgcrypto')";
// One row per applied migration. The current version is the highest row, not a single updated
// value.
inline constexpr const char *CreateVersionTable =
    "CREATE TABLE IF NOT EXISTS quorsec.schema_version (version integer NOT NULL)";
// max over an empty table is NULL, which coalesce turns into 0, the "no schema" version.
inline constexpr const char *ReadVersion =
    "SELECT coalesce(max(version), 0) FROM quorsec.schema_version";
// $1 is the version as decimal text; the server converts it to integer.
inline constexpr const char *RecordVersion = "INSERT INTO quorsec.schema_version VALUES ($1)";

// Sent through Exec like any other statement; InOneTransaction uses these three around its work.
inline constexpr const char *Begin = "BEGIN";
inline constexpr const char *Commit = "COMMIT";
inline constexpr const char *Rollback = "ROLLBACK";

// Logon and the rules
inline constexpr const char *LogOn =
    "SELECT outcome, count_now, previous_epoch, session_token, locked_epoch "
    "FROM quorsec.logon($1, $2, $3, $4)";
// Parameters: user, old password, new password, host, operating-system account.
inline constexpr const char *ChangePassword = "SELECT quorsec.change_password($1, $2, $3, $4, $5)";
inline constexpr const char *MayPerform = "SELECT quorsec.may_perform($1, $2)";
inline constexpr const char *GrantedActions = "SELECT quorsec.granted_actions($1)";
inline constexpr const char *IsAdministrator = "SELECT quorsec.is_administrator($1)";
// No parameters; the single field is parsed by the caller as a 64-bit integer.
inline constexpr const char *ChangeSerial = "SELECT quorsec.changes()";

// Lists
inline constexpr const char *Names = "SELECT name FROM quorsec.names($1)";
// $1 is the membership text ("user groups", "user actions", "group actions"), $2 the holder's
// name.
inline constexpr const char *Members = "SELECT name FROM quorsec.members($1, $2)";
inline constexpr const char *Listed = "SELECT quorsec.listed($1, $2)";

// Changes; $1 is the session token, null for the schema's owner
inline constexpr const char *AddUser = "SELECT quorsec.add_user($1, $2, $3, $4)";
// $2 is the kind's noun, $3 the name.
inline constexpr const char *AddName = "SELECT quorsec.add_name($1, $2, $3)";
inline constexpr const char *DeleteName = "SELECT quorsec.delete_name($1, $2, $3)";
inline constexpr const char *AddMember = "SELECT quorsec.add_member($1, $2, $3, $4)";
inline constexpr const char *RemoveMember = "SELECT quorsec.remove_member($1, $2, $3, $4)";
inline constexpr const char *SetPassword = "SELECT quorsec.set_password($1, $2, $3)";
inline constexpr const char *SetAdministrator = "SELECT quorsec.set_administrator($1, $2, $3)";
// Returns one boolean field, read by the caller as "t" or "f".
inline constexpr const char *Seed = "SELECT quorsec.seed()";
inline constexpr const char *Unlock = "SELECT quorsec.unlock($1, $2)";

// Owner only
inline constexpr const char *BeginImport = "SELECT quorsec.begin_import()";
inline constexpr const char *SetSetting = "SELECT quorsec.set_setting($1, $2)";
// $2 is the count as text; $3 is Unix seconds as text, or NULL when there is no last logon.
inline constexpr const char *SetLogonRecord = "SELECT quorsec.set_logon_record($1, $2, $3)";
// to_char gives the client one fixed text form with milliseconds and zone offset. $2 is cast to
// timestamptz, so the server parses the caller's time text.
inline constexpr const char *AuditSince = R"(
  SELECT to_char(at, 'YYYY-MM-DD HH24:MI:SS.MS TZH:TZM'), actor, event, detail, host, os_user,
         address
  FROM quorsec.audit_since($1, $2::timestamptz))";

}  // namespace quorsec::Sql
