#pragma once
// Comparing names without regard to case. Which letters have a case depends on the character set,
// and below the dialogs a name is bytes in none: the caller says how to fold. The dialogs fold
// through Qt's Unicode tables; a layer without Qt folds ASCII letters only.

#include <string>
#include <string_view>

namespace quorsec {

// Maps a name to its case-blind form: names that differ only in letter case fold to the same text.
using TCaseFold = std::string (*)(std::string_view Name);

// ASCII letters to lower case; every other byte as it stands.
std::string FoldAsciiCase(std::string_view Name);

}  // namespace quorsec
