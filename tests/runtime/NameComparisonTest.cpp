/*
 * Checks that FoldAsciiCase lowers only the bytes 'A' to 'Z' and passes every other byte through,
 * including UTF-8, code-page bytes and a zero byte. It also checks that SameBytes compares
 * exactly, while SameIgnoringCase compares whatever the fold function it is given returns. Both
 * tests are tables of cases, and SCOPED_TRACE names the failing case.
 */
#include <gtest/gtest.h>

#include "platform/runtime/NameComparison.h"

using namespace quorsec;

namespace {

TEST(FoldAsciiCase, FoldsAsciiLettersAndLeavesEveryOtherByte) {
  // "@[`{" are the bytes right next to the two ASCII letter ranges, so a fold that is off by one
  // at either end would change them.
  struct {
    const char *What;
    std::string Name, Folded;
  } Cases[] = {
      {"ASCII", "Edit_Cut &Z", "edit_cut &z"},
      {"the bytes around the letters", "@[`{", "@[`{"},
      {"UTF-8 beyond ASCII", "\xC3\x84RZTE", "\xC3\x84rzte"},
      {"a Windows code page",
       "M\xDC"
       "LLER",
       "m\xDC"
       "ller"},
      {"a zero byte", std::string("A\0B", 3), std::string("a\0b", 3)},
      {"nothing", "", ""},
  };
  // The UTF-8 and code-page cases show that only single ASCII bytes are lowered: 0xC3 0x84 and
  // 0xDC stay as they are.
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(FoldAsciiCase(Case.Name), Case.Folded);
  }
}

TEST(NameComparison, ExactOrIgnoringCaseAsTheFoldSays) {
  struct {
    const char *What;
    std::string A, B;
    bool Same, SameAscii;  // exactly; ignoring case under FoldAsciiCase
  } Cases[] = {
      {"equal", "User_Anna", "User_Anna", true, true},
      {"ASCII case", "User_Anna", "USER_anna", false, true},
      {"same length, other last byte", "User1", "User2", false, false},
      {"same last byte, other first", "Anna", "Enna", false, false},
      {"a prefix", "User_Ann", "User_Anna", false, false},
      {"UTF-8 case beyond ASCII", "\xC3\x84rzte", "\xC3\xA4rzte", false, false},
      {"both empty", "", "", true, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(SameBytes(Case.A, Case.B), Case.Same);
    EXPECT_EQ(SameIgnoringCase(Case.A, Case.B, FoldAsciiCase), Case.SameAscii);
  }
  // The fold decides what counts as a case: one that drops everything makes all texts alike.
  const TCaseFold Blind = [](std::string_view) { return std::string(); };
  EXPECT_TRUE(SameIgnoringCase("Anna", "Bob", Blind));
}

}  // namespace
