#include "tools/quorsec-admin/ServerOperand.h"

#include "server/ServerStore.h"
#include "server/ServerUri.h"
#include "tools/quorsec-admin/AdminCommands.h"

namespace quorsec {

// A server URI is replaced by ServerDescription's text so that a password held in the URI never
// reaches an error line; a data file's name is used as given.
std::string OperandSubject(const std::string &Operand) {
  return IsServerUri(Operand) ? ServerDescription(Operand) : Operand;
}

std::unique_ptr<TSecurityStore> ServerStoreFor(const std::string &Operand) {
  if (!IsServerUri(Operand)) return nullptr;
  return std::make_unique<TServerStore>(Operand);
}

// The commands for servers only check their operands themselves.
const TCommand &ForOperand(const TCommand &Command, const std::string &Operand) {
  // A data file's operand never reaches the search, so the file command always runs for it.
  if (!IsServerUri(Operand)) return Command;
  // A name that ServerCommands does not hold keeps the command as looked up, so the server's own
  // table only replaces the commands that it lists.
  for (const TCommand &OnServer : ServerCommands()) {
    if (OnServer.Name == Command.Name) return OnServer;
  }
  return Command;
}

std::string_view ServerOperandHelp() {
  return R"(A FILE that begins with postgresql:// or postgres:// is a server (a libpq connection URI;
libpq's environment and password file apply, the file key is unused). The record commands
(dump, get, set, delete, check, repair) refuse a server: it holds no records. A server that
cannot be reached, refuses the connection or lacks schema quorsec is an error naming it (exit 3).
audit --since takes any time the server reads, e.g. "2026-12-01 08:00".
)";
}

// In this build exit code 3 covers servers as well as files.
std::string_view FailureExitHelp() {
  return "file or server error";
}

}  // namespace quorsec
