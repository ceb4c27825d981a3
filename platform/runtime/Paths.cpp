/*
 * Splits paths at their last separator, and creates the data directory, reporting failure as a
 * file error.
 */
#include "platform/runtime/Paths.h"

#include <filesystem>
#include <system_error>

#include "platform/runtime/InOutError.h"

namespace quorsec {

bool IsPathDelimiter(char C) {
  return C == '\\' || C == ':' || C == '/';
}

namespace {
// The index just past the last separator, or 0 when there is none: for "a/b.dat" it is 2, giving
// the name "b.dat" and the path "a/".
std::size_t AfterLastDelimiter(const std::string &Path) {
  for (std::size_t I = Path.size(); I > 0; --I) {
    if (IsPathDelimiter(Path[I - 1])) return I;
  }
  return 0;
}
}  // namespace

std::string ExtractFileName(const std::string &Path) {
  return Path.substr(AfterLastDelimiter(Path));
}

std::string ExtractFilePath(const std::string &Path) {
  return Path.substr(0, AfterLastDelimiter(Path));
}

void CreateSystemDataDirectory() {
  const std::string Directory = SystemDataDirectory();
  std::error_code Error;
  // This form reports through Error instead of throwing; a directory that already exists is no
  // error.
  std::filesystem::create_directories(Directory, Error);
  if (Error) throw EInOutError(Error.value(), Directory, "cannot create");
}

}  // namespace quorsec
