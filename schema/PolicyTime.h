#pragma once
// The times the account policy keeps (lockout end, password change) are written as ISO 8601,
// so that they read back under any regional settings.

#include <optional>
#include <string>

#include "platform/runtime/DateTime.h"

namespace quorsec {

// "YYYY-MM-DD HH:MM:SS".
std::string PolicyTimeText(TDateTime Value);
// Empty for a text that reads as no time.
std::optional<TDateTime> ReadPolicyTime(const std::string &Text);

}  // namespace quorsec
