/*
 * Converts between a tick count and calendar fields by way of a day number counted from
 * 0001-01-01. Only ticks and kind are stored, so the field getters work their answer out on every
 * call. Shifted copies are built through the tick constructor, which refuses results outside years
 * 1 to 9999. The field constructor and parse share one validity check; the first throws where the
 * second returns none.
 */
#include "engine/core/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace engine {
namespace {

// Day 0 is 0001-01-01.
constexpr int64_t kDaysTo1970 = 719'162;
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * DateTime::TicksPerDay;
constexpr int64_t kPackedKindShift = 62;
// MaxTicks is about 3.16e18 and 2^62 about 4.61e18, so valid ticks never reach the kind bits.
constexpr int64_t kPackedTicksMask = (int64_t{1} << kPackedKindShift) - 1;

// Day number (from 0001-01-01) of a valid civil date. Counts in 400-year eras starting on 1 March, so
// the leap day falls at the end of each era-year.
int64_t dayNumberFromCivil(int year, int month, int day) {
  // January and February belong to the previous March-based year.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yearOfEra = y - era * 400;
  // The fraction gives the days before the month, counted from March: 0 for March, 31 for April,
  // 61 for May, 306 for January.
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719,468 is the distance from 0000-03-01 to 1970-01-01. For 0001-01-01 the era is 0 and
  // dayOfEra is 306, so the result is 306 - 719,468 + 719,162 = 0.
  return era * 146'097 + dayOfEra - 719'468 + kDaysTo1970;
}

struct Civil {
  int year;
  int month;
  int day;
};

// The inverse of dayNumberFromCivil; the two must keep the same offsets and the same March-based
// year.
Civil civilFromDayNumber(int64_t dayNumber) {
  const int64_t z = dayNumber - kDaysTo1970 + 719'468;
  const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const int64_t dayOfEra = z - era * 146'097;
  // The corrections take out leap days before dividing by 365. Day 1460 is the 29 February that
  // ends year 3 of the era: (1460 - 1) / 365 gives 3, where 1460 / 365 would give 4.
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Turns the month formula around: dayOfYear 306 gives 1532 / 153 = 10, which is January, and day
  // 306 - 306 + 1 = 1.
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

bool validFields(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

int64_t checkedTicks(int64_t ticks) {
  if (ticks < 0 || ticks > DateTime::MaxTicks) {
    throw std::out_of_range("DateTime: ticks outside 0001-01-01 .. 9999-12-31");
  }
  return ticks;
}

// Reads `count` decimal digits at `pos`; -1 if any of them is not a digit.
int readDigits(std::string_view text, size_t pos, size_t count) {
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    // Signs and spaces fail here too. The caller must have checked that pos + count lies within
    // the text.
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(checkedTicks(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : kind_(kind) {
  if (!validFields(year, month, day, hour, minute, second)) {
    throw std::out_of_range("DateTime: calendar field out of range");
  }
  // The tick constants are 64-bit, which widens the products: 23 hours are already 828,000,000,000
  // ticks, far beyond a 32-bit int.
  ticks_ = dayNumberFromCivil(year, month, day) * TicksPerDay + hour * TicksPerHour +
           minute * TicksPerMinute + second * TicksPerSecond;
}

DateTime DateTime::utcNow() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  const std::time_t seconds = static_cast<std::time_t>(ticks / TicksPerSecond);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) {
    return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Local);
  }
  // tm counts years from 1900 and months from 0. It may report second 60 for a leap second, which
  // the constructor would refuse, hence the cap at 59.
  const DateTime whole(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                       local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, DateTimeKind::Local);
  // Puts back the fraction of a second that time_t cannot hold.
  return DateTime(whole.ticks_ + ticks % TicksPerSecond, DateTimeKind::Local);
}

bool DateTime::isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::year() const { return civilFromDayNumber(ticks_ / TicksPerDay).year; }
int DateTime::month() const { return civilFromDayNumber(ticks_ / TicksPerDay).month; }
int DateTime::day() const { return civilFromDayNumber(ticks_ / TicksPerDay).day; }
int DateTime::hour() const { return static_cast<int>(ticks_ % TicksPerDay / TicksPerHour); }
int DateTime::minute() const { return static_cast<int>(ticks_ % TicksPerHour / TicksPerMinute); }
int DateTime::second() const { return static_cast<int>(ticks_ % TicksPerMinute / TicksPerSecond); }

// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }

DateTime DateTime::date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

DateTime DateTime::addSeconds(double seconds) const {
  const double ticks = std::round(seconds * static_cast<double>(TicksPerSecond));
  // Anything this large leaves the range whatever the start; the check also keeps NaN out.
  if (!(std::fabs(ticks) <= static_cast<double>(MaxTicks))) {
    throw std::out_of_range("DateTime: addSeconds leaves the representable range");
  }
  // Both terms are at most about 3.16e18 in size, so the sum fits in 64 bits and the constructor
  // can do the range check.
  return DateTime(ticks_ + static_cast<int64_t>(ticks), kind_);
}

DateTime DateTime::addDays(int days) const {
  return DateTime(ticks_ + int64_t{days} * TicksPerDay, kind_);
}

double DateTime::secondsSince(const DateTime& earlier) const {
  return static_cast<double>(ticks_ - earlier.ticks_) / static_cast<double>(TicksPerSecond);
}

int64_t DateTime::toBinary() const {
  // The shift is done unsigned because Local (2) lands in the sign bit; packed Local values are
  // therefore negative.
  return static_cast<int64_t>(static_cast<uint64_t>(kind_) << kPackedKindShift) | ticks_;
}

DateTime DateTime::fromBinary(int64_t packed) {
  const int64_t ticks = packed & kPackedTicksMask;
  // Masked ticks cannot be negative, so only the upper end needs checking. Testing here gives
  // invalid_argument instead of the constructor's out_of_range.
  if (ticks > MaxTicks) throw std::invalid_argument("DateTime: packed ticks beyond 9999-12-31");
  // An unsigned shift brings in zeros, so Local reads as 2; a signed one would copy the sign bit
  // and give -2.
  const auto kindBits = static_cast<uint64_t>(packed) >> kPackedKindShift;
  const DateTimeKind kind = kindBits == 0   ? DateTimeKind::Unspecified
                            : kindBits == 1 ? DateTimeKind::Utc
                                            : DateTimeKind::Local;
  return DateTime(ticks, kind);
}

std::string DateTime::toText() const {
  const Civil c = civilFromDayNumber(ticks_ / TicksPerDay);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                hour(), minute(), second());
  return buffer;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  // 0123456789012345678
  // YYYY-MM-DD HH:MM:SS
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const int year = readDigits(text, 0, 4);
  const int month = readDigits(text, 5, 2);
  const int day = readDigits(text, 8, 2);
  const int hour = readDigits(text, 11, 2);
  const int minute = readDigits(text, 14, 2);
  const int second = readDigits(text, 17, 2);
  // A field with a non-digit arrives as -1, below every field's minimum, so this one check also
  // rejects malformed digits and keeps the constructor from throwing.
  if (!validFields(year, month, day, hour, minute, second)) return std::nullopt;
  return DateTime(year, month, day, hour, minute, second, DateTimeKind::Local);
}

}  // namespace engine
