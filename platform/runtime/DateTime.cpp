/*
 * Converts between the day-count TDateTime, calendar fields, the clock and locale text. TryEncode
 * checks the fields and builds the day count that EncodeDateTime and StrToDateTime share, and
 * DecodeDateTime turns it back into fields. Text passes through DateTimeLocale's formats once
 * WithYearDirective has set their year to four or two digits. StrToDateTime tries its formats in
 * order and keeps the first that both reads the whole text and names a real moment.
 */
#include "platform/runtime/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/DateTimeLocale.h"

namespace quorsec {

namespace {

using namespace std::chrono;

constexpr sys_days Epoch{year{1899} / December / 30};
constexpr long long MillisecondsPerDay = 86'400'000;

std::optional<TDateTime> TryEncode(const TDateTimeParts &P) {
  // Checked before building the calendar types, which keep only the low bits of an out-of-range
  // value.
  if (P.Year < 1 || P.Year > 9999 || P.Month < 1 || P.Month > 12 || P.Day < 1 || P.Day > 31 ||
      P.Hour < 0 || P.Hour > 23 || P.Minute < 0 || P.Minute > 59 || P.Second < 0 || P.Second > 59)
    return std::nullopt;
  const year_month_day Date{year{P.Year}, month{static_cast<unsigned>(P.Month)},
                            day{static_cast<unsigned>(P.Day)}};
  // The range checks above let through days that a month lacks (February 30, April 31); ok()
  // refuses them here.
  if (!Date.ok()) return std::nullopt;
  const auto Days = static_cast<double>((sys_days{Date} - Epoch).count());
  const double Time = (P.Hour * 3600 + P.Minute * 60 + P.Second) / 86400.0;
  // Before the epoch the time of day counts away from zero: 1899-12-29 06:00 has Days = -1 and
  // Time = 0.25, giving -1.25.
  return Days < 0 ? Days - Time : Days + Time;
}

// The format with every plain year directive turned into YearDirective ('Y' or 'y'). Flags and
// width stay; era and alternative-digit forms (%Ey, %Oy) are left alone, as they have no such twin.
std::string WithYearDirective(std::string_view Format, char YearDirective) {
  std::string Result;
  std::size_t I = 0;
  while (I < Format.size()) {
    const char C = Format[I++];
    Result += C;
    if (C != '%') continue;
    while (I < Format.size() &&
           std::string_view("_-0^#123456789").find(Format[I]) != std::string_view::npos)
      Result += Format[I++];
    // E or O marks an era or alternative-digit form, which is copied with its conversion
    // unchanged.
    const bool Modified = I < Format.size() && (Format[I] == 'E' || Format[I] == 'O');
    if (Modified) Result += Format[I++];
    // A format that ends in '%', in flags or in a modifier keeps those characters as they are.
    if (I == Format.size()) break;
    const char Conversion = Format[I++];
    // With 'Y', "%d.%-m.%y" becomes "%d.%-m.%Y".
    Result += !Modified && (Conversion == 'y' || Conversion == 'Y') ? YearDirective : Conversion;
  }
  return Result;
}

std::string LocaleDateFormat(char YearDirective) {
  return WithYearDirective(DateTimeLocale::DateFormat(), YearDirective);
}

}  // namespace

TDateTime Now() {
  const auto Milliseconds = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
  return UnixTimeToDateTime(static_cast<double>(Milliseconds.count()) / 1000.0);
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  if (const auto Value = TryEncode({Year, Month, Day, Hour, Minute, Second})) return *Value;
  throw EConvertError("EncodeDateTime: " + std::to_string(Year) + '-' + std::to_string(Month) +
                      '-' + std::to_string(Day) + ' ' + std::to_string(Hour) + ':' +
                      std::to_string(Minute) + ':' + std::to_string(Second) +
                      " is not a valid date and time");
}

TDateTimeParts DecodeDateTime(TDateTime Value) {
  double WholeDays = std::trunc(Value);
  // The fraction is taken unsigned because it always counts forward from midnight: for -1.25,
  // WholeDays is -1 and the fraction 0.25 gives 21,600,000 ms, which is 06:00.
  long long Milliseconds = std::llround(std::fabs(Value - WholeDays) * MillisecondsPerDay);
  // Rounding can reach a whole day, such as 0.9999999999 rounding to 86,400,000 ms; that becomes
  // midnight of the next day, so Hour never reaches 24.
  if (Milliseconds == MillisecondsPerDay) {
    Milliseconds = 0;
    WholeDays += 1;
  }
  const year_month_day Date{Epoch + days{static_cast<days::rep>(WholeDays)}};
  const auto Seconds = static_cast<int>(Milliseconds / 1000);
  return {static_cast<int>(Date.year()),
          static_cast<int>(static_cast<unsigned>(Date.month())),
          static_cast<int>(static_cast<unsigned>(Date.day())),
          Seconds / 3600,
          Seconds / 60 % 60,
          Seconds % 60};
}

std::string DateTimeToStr(TDateTime Value) {
  return DateTimeLocale::Format(LocaleDateFormat('Y') + ' ' + DateTimeLocale::TimeFormat(),
                                DecodeDateTime(Value));
}

TDateTime StrToDateTime(const std::string &Text) {
  const std::string Time = DateTimeLocale::TimeFormat();
  const std::string LongDate = LocaleDateFormat('Y');
  const std::string ShortDate = LocaleDateFormat('y');
  struct TForm {
    std::string Format;
    bool TwoDigitYear;
  };
  std::vector<TForm> Forms;
  // Two-digit forms come first: "%Y" would also read "26" as the year 26.
  if (ShortDate != LongDate)
    Forms.insert(Forms.end(), {{ShortDate + ' ' + Time, true}, {ShortDate, true}});
  Forms.insert(Forms.end(), {{LongDate + ' ' + Time, false},
                             {LongDate, false},
                             {"%Y-%m-%d %H:%M:%S", false},
                             {"%Y-%m-%dT%H:%M:%S", false},
                             {"%Y-%m-%d", false}});
  for (const TForm &Form : Forms) {
    const auto Fields = DateTimeLocale::ParseWhole(Text, Form.Format);
    if (!Fields) continue;
    int Year = Fields->tm_year + 1900;
    if (Form.TwoDigitYear) {
      const int TwoDigits = Fields->tm_year % 100;
      // Only the last two digits count: 26 gives 2026, 75 gives 1975.
      Year = TwoDigits < 50 ? 2000 + TwoDigits : 1900 + TwoDigits;
    }
    // A text that matches a form but names no real moment moves on to the next form instead of
    // failing at once.
    if (const auto Value = TryEncode({Year, Fields->tm_mon + 1, Fields->tm_mday, Fields->tm_hour,
                                      Fields->tm_min, Fields->tm_sec}))
      return *Value;
  }
  throw EConvertError("'" + Text + "' is not a valid date and time");
}

}  // namespace quorsec
