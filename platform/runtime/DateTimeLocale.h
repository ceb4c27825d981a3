#pragma once
// What date and time text looks like under the user's locale, in strftime directives, with the
// system's formatting and reading of them. The rules built on it (four-digit years, two-digit
// forms, ISO 8601) are the same everywhere.

#include <ctime>
#include <optional>
#include <string>

#include "platform/runtime/DateTime.h"

namespace quorsec::DateTimeLocale {

// The locale's date and time formats ("%d.%m.%Y", "%H:%M:%S" ...).
std::string DateFormat();
std::string TimeFormat();

std::string Format(const std::string &Format, const TDateTimeParts &Parts);
// The fields read when Format covers all of Text.
std::optional<std::tm> ParseWhole(const std::string &Text, const std::string &Format);

}  // namespace quorsec::DateTimeLocale
