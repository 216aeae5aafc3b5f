// The proleptic Gregorian calendar as day counts: the one conversion between
// year-month-day and a day number, used by the date values, the lunar
// calendar and the table generators alike (H. Hinnant's algorithms).
#pragma once

#include <cstdint>

namespace values {

struct CivilDate {
  int32_t year;
  int32_t month;  // 1..12
  int32_t day;    // 1..31

  constexpr bool operator==(const CivilDate&) const = default;
};

// Days from 1970-01-01 to 1899-12-30 (day 0 of DateTime), negated: the
// DateTime day number of 1970-01-01.
inline constexpr int64_t kUnixEpochDayNumber = 25569;

// Days since 1970-01-01 of a valid date.
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The date of a day count since 1970-01-01.
constexpr CivilDate CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int32_t>(y + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m),
          static_cast<int32_t>(d)};
}

// The same with the day numbers of DateTime (days since 1899-12-30).
constexpr int64_t DayNumberOf(int64_t y, int64_t m, int64_t d) {
  return DaysFromCivil(y, m, d) + kUnixEpochDayNumber;
}
constexpr int64_t DayNumberOf(const CivilDate& date) {
  return DayNumberOf(date.year, date.month, date.day);
}
constexpr CivilDate CivilOfDayNumber(int64_t dayNumber) {
  return CivilFromDays(dayNumber - kUnixEpochDayNumber);
}

// The seconds of a day. A moment counted in whole seconds since 1899-12-30
// 00:00 (values::SecondsOf) falls on the day of its floor division by them,
// a moment before that day too: second -1 is 23:59:59 of day -1.
inline constexpr int64_t kSecondsPerDay = 86400;

// The day number of a moment in seconds, and its second of that day (0 to
// 86399).
constexpr int64_t DayNumberOfMoment(int64_t seconds) {
  return seconds >= 0 ? seconds / kSecondsPerDay
                      : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}
constexpr int32_t SecondOfDayOfMoment(int64_t seconds) {
  return static_cast<int32_t>((seconds % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay);
}

static_assert(DayNumberOf(1899, 12, 30) == 0);
static_assert(DayNumberOf(2013, 5, 1) == 41395);
static_assert(CivilOfDayNumber(-657434) == CivilDate{100, 1, 1});
static_assert(DayNumberOfMoment(-1) == -1 && SecondOfDayOfMoment(-1) == 86399);

}  // namespace values
