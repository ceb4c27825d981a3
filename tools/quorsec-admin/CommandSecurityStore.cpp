/*
 * Builds the store one command works on: a server store when the first operand names one,
 * otherwise a file store over that operand's path whose every opening goes through
 * OpenCommandStore, plus helpers that narrow a command's options to its home and name operand
 * kinds.
 */
#include "tools/quorsec-admin/CommandSecurityStore.h"

#include "schema/FileSecurityStore.h"
#include "schema/ServerUriPrefix.h"
#include "tools/quorsec-admin/CommandStore.h"
#include "tools/quorsec-admin/ServerOperand.h"

namespace quorsec {

std::unique_ptr<TSecurityStore> CommandSecurityStore(const TCommandLine &Line,
                                                     TMissingFile Missing) {
  if (auto Server = ServerStoreFor(Line.Operands.front())) return Server;
  // With Refused, ExistingDataFile throws EFileError here, before any store exists, so nothing is
  // created.
  const std::string Path = Missing == TMissingFile::Refused ? ExistingDataFile(Line)
                                                            : DataFilePath(Line.Operands.front());
  // Line outlives the store, which lives for the one command.
  auto Open = [&Line](TStoreAccess Access) { return OpenCommandStore(Line, Access); };
  return std::make_unique<TFileSecurityStore>(
      Path, std::move(Open), TFileStoreOptions{.Policy = PolicyFrom(Line), .MarkNewUsers = true});
}

TExtraOptions OnItsHome(const TCommandLine &Line, TExtraOptions Takes) {
  if (IsServerUri(Line.Operands.front())) {
    Takes.Hash = false;
    Takes.Lockout = false;
  }
  return Takes;
}

std::string NameOf(TNameKind Kind) {
  return Noun(Kind) + std::string(" name");
}

}  // namespace quorsec
