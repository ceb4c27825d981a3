#include <gtest/gtest.h>

#include "platform/runtime/NameComparison.h"

using namespace quorsec;

namespace {

TEST(FoldAsciiCase, FoldsAsciiLettersAndLeavesEveryOtherByte) {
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
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.What);
    EXPECT_EQ(FoldAsciiCase(Case.Name), Case.Folded);
  }
}

}  // namespace
