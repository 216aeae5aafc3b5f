// The work calendar of the law in force: the kind of every day from
// 2000-01-01 to 2048-12-31 for the overtime classes of the Labour Law.
//
// Statutory holidays (法定节假日, overtime at 3 times the rate) follow the
// State Council's regulation on national holidays (全国年节及纪念日放假办法) in
// the version in force for the day's year, on the Chinese lunisolar calendar of
// LunarCalendar:
//
//   2000-2007  元旦 1-1; 春节 正月初一 to 初三; 劳动节 5-1 to 5-3;
//              国庆节 10-1 to 10-3.
//   2008-2013  元旦; 春节 除夕, 初一 and 初二; 清明节 (the day the solar term
//              清明 begins); 劳动节 5-1; 端午节 五月初五; 中秋节 八月十五; 国庆节.
//   2014-2024  as 2008, but 春节 初一 to 初三.
//   from 2025  as 2014, but 春节 除夕 and 初一 to 初三, and 劳动节 5-1 and 5-2.
//
// 除夕 is the last day of the twelfth month (29th or 30th); a leap month holds
// no festival. One day can be two festivals at once (2009-10-03 was 国庆节 and
// 中秋节); it is still one day.
//
// Beside them, each year's arrangement (调休安排) published by the State
// Council moves days: working days inside a holiday block become days off
// (调休休息日, bridge days, overtime at 2 times: they are rest days, not
// statutory ones), and some Saturdays and Sundays become working days (调休上班日,
// 1.5 times). The arrangements of 2004 to 2026 come from the npm package
// chinese-days 1.5.7 (MIT License; tools/chinese-days/), turned into
// src/work_arrangements.inc by tools/work-arrangement-generator. A year
// without a published arrangement (before 2004, after 2026) has statutory
// days and ordinary weekends only: IsArrangementPublished says which.
//
// A bridge day here is any working day (Monday to Friday) that an arrangement
// gives off and that is not statutory: a day swapped with a worked weekend day,
// a substitute for a statutory day that fell on a weekend (补休), or a day
// that a notice added (the 2020 春节 extension, 2020-01-31). One day is a
// statutory holiday by notice rather than by the regulation: 2015-09-03, the
// 70th anniversary of the victory in the War of Resistance (国发明电〔2015〕1号,
// a nationwide day off).
//
// All lookups read one table of the 17,898 days, built on first use.
#pragma once

#include <cstdint>
#include <optional>

#include "values/dates.h"
#include "values/text.h"

namespace calendar {

// The kind of a day, deciding the overtime class of work done on it.
enum class DayKind : uint8_t {
  Workday,  // 工作日: Monday to Friday, neither statutory nor given off (1.5x)
  RestDay,  // 休息日: an ordinary Saturday or Sunday (2x)
  Holiday,  // 法定节假日: a statutory holiday (3x)
  Bridge,   // 调休休息日: a working day the year's arrangement gives off (2x)
  MakeUp,   // 调休上班日: a Saturday or Sunday the arrangement makes a working day (1.5x)
};
inline constexpr int kDayKindCount = 5;

// The name of a kind (GBK): "工作日", "休息日", "法定节假日", "调休休息日", "调休上班日".
values::Text DayKindName(DayKind kind);

// The holidays a day can belong to. VictoryDay is the one-off day of 2015.
enum class Festival : uint8_t {
  NewYearsDay,     // 元旦
  SpringFestival,  // 春节
  Qingming,        // 清明节
  LabourDay,       // 劳动节
  DragonBoat,      // 端午节
  MidAutumn,       // 中秋节
  NationalDay,     // 国庆节
  VictoryDay,      // 抗战胜利纪念日 (2015-09-03 only)
};
inline constexpr int kFestivalCount = 8;

// The name of a festival (GBK), as in the comments above.
values::Text FestivalName(Festival festival);

// A set of festivals: the festivals of a statutory day, or the holiday that a
// bridge or make-up day belongs to. Iterate it with Contains over the
// festivals in order.
class FestivalSet {
 public:
  constexpr FestivalSet() = default;
  constexpr explicit FestivalSet(Festival festival) : bits_(Bit(festival)) {}

  [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
  [[nodiscard]] constexpr bool Contains(Festival festival) const {
    return (bits_ & Bit(festival)) != 0;
  }
  [[nodiscard]] constexpr FestivalSet With(Festival festival) const {
    FestivalSet set;
    set.bits_ = static_cast<uint8_t>(bits_ | Bit(festival));
    return set;
  }
  [[nodiscard]] constexpr int Size() const {
    int n = 0;
    for (uint8_t b = bits_; b != 0; b &= static_cast<uint8_t>(b - 1)) ++n;
    return n;
  }
  constexpr bool operator==(const FestivalSet&) const = default;

 private:
  static constexpr uint8_t Bit(Festival festival) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(festival));
  }
  uint8_t bits_ = 0;
};

// The names of the festivals of a set, in festival order, joined by "、"
// (GBK): "国庆节、中秋节". Empty for an empty set.
values::Text FestivalNames(FestivalSet festivals);

// One day of the work calendar.
struct WorkDay {
  DayKind kind = DayKind::Workday;
  // Holiday: the day's statutory festivals (one, or two on a day such as
  // 2009-10-03). Bridge and MakeUp: the holiday of the arrangement the day
  // belongs to. Empty for Workday and RestDay.
  FestivalSet festivals;

  constexpr bool operator==(const WorkDay&) const = default;
};

// The span of the work calendar.
inline constexpr int32_t kFirstWorkCalendarYear = 2000;
inline constexpr int32_t kLastWorkCalendarYear = 2048;
// The years of the published arrangements that the calendar holds.
inline constexpr int32_t kFirstArrangementYear = 2004;
inline constexpr int32_t kLastArrangementYear = 2026;
// The year from which the regulation in force today applies.
inline constexpr int32_t kCurrentRegulationYear = 2025;

// Whether the calendar holds the State Council's arrangement of that year
// (2004 to 2026). Without it a year has statutory days and weekends only.
[[nodiscard]] constexpr bool IsArrangementPublished(int32_t year) {
  return year >= kFirstArrangementYear && year <= kLastArrangementYear;
}

// The day holding `date` (its time of day is ignored, rounded to the second as
// values::DayOf does); std::nullopt outside 2000-01-01 to 2048-12-31.
[[nodiscard]] std::optional<WorkDay> WorkDayOf(values::DateTime date);
[[nodiscard]] std::optional<WorkDay> WorkDayOf(int32_t year, int32_t month, int32_t day);

// The kind alone, as WorkDayOf.
[[nodiscard]] std::optional<DayKind> DayKindOf(values::DateTime date);
[[nodiscard]] std::optional<DayKind> DayKindOf(int32_t year, int32_t month, int32_t day);

}  // namespace calendar
