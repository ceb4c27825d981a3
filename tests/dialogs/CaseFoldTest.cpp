/*
 * Checks FoldCase by whether two names fold to the same result. Names that are valid UTF-8 fold as
 * whole Unicode text, so accented, Greek, final-sigma and Kelvin-sign spellings match. Bytes that
 * are not UTF-8 keep their own value, and only the ASCII letters around them fold.
 */
#include <gtest/gtest.h>

#include "dialogs/CaseFold.h"

using namespace quorsec;

namespace {

TEST(CaseFold, UnicodeNamesFoldWholeAndOtherBytesStand) {
  struct {
    const char *What;
    std::string A, B;
    bool Alike;
  } Cases[] = {
      {"ASCII", "Sales", "SALES", true},
      {"German", "\xC3\x84rzte", "\xC3\xA4RZTE", true},                 // Ärzte, äRZTE
      {"Greek", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91",             // ΣΟΦΊΑ
       "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", true},               // σοφία
      {"a final sigma", "\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82", true},  // ΟΣ, ος
      {"a fold that changes the length", "\xE2\x84\xAA", "k", true},    // the Kelvin sign
      {"other letters", "\xC3\x84rzte", "\xC3\x84rztin", false},
      {"a prefix", "Sale", "Sales", false},
      {"a code page's ASCII letters",
       "M\xFC"
       "LLER",
       "m\xFC"
       "ller",
       true},
      {"a code page's other bytes stand",
       "M\xFC"
       "ller",
       "M\xDC"
       "ller",
       false},
      // Both would decode to U+FFFD, yet they are two names.
      {"two code-page bytes",
       "M\xFC"
       "ller",
       "M\xFD"
       "ller",
       false},
      {"a code page beside UTF-8",
       "M\xFC"
       "ller",
       "M\xC3\xBC"
       "ller",
       false},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Only whether the two folds are equal is tested, not the folded text, so the Kelvin sign and
    // k need only fold to the same thing.
    EXPECT_EQ(FoldCase(Case.A) == FoldCase(Case.B), Case.Alike);
  }
}

TEST(CaseFold, KeepsWhatHasNoCase) {
  const std::string Name = "\xE6\x97\xA5\xE6\x9C\xAC 42_&";  // 日本 42_&
  // Text with no case, such as CJK letters, digits and punctuation, comes back byte for byte, and
  // an empty name folds to empty.
  EXPECT_EQ(FoldCase(Name), Name);
  EXPECT_EQ(FoldCase(""), "");
}

}  // namespace
