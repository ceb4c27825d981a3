#include "Quorsec/GrantCache.h"

namespace quorsec {

const TGrants *TGrantCache::Find(const std::string &Path, const std::string &Key,
                                 const std::string &User) const {
  if (!FTrusted || Path != FPath || Key != FKey || User != FUser) return nullptr;
  return FileIdentity(Path) == FIdentity ? &FGranted : nullptr;
}

const TGrants &TGrantCache::Keep(const std::string &Path, const std::string &Key,
                                 const std::string &User, const TFileIdentity &Before,
                                 TGrants Granted) {
  FPath = Path;
  FKey = Key;
  FUser = User;
  FIdentity = FileIdentity(Path);
  // A file that is not there yet, changed while it was read, or changed too recently for its
  // times to show the next change is read again at the next question.
  FTrusted = Before.Exists && Before == FIdentity && IdentitySettled(FIdentity);
  FGranted = std::move(Granted);
  return FGranted;
}

}  // namespace quorsec
