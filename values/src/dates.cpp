// Gregorian date operations on DateTime values.
#include "values/dates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <utility>

#include "values/civil.h"
#include "values/text.h"
#include "values/gbk.h"

namespace values {
namespace {

using namespace values::literals;

// Separators of the Chinese date forms.
const Text kGbkYear = "年"_gbk;
const Text kGbkMonth = "月"_gbk;
const Text kGbkDay = "日"_gbk;
const Text kGbkHour = "时"_gbk;
const Text kGbkMinute = "分"_gbk;
const Text kGbkSecond = "秒"_gbk;

// The serial day number of a valid date.
int64_t SerialDay(int32_t year, int32_t month, int32_t day) {
  return DayNumberOf(year, month, day);
}

// A day number and a time of day (seconds, 0..86399) as a DateTime: before
// 1899-12-30 the time counts away from zero, as the whole part selects the day
// toward zero.
DateTime Compose(int64_t serial_day, int64_t seconds) {
  const double day = static_cast<double>(serial_day);
  const double fraction = static_cast<double>(seconds) / static_cast<double>(kSecondsPerDay);
  return serial_day >= 0 ? day + fraction : day - fraction;
}

// The day of a DateTime: clamped, rounded to the nearest second, whole part
// toward zero.
int64_t DayNumber(DateTime d) {
  if (std::isnan(d)) d = kMinDateTime;
  d = std::clamp(d, kMinDateTime, kMaxDateTime);
  const double half_second = 0.5 / static_cast<double>(kSecondsPerDay);
  d = d > 0 ? d + half_second : d - half_second;
  return static_cast<int64_t>(std::trunc(d));
}

CivilDate CivilOf(DateTime d) {
  return CivilOfDayNumber(DayNumber(d));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads at most `max_digits` digits at `pos`; an absent run is 0.
int32_t ReadNumber(std::string_view s, size_t& pos, int max_digits) {
  int32_t value = 0;
  for (int n = 0; n < max_digits && pos < s.size() && IsDigit(s[pos]); ++n, ++pos) {
    value = value * 10 + (s[pos] - '0');
  }
  return value;
}

// Skips at most one separator: one of the ASCII bytes `ascii` or the GBK
// character `gbk`.
void SkipSeparator(std::string_view s, size_t& pos, std::string_view ascii, std::string_view gbk) {
  if (pos >= s.size()) return;
  if (ascii.find(s[pos]) != std::string_view::npos) {
    ++pos;
  } else if (s.substr(pos, gbk.size()) == gbk) {
    pos += gbk.size();
  }
}

std::function<DateTime()>& Clock() {
  static std::function<DateTime()> clock;
  return clock;
}

DateTime SystemClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return kMinDateTime;
  return MakeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

}  // namespace

DateTime ParseDateText(std::string_view t) {
  const Text folded = FoldFullWidth(t);
  const std::string_view s = folded;
  if (s.empty()) return kMinDateTime;

  size_t pos = 0;
  const int32_t year = ReadNumber(s, pos, 4);
  SkipSeparator(s, pos, "/-.:", kGbkYear);
  const int32_t month = ReadNumber(s, pos, 2);
  SkipSeparator(s, pos, "/-.:", kGbkMonth);
  const int32_t day = ReadNumber(s, pos, 2);
  SkipSeparator(s, pos, "/-.: ", kGbkDay);
  const int32_t hour = ReadNumber(s, pos, 2);
  SkipSeparator(s, pos, "/-.:", kGbkHour);
  const int32_t minute = ReadNumber(s, pos, 2);
  SkipSeparator(s, pos, "/-.:", kGbkMinute);
  const int32_t second = ReadNumber(s, pos, 2);
  if (pos < s.size() && s.substr(pos, kGbkSecond.size()) != kGbkSecond) return kMinDateTime;

  if (year < 100 || year > 9999 || month < 1 || month > 12) return kMinDateTime;
  if (day < 1 || day > DaysInMonth(year, month)) return kMinDateTime;
  if (hour > 23 || minute > 59 || second > 59) return kMinDateTime;
  return Compose(SerialDay(year, month, day), hour * 3600 + minute * 60 + second);
}

bool IsDate(const CivilDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= DaysInMonth(date.year, date.month);
}

DateTime MakeDate(int32_t year, int32_t month, int32_t day) {
  year = std::clamp(year, 100, 9999);
  month = std::clamp(month, 1, 12);
  day = std::clamp(day, 1, 31);
  day = std::min(day, DaysInMonth(year, month));
  return static_cast<DateTime>(SerialDay(year, month, day));
}

DateTime MakeDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                      int32_t second) {
  const auto serial = static_cast<int64_t>(MakeDate(year, month, day));
  hour = std::clamp(hour, 0, 23);
  minute = std::clamp(minute, 0, 59);
  second = std::clamp(second, 0, 59);
  return Compose(serial, hour * 3600 + minute * 60 + second);
}

int32_t YearOf(DateTime d) {
  return CivilOf(d).year;
}
int32_t MonthOf(DateTime d) {
  return CivilOf(d).month;
}
int32_t DayOf(DateTime d) {
  return CivilOf(d).day;
}

int32_t DayOfWeek(DateTime d) {
  const int64_t n = DayNumber(d);
  const int64_t r = ((n + 6) % 7 + 7) % 7;  // floor modulo, also before 1899-12-30
  return static_cast<int32_t>(r + 1);
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  if (year < 100 || year > 9999 || month < 1 || month > 12) return 0;
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

int64_t SecondsOf(DateTime d) {
  if (std::isnan(d)) d = kMinDateTime;
  d = std::clamp(d, kMinDateTime, kMaxDateTime + (kSecondsPerDay - 1.0) / kSecondsPerDay);
  // Before 1899-12-30 the time of day counts away from zero (see Compose).
  const int64_t magnitude = std::llround(std::fabs(d) * kSecondsPerDay);
  const int64_t day = magnitude / kSecondsPerDay;
  return (d < 0 ? -day : day) * kSecondsPerDay + magnitude % kSecondsPerDay;
}

DateTime DateTimeOfSeconds(int64_t seconds) {
  return Compose(DayNumberOfMoment(seconds), SecondOfDayOfMoment(seconds));
}

int32_t SecondOfDay(DateTime d) {
  return SecondOfDayOfMoment(SecondsOf(d));
}

int64_t DayNumberOfDateTime(DateTime d) {
  return DayNumber(d);
}

std::string DateText(DateTime d) {
  const CivilDate c = CivilOf(d);
  return std::to_string(c.year) + kGbkYear + std::to_string(c.month) + kGbkMonth +
         std::to_string(c.day) + kGbkDay;
}

std::string DateTimeText(DateTime d) {
  const int32_t second = SecondOfDay(d);
  char time[8];
  std::snprintf(time, sizeof time, " %02d:%02d", second / 3600, second / 60 % 60);
  return DateText(d) + time;
}

std::string MomentStamp(DateTime d) {
  const CivilDate c = CivilOf(d);
  const int32_t second = SecondOfDay(d);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", c.year, c.month, c.day,
                second / 3600, second / 60 % 60, second % 60);
  return text;
}

DateTime CurrentDateTime() {
  const auto& clock = Clock();
  return clock ? clock() : SystemClock();
}

void SetClock(ClockFunction clock) {
  Clock() = std::move(clock);
}

}  // namespace values
