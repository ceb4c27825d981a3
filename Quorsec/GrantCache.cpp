#include "Quorsec/GrantCache.h"

namespace quorsec {

const TGrants *TGrantCache::Find(const std::string &Home, const std::string &Key,
                                 const std::string &User,
                                 std::optional<std::int64_t> Serial) const {
  if (!FTrusted || Home != FHome || Key != FKey || User != FUser) return nullptr;
  return Serial == FSerial ? &FGranted : nullptr;
}

const TGrants &TGrantCache::Keep(const std::string &Home, const std::string &Key,
                                 const std::string &User, std::optional<std::int64_t> Before,
                                 std::optional<std::int64_t> After, TGrants Granted) {
  FHome = Home;
  FKey = Key;
  FUser = User;
  // A file that is not there yet, changed while it was read, or changed too recently for its
  // times to show the next change is read again at the next question.
  FTrusted = Before && Before == After;
  FSerial = FTrusted ? *After : 0;
  FGranted = std::move(Granted);
  return FGranted;
}

}  // namespace quorsec
