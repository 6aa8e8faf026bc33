/*
 * Turns calendar fields into a count of seconds from 1970-01-01 and back, and rests date
 * arithmetic and comparison on that count. A sum goes through SecondsSinceEpoch, is clamped to
 * years 1 to 9999 and returns through FromSecondsSinceEpoch. Formatting and parsing walk the same
 * format pieces, so both understand the same tokens. The Clock functions share one state that
 * DateTime::Now reads, and Advance has an effect only after SetNow.
 */
#include "platform/DateTime.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/Services.h"

namespace noctel {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls last. For 2000-02-29, y becomes 1999, doy 365 and doe 146096, which gives day 11016.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
  // era -1 and yoe 399, never a negative yoe.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

constexpr Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365. On the last day of an era, doe 146096 becomes
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March, so 0 is March, 9 is December and 10 is January. January and
  // February then add one to the year below.
  const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

constexpr bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int DaysInMonth(int64_t y, int m) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs m in 1..12, because it indexes the table directly.
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

constexpr int64_t kMinSeconds = DaysFromCivil(1, 1, 1) * kSecondsPerDay;
constexpr int64_t kMaxSeconds = DaysFromCivil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;

struct ClockState {
  bool injected = false;
  DateTime base;
  double elapsed = 0.0;
};

// Built on the first call, so a caller during static initialisation also finds a ready state.
ClockState& TheClock() {
  static ClockState state;
  return state;
}

DateTime SystemNow() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  // Without a local conversion the plain epoch count is used, which reads as UTC.
  if (localtime_r(&t, &local) == nullptr) return DateTime::FromSecondsSinceEpoch(t);
  // tm counts years from 1900 and months from 0. Its seconds may reach 60 for a leap second, which
  // IsValid would refuse, hence the cap at 59.
  return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

enum class Token { Year, Month, Day, Hour, Minute, Second, Literal };

struct Piece {
  Token token;
  int width;  // digits of a numeric token, 1 for a literal
};

// Matching is case-sensitive: MM is the month and mm the minute. A partial token such as a single
// "M" is a literal.
Piece NextPiece(std::string_view format, size_t i) {
  const std::string_view rest = format.substr(i);
  if (rest.starts_with("yyyy")) return {Token::Year, 4};
  if (rest.starts_with("MM")) return {Token::Month, 2};
  if (rest.starts_with("dd")) return {Token::Day, 2};
  if (rest.starts_with("HH")) return {Token::Hour, 2};
  if (rest.starts_with("mm")) return {Token::Minute, 2};
  if (rest.starts_with("ss")) return {Token::Second, 2};
  return {Token::Literal, 1};
}

// Gives a pointer so that formatting can read and parsing can write through one mapping. It is
// null for a literal, which both callers handle before they get here.
int* FieldOf(DateTime& t, Token token) {
  switch (token) {
    case Token::Year:
      return &t.year;
    case Token::Month:
      return &t.month;
    case Token::Day:
      return &t.day;
    case Token::Hour:
      return &t.hour;
    case Token::Minute:
      return &t.minute;
    case Token::Second:
      return &t.second;
    case Token::Literal:
      break;
  }
  return nullptr;
}

}  // namespace

DateTime DateTime::Now() {
  const ClockState& c = TheClock();
  if (!c.injected) return SystemNow();
  // A hair of slack so sixty frames of 1/60 s make a full second despite rounding.
  return c.base.AddSeconds(std::floor(c.elapsed + 1e-6));
}

DateTime DateTime::AddSeconds(double seconds) const {
  if (!std::isfinite(seconds)) return *this;
  const double limit = static_cast<double>(kMaxSeconds - kMinSeconds);
  // Clamping comes before llround, whose result is unspecified for values that do not fit. The
  // limit is the full width of the supported range, so no reachable date is lost.
  return *this + TimeSpan{static_cast<int64_t>(std::llround(std::clamp(seconds, -limit, limit)))};
}

DateTime DateTime::AddDays(double days) const { return AddSeconds(days * 86400.0); }
DateTime DateTime::AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
DateTime DateTime::AddMinutes(double minutes) const { return AddSeconds(minutes * 60.0); }

std::string DateTime::ToString() const { return ToString("yyyy-MM-dd HH:mm:ss"); }

std::string DateTime::ToString(std::string_view format) const {
  std::string out;
  DateTime self = *this;
  for (size_t i = 0; i < format.size();) {
    const Piece p = NextPiece(format, i);
    if (p.token == Token::Literal) {
      out += format[i];
    } else {
      // The inner braces take the width from the second argument: year 7 at width 4 prints as
      // 0007.
      out += fmt::format("{:0{}d}", *FieldOf(self, p.token), p.width);
    }
    i += static_cast<size_t>(p.width);
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  return ParseExact(text, "yyyy-MM-dd HH:mm:ss");
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view format) {
  DateTime t;
  size_t at = 0;
  for (size_t i = 0; i < format.size();) {
    const Piece p = NextPiece(format, i);
    const auto width = static_cast<size_t>(p.width);
    if (at + width > text.size()) return std::nullopt;
    if (p.token == Token::Literal) {
      if (text[at] != format[i]) return std::nullopt;
    } else {
      // At most four digits are read, so the value stays within 9999 and cannot overflow.
      int value = 0;
      for (size_t k = 0; k < width; ++k) {
        const char c = text[at + k];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
      }
      *FieldOf(t, p.token) = value;
    }
    at += width;
    i += width;
  }
  // Leftover text fails the parse, and so does a well-formed but impossible date such as
  // 2023-02-29.
  if (at != text.size() || !t.IsValid()) return std::nullopt;
  return t;
}

bool DateTime::IsValid() const {
  // The order matters: the month is checked before DaysInMonth uses it as an index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

int64_t DateTime::SecondsSinceEpoch() const {
  // Months outside 1..12 are carried into the year so any field set names one moment.
  const int64_t months = static_cast<int64_t>(year) * 12 + (month - 1);
  // Rounds down for negative month counts too. Month 0 of 2024 gives months = 24287, so y = 2023
  // and m = 12, which is December 2023.
  const int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
  const int64_t m = months - y * 12 + 1;
  // The day is added as a plain offset, so April 31 lands on May 1.
  return DaysFromCivil(y, m, 1) * kSecondsPerDay + (day - 1) * kSecondsPerDay +
         static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

DateTime DateTime::FromSecondsSinceEpoch(int64_t seconds) {
  int64_t days = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  // Moments before 1970 leave a negative remainder, so one day is borrowed: -1 becomes day -1 with
  // rest 86399, or 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const Civil c = CivilFromDays(days);
  return DateTime{static_cast<int>(c.year),
                  c.month,
                  c.day,
                  static_cast<int>(rest / 3600),
                  static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60)};
}

bool DateTime::operator==(const DateTime& other) const {
  return SecondsSinceEpoch() == other.SecondsSinceEpoch();
}

std::strong_ordering DateTime::operator<=>(const DateTime& other) const {
  return SecondsSinceEpoch() <=> other.SecondsSinceEpoch();
}

TimeSpan operator-(const DateTime& a, const DateTime& b) {
  return TimeSpan{a.SecondsSinceEpoch() - b.SecondsSinceEpoch()};
}

DateTime operator+(const DateTime& t, TimeSpan span) {
  const int64_t limit = kMaxSeconds - kMinSeconds;
  // Limiting the span first keeps the addition below from overflowing; the sum is then clamped to
  // the supported range.
  const int64_t delta = std::clamp(span.seconds, -limit, limit);
  return DateTime::FromSecondsSinceEpoch(
      std::clamp(t.SecondsSinceEpoch() + delta, kMinSeconds, kMaxSeconds));
}

DateTime operator-(const DateTime& t, TimeSpan span) {
  // INT64_MIN has no positive counterpart. Using INT64_MAX changes nothing, since operator+ cuts
  // both to the same limit.
  return t + TimeSpan{span.seconds == INT64_MIN ? INT64_MAX : -span.seconds};
}

void Clock::SetNow(const DateTime& base) {
  ClockState& c = TheClock();
  c.injected = true;
  c.base = base;
  c.elapsed = 0.0;
}

void Clock::Advance(double seconds) {
  ClockState& c = TheClock();
  // Fractions of a second pile up here and are rounded only in Now(). Dropping negative and
  // non-finite steps keeps injected time from running backwards or turning into NaN.
  if (c.injected && std::isfinite(seconds) && seconds > 0) c.elapsed += seconds;
}

void Clock::UseSystem() {
  ClockState& c = TheClock();
  c.injected = false;
  c.elapsed = 0.0;
}

bool Clock::IsInjected() { return TheClock().injected; }

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&Clock::UseSystem);
}  // namespace

}  // namespace noctel
