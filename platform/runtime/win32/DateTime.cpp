/*
 * Reads the date and time pictures of the user's Windows locale, writes and reads dates with them,
 * and converts between Unix seconds and TDateTime through the local time zone. DateFormat and
 * TimeFormat fetch a picture with LocaleText and pass it to FromPicture, which turns each run of
 * letters into a directive through DirectiveOf. Format and ParseWhole then interpret only the
 * directives FromPicture can produce, plus %%. The AM and PM markers are fetched anew on each use,
 * so writing and reading agree. UnixTimeToDateTime sends whole seconds through FILETIME and
 * SYSTEMTIME and adds the fraction back as part of a day.
 */
#include "platform/runtime/DateTime.h"

#include <windows.h>

#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/runtime/DateTimeLocale.h"
#include "platform/runtime/win32/WideText.h"

// The user's locale describes dates and times with pictures ("dd.MM.yyyy", "h:mm:ss tt"). They
// are turned into the strftime directives the shared rules work with; "%-d" is a day without a
// leading zero. Formatting and reading of those directives is done here, as the C runtime of
// Windows reads none.

namespace quorsec {

namespace {

std::string LocaleText(LCTYPE Item) {
  wchar_t Buffer[128];
  // Length counts the closing null, so 0 (failure) and 1 (empty text) both give an empty string,
  // and the copy leaves the null out.
  const int Length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, Item, Buffer, 128);
  return Length > 1 ? Utf8Text(std::wstring(Buffer, static_cast<std::size_t>(Length - 1))) : "";
}

std::string AmText() {
  const std::string Text = LocaleText(LOCALE_S1159);
  // An empty marker would match at any position in ParseWhole, so a locale without one gets the
  // English marker.
  return Text.empty() ? "AM" : Text;
}

std::string PmText() {
  const std::string Text = LocaleText(LOCALE_S2359);
  return Text.empty() ? "PM" : Text;
}

// A run of one picture letter: its directive, or nothing for what has no number (era, day
// names), which is dropped.
std::string_view DirectiveOf(char Letter, std::size_t Count) {
  switch (Letter) {
    case 'd':
      // Three or more d's or M's are day or month names and give no directive.
      return Count == 1 ? "%-d" : Count == 2 ? "%d" : "";
    case 'M':
      return Count == 1 ? "%-m" : Count == 2 ? "%m" : "";
    case 'y':
      // y and yy both give the two-digit year; three or more letters give the four-digit year.
      return Count <= 2 ? "%y" : "%Y";
    case 'H':
      return Count == 1 ? "%-H" : "%H";
    case 'h':
      return Count == 1 ? "%-I" : "%I";
    case 'm':
      return Count == 1 ? "%-M" : "%M";
    case 's':
      return Count == 1 ? "%-S" : "%S";
    case 't':
      // t and tt both give the full marker.
      return "%p";
    default:
      return "";
  }
}

// Example: "dd.MM.yyyy" gives "%d.%m.%Y", and "h:mm:ss tt" gives "%-I:%M:%S %p"; separators are
// copied as they are.
std::string FromPicture(const std::string &Picture) {
  std::string Format;
  for (std::size_t I = 0; I < Picture.size();) {
    const char C = Picture[I];
    // An unclosed quote runs to the end of the picture, and two quotes in a row add nothing.
    if (C == '\'') {  // quoted literal text
      const std::size_t Close = Picture.find('\'', I + 1);
      const std::size_t End = Close == std::string::npos ? Picture.size() : Close;
      for (std::size_t J = I + 1; J < End; ++J)
        Format += Picture[J] == '%' ? "%%" : std::string(1, Picture[J]);
      I = End + 1;
      continue;
    }
    // g (era) is taken as a run so that all its letters are dropped together.
    if (std::string_view("dMyHhmst").find(C) != std::string_view::npos || C == 'g') {
      std::size_t Count = 1;
      while (I + Count < Picture.size() && Picture[I + Count] == C) ++Count;
      Format += DirectiveOf(C, Count);
      I += Count;
      continue;
    }
    Format += C == '%' ? "%%" : std::string(1, C);
    ++I;
  }
  return Format;
}

// Pads with leading zeros to Width and never cuts: Number(7, 2) is "07" and Number(2024, 2) is
// "2024".
std::string Number(int Value, int Width) {
  std::string Digits = std::to_string(Value);
  while (static_cast<int>(Digits.size()) < Width) Digits.insert(0, 1, '0');
  return Digits;
}

bool SameLetters(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (std::tolower(static_cast<unsigned char>(A[I])) !=
        std::tolower(static_cast<unsigned char>(B[I])))
      return false;
  }
  return true;
}

}  // namespace

namespace DateTimeLocale {

std::string DateFormat() {
  return FromPicture(LocaleText(LOCALE_SSHORTDATE));
}

std::string TimeFormat() {
  return FromPicture(LocaleText(LOCALE_STIMEFORMAT));
}

std::string Format(const std::string &Format, const TDateTimeParts &Parts) {
  std::string Text;
  for (std::size_t I = 0; I < Format.size(); ++I) {
    // A lone % at the very end is copied as it is.
    if (Format[I] != '%' || I + 1 == Format.size()) {
      Text += Format[I];
      continue;
    }
    // Width 1 means no padding, so the day 5 gives "5" under %-d and "05" under %d.
    const bool Unpadded = Format[I + 1] == '-';
    if (Unpadded) ++I;
    // A trailing "%-" writes nothing and ends the text.
    if (I + 1 == Format.size()) break;
    const int Width = Unpadded ? 1 : 2;
    // Hour 0 gives 12, hour 12 gives 12, and hour 13 gives 1.
    const int Hour12 = Parts.Hour % 12 == 0 ? 12 : Parts.Hour % 12;
    switch (Format[++I]) {
      case 'd':
        Text += Number(Parts.Day, Width);
        break;
      case 'm':
        Text += Number(Parts.Month, Width);
        break;
      case 'Y':
        Text += Number(Parts.Year, 4);
        break;
      case 'y':
        // The year 2024 gives "24"; %Y pads to four digits, so 987 gives "0987".
        Text += Number(Parts.Year % 100, 2);
        break;
      case 'H':
        Text += Number(Parts.Hour, Width);
        break;
      case 'I':
        Text += Number(Hour12, Width);
        break;
      case 'M':
        Text += Number(Parts.Minute, Width);
        break;
      case 'S':
        Text += Number(Parts.Second, Width);
        break;
      case 'p':
        Text += Parts.Hour < 12 ? AmText() : PmText();
        break;
      // Any other letter is written as it stands, so %% gives a single %.
      default:
        Text += Format[I];
    }
  }
  return Text;
}

// Numbers take up to their field's width of digits, a blank in the format takes any run of
// blanks, as strptime reads.
std::optional<std::tm> ParseWhole(const std::string &Text, const std::string &Format) {
  std::tm Fields{};
  int Hour12 = -1;
  std::optional<bool> Afternoon;
  std::size_t At = 0;
  // Reads at most MaxDigits digits and fails on none; "0512" under "%d%m" gives day 5 and month
  // 12.
  const auto ReadNumber = [&](int MaxDigits, int &Value) {
    std::size_t Digits = 0;
    Value = 0;
    while (At < Text.size() && Digits < static_cast<std::size_t>(MaxDigits) &&
           std::isdigit(static_cast<unsigned char>(Text[At]))) {
      Value = Value * 10 + (Text[At++] - '0');
      ++Digits;
    }
    return Digits > 0;
  };
  for (std::size_t I = 0; I < Format.size(); ++I) {
    const char C = Format[I];
    // A blank in the format also matches no blanks at all.
    if (std::isspace(static_cast<unsigned char>(C))) {
      while (At < Text.size() && std::isspace(static_cast<unsigned char>(Text[At]))) ++At;
      continue;
    }
    // Literal characters must match exactly; a % that ends the format is literal.
    if (C != '%' || I + 1 == Format.size()) {
      if (At == Text.size() || Text[At] != C) return std::nullopt;
      ++At;
      continue;
    }
    if (Format[I + 1] == '-') ++I;
    if (I + 1 == Format.size()) return std::nullopt;
    int Value = 0;
    bool Read = true;
    switch (Format[++I]) {
      case 'd':
        Read = ReadNumber(2, Fields.tm_mday);
        break;
      case 'm':
        Read = ReadNumber(2, Value);
        // tm_mon counts from 0 and tm_year counts from 1900.
        Fields.tm_mon = Value - 1;
        break;
      case 'Y':
        Read = ReadNumber(4, Value);
        Fields.tm_year = Value - 1900;
        break;
      case 'y':
        Read = ReadNumber(2, Value);
        // Two-digit years below 69 fall in 2000 to 2068, the rest in 1969 to 1999: "24" gives
        // tm_year 124 and "85" gives 85.
        Fields.tm_year = Value < 69 ? Value + 100 : Value;
        break;
      case 'H':
        Read = ReadNumber(2, Fields.tm_hour);
        break;
      case 'I':
        // A 12-hour value of 0 or 13 fails the whole parse.
        Read = ReadNumber(2, Hour12) && Hour12 >= 1 && Hour12 <= 12;
        break;
      case 'M':
        Read = ReadNumber(2, Fields.tm_min);
        break;
      case 'S':
        Read = ReadNumber(2, Fields.tm_sec);
        break;
      case 'p': {
        const std::string Am = AmText(), Pm = PmText();
        const std::string_view Rest = std::string_view(Text).substr(At);
        // The markers are compared byte by byte ignoring case, AM before PM.
        if (SameLetters(Rest.substr(0, Am.size()), Am)) {
          Afternoon = false;
          At += Am.size();
        } else if (SameLetters(Rest.substr(0, Pm.size()), Pm)) {
          Afternoon = true;
          At += Pm.size();
        } else {
          Read = false;
        }
        break;
      }
      case '%':
        Read = At < Text.size() && Text[At++] == '%';
        break;
      // A directive that FromPicture never produces fails the parse.
      default:
        return std::nullopt;
    }
    if (!Read) return std::nullopt;
  }
  // Text left over after the format rejects the whole input.
  if (At != Text.size()) return std::nullopt;
  // A 12-hour clock overrides any %H: 12 AM gives 0, 12 PM gives 12, 3 PM gives 15, and without a
  // marker the hour counts as morning.
  if (Hour12 >= 0) Fields.tm_hour = Hour12 % 12 + (Afternoon.value_or(false) ? 12 : 0);
  return Fields;
}

}  // namespace DateTimeLocale

namespace {

// FILETIME counts 100-nanosecond ticks since 1601-01-01 UTC.
constexpr double TicksPerSecond = 10'000'000.0;
// The ticks from 1601-01-01 to the Unix epoch 1970-01-01.
constexpr double UnixEpochTicks = 116'444'736'000'000'000.0;

}  // namespace

TDateTime UnixTimeToDateTime(double Seconds) {
  // floor keeps the fraction positive for times before the epoch: -1.5 gives whole -2 and fraction
  // 0.5.
  const double Whole = std::floor(Seconds);
  const auto Ticks = static_cast<unsigned long long>(Whole * TicksPerSecond + UnixEpochTicks);
  // FILETIME holds the tick count as two 32-bit halves, low first.
  const FILETIME Utc{static_cast<DWORD>(Ticks), static_cast<DWORD>(Ticks >> 32)};
  SYSTEMTIME UtcTime{}, Local{};
  ::FileTimeToSystemTime(&Utc, &UtcTime);
  ::SystemTimeToTzSpecificLocalTime(nullptr, &UtcTime, &Local);
  // The fraction becomes part of a day: 0.5 seconds adds 0.5 / 86400 of a day.
  return EncodeDateTime(Local.wYear, Local.wMonth, Local.wDay, Local.wHour, Local.wMinute,
                        Local.wSecond) +
         (Seconds - Whole) / 86'400.0;
}

double DateTimeToUnixTime(TDateTime Value) {
  const TDateTimeParts Parts = DecodeDateTime(Value);
  // wMilliseconds stays zero, so the result is always a whole number of seconds.
  SYSTEMTIME Local{};
  Local.wYear = static_cast<WORD>(Parts.Year);
  Local.wMonth = static_cast<WORD>(Parts.Month);
  Local.wDay = static_cast<WORD>(Parts.Day);
  Local.wHour = static_cast<WORD>(Parts.Hour);
  Local.wMinute = static_cast<WORD>(Parts.Minute);
  Local.wSecond = static_cast<WORD>(Parts.Second);
  SYSTEMTIME UtcTime{};
  FILETIME Utc{};
  ::TzSpecificLocalTimeToSystemTime(nullptr, &Local, &UtcTime);
  ::SystemTimeToFileTime(&UtcTime, &Utc);
  // The two halves are joined back into one 64-bit tick count.
  const auto Ticks =
      (static_cast<unsigned long long>(Utc.dwHighDateTime) << 32) | Utc.dwLowDateTime;
  return (static_cast<double>(Ticks) - UnixEpochTicks) / TicksPerSecond;
}

}  // namespace quorsec
