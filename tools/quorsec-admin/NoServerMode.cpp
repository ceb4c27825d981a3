// Built instead of the server commands where libpq is missing (Debian has no MinGW-w64 build of
// it): server-init, server-set, audit and import are absent and a server URI is refused as this
// build's limit, not opened as a file name.

#include "schema/ServerUriPrefix.h"
#include "tools/quorsec-admin/AdminCommands.h"
#include "tools/quorsec-admin/CommandLine.h"
#include "tools/quorsec-admin/ServerOperand.h"

namespace quorsec {

std::span<const TCommand> ServerAdminCommands() {
  return {};
}

std::string OperandSubject(const std::string &Operand) {
  if (IsServerUri(Operand)) {
    throw EUsageError(
        "this build of quorsec-admin has no server mode (built without libpq): it reads and "
        "writes data files only");
  }
  return Operand;
}

// OperandSubject has refused a server URI before any command runs.
std::unique_ptr<TSecurityStore> ServerStoreFor(const std::string &) {
  return nullptr;
}

const TCommand &ForOperand(const TCommand &Command, const std::string &) {
  return Command;
}

std::string_view ServerOperandHelp() {
  return "This build has no server mode (built without libpq): a FILE is always a data file, and\n"
         "one that begins with postgresql:// or postgres:// is refused (exit 2).\n";
}

std::string_view FailureExitHelp() {
  return "file error";
}

}  // namespace quorsec
