#include "calendar/holidays.h"

#include <cstdint>
#include <string_view>

#include "calendar/lunar_calendar.h"
#include "holiday_label.h"
#include "values/numbers.h"
#include "values/gbk.h"

namespace calendar {
namespace {

using namespace values::literals;

// Holiday names, each with the space that ends it.
const values::Text kNewYearsDay = "元旦 "_gbk;
const values::Text kNewYearsEve = "除夕 "_gbk;
const values::Text kSpringFestival = "春节 "_gbk;
const values::Text kSecondDay = "正月初二 "_gbk;
const values::Text kQingming = "清明 "_gbk;
const values::Text kLabourDay = "劳动节 "_gbk;
const values::Text kDragonBoat = "端午节 "_gbk;
const values::Text kMidAutumn = "中秋节 "_gbk;
const values::Text kNationalDay = "国庆 "_gbk;

const values::Text kLabelPrefix = "本月法定节假日有："_gbk;

constexpr int32_t kQingmingTerm = 5;

}  // namespace

values::Text ListMonthHolidays(values::DateTime date) {
  const int32_t year = values::YearOf(date);
  const int32_t month = values::MonthOf(date);
  const int32_t days = values::DaysInMonth(year, month);

  values::Text names;
  names.reserve(64);
  int32_t count = 0;
  auto add = [&](std::string_view name) {
    names.insert(0, name);
    ++count;
  };

  // The lunar date and the solar term carry over from day to day: on a day
  // outside the calendar's range they keep what the day before left, which at
  // the start of a month is nothing that matches.
  int32_t lunarYear = 0;
  int32_t lunarMonth = 0;
  int32_t lunarDay = 0;
  bool leap = false;
  int32_t term = 0;
  for (int32_t day = 1; day <= days; ++day) {
    LunarCalendar::LunarDateOf(values::MakeDate(year, month, day), lunarYear, lunarMonth, lunarDay,
                               leap);
    const int32_t lunarMonthLength = LunarCalendar::DaysInLunarMonth(lunarYear, lunarMonth, leap);
    LunarCalendar::SolarTermOfLunarDate(lunarYear, lunarMonth, lunarDay, leap, term);

    if (month == 1 && day == 1) add(kNewYearsDay);
    if (lunarMonth == 12 && lunarDay == lunarMonthLength) add(kNewYearsEve);
    if (lunarMonth == 1 && lunarDay == 1) add(kSpringFestival);
    if (lunarMonth == 1 && lunarDay == 2) add(kSecondDay);
    if (term == kQingmingTerm) add(kQingming);
    if (month == 5 && day == 1) add(kLabourDay);
    if (lunarMonth == 5 && lunarDay == 5) add(kDragonBoat);
    if (lunarMonth == 8 && lunarDay == 15) add(kMidAutumn);
    if (month == 10 && day == 1) add(kNationalDay);
    if (month == 10 && (day == 2 || day == 3)) ++count;
  }
  names += values::NumberToText(count);
  return names;
}

values::Text HolidayLabelFromList(std::string_view holidays) {
  if (values::CompareText(holidays, "0") == 0) return {};
  return values::JoinText(kLabelPrefix,
                          values::TextLeft(holidays, values::TextLength(holidays) - 1));
}

values::Text HolidayLabelText(values::DateTime date) {
  return HolidayLabelFromList(ListMonthHolidays(date));
}

}  // namespace calendar
