/*
 * Converts between instants in epoch seconds and local TDateTime day counts, through the C
 * library's local-time conversions, carrying fractions of a second into the day count.
 */
#include "server/EpochTime.h"

#include <cmath>
#include <ctime>

namespace quorsec {

namespace {

constexpr double SecondsPerDay = 86400.0;

}  // namespace

TDateTime FromEpochSeconds(double Seconds) {
  // Floor rather than truncation keeps the fraction non-negative: -0.5 splits into Whole -1 and a
  // fraction of 0.5.
  const double Whole = std::floor(Seconds);
  const auto Time = static_cast<std::time_t>(Whole);
  std::tm Local{};
  ::localtime_r(&Time, &Local);
  // The sub-second rest becomes days: 0.5 s adds 0.5 / 86400, about 0.0000058.
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                        Local.tm_min, Local.tm_sec) +
         (Seconds - Whole) / SecondsPerDay;
}

double ToEpochSeconds(TDateTime Value) {
  const TDateTimeParts Parts = DecodeDateTime(Value);
  std::tm Local{};
  Local.tm_year = Parts.Year - 1900;
  Local.tm_mon = Parts.Month - 1;
  Local.tm_mday = Parts.Day;
  Local.tm_hour = Parts.Hour;
  Local.tm_min = Parts.Minute;
  Local.tm_sec = Parts.Second;
  Local.tm_isdst = -1;  // the local rule of that day decides
  // mktime yields whole seconds, so any part of Value below a second does not come back.
  return static_cast<double>(std::mktime(&Local));
}

}  // namespace quorsec
