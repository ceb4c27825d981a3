#pragma once
// What the logged-on user may perform, kept from one read of the data file for as long as that
// file stays the same: an access test or a guard evaluation on an unchanged file reads nothing.
// Correctness comes first: the grants are answered only while the file's identity is the one
// they were read under and that identity is settled; a new path, key or user is a miss.

#include <string>
#include <unordered_set>

#include "platform/runtime/FileIdentity.h"

namespace quorsec {

using TGrants = std::unordered_set<std::string>;

class TGrantCache {
 public:
  // The grants kept for User of the file Path under Key, while that file is as they were read
  // from; null otherwise.
  const TGrants *Find(const std::string &Path, const std::string &Key,
                      const std::string &User) const;
  // Keeps Granted, just read for User from Path under Key; Before is the file's identity as it
  // was before the read began. Kept grants are trusted only when the file did not change
  // during the read.
  const TGrants &Keep(const std::string &Path, const std::string &Key, const std::string &User,
                      const TFileIdentity &Before, TGrants Granted);
  void Forget() { FTrusted = false; }

 private:
  std::string FPath, FKey, FUser;
  TFileIdentity FIdentity;
  bool FTrusted = false;
  TGrants FGranted;
};

}  // namespace quorsec
