/*
 * Checks that ExtractFileName and ExtractFilePath split a path after its last backslash, colon or
 * slash. It checks that ExecutablePath names the running test binary, and that SystemDataDirectory
 * takes XDG_DATA_HOME first and otherwise HOME plus ".local/share". The environment test saves
 * both variables and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/Paths.h"

using namespace quorsec;

namespace {

// The directory part keeps its trailing separator, and "C:Sec.Dat" splits right after the colon. A
// path ending in a separator has an empty file name, and an empty path gives two empty parts.
TEST(Paths, SplitsAtBackslashColonAndSlash) {
  struct {
    const char *Path;
    const char *FileName;
    const char *Directory;
  } Cases[] = {
      {"Sec.Dat", "Sec.Dat", ""},     {"C:\\App\\Sec.Dat", "Sec.Dat", "C:\\App\\"},
      {"C:Sec.Dat", "Sec.Dat", "C:"}, {"/opt/app/Sec.Dat", "Sec.Dat", "/opt/app/"},
      {"dir/", "", "dir/"},           {"", "", ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Path);
    EXPECT_EQ(ExtractFileName(Case.Path), Case.FileName);
    EXPECT_EQ(ExtractFilePath(Case.Path), Case.Directory);
  }
}

TEST(Paths, ExecutablePathNamesThisTestProgram) {
  // This only holds while the test executable is built under the name runtime_tests.
  EXPECT_EQ(ExtractFileName(ExecutablePath()), "runtime_tests");
}

TEST(Paths, SystemDataDirectoryFollowsXdgDataHomeElseHome) {
  // The pair records whether the variable was set at all, so Restore can tell an unset variable
  // from one set to the empty string.
  const auto Saved = [](const char *Name) {
    const char *Value = std::getenv(Name);
    return std::pair<std::string, bool>(Value ? Value : "", Value != nullptr);
  };
  const auto Restore = [](const char *Name, const std::pair<std::string, bool> &Value) {
    if (Value.second) {
      ::setenv(Name, Value.first.c_str(), 1);
    } else {
      ::unsetenv(Name);
    }
  };
  const auto DataHome = Saved("XDG_DATA_HOME");
  const auto Home = Saved("HOME");
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(SystemDataDirectory(), "/data/home");
  ::setenv("XDG_DATA_HOME", "", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(SystemDataDirectory(), "/home/someone/.local/share");
  Restore("XDG_DATA_HOME", DataHome);
  Restore("HOME", Home);
}

}  // namespace
