#pragma once
// Local civil date and time at one-second resolution, with calendar arithmetic of our own (no
// time-zone rules apply between two civil times) and an injectable clock driven by game time.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace noctel {

// A signed length of time in whole seconds.
struct TimeSpan {
  int64_t seconds = 0;

  double TotalDays() const { return static_cast<double>(seconds) / 86400.0; }
  double TotalHours() const { return static_cast<double>(seconds) / 3600.0; }
  double TotalMinutes() const { return static_cast<double>(seconds) / 60.0; }
  double TotalSeconds() const { return static_cast<double>(seconds); }
  // Whole parts, each truncated toward zero like the total.
  int64_t Days() const { return seconds / 86400; }
  int64_t Hours() const { return (seconds / 3600) % 24; }
  int64_t Minutes() const { return (seconds / 60) % 60; }
  int64_t Seconds() const { return seconds % 60; }

  auto operator<=>(const TimeSpan&) const = default;
};

struct DateTime {
  // Years 1 to 9999; results of arithmetic are held inside that range.
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // The system's local time, or the injected clock (see Clock).
  static DateTime Now();

  DateTime AddDays(double days) const;
  DateTime AddHours(double hours) const;
  DateTime AddMinutes(double minutes) const;
  // Fractions are rounded to the nearest second.
  DateTime AddSeconds(double seconds) const;

  // "yyyy-MM-dd HH:mm:ss", which Parse reads back exactly.
  std::string ToString() const;
  // Tokens yyyy, MM, dd, HH, mm, ss (zero-padded); every other character is copied as is.
  std::string ToString(std::string_view format) const;

  static std::optional<DateTime> Parse(std::string_view text);
  // The same tokens, each matching exactly its digit count; other characters must match.
  // Fields the format lacks read as in 0001-01-01 00:00:00. Impossible dates give nothing.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view format);

  // A real calendar date and time of day within years 1 to 9999.
  bool IsValid() const;

  // Civil seconds since 1970-01-01 00:00:00 (no time zone involved), and back.
  int64_t SecondsSinceEpoch() const;
  static DateTime FromSecondsSinceEpoch(int64_t seconds);

  // Ordered as moments, so an unnormalised field set compares by the moment it names.
  bool operator==(const DateTime& other) const;
  std::strong_ordering operator<=>(const DateTime& other) const;
};

TimeSpan operator-(const DateTime& a, const DateTime& b);
DateTime operator+(const DateTime& t, TimeSpan span);
DateTime operator-(const DateTime& t, TimeSpan span);

// Where Now() comes from.
class Clock {
 public:
  // From now on Now() = base + the game time advanced since this call.
  static void SetNow(const DateTime& base);
  // Called by the engine once per frame with the frame time; ignored on the system clock.
  static void Advance(double seconds);
  // Back to the system's local time.
  static void UseSystem();
  static bool IsInjected();
};

}  // namespace noctel
