/*
 * Checks the date type, which holds a count of ticks since 0001-01-01 plus a kind: unspecified,
 * UTC or local. The tests go from calendar fields to ticks and back, then through arithmetic, the
 * packed 64-bit form, text and the system clock. One table of known dates serves both the field
 * tests and the text tests. Ordering and differences look at ticks alone, while the packed form
 * also keeps the kind; text keeps neither the kind nor fractions of a second.
 */
#include "engine/core/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// A tick is 100 ns, so a second has 10,000,000. Weekdays count from Sunday as 0. For 0004-02-29,
// 1154 days have passed since day one, a Monday: 1154 * 86,400 s gives 997,056,000,000,000 ticks,
// and (1 + 1154) % 7 = 0, a Sunday.
struct CivilCase {
  int year, month, day, hour, minute, second;
  int64_t ticks;
  int dayOfWeek;
};

// Tick counts and weekdays worked out independently of this code.
const CivilCase kCivilCases[] = {
    {1, 1, 1, 0, 0, 0, 0, 1},
    {4, 2, 29, 0, 0, 0, 997'056'000'000'000, 0},                // first leap day
    {100, 3, 1, 0, 0, 0, 31'292'352'000'000'000, 1},            // year 100 is not leap
    {1600, 2, 29, 0, 0, 0, 504'645'984'000'000'000, 2},         // divisible by 400: leap
    {1900, 3, 1, 0, 0, 0, 599'317'056'000'000'000, 4},          // century, not leap
    {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000, 4},
    {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000, 6},
    {2000, 2, 29, 12, 34, 56, 630'874'244'960'000'000, 2},
    {2024, 12, 31, 23, 59, 59, 638'712'863'990'000'000, 2},
    {2100, 2, 28, 1, 2, 3, 662'430'565'230'000'000, 0},
    {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000, 5},
};

TEST(DateTimeCivil, FieldsAndTicksAgreeOnKnownDates) {
  for (const auto& c : kCivilCases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    const DateTime fromFields(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(fromFields.ticks(), c.ticks);
    EXPECT_EQ(fromFields.kind(), DateTimeKind::Local);

    const DateTime fromTicks(c.ticks);
    EXPECT_EQ(fromTicks.year(), c.year);
    EXPECT_EQ(fromTicks.month(), c.month);
    EXPECT_EQ(fromTicks.day(), c.day);
    EXPECT_EQ(fromTicks.hour(), c.hour);
    EXPECT_EQ(fromTicks.minute(), c.minute);
    EXPECT_EQ(fromTicks.second(), c.second);
    EXPECT_EQ(fromTicks.dayOfWeek(), c.dayOfWeek);
  }
}

// Walks every day from 0001-01-01 to 9999-12-31 with a plain calendar counter: each day is exactly one
// day of ticks after the previous one and reads back as the counter's date.
TEST(DateTimeCivil, EveryDayOfTheRangeRoundTrips) {
  // The month lengths come from daysInMonth itself, so a wrong length could agree with the
  // constructor day by day; the total compared after the loop ties them to the full range of
  // 3,652,059 days.
  int year = 1, month = 1, day = 1;
  int64_t expected = 0;
  int mismatches = 0;
  while (year <= 9999) {
    const DateTime d(year, month, day, 0, 0, 0);
    if (d.ticks() != expected || d.year() != year || d.month() != month || d.day() != day) {
      // Only the first five mismatches are printed, since one calendar error could repeat over
      // millions of days; the count still records them all.
      if (++mismatches <= 5) ADD_FAILURE() << year << "-" << month << "-" << day;
    }
    expected += DateTime::TicksPerDay;
    // After 2024-02-29 the day becomes 30, which exceeds 29, so it carries to March 1.
    if (++day > DateTime::daysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(expected, DateTime::MaxTicks + 1);
}

// Every field is checked against its own range and the day against its month, leap years included.
// Nothing is carried over: second 60 throws instead of becoming the next minute. MaxTicks itself
// is still valid.
TEST(DateTimeCivil, InvalidFieldsAndTicksThrow) {
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
  EXPECT_THROW(DateTime(0, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(10000, 1, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 4, 31), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 60), std::out_of_range);
  EXPECT_THROW(DateTime(int64_t{-1}), std::out_of_range);
  EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
  EXPECT_NO_THROW(DateTime{DateTime::MaxTicks});
}

TEST(DateTimeArithmetic, ShiftsDateAndDifference) {
  const DateTime leapEve(2024, 2, 28, 23, 59, 30);
  const DateTime next = leapEve.addSeconds(45);
  EXPECT_EQ(next.toText(), "2024-02-29 00:00:15");
  EXPECT_EQ(next.kind(), DateTimeKind::Local);
  EXPECT_DOUBLE_EQ(next.secondsSince(leapEve), 45.0);
  EXPECT_DOUBLE_EQ(leapEve.secondsSince(next), -45.0);
  EXPECT_EQ(leapEve.addSeconds(0.25).ticks() - leapEve.ticks(), DateTime::TicksPerSecond / 4);
  // -1.5e-7 s is -1.5 ticks; cutting off the fraction would give -1 instead of -2.
  EXPECT_EQ(leapEve.addSeconds(-1.5e-7).ticks(), leapEve.ticks() - 2);  // nearest tick

  EXPECT_EQ(leapEve.addDays(2).toText(), "2024-03-01 23:59:30");
  // 365 days back is 2023-02-28, as February 29 of 2024 lies after the start, so 366 lands on the
  // 27th.
  EXPECT_EQ(leapEve.addDays(-366).toText(), "2023-02-27 23:59:30");
  EXPECT_EQ(next.date().toText(), "2024-02-29 00:00:00");
  EXPECT_EQ(next.date().kind(), DateTimeKind::Local);

  EXPECT_THROW(DateTime().addSeconds(-1), std::out_of_range);
  EXPECT_THROW(DateTime(DateTime::MaxTicks).addDays(1), std::out_of_range);
  // Converting a double that doesn't fit to int64_t is undefined, so such values must be refused
  // before the conversion. NaN needs care of its own, because it compares false with both limits.
  EXPECT_THROW(leapEve.addSeconds(1e300), std::out_of_range);
  EXPECT_THROW(leapEve.addSeconds(std::nan("")), std::out_of_range);
}

TEST(DateTimeArithmetic, OrderingIgnoresKind) {
  const DateTime a(1000, DateTimeKind::Utc);
  const DateTime b(1000, DateTimeKind::Local);
  const DateTime c(1001, DateTimeKind::Unspecified);
  EXPECT_EQ(a, b);
  // Equal dates can still pack differently, so toBinary must not stand in for ==.
  EXPECT_NE(a.toBinary(), b.toBinary());
  EXPECT_LT(a, c);
  EXPECT_GT(c, b);
  EXPECT_LE(a, b);
}

// The low 62 bits hold the ticks and the top two the kind: 0 unspecified, 1 UTC, 2 local.
TEST(DateTimeBinary, PacksTicksLowAndKindHigh) {
  EXPECT_EQ(DateTime().toBinary(), 0);
  const DateTime zero = DateTime::fromBinary(0);
  EXPECT_EQ(zero.ticks(), 0);
  EXPECT_EQ(zero.kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(zero.toText(), "0001-01-01 00:00:00");

  // The extra ticks add a part of a second, which the packed form must keep although text drops
  // it.
  const int64_t ticks = DateTime(2025, 6, 7, 8, 9, 10).ticks() + 1234567;
  EXPECT_EQ(DateTime(ticks, DateTimeKind::Utc).toBinary(), ticks | (int64_t{1} << 62));
  // A local kind sets the sign bit, so the shift is done unsigned and the packed value is
  // negative.
  EXPECT_EQ(DateTime(ticks, DateTimeKind::Local).toBinary(),
            static_cast<int64_t>(static_cast<uint64_t>(ticks) | (uint64_t{2} << 62)));

  for (const DateTimeKind kind : {DateTimeKind::Unspecified, DateTimeKind::Utc, DateTimeKind::Local}) {
    for (const int64_t t : {int64_t{0}, ticks, DateTime::MaxTicks}) {
      const DateTime back = DateTime::fromBinary(DateTime(t, kind).toBinary());
      EXPECT_EQ(back.ticks(), t);
      EXPECT_EQ(back.kind(), kind);
    }
  }
  // Both kind bits set, a value of 3, also reads as local.
  EXPECT_EQ(DateTime::fromBinary(static_cast<int64_t>(~uint64_t{0} << 62) | 5).kind(),
            DateTimeKind::Local);
  // MaxTicks + 1 still fits in 62 bits, so it reaches the tick field intact and must be refused by
  // range; the exception is invalid_argument here, not the constructor's out_of_range.
  EXPECT_THROW(DateTime::fromBinary(DateTime::MaxTicks + 1), std::invalid_argument);
}

TEST(DateTimeText, WritesAndReadsBack) {
  for (const auto& c : kCivilCases) {
    // 9,999,999 ticks is the most that stays within the same second; on the last row it reaches
    // MaxTicks exactly.
    const DateTime d(c.ticks + 9'999'999, DateTimeKind::Utc);  // fractions are dropped in text
    const auto back = DateTime::parse(d.toText());
    ASSERT_TRUE(back.has_value()) << d.toText();
    EXPECT_EQ(back->ticks(), c.ticks);
    EXPECT_EQ(back->kind(), DateTimeKind::Local);
  }
  EXPECT_EQ(DateTime(7, 3, 4, 5, 6, 7).toText(), "0007-03-04 05:06:07");
  const auto withT = DateTime::parse("2024-02-29T13:14:15");
  ASSERT_TRUE(withT.has_value());
  EXPECT_EQ(withT->toText(), "2024-02-29 13:14:15");
}

TEST(DateTimeText, RejectsMalformedText) {
  // Widths are fixed and the whole text must match, so missing parts, trailing characters and
  // short or long fields all fail. The signed rows have the right width but would slip past a
  // parser that accepts signs.
  const char* const kBad[] = {
      "",
      "2024-01-01",
      "2024-01-01 00:00",
      "2024-01-01 00:00:00 ",
      " 2024-01-01 00:00:00",
      "2024-01-01 00:00:00Z",
      "2024-01-01 00:00:00.5",
      "24-01-01 00:00:00",
      "02024-01-01 00:00:00",
      "2024-1-01 00:00:00",
      "2024-01-1 00:00:00",
      "2024-01-01 0:00:00",
      "2024/01/01 00:00:00",
      "2024-01-01_00:00:00",
      "2024-01-01 00-00-00",
      "2024-13-01 00:00:00",
      "2024-00-10 00:00:00",
      "2024-02-30 00:00:00",
      "2023-02-29 00:00:00",
      "2024-04-31 00:00:00",
      "2024-01-00 00:00:00",
      "0000-01-01 00:00:00",
      "2024-01-01 24:00:00",
      "2024-01-01 23:60:00",
      "2024-01-01 23:59:60",
      "2024-0a-01 00:00:00",
      "+024-01-01 00:00:00",
      "2024-01-01 -1:00:00",
  };
  for (const char* text : kBad) {
    EXPECT_FALSE(DateTime::parse(text).has_value()) << '"' << text << '"';
  }
  // The explicit length of 20 takes in the NUL after the 19 valid characters; a plain C string
  // would end before it and parse.
  EXPECT_FALSE(DateTime::parse(std::string_view("2024-01-01 00:00:00\0", 20)).has_value());
}

TEST(DateTimeClock, NowIsLocalTimeAndUtcNowIsUtc) {
  // A fixed zone three hours east of UTC, with no daylight saving.
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string savedTz = saved ? saved : "";
  // POSIX offsets are what is added to local time to get UTC, so a minus sign means east.
  setenv("TZ", "XYZ-03:00", 1);
  tzset();
  const DateTime utc = DateTime::utcNow();
  const DateTime local = DateTime::now();
  if (saved) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    // A variable that was unset is removed again rather than left empty, so later tests see the
    // zone they started with.
    unsetenv("TZ");
  }
  tzset();

  EXPECT_EQ(local.kind(), DateTimeKind::Local);
  EXPECT_EQ(utc.kind(), DateTimeKind::Utc);
  // Differences ignore the kind, so the gap is the zone offset of 10,800 s; five seconds allow for
  // time passing between the two readings.
  EXPECT_NEAR(local.secondsSince(utc), 3 * 3600.0, 5.0);
  EXPECT_GE(utc.year(), 2024);
}

}  // namespace
}  // namespace engine
