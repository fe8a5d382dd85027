/*
 * Reads the machine's clock, converts it to local civil time and counts it in 100-ns ticks from
 * year 1; a Clock takes that as its base once, at construction.
 */
#include "engine/core/time.h"

#include <chrono>
#include <ctime>

namespace engine {

Clock::Clock() : baseTicks_(systemLocalNowTicks()) {}

int64_t Clock::systemLocalNowTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // Seconds from 0001-01-01 to the local civil time, via days-from-civil.
  const int y0 = local.tm_year + 1900, m = local.tm_mon + 1, d = local.tm_mday;
  // Years start in March here, so a leap day comes last: 1970-01-01 gives y 1969, era 4, yoe 369,
  // doy 306 and daysFromUnix 0.
  const int y = m <= 2 ? y0 - 1 : y0;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const int64_t daysFromUnix = static_cast<int64_t>(era) * 146097 + doe - 719468;
  constexpr int64_t kUnixEpochDaysFromYear1 = 719162;
  const int64_t secs = (daysFromUnix + kUnixEpochDaysFromYear1) * 86400 + local.tm_hour * 3600 +
                       local.tm_min * 60 + local.tm_sec;
  // Truncated to whole ticks: 123456789 ns gives 1234567.
  const auto sub = duration_cast<nanoseconds>(now.time_since_epoch()).count() % 1000000000;
  return secs * 10'000'000 + sub / 100;
}

}  // namespace engine
