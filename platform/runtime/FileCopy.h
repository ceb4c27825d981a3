#pragma once
// A copy of a file that is whole under its final name or not there at all.

#include <string>

namespace quorsec {

// Copies the file at Path to Partial (created anew, with Path's permissions; one left from
// before is removed first), syncs it, renames it to Final and syncs the folder. Throws
// EInOutError, leaving no Partial, when the copy fails.
void CopyFileDurably(const std::string &Path, const std::string &Partial, const std::string &Final);

}  // namespace quorsec
