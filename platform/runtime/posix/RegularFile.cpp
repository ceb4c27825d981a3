#include "platform/runtime/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/InOutError.h"
#include "platform/runtime/posix/RequireRegular.h"

namespace quorsec {

namespace {

const char *KindOf(mode_t Mode) {
  if (S_ISFIFO(Mode)) return "a FIFO";
  if (S_ISCHR(Mode)) return "a character device";
  if (S_ISBLK(Mode)) return "a block device";
  if (S_ISDIR(Mode)) return "a directory";
  if (S_ISSOCK(Mode)) return "a socket";
  return "no regular file";
}

}  // namespace

void RequireRegularFile(const struct stat &Info, const std::string &Path) {
  if (S_ISREG(Info.st_mode)) return;
  throw EInOutError(S_ISDIR(Info.st_mode) ? EISDIR : EINVAL, Path, "cannot open",
                    std::string("it is ") + KindOf(Info.st_mode) + ", not a data file");
}

void CreateNewFile(const std::string &Path) {
  // Never a right for others: the scrambling is undone by a key every copy of the application
  // holds. O_EXCL fails on any existing name, a dangling link included.
  const int Handle =
      ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0660);
  if (Handle >= 0) {
    ::close(Handle);
    return;
  }
  const int Error = errno;
  struct stat Link {};
  if (Error == EEXIST && ::lstat(Path.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    struct stat Target {};
    if (::stat(Path.c_str(), &Target) != 0) {
      throw EInOutError(EEXIST, Path, "cannot create",
                        "it is a symbolic link to a missing file; a data file is never created "
                        "through a link");
    }
  }
  if (Error == EEXIST) return;  // made by another process meanwhile
  throw EInOutError(Error, Path, "cannot create");
}

}  // namespace quorsec
