// Gregorian dates held as DateTime: days since 1899-12-30 00:00 local time,
// the fraction being the time of day.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "values/civil.h"

namespace values {

using DateTime = double;

inline constexpr DateTime kMinDateTime = -657434.0;  // 0100-01-01, also a failed parse
inline constexpr DateTime kMaxDateTime = 2958465.0;  // 9999-12-31

// "2013/5/1", "2013-05-01 08:30", "2013年5月1日", full-width forms; kMinDateTime
// when the text is not a valid date.
DateTime ParseDateText(std::string_view t);
// Components clamped into range; never fails.
DateTime MakeDate(int32_t year, int32_t month, int32_t day);
// Adds a time of day to a date (whole seconds).
DateTime MakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                      int32_t second);

int32_t YearOf(DateTime d);
int32_t MonthOf(DateTime d);
int32_t DayOf(DateTime d);
// 1 = Sunday ... 7 = Saturday.
int32_t DayOfWeek(DateTime d);
// 28 to 31; 0 for a year outside 100..9999 or a month outside 1..12.
int32_t DaysInMonth(int32_t year, int32_t month);
// Whether a year, month and day name a day of the years 100 to 9999.
bool IsDate(const CivilDate& date);

// A DateTime as whole seconds since 1899-12-30 00:00 (rounded to the nearest
// second, clamped into the valid range), and back.
int64_t SecondsOf(DateTime d);
DateTime DateTimeOfSeconds(int64_t seconds);
// The time of day of a DateTime in seconds, 0..86399.
int32_t SecondOfDay(DateTime d);
// The day of a DateTime as a day number (days since 1899-12-30), the DateTime
// rounded to the second as YearOf, MonthOf and DayOf read it.
int64_t DayNumberOfDateTime(DateTime d);

// Chinese texts of a date (GBK): "2026年3月7日", and with the time of day to the
// minute: "2026年3月7日 15:04".
std::string DateText(DateTime d);
std::string DateTimeText(DateTime d);
// A moment for file names, to the second: "20260307-153045".
std::string MomentStamp(DateTime d);

// The local date and time of the clock, to the second.
DateTime CurrentDateTime();

// The clock behind CurrentDateTime. Tests replace it; an empty function restores
// the system clock.
using ClockFunction = std::function<DateTime()>;
void SetClock(ClockFunction clock);

}  // namespace values
