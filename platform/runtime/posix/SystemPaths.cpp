/*
 * Finds the running executable through the /proc/self/exe link, and the per-user data directory
 * from XDG_DATA_HOME or else HOME.
 */
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/Paths.h"

namespace quorsec {

std::string ExecutablePath() {
  std::error_code Error;
  const auto Path = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error) throw EInOutError(Error.value(), "/proc/self/exe", "cannot read");
  return Path.string();
}

std::string SystemDataDirectory() {
  const char *DataHome = std::getenv("XDG_DATA_HOME");
  // An empty value counts as unset and falls through to the HOME default.
  if (DataHome != nullptr && *DataHome != '\0') return DataHome;
  const char *Home = std::getenv("HOME");
  return std::string(Home != nullptr ? Home : "") + "/.local/share";
}

}  // namespace quorsec
