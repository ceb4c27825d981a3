#include "platform/runtime/DateTime.h"

#include <langinfo.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/runtime/DateTimeLocale.h"

namespace quorsec {

namespace {

std::tm ToTm(const TDateTimeParts &P) {
  std::tm Result{};
  Result.tm_year = P.Year - 1900;
  Result.tm_mon = P.Month - 1;
  Result.tm_mday = P.Day;
  Result.tm_hour = P.Hour;
  Result.tm_min = P.Minute;
  Result.tm_sec = P.Second;
  Result.tm_isdst = -1;
  // mktime works out the weekday and the zone that some locales print (%A, %Z). It also moves a
  // wall time that falls in a daylight-saving gap, so only those fields are taken from it.
  std::tm Resolved = Result;
  std::mktime(&Resolved);
  Result.tm_wday = Resolved.tm_wday;
  Result.tm_yday = Resolved.tm_yday;
  Result.tm_isdst = Resolved.tm_isdst;
  Result.tm_gmtoff = Resolved.tm_gmtoff;
  Result.tm_zone = Resolved.tm_zone;
  return Result;
}

}  // namespace

namespace DateTimeLocale {

std::string DateFormat() {
  return nl_langinfo(D_FMT);
}

std::string TimeFormat() {
  return nl_langinfo(T_FMT);
}

std::string Format(const std::string &Format, const TDateTimeParts &Parts) {
  const std::tm Fields = ToTm(Parts);
  char Buffer[256];
  const std::size_t Length = std::strftime(Buffer, sizeof Buffer, Format.c_str(), &Fields);
  return std::string(Buffer, Length);
}

std::optional<std::tm> ParseWhole(const std::string &Text, const std::string &Format) {
  std::tm Fields{};
  const char *End = strptime(Text.c_str(), Format.c_str(), &Fields);
  if (End != Text.c_str() + Text.size()) return std::nullopt;
  return Fields;
}

}  // namespace DateTimeLocale

TDateTime UnixTimeToDateTime(double Seconds) {
  const double Whole = std::floor(Seconds);
  const auto WholeSeconds = static_cast<std::time_t>(Whole);
  std::tm Local{};
  localtime_r(&WholeSeconds, &Local);
  // A leap second reads as the last regular second of its minute.
  return EncodeDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour,
                        Local.tm_min, std::min(Local.tm_sec, 59)) +
         (Seconds - Whole) / 86'400.0;
}

double DateTimeToUnixTime(TDateTime Value) {
  std::tm Local = ToTm(DecodeDateTime(Value));
  return static_cast<double>(std::mktime(&Local));
}

}  // namespace quorsec
