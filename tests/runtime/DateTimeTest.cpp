/*
 * Checks the runtime's date and time value: whole days counted from day zero plus the time as a
 * fraction of a day, its field checks, its text form under the C locale and under installed ones,
 * and its links to the wall clock and to Unix time. TLcTime and TIndianStandardLikeZone change
 * LC_TIME or TZ for a scope and restore them afterwards, so each test pins the locale and zone it
 * depends on.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "platform/runtime/DateTime.h"

using namespace quorsec;

// Lets gtest print parts as year-month-day hour:minute:second in failures and traces.
void PrintTo(const TDateTimeParts &P, std::ostream *Out) {
  *Out << P.Year << '-' << P.Month << '-' << P.Day << ' ' << P.Hour << ':' << P.Minute << ':'
       << P.Second;
}

namespace {

// One second as a fraction of a day: 1/86400.
constexpr double OneSecond = 1.0 / 86400;

// Sets LC_TIME for the lifetime of the object, then puts the previous setting back.
class TLcTime {
 public:
  // The previous name is copied at once, since a later setlocale call may overwrite the text the
  // returned pointer shows; if Name is not installed, setlocale changes nothing and Installed is
  // false.
  explicit TLcTime(const char *Name) : Previous(std::setlocale(LC_TIME, nullptr)) {
    Installed = std::setlocale(LC_TIME, Name) != nullptr;
  }
  ~TLcTime() { std::setlocale(LC_TIME, Previous.c_str()); }
  bool Installed;

 private:
  std::string Previous;
};

TDateTime Encode(const TDateTimeParts &P) {
  return EncodeDateTime(P.Year, P.Month, P.Day, P.Hour, P.Minute, P.Second);
}

// Noon adds 0.5 and 18:00 adds 0.75; day 61 checks that 1900 is counted as a common year; before
// day zero the time fraction carries the sign of the day, so six in the morning of day -1 is
// -1.25, not -0.75. Decoding each value must give back its fields.
TEST(DateTimeEncoding, CountsDaysFrom1899December30WithTimeAsFraction) {
  const struct {
    TDateTimeParts Parts;
    TDateTime Value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1900, 3, 1, 0, 0, 0}, 61.0},
      {{2000, 1, 1, 12, 0, 0}, 36526.5},
      {{2024, 2, 29, 18, 0, 0}, 45351.75},
      {{2026, 12, 11, 14, 5, 9}, 46367 + (14 * 3600 + 5 * 60 + 9) * OneSecond},
      {{1899, 12, 29, 6, 0, 0}, -1.25},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Parts));
    EXPECT_DOUBLE_EQ(Encode(c.Parts), c.Value);
    EXPECT_EQ(DecodeDateTime(c.Value), c.Parts);
  }
}

TEST(DateTimeEncoding, DecodeRoundsToTheMillisecondThenDropsIt) {
  const TDateTime Moment = EncodeDateTime(2026, 12, 11, 14, 5, 9);
  const TDateTimeParts Expected{2026, 12, 11, 14, 5, 9};
  // 1e-11 of a day is under a microsecond, which rounds back up to the whole second.
  EXPECT_EQ(DecodeDateTime(Moment - 1e-11), Expected);
  // 999 ms stays in the same second once the milliseconds are dropped.
  EXPECT_EQ(DecodeDateTime(Moment + 0.999 * OneSecond), Expected);
  const TDateTimeParts NextDay{2026, 12, 12, 0, 0, 0};
  // 0.9999 s rounds to 1000 ms, which carries into midnight of the next day.
  EXPECT_EQ(DecodeDateTime(EncodeDateTime(2026, 12, 11, 23, 59, 59) + 0.9999 * OneSecond), NextDay);
}

// Each case breaks one field: a leap day in a common year, a day past the month's end, months 0,
// 13 and 257, day 0, year 0, hour 24, minute 60, second 60 and a negative hour.
TEST(DateTimeEncoding, RejectsFieldsThatNameNoMoment) {
  const TDateTimeParts cases[] = {
      {2026, 2, 29, 0, 0, 0}, {2026, 4, 31, 0, 0, 0},  {2026, 0, 1, 0, 0, 0},
      {2026, 13, 1, 0, 0, 0}, {2026, 257, 1, 0, 0, 0}, {2026, 1, 0, 0, 0, 0},
      {0, 1, 1, 0, 0, 0},     {2026, 1, 1, 24, 0, 0},  {2026, 1, 1, 0, 60, 0},
      {2026, 1, 1, 0, 0, 60}, {2026, 1, 1, -1, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c));
    EXPECT_THROW(Encode(c), EConvertError);
  }
}

class DateTimeCLocale : public testing::Test {
  // The C locale always exists, so Installed is not checked; the member's destructor restores the
  // previous LC_TIME after each test.
  TLcTime Locale{"C"};
};

// Month, day and four-digit year, then 24-hour time, each field zero-padded.
TEST_F(DateTimeCLocale, WritesMonthDayFourDigitYearAnd24HourTime) {
  const struct {
    TDateTimeParts Parts;
    const char *Text;
  } cases[] = {
      {{2026, 12, 11, 14, 5, 9}, "12/11/2026 14:05:09"},
      {{2003, 1, 2, 0, 0, 0}, "01/02/2003 00:00:00"},
      {{1950, 7, 4, 23, 59, 59}, "07/04/1950 23:59:59"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(DateTimeToStr(Encode(c.Parts)), c.Text);
  }
}

// Besides the C form, with or without time, ISO forms with a space, a T or no time are read;
// two-digit years 00 to 49 land in the 2000s and 50 to 99 in the 1900s.
TEST_F(DateTimeCLocale, ReadsLocaleIsoAndTwoDigitYearForms) {
  const struct {
    const char *Text;
    TDateTimeParts Parts;
  } cases[] = {
      {"12/11/2026 14:05:09", {2026, 12, 11, 14, 5, 9}},
      {"12/11/2026", {2026, 12, 11, 0, 0, 0}},
      {"02/29/2024 23:59:59", {2024, 2, 29, 23, 59, 59}},
      {"2026-12-11 14:05:09", {2026, 12, 11, 14, 5, 9}},
      {"2026-12-11T14:05:09", {2026, 12, 11, 14, 5, 9}},
      {"2026-12-11", {2026, 12, 11, 0, 0, 0}},
      {"12/11/26 14:05:09", {2026, 12, 11, 14, 5, 9}},
      {"01/01/00", {2000, 1, 1, 0, 0, 0}},
      {"12/31/49 23:59:59", {2049, 12, 31, 23, 59, 59}},
      {"01/01/50", {1950, 1, 1, 0, 0, 0}},
      {"07/04/99 08:00:00", {1999, 7, 4, 8, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StrToDateTime(c.Text), Encode(c.Parts));
  }
}

TEST_F(DateTimeCLocale, RejectsAnyOtherTextQuotingIt) {
  const char *cases[] = {
      "",
      "yesterday",
      "12/11/2026 14:05:09x",
      "12/11/2026 14:05:09 ",
      "12/11/2026 14:05",
      "13/11/2026 14:05:09",
      "02/30/2026",
      "12/00/2026",
      "12/11/2026 24:00:00",
      "12/11/2026 14:60:00",
      "12/11/2026 14:05:60",
      "2026-13-01",
      "2026-02-29 10:00:00",
      "2026-12-11X14:05:09",
      "11.12.2026 14:05:09",
  };
  for (const char *Text : cases) {
    SCOPED_TRACE(Text);
    std::optional<std::string> Message;
    try {
      StrToDateTime(Text);
    } catch (const EConvertError &Error) {
      Message = Error.what();
    }
    // Message stays empty if nothing was thrown, so the comparison fails then too; the text quotes
    // the input whole, trailing space included.
    EXPECT_EQ(Message, "'" + std::string(Text) + "' is not a valid date and time");
  }
}

TEST_F(DateTimeCLocale, NowRoundTripsToTheSecond) {
  const TDateTime Moment = Now();
  // The text holds whole seconds, so the fields must match and the difference stay under a second.
  const TDateTime Read = StrToDateTime(DateTimeToStr(Moment));
  EXPECT_EQ(DecodeDateTime(Read), DecodeDateTime(Moment));
  EXPECT_LT(std::fabs(Read - Moment), OneSecond);
}

// A fixed zone five and a half hours east of UTC, written as a POSIX rule so no zone files are
// needed; the zone the process had comes back when the scope ends.
class TIndianStandardLikeZone {
 public:
  TIndianStandardLikeZone() {
    if (const char *Saved = std::getenv("TZ")) FPrevious = Saved;
    // In a POSIX TZ rule the offset is counted west-positive, so -5:30 is five and a half hours
    // east; tzset makes the C library reread TZ.
    setenv("TZ", "XST-5:30", 1);
    tzset();
  }
  ~TIndianStandardLikeZone() {
    if (FPrevious)
      setenv("TZ", FPrevious->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was unset, so the destructor unsets it rather than leaving an empty value.
  std::optional<std::string> FPrevious;
};

TEST(DateTimeNow, IsLocalWallTime) {
  std::time_t Utc = 0;
  TDateTime Local = 0;
  {
    const TIndianStandardLikeZone Zone;
    // Read while the zone is in force; the expectation below is worked out from UTC alone, with
    // gmtime_r on the shifted time, so it does not depend on the zone.
    Utc = std::time(nullptr);
    Local = Now();
  }

  // 5 * 3600 + 30 * 60 = 19800 seconds.
  const std::time_t Shifted = Utc + 5 * 3600 + 30 * 60;
  std::tm Expected{};
  gmtime_r(&Shifted, &Expected);
  const TDateTime ExpectedValue =
      EncodeDateTime(Expected.tm_year + 1900, Expected.tm_mon + 1, Expected.tm_mday,
                     Expected.tm_hour, Expected.tm_min, Expected.tm_sec);
  // The two clock readings may straddle a second boundary.
  EXPECT_NEAR(Local, ExpectedValue, 2 * OneSecond);
}

TEST(DateTimeUnixTime, IsLocalWallTimeBothWays) {
  const struct {
    double Seconds;
    TDateTimeParts Local;
    double Milliseconds;
  } Cases[] = {
      {0.0, {1970, 1, 1, 5, 30, 0}, 0},
      {1797000000.25, {2026, 12, 11, 20, 10, 0}, 250},
      {-315576000.0, {1960, 1, 1, 17, 30, 0}, 0},
  };
  // Zero seconds is 05:30 local; a quarter second becomes 250 ms in the value; negative seconds
  // reach before the Unix epoch.
  const TIndianStandardLikeZone Zone;
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Seconds);
    const TDateTime Value = UnixTimeToDateTime(Case.Seconds);
    const TDateTimeParts &P = Case.Local;
    // The tolerance is a ten-thousandth of a second, fine enough to see the 250 ms.
    EXPECT_NEAR(Value,
                EncodeDateTime(P.Year, P.Month, P.Day, P.Hour, P.Minute, P.Second) +
                    Case.Milliseconds / 86'400'000.0,
                OneSecond / 10000);
    // Only whole seconds come back, so 1797000000.25 gives 1797000000.
    EXPECT_EQ(DateTimeToUnixTime(Value), std::floor(Case.Seconds));
  }
}

struct TLocaleCase {
  const char *Name;
  const char *Text;          // 2026-12-11 14:05:09 under this locale
  const char *TwoDigitText;  // the same with a two-digit year
};

// Shows only the locale name when gtest prints the parameter.
void PrintTo(const TLocaleCase &Case, std::ostream *Out) {
  *Out << Case.Name;
}

class DateTimeInstalledLocale : public testing::TestWithParam<TLocaleCase> {};

TEST_P(DateTimeInstalledLocale, WritesAndReadsThatLocalesForm) {
  const TLocaleCase &Case = GetParam();
  const TLcTime Locale(Case.Name);
  // setlocale fails for a locale the system lacks; the test then skips, unless
  // QUORSEC_REQUIRE_LOCALES is set.
  if (!Locale.Installed) {
    // scripts/test.sh generates them and says so: there, a missing locale is a failure.
    if (std::getenv("QUORSEC_REQUIRE_LOCALES") != nullptr) FAIL() << Case.Name << " is missing";
    GTEST_SKIP() << Case.Name << " is not installed (scripts/generate-locales.sh)";
  }
  const TDateTime Moment = EncodeDateTime(2026, 12, 11, 14, 5, 9);
  // Writing uses the four-digit form; reading accepts it and the two-digit form alike.
  EXPECT_EQ(DateTimeToStr(Moment), Case.Text);
  EXPECT_EQ(StrToDateTime(Case.Text), Moment);
  EXPECT_EQ(StrToDateTime(Case.TwoDigitText), Moment);
  // A text written under the C locale is no longer this machine's form.
  EXPECT_THROW(StrToDateTime("12/11/2026 14:05:09"), EConvertError);
  const TDateTime Current = Now();
  // Now round-trips to the second under this locale as well.
  EXPECT_EQ(DecodeDateTime(StrToDateTime(DateTimeToStr(Current))), DecodeDateTime(Current));
}

// One month-first 12-hour form with AM/PM and one day-first dotted 24-hour form.
INSTANTIATE_TEST_SUITE_P(
    CommonLocales, DateTimeInstalledLocale,
    testing::Values(TLocaleCase{"en_US.UTF-8", "12/11/2026 02:05:09 PM", "12/11/26 02:05:09 PM"},
                    TLocaleCase{"de_DE.UTF-8", "11.12.2026 14:05:09", "11.12.26 14:05:09"}));

}  // namespace
