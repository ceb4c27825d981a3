#pragma once
// One quorsec-admin command: its name, its operands and the function that carries it out.

#include <cstddef>
#include <ostream>
#include <span>
#include <string_view>

#include "tools/quorsec-admin/CommandLine.h"
#include "tools/quorsec-admin/CommandStore.h"

namespace quorsec {

struct TCommand {
  std::string_view Name;
  std::string_view Operands;  // as shown in the help, e.g. "FILE SECTION KEY"
  std::size_t OperandCount;
  std::string_view Summary;
  // Writes its answer to Out; throws ERefused, EUsageError, EFileError, EInOutError or
  // EInvalidEntry.
  void (*Run)(const TCommandLine &Line, std::ostream &Out);
};

std::span<const TCommand> StoreCommands();

}  // namespace quorsec
