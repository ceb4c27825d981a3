#include "platform/runtime/FileIdentity.h"

#include <algorithm>
#include <chrono>

namespace quorsec {

namespace {

// Far longer than a clock tick, so a clock a little behind (a file server's) is covered too.
constexpr std::chrono::nanoseconds SettleTime = std::chrono::seconds(1);

}  // namespace

bool IdentitySettled(const TFileIdentity &Identity) {
  const std::int64_t Now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  return std::max(Identity.Modified, Identity.Changed) < Now - SettleTime.count();
}

}  // namespace quorsec
