#pragma once
// One quorsec-admin command: its name, its operands and the function that carries it out.

#include <cstddef>
#include <ostream>
#include <span>
#include <string_view>

#include "EIniFile/TEIniFile.h"
#include "tools/quorsec-admin/CommandLine.h"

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

// The store named by the first operand, opened with the command line's file key. Throws
// EFileError when the file reads as under a wrong key, also for commands that only read: a silent
// "not found" would hide the mistyped key.
TEIniFile OpenStore(const TCommandLine &Line);
// The same for a command that only reads: a missing file is an EFileError, and nothing is created.
TEIniFile OpenStoreToRead(const TCommandLine &Line);
// OpenStore for a command that writes only into an existing file: a missing file is an
// EFileError, and nothing is created.
TEIniFile OpenExistingStore(const TCommandLine &Line);

std::span<const TCommand> StoreCommands();

}  // namespace quorsec
