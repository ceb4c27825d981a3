#pragma once
// One libpq connection and the results of its statements. Every statement is sent with its
// values as separate parameters: no text a person typed ever becomes part of the SQL.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

struct pg_conn;
struct pg_result;

namespace quorsec {

class TPgResult {
 public:
  explicit TPgResult(pg_result *Result);
  int Rows() const;
  // The text of a field; a null field reads as the empty text.
  std::string Text(int Row, int Column) const;
  bool IsNull(int Row, int Column) const;
  pg_result *Raw() const { return FResult.get(); }

 private:
  std::unique_ptr<pg_result, void (*)(pg_result *)> FResult;
};

// A null parameter is SQL NULL.
using TPgParam = std::optional<std::string>;

class TPgConnection {
 public:
  // Connects at once. Throws EStoreUnavailable naming the server when it cannot.
  explicit TPgConnection(const std::string &Uri);

  // Runs one statement. Throws ESecurityRefused for the schema's refusals, EStoreUnavailable for
  // a lost connection, a missing schema or a login role without the client role's rights,
  // std::invalid_argument for a value the server cannot read (a malformed time), and
  // std::runtime_error for anything else; every message names the server. A connection lost
  // before is made anew first, so the call after a failure tries the server again.
  TPgResult Exec(const char *Sql, std::initializer_list<TPgParam> Params = {});

  // Runs several statements without parameters: the schema's own SQL files, nothing else.
  void ExecScript(const std::string &Script);

  // "server HOST:PORT/DATABASE"
  const std::string &Server() const { return FServer; }

 private:
  void ReconnectIfLost();
  TPgResult Checked(TPgResult Result);

  std::unique_ptr<pg_conn, void (*)(pg_conn *)> FConnection;
  std::string FServer;
};

}  // namespace quorsec
