#pragma once
// What tells one state of a file from another without reading it: which file the path names
// (device, inode) and what was last done to it (size, modification and change times in
// nanoseconds). A reader that remembers it can tell whether what it read still holds.

#include <cstdint>
#include <string>

namespace quorsec {

struct TFileIdentity {
  bool Exists = false;
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t Size = 0;
  std::int64_t Modified = 0, Changed = 0;  // nanoseconds since the epoch

  bool operator==(const TFileIdentity &) const = default;
};

// The identity of the file Path names, following links; Exists is false when there is none (or
// it cannot be examined).
TFileIdentity FileIdentity(const std::string &Path);

// Whether a later change of the file is bound to show in its identity. The kernel stamps files
// with a clock that advances in ticks, so two writes of the same size within one tick can leave
// the same times behind: an identity is only trusted once its times lie safely in the past.
bool IdentitySettled(const TFileIdentity &Identity);

}  // namespace quorsec
