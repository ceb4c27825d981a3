#include "tools/quorsec-admin/CommandSecurityStore.h"

#include "schema/DataFile.h"
#include "schema/FileSecurityStore.h"
#include "schema/ServerUriPrefix.h"
#include "tools/quorsec-admin/CommandStore.h"
#include "tools/quorsec-admin/ServerOperand.h"

namespace quorsec {

std::unique_ptr<TSecurityStore> CommandSecurityStore(const TCommandLine &Line,
                                                     TMissingFile Missing) {
  if (auto Server = ServerStoreFor(Line.Operands.front())) return Server;
  const std::string Path = Missing == TMissingFile::Refused ? ExistingDataFile(Line)
                                                            : DataFilePath(Line.Operands.front());
  auto Open = [Path, Key = Line.FileKey, LockWait = Line.LockWait](TStoreAccess Access) {
    TEIniFile Store = OpenDataFile(Path, Key, {.Access = Access, .LockWait = LockWait});
    RefuseWrongKey(Store);
    return Store;
  };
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
