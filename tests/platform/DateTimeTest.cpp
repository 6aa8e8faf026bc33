/*
 * Checks calendar arithmetic, the text forms of a date and the clock the game reads. The
 * arithmetic tests turn text into a DateTime through At, apply an operation and compare the
 * outcome, so they lean on the parsing that later tests pin down by itself. Clock keeps its source
 * of time between tests, so those that change it share a fixture that goes back to the system
 * clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/DateTime.h"

namespace noctel {
namespace {

// A text that fails to parse marks the test as failed, yet a default DateTime is returned so that
// the caller can go on without reading an empty optional.
DateTime At(std::string_view text) {
  const std::optional<DateTime> t = DateTime::Parse(text);
  EXPECT_TRUE(t.has_value()) << text;
  return t.value_or(DateTime{});
}

TEST(DateTime, ArithmeticCrossesMonthsLeapYearsAndYearEnds) {
  struct Case {
    const char* start;
    char unit;  // d, h, m
    double amount;
    const char* expected;
  };
  // 2000 is a leap year and 2100 is not, since a century must divide by 400. Fractions count: -1.5
  // days from midnight on 1 January 2024 is noon on 30 December. Results past either end stop at
  // 0001-01-01 00:00:00 or 9999-12-31 23:59:59, and a NaN amount changes nothing.
  const Case cases[] = {
      {"2024-01-31 10:00:00", 'd', 1, "2024-02-01 10:00:00"},
      {"2024-02-28 10:00:00", 'd', 1, "2024-02-29 10:00:00"},
      {"2023-02-28 10:00:00", 'd', 1, "2023-03-01 10:00:00"},
      {"2100-02-28 00:00:00", 'd', 1, "2100-03-01 00:00:00"},
      {"2000-02-28 00:00:00", 'd', 1, "2000-02-29 00:00:00"},
      {"2024-03-01 00:00:00", 'd', -1, "2024-02-29 00:00:00"},
      {"2024-01-01 00:00:00", 'd', 366, "2025-01-01 00:00:00"},
      {"2024-04-30 12:00:00", 'd', 0.5, "2024-05-01 00:00:00"},
      {"2024-01-01 00:00:00", 'd', -1.5, "2023-12-30 12:00:00"},
      {"2023-12-31 23:30:00", 'h', 1, "2024-01-01 00:30:00"},
      {"2024-06-30 23:00:00", 'h', 25, "2024-07-02 00:00:00"},
      {"2024-12-31 23:59:00", 'm', 1.5, "2025-01-01 00:00:30"},
      {"2024-01-01 00:00:00", 'm', -1, "2023-12-31 23:59:00"},
      {"2024-05-10 08:00:00", 'd', 0, "2024-05-10 08:00:00"},
      {"0001-01-01 00:00:00", 'd', -1, "0001-01-01 00:00:00"},
      {"9999-12-31 00:00:00", 'd', 1e9, "9999-12-31 23:59:59"},
      {"2024-05-10 08:00:00", 'd', std::numeric_limits<double>::quiet_NaN(), "2024-05-10 08:00:00"},
  };
  for (const Case& c : cases) {
    const DateTime t = At(c.start);
    const DateTime r = c.unit == 'd'   ? t.AddDays(c.amount)
                       : c.unit == 'h' ? t.AddHours(c.amount)
                                       : t.AddMinutes(c.amount);
    EXPECT_EQ(r.ToString(), c.expected) << c.start << " + " << c.amount << c.unit;
  }
}

TEST(DateTime, DifferencesCountCalendarDays) {
  struct Case {
    const char* later;
    const char* earlier;
    double totalDays;
    int64_t days;
  };
  // TotalDays keeps the fraction while Days drops it towards zero: 36 hours backwards is -1.5 in
  // total but -1 in days, not -2.
  const Case cases[] = {
      {"2024-03-01 00:00:00", "2024-02-01 00:00:00", 29, 29},
      {"2023-03-01 00:00:00", "2023-02-01 00:00:00", 28, 28},
      {"2024-01-01 00:00:00", "2023-12-31 00:00:00", 1, 1},
      {"2000-01-01 00:00:00", "1970-01-01 00:00:00", 10957, 10957},
      {"9999-12-31 00:00:00", "0001-01-01 00:00:00", 3652058, 3652058},
      {"2024-05-10 09:00:00", "2024-05-10 08:00:00", 1.0 / 24, 0},
      {"2024-05-10 08:00:00", "2024-05-11 20:00:00", -1.5, -1},
      {"2024-05-10 08:00:00", "2024-05-10 08:00:00", 0, 0},
  };
  for (const Case& c : cases) {
    const TimeSpan span = At(c.later) - At(c.earlier);
    EXPECT_DOUBLE_EQ(span.TotalDays(), c.totalDays) << c.later << " - " << c.earlier;
    EXPECT_EQ(span.Days(), c.days) << c.later << " - " << c.earlier;
  }
  // One day, 1 h 30 min and 15 s make 86400 + 5400 + 15 = 91815 seconds. Each total expresses the
  // whole span in its unit, and adding the span to the earlier moment gives back the later one.
  const TimeSpan span = At("2024-05-11 09:30:15") - At("2024-05-10 08:00:00");
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), 91815);
  EXPECT_DOUBLE_EQ(span.TotalMinutes(), 91815 / 60.0);
  EXPECT_DOUBLE_EQ(span.TotalHours(), 91815 / 3600.0);
  EXPECT_EQ(At("2024-05-10 08:00:00") + span, At("2024-05-11 09:30:15"));
}

TEST(DateTime, ComparesAsMoments) {
  const DateTime a = At("2023-12-31 23:59:59");
  const DateTime b = At("2024-01-01 00:00:00");
  EXPECT_LT(a, b);
  EXPECT_GT(b, a);
  EXPECT_LE(a, a);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.AddMinutes(1.0 / 60), b);
  // From 1 January 2024, 31 days of January and 29 of February make 60, which lands on 1 March.
  // Equality goes by the moment, not by the fields as written.
  EXPECT_EQ((DateTime{2024, 2, 30, 0, 0, 0}), b.AddDays(60));  // 30 Feb names 1 March
}

TEST(DateTime, DefaultTextFormRoundTrips) {
  const DateTime t{2024, 2, 29, 7, 5, 9};
  EXPECT_EQ(t.ToString(), "2024-02-29 07:05:09");
  // The assertion inside stops the test before an empty result is read.
  for (const DateTime& d : {t, DateTime{}, DateTime{9999, 12, 31, 23, 59, 59}}) {
    const std::optional<DateTime> back = DateTime::Parse(d.ToString());
    ASSERT_TRUE(back.has_value()) << d.ToString();
    EXPECT_EQ(back->ToString(), d.ToString());
  }
}

TEST(DateTime, ParseRejectsAnythingButTheExactForm) {
  // Beside impossible dates and times, these cover missing zeros, stray spaces, another separator
  // and a missing time. "+024" has the right length and would pass a number reader that takes
  // signs.
  for (const char* bad :
       {"", "2024-02-30 00:00:00", "2023-02-29 00:00:00", "2100-02-29 00:00:00",
        "2024-13-01 00:00:00", "2024-00-10 00:00:00", "2024-1-01 00:00:00", "2024-01-01 24:00:00",
        "2024-01-01 00:60:00", "2024-01-01 00:00:60", "2024-01-01 00:00:00 ",
        " 2024-01-01 00:00:00", "2024-01-01T00:00:00", "2024-01-01", "0000-01-01 00:00:00",
        "2024-01-01 0a:00:00", "+024-01-01 00:00:00"}) {
    EXPECT_FALSE(DateTime::Parse(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(DateTime, CustomFormats) {
  const DateTime t{2024, 3, 7, 18, 4, 2};
  EXPECT_EQ(t.ToString("dd/MM/yyyy"), "07/03/2024");
  // Case tells months (MM) from minutes (mm), and letters that belong to no field, such as "on",
  // are copied as they are.
  EXPECT_EQ(t.ToString("HH:mm:ss on dd.MM"), "18:04:02 on 07.03");
  EXPECT_EQ(t.ToString("yyyyMMdd"), "20240307");

  // Fields the format leaves out are zero here, so a date alone means midnight. Fixed widths let
  // the next text be split with no separators: 2024, 03, 07, 18.
  EXPECT_EQ(DateTime::ParseExact("07/03/2024", "dd/MM/yyyy"), (DateTime{2024, 3, 7, 0, 0, 0}));
  EXPECT_EQ(DateTime::ParseExact("2024030718", "yyyyMMddHH"), (DateTime{2024, 3, 7, 18, 0, 0}));
  EXPECT_FALSE(DateTime::ParseExact("31/04/2024", "dd/MM/yyyy").has_value());
  EXPECT_FALSE(DateTime::ParseExact("07-03-2024", "dd/MM/yyyy").has_value());
  EXPECT_FALSE(DateTime::ParseExact("7/03/2024", "dd/MM/yyyy").has_value());
}

class ClockTest : public ::testing::Test {
 protected:
  // An injected time left in place would be read as the present by later tests.
  void TearDown() override { Clock::UseSystem(); }
};

TEST_F(ClockTest, InjectedNowAdvancesWithGameTime) {
  const DateTime base = At("2024-12-31 23:59:58");
  Clock::SetNow(base);
  EXPECT_TRUE(Clock::IsInjected());
  EXPECT_EQ(DateTime::Now(), base);
  // Now shows whole seconds, so half a second leaves it at 23:59:58.
  Clock::Advance(0.5);
  EXPECT_EQ(DateTime::Now(), base);
  // Thirty sixtieths supply the other half second. A sixtieth has no exact binary form, so the sum
  // may land just beside 1, and the second must still be counted.
  for (int i = 0; i < 30; ++i) Clock::Advance(1.0 / 60);
  EXPECT_EQ(DateTime::Now().ToString(), "2024-12-31 23:59:59");
  for (int i = 0; i < 60; ++i) Clock::Advance(1.0 / 60);  // sixty frames make a whole second
  EXPECT_EQ(DateTime::Now().ToString(), "2025-01-01 00:00:00");
  Clock::Advance(86400);
  EXPECT_EQ(DateTime::Now().ToString(), "2025-01-02 00:00:00");

  Clock::SetNow(base);  // a new base restarts the count
  EXPECT_EQ(DateTime::Now(), base);
}

TEST_F(ClockTest, SystemClockIsLocalTimeAndIgnoresGameTime) {
  Clock::UseSystem();
  EXPECT_FALSE(Clock::IsInjected());
  // Taken before Now, so the difference should not be negative; up to 2 s is allowed for the time
  // between the readings. Had the hour passed to Advance counted, it would be about 3600.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&t, &local), nullptr);
  // std::tm counts years from 1900 and months from 0.
  const DateTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour,        local.tm_min,     local.tm_sec};
  Clock::Advance(3600);
  const TimeSpan drift = DateTime::Now() - expected;
  EXPECT_GE(drift.seconds, 0);
  EXPECT_LE(drift.seconds, 2);
}

}  // namespace
}  // namespace noctel
