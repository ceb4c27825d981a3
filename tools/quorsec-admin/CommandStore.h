#pragma once
// The data file a command works on, one unit of work a command: the store the first operand
// names, under the command line's file key and lock wait, handed to the command's work and
// released when the work returns (schema/StoreWork.h).

#include <string>
#include <utility>

#include "EIniFile/TEIniFile.h"
#include "schema/StoreWork.h"
#include "tools/quorsec-admin/CommandLine.h"

namespace quorsec {

// The path of the first operand; EFileError when no file is there.
std::string ExistingDataFile(const TCommandLine &Line);
// Throws EFileError when Store reads as under a wrong key, also for commands that only read: a
// silent "not found" would hide the mistyped key.
void RefuseWrongKey(const TEIniFile &Store);

// The store of the first operand, opened for Access under the command line's file key and lock
// wait; refused with RefuseWrongKey.
TEIniFile OpenCommandStore(const TCommandLine &Line, TStoreAccess Access);

// Work on the store of the first operand, opened for Access (OpenCommandStore).
template <TStoreAccess Access, class TWork>
auto WorkOnCommandStore(const TCommandLine &Line, TWork &&Work) {
  return WorkOnStore<Access>(OpenCommandStore(Line, Access), std::forward<TWork>(Work));
}

// For a command that only reads: Work(const TEIniFile &) on a store opened for reading, so that
// readers share the file and need no right to write it; a missing file is an EFileError, and
// nothing is created.
template <class TWork>
auto ReadStore(const TCommandLine &Line, TWork &&Work) {
  ExistingDataFile(Line);
  return WorkOnCommandStore<TStoreAccess::Read>(Line, std::forward<TWork>(Work));
}

// For a command that changes the file: Work(TEIniFile &), saved when it returns; a missing file
// is created empty.
template <class TWork>
auto ModifyStore(const TCommandLine &Line, TWork &&Work) {
  return WorkOnCommandStore<TStoreAccess::Write>(Line, std::forward<TWork>(Work));
}

// The same, but a missing file is an EFileError, and nothing is created (logon, unlock, rehash,
// repair).
template <class TWork>
auto ModifyExistingStore(const TCommandLine &Line, TWork &&Work) {
  ExistingDataFile(Line);
  return ModifyStore(Line, std::forward<TWork>(Work));
}

}  // namespace quorsec
