/*
 * Wraps one libpq connection. TPgResult owns a result, and TPgConnection connects from a URI,
 * remembering a description of the server for messages. Before each command it re-establishes a
 * dropped connection, and it runs either one parameterised statement or a whole script. Checked
 * turns each failed result into an exception chosen by SQLSTATE.
 */
#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

#include "schema/SecurityStore.h"
#include "server/ServerUri.h"

namespace quorsec {

namespace {

// libpq ends its messages with a newline and may add detail lines; one line reads best.
std::string FirstLine(const char *Message) {
  // A null message yields an empty line.
  std::string Text = Message == nullptr ? "" : Message;
  // Without a newline find gives npos and the whole text is kept.
  Text = Text.substr(0, Text.find('\n'));
  // The prefix is eight characters with two spaces: "ERROR:  x is missing" becomes "x is missing".
  if (Text.starts_with("ERROR:  ")) Text.erase(0, 8);
  return Text;
}

// The schema's own refusals (quorsec.refuse and change_actor).
constexpr std::string_view RefusedState = "QS001";
// SQLSTATEs raised by the schema itself; Checked turns both into ESecurityRefused.
constexpr std::string_view NotAllowedState = "QS002";

bool SchemaMissing(std::string_view State) {
  // invalid schema name, undefined function, undefined table, undefined column (a schema older
  // than this library)
  return State == "3F000" || State == "42883" || State == "42P01" || State == "42703";
}

}  // namespace

// The result is freed with PQclear once FResult lets go of it.
TPgResult::TPgResult(pg_result *Result) : FResult(Result, PQclear) {}

int TPgResult::Rows() const {
  return PQntuples(FResult.get());
}

std::string TPgResult::Text(int Row, int Column) const {
  // The length is taken from libpq, so the text is not cut at a zero byte; a NULL field reads as
  // an empty string, which only IsNull tells apart.
  return std::string(PQgetvalue(FResult.get(), Row, Column),
                     static_cast<std::size_t>(PQgetlength(FResult.get(), Row, Column)));
}

bool TPgResult::IsNull(int Row, int Column) const {
  return PQgetisnull(FResult.get(), Row, Column) != 0;
}

TPgConnection::TPgConnection(const std::string &Uri)
    : FConnection(PQconnectdb(Uri.c_str()), PQfinish), FServer(ServerDescription(Uri)) {
  // PQconnectdb returns no connection object only when it cannot allocate one.
  if (!FConnection) throw EStoreUnavailable("cannot reach " + FServer + ": out of memory");
  if (PQstatus(FConnection.get()) != CONNECTION_OK) {
    throw EStoreUnavailable("cannot reach " + FServer + ": " +
                            FirstLine(PQerrorMessage(FConnection.get())));
  }
  // "schema already exists, skipping" and the like are no news to anyone reading our output.
  PQsetNoticeProcessor(
      FConnection.get(), [](void *, const char *) {}, nullptr);
}

void TPgConnection::ReconnectIfLost() {
  if (PQstatus(FConnection.get()) == CONNECTION_OK) return;
  // PQreset closes the connection and reopens it with the parameters it was made with.
  PQreset(FConnection.get());
  if (PQstatus(FConnection.get()) != CONNECTION_OK) {
    throw EStoreUnavailable("cannot reach " + FServer + ": " +
                            FirstLine(PQerrorMessage(FConnection.get())));
  }
}

TPgResult TPgConnection::Exec(const char *Sql, std::initializer_list<TPgParam> Params) {
  ReconnectIfLost();
  std::vector<const char *> Values;
  std::vector<int> Lengths;
  for (const TPgParam &Param : Params) {
    // An empty parameter is sent as SQL NULL; lengths matter only for binary parameters, and all
    // of these are text.
    Values.push_back(Param ? Param->c_str() : nullptr);
    Lengths.push_back(Param ? static_cast<int>(Param->size()) : 0);
  }
  // No parameter types are given, so the server infers them; parameters go and results come back
  // as text.
  return Checked(TPgResult(PQexecParams(FConnection.get(), Sql, static_cast<int>(Values.size()),
                                        nullptr, Values.data(), Lengths.data(), nullptr, 0)));
}

void TPgConnection::ExecScript(const std::string &Script) {
  ReconnectIfLost();
  // A script may hold several statements; PQexec returns the result of the last, or of the first
  // that failed.
  Checked(TPgResult(PQexec(FConnection.get(), Script.c_str())));
}

TPgResult TPgConnection::Checked(TPgResult Result) {
  const ExecStatusType Status = PQresultStatus(Result.Raw());
  if (Status == PGRES_COMMAND_OK || Status == PGRES_TUPLES_OK) return Result;

  // A dropped connection is checked first, so it is reported as unavailable whatever state the
  // result carries.
  if (PQstatus(FConnection.get()) != CONNECTION_OK) {
    throw EStoreUnavailable("lost the connection to " + FServer + ": " +
                            FirstLine(PQerrorMessage(FConnection.get())));
  }
  const char *StateText = PQresultErrorField(Result.Raw(), PG_DIAG_SQLSTATE);
  const std::string_view State = StateText == nullptr ? "" : StateText;
  const std::string Message = FirstLine(PQresultErrorField(Result.Raw(), PG_DIAG_MESSAGE_PRIMARY));
  if (State == RefusedState || State == NotAllowedState) throw ESecurityRefused(Message);
  // A schema or function the server lacks means the schema is missing or older than this library.
  if (SchemaMissing(State)) {
    throw EStoreUnavailable(FServer + " holds no usable schema quorsec (" + Message +
                            "); quorsec-admin server-init creates it");
  }
  // 42501 is insufficient privilege.
  if (State == "42501") {
    throw EStoreUnavailable(FServer + " refused: " + Message +
                            " (is the login role granted quorsec_client?)");
  }
  // Classes 08 (connection exception) and 57 (operator intervention) mean the server cannot be
  // worked on.
  if (State.starts_with("08") || State.starts_with("57")) {
    throw EStoreUnavailable(FServer + ": " + Message);
  }
  // Class 22 is a data exception, reported as a bad argument; every other failure falls through to
  // runtime_error.
  if (State.starts_with("22")) throw std::invalid_argument(FServer + ": " + Message);
  throw std::runtime_error(FServer + ": " + Message);
}

}  // namespace quorsec
