// server-init, server-set, audit and import: the commands that exist for servers only.

#include "server/ServerInit.h"
#include "server/ServerStore.h"
#include "server/ServerUri.h"
#include "server/SiteImport.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/Escaped.h"
#include "tools/quorsec-admin/OperandChecks.h"

namespace quorsec {

namespace {

// Returns a reference into Line, so it lives as long as Line. Run has already matched the operand
// count, so Index is in range for the commands below. Anything that is not a server URI is a usage
// error (exit 2) naming the command.
const std::string &ServerOperand(const TCommandLine &Line, std::size_t Index) {
  const std::string &Uri = Line.Operands.at(Index);
  if (!IsServerUri(Uri)) {
    throw EUsageError(Line.Command + " needs a server: a URI beginning with postgresql://");
  }
  return Uri;
}

// The connection is opened from operand 0 once it has passed ServerOperand, so a non-server
// operand fails before anything connects.
void ServerInit(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  TPgConnection Connection(ServerOperand(Line, 0));
  const TSchemaVersions Versions = InitialiseServer(Connection);
  // The equality test comes first. A schema already at its version is reported as unchanged, and
  // only then does a Before of 0 mean a new schema. Example: Before 2 and After 3 print "upgraded
  // schema quorsec from version 2 to 3".
  if (Versions.Before == Versions.After) {
    Out << "schema quorsec is at version " << Versions.After << " already; nothing changed\n";
  } else if (Versions.Before == 0) {
    Out << "created schema quorsec at version " << Versions.After << '\n';
  } else {
    Out << "upgraded schema quorsec from version " << Versions.Before << " to " << Versions.After
        << '\n';
  }
}

// The server checks the name, the value and the caller, so every client meets the same rules.
void ServerSet(const TCommandLine &Line, std::ostream &) {
  CheckExtraOptions(Line, {});
  TServerStore Server(ServerOperand(Line, 0));
  // Operands 1 and 2 are NAME and VALUE, passed on as typed; Run has checked that there are 3
  // operands.
  Server.SetSetting(Line.Operands.at(1), Line.Operands.at(2));
}

// One entry a line, tab-separated: time, who, what, detail, workstation, its user, the address
// the server saw.
void Audit(const TCommandLine &Line, std::ostream &Out) {
  // Of the commands here, only audit accepts --since.
  CheckExtraOptions(Line, {.Since = true});
  TServerStore Server(ServerOperand(Line, 0));
  std::vector<TAuditEntry> Entries;
  try {
    // Without --since, PostgreSQL's "-infinity" timestamp is passed, which no entry precedes, so
    // the whole audit is returned. A time the server cannot read arrives as std::invalid_argument
    // and leaves as a usage error (exit 2).
    Entries = Server.Audit(Line.Since.value_or("-infinity"));
  } catch (const std::invalid_argument &Error) {
    throw EUsageError(std::string("--since: ") + Error.what());
  }
  for (const TAuditEntry &Entry : Entries) {
    // Each field goes through Escaped, so a tab or control byte inside a field cannot split one
    // entry across columns or lines.
    Out << Escaped(Entry.At) << '\t' << Escaped(Entry.Actor) << '\t' << Escaped(Entry.Event) << '\t'
        << Escaped(Entry.Detail) << '\t' << Escaped(Entry.Host) << '\t' << Escaped(Entry.OsUser)
        << '\t' << Escaped(Entry.Address) << '\n';
  }
}

void Import(const TCommandLine &Line, std::ostream &Out) {
  CheckExtraOptions(Line, {});
  // The URI is operand 1 and the data file is operand 0. It is checked before ReadStore opens the
  // file, so a bad URI never touches the file.
  const std::string &Uri = ServerOperand(Line, 1);
  // The server connection is made inside the read callback, so it exists only while the file is
  // held open for reading.
  const TImportCounts Counts = ReadStore(Line, [&](const TEIniFile &Store) {
    TServerStore Server(Uri);
    try {
      return ImportSite(Store, Server);
    } catch (const ESecurityRefused &Error) {
      // The server's name is put in front, so the error line shows that the refusal came from the
      // server, not from the data file that Run names.
      throw ERefused(Server.Connection().Server() + ": " + Error.what());  // not the file's fault
    }
  });
  Out << "imported " << Counts.Users << " users, " << Counts.Groups << " groups, " << Counts.Actions
      << " actions, " << Counts.Memberships << " memberships and grants\n";
  // The line about left-out entries is printed only when some were left out.
  if (Counts.LeftOut != 0) {
    Out << "left out " << Counts.LeftOut
        << " list entries: gaps, repeats, names no master list holds, users without a "
           "password entry\n";
  }
}

// Run compares the operand count in the third field with the operands given, exactly.
const TCommand Commands[] = {
    {"server-init", "URI", 1,
     "create schema quorsec, its functions and the role quorsec_client on a server, or bring "
     "them to this tool's version; a schema already there stays as it is",
     ServerInit},
    {"server-set", "URI NAME VALUE", 3,
     "set the server's account policy, as the owner of schema quorsec: MaxRefusedLogons N (0 = "
     "off), LockoutMinutes M (default 30) or MaxPasswordAgeDays D (0 = off)",
     ServerSet},
    {"audit", "URI [--since TIME]", 1,
     "print the server's audit: logons accepted and refused, and every change", Audit},
    {"import", "FILE URI", 2,
     "copy a data file's users, passwords, groups, actions, grants and logon counts to a server "
     "that holds no user yet",
     Import},
};

}  // namespace

std::span<const TCommand> ServerAdminCommands() {
  return Commands;
}

}  // namespace quorsec
