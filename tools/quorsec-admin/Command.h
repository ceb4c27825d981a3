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

// The store named by the first operand, opened for writing with the command line's file key and
// lock wait. Throws EFileError when the file reads as under a wrong key, also for commands that
// only read: a silent "not found" would hide the mistyped key.
TEIniFile OpenStore(const TCommandLine &Line);
// The same for a command that only reads: opened for reading, so that readers share the file and
// need no right to write it; a missing file is an EFileError, and nothing is created.
TEIniFile OpenStoreToRead(const TCommandLine &Line);
// For writing, but a missing file is an EFileError, and nothing is created (repair).
TEIniFile OpenExistingStore(const TCommandLine &Line);
// The path of the first operand; EFileError when no file is there.
std::string ExistingDataFile(const TCommandLine &Line);

std::span<const TCommand> StoreCommands();

}  // namespace quorsec
