#include "tools/quorsec-admin/ServerOperand.h"

#include "server/ServerStore.h"
#include "server/ServerUri.h"
#include "tools/quorsec-admin/AdminCommands.h"

namespace quorsec {

std::string OperandSubject(const std::string &Operand) {
  return IsServerUri(Operand) ? ServerDescription(Operand) : Operand;
}

std::unique_ptr<TSecurityStore> ServerStoreFor(const std::string &Operand) {
  if (!IsServerUri(Operand)) return nullptr;
  return std::make_unique<TServerStore>(Operand);
}

// The commands for servers only check their operands themselves.
const TCommand &ForOperand(const TCommand &Command, const std::string &Operand) {
  if (!IsServerUri(Operand)) return Command;
  for (const TCommand &OnServer : ServerCommands()) {
    if (OnServer.Name == Command.Name) return OnServer;
  }
  return Command;
}

}  // namespace quorsec
