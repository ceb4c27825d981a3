#pragma once
// What the logged-on user may perform, kept from one read of the data for as long as it stays the
// same: an access test or a guard evaluation on unchanged data reads nothing. Correctness comes
// first: the grants are answered only while the store's change serial is the one they were read
// under, and only when the store vouched for it before and after the read; a new home, key or
// user is a miss.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

namespace quorsec {

using TGrants = std::unordered_set<std::string>;

class TGrantCache {
 public:
  // The grants kept for User of the store at Home under Key, while Serial, the store's change
  // serial now, is the one they were read under; null otherwise.
  const TGrants *Find(const std::string &Home, const std::string &Key, const std::string &User,
                      std::optional<std::int64_t> Serial) const;
  // Keeps Granted, just read for User; Before and After are the store's change serials from
  // before and after the read. Kept grants are trusted only when the store did not change
  // during the read.
  const TGrants &Keep(const std::string &Home, const std::string &Key, const std::string &User,
                      std::optional<std::int64_t> Before, std::optional<std::int64_t> After,
                      TGrants Granted);
  void Forget() { FTrusted = false; }

 private:
  std::string FHome, FKey, FUser;
  std::int64_t FSerial = 0;
  bool FTrusted = false;
  TGrants FGranted;
};

}  // namespace quorsec
