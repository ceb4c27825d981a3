#include "platform/runtime/FileIdentity.h"

#include <sys/stat.h>

namespace quorsec {

namespace {

std::int64_t Nanoseconds(const struct timespec &Time) {
  return static_cast<std::int64_t>(Time.tv_sec) * 1'000'000'000 + Time.tv_nsec;
}

}  // namespace

TFileIdentity FileIdentity(const std::string &Path) {
  struct stat Status {};
  if (::stat(Path.c_str(), &Status) != 0) return {};
  TFileIdentity Identity;
  Identity.Exists = true;
  Identity.Device = Status.st_dev;
  Identity.Inode = Status.st_ino;
  Identity.Size = Status.st_size;
  Identity.Modified = Nanoseconds(Status.st_mtim);
  // Nobody can set the change time: a modification time put back by hand still shows here.
  Identity.Changed = Nanoseconds(Status.st_ctim);
  return Identity;
}

}  // namespace quorsec
