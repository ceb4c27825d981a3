#pragma once
// A data file the size of a site, for the benchmarks: Users users, each holding two own grants
// ("Own_A", "Own_B") and three of ten groups of 20 actions ("Menu_Item0" to "Menu_Item199").
// User i is in groups i, i + 3 and i + 7 (mod 10); every password is "pw", the file key
// "bench key".

#include <string>

namespace quorsec {

inline const char *const SiteFileKey = "bench key";

// Writes the file into Directory and returns its path.
std::string WriteSiteFile(const std::string &Directory, int Users);

}  // namespace quorsec
