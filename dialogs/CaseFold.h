#pragma once
// Letter case folded as Qt folds it, for the dialogs' comparisons without regard to case.

#include <string>
#include <string_view>

namespace quorsec {

// A UTF-8 name folded through Qt's case folding, every letter of it ("Ärzte" and "ÄRZTE" fold
// alike, as do "σοφίας" and "ΣΟΦΊΑΣ"). A name that is not UTF-8 (a Windows code page) has no
// letters Qt could know: its ASCII letters fold and every other byte stands as it is. The
// TCaseFold the setup dialogs hand to the schema's comparisons.
std::string FoldCase(std::string_view Name);

}  // namespace quorsec
