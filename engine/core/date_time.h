#pragma once
// A calendar date and time of day: a count of 100-nanosecond ticks since 0001-01-01 00:00:00 on the
// proleptic Gregorian calendar, from year 1 to year 9999, together with a kind that says whether the
// value is local time, UTC or neither. No time-zone arithmetic happens here: the kind is carried along.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;
  // 9999-12-31 23:59:59.9999999, the last representable instant.
  static constexpr int64_t MaxTicks = 3'652'059 * TicksPerDay - 1;

  // 0001-01-01 00:00:00, Unspecified.
  constexpr DateTime() = default;
  // Throws std::out_of_range unless 0 <= ticks <= MaxTicks.
  explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  // Throws std::out_of_range for a field outside its range (year 1..9999, month 1..12, day within the
  // month, hour 0..23, minute and second 0..59).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Local);

  // The present moment from the system clock, as local time or as UTC.
  static DateTime now();
  static DateTime utcNow();

  static bool isLeapYear(int year);
  // Days in the month of that year; 0 for a month outside 1..12.
  static int daysInMonth(int year, int month);

  int64_t ticks() const { return ticks_; }
  DateTimeKind kind() const { return kind_; }
  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  // 0 = Sunday .. 6 = Saturday.
  int dayOfWeek() const;
  // Midnight at the start of the same day, same kind.
  DateTime date() const;

  // Shifted copies, same kind. Seconds are rounded to the nearest tick. Throw std::out_of_range when
  // the result would leave the representable range.
  DateTime addSeconds(double seconds) const;
  DateTime addDays(int days) const;

  // (this - earlier) in seconds; negative when `earlier` is in fact later. Kinds are not considered.
  double secondsSince(const DateTime& earlier) const;

  // Ordering and equality compare the instants only (the ticks); the kind plays no part, so a Local
  // and a Utc value with the same ticks are equal. Compare toBinary() to tell kinds apart.
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks_ <=> b.ticks_;
  }

  // The packed 64-bit form: ticks in the low 62 bits, kind in the top two bits. 0 is
  // 0001-01-01 00:00:00 Unspecified. fromBinary throws std::invalid_argument when the tick part is
  // beyond MaxTicks; a kind of 3 reads as Local.
  int64_t toBinary() const;
  static DateTime fromBinary(int64_t packed);

  // "YYYY-MM-DD HH:MM:SS", the general date-and-time text; fractions of a second are dropped.
  std::string toText() const;
  // Reads "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS" exactly: four-digit year from 0001, two
  // digits for every other field, a real calendar date and time, nothing before or after. The result
  // has kind Local.
  static std::optional<DateTime> parse(std::string_view text);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
