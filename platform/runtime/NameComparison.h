#pragma once
// The two ways names, sections and keys are compared: exactly, or without regard to case under a
// fold the caller gives. Which letters have a case depends on the character set, and below the
// dialogs a text is bytes in none: the dialogs fold through Qt's Unicode tables, the store folds
// ASCII letters only.

#include <string>
#include <string_view>

namespace quorsec {

// Byte for byte and of the same length. The last bytes are tried first: names in a data file
// share their beginnings ("User_" and a numbered name) and mostly differ at their end.
inline bool SameBytes(std::string_view A, std::string_view B) noexcept {
  return A.size() == B.size() && (A.empty() || (A.back() == B.back() && A == B));
}

// Maps a text to its case-blind form: texts that differ only in letter case fold to the same.
using TCaseFold = std::string (*)(std::string_view Text);

// ASCII letters to lower case; every other byte as it stands.
std::string FoldAsciiCase(std::string_view Text);

// Whether A and B are the same text once Fold has folded both.
bool SameIgnoringCase(std::string_view A, std::string_view B, TCaseFold Fold);

}  // namespace quorsec
