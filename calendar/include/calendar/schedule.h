// The user's own working schedule on top of the work calendar of the law
// (work_calendar.h): which days are the user's working and rest days, and the
// class that hours worked on a day are paid at.
//
// The kinds of schedule:
//
//   双休      Monday to Friday, the default: the national work calendar as it
//             is, with its bridge days (调休休息日) and make-up days (调休上班日).
//   单休      Monday to Saturday; Sunday is the rest day.
//   大小周    six and five working days in turn: the week (Monday to Sunday)
//             holding the day the user names works Monday to Saturday, the
//             next one Monday to Friday, and so on before and after it.
//   做N休M    N working days then M rest days, counted from the first working
//             day the user names, before and after it, whatever the weekday.
//   综合工时  the comprehensive working-hour system (综合计算工时工作制): a
//             period of a month, a quarter or a year whose standard hours are
//             8 × the period's working days by the rule in force
//             (WorkingDaysRules below); no day is a rest day by the schedule.
//
// Statutory holidays stay statutory under every schedule. The State Council's
// yearly arrangement (its bridge and make-up days) applies to 双休 alone. The
// arrangement is one piece made for the Monday-to-Friday week: each bridge day
// is paid for by a Saturday or Sunday worked (调休上班日), and a substitute
// day (补休) moves a statutory day that fell on a Saturday or Sunday, the
// five-day week's rest days, to the next weekday. A schedule whose rest days
// are others neither works those Saturdays and Sundays nor loses those rest
// days, so under 单休, 大小周, 做N休M and 综合工时 a bridge or make-up day is
// whatever the schedule makes of it: a working day or a rest day.
//
// The class of hours worked on a day (the Labour Law, 第四十四条):
//
//   - on a statutory holiday, 3 times, under every schedule;
//   - on a rest day of the schedule (a bridge day under 双休), 2 times, or time
//     off in lieu instead;
//   - on a working day of the schedule (a make-up day under 双休), 1.5 times;
//   - under 综合工时 every hour of a non-statutory day counts into its period,
//     and the hours beyond the period's standard are 1.5 times, whatever the
//     day (工资支付暂行规定, 劳部发〔1994〕489号, 第十三条; a day that falls on
//     a Saturday or Sunday is ordinary work, and a statutory holiday is paid 3
//     times: 劳部发〔1995〕309号, 第六十二条).
//
// How a 综合工时 period's hours are classed (ClassifyHours):
//
//   - The periods are calendar months, quarters (January to March, …) or years.
//     Where the schedule begins or ends inside one, its period is the part of
//     it under the schedule.
//   - The standard of a whole period is 8 hours × its working days by the rule
//     in force on its first day; of a part, that standard × the part's days ÷
//     the whole period's days, rounded down to the hundredth of an hour.
//   - Hours on a statutory holiday are 3 times and stand outside the period's
//     count: the standard days already leave the statutory days out, and an
//     hour is paid at one class only.
//   - The hours of the other days are counted in date order (on one day in the
//     order given); those that bring the count up to the standard are ordinary
//     hours (paid by the wage), every hour after them is 1.5 times. An hour
//     worked exactly at the standard is ordinary; the next hundredth is not.
//
// Under the other schedules the hours given are overtime hours (the hours
// beyond the day's work, or all the hours of a rest day); under 综合工时 they
// are all the hours worked on the day.
//
// Texts are GBK except the rules' notices and titles, which are UTF-8 (as the
// payroll's law tables are; a dialog turns them into GBK).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calendar/work_calendar.h"
#include "values/civil.h"
#include "values/text.h"

namespace calendar {

// Hours in hundredths: 8 hours is 800. The standard hours of every
// comprehensive period (165.36 a month) are whole hundredths.
using HourHundredths = int64_t;
inline constexpr HourHundredths kHundredthsPerHour = 100;

enum class ScheduleKind : uint8_t {
  FiveDay,        // 双休
  SixDay,         // 单休
  BigSmallWeek,   // 大小周
  Cycle,          // 做N休M
  Comprehensive,  // 综合工时
};

// The period of a comprehensive schedule.
enum class ComprehensivePeriod : uint8_t { Month, Quarter, Year };

// The most working or rest days of a cycle.
inline constexpr int32_t kMaxCycleDays = 99;

// One schedule. Build it with the functions below; the fields a kind does not
// use keep their defaults, so that two equal schedules compare equal.
struct Schedule {
  ScheduleKind kind = ScheduleKind::FiveDay;
  // BigSmallWeek: the Monday of a six-day week. Cycle: the first working day
  // of a cycle.
  values::CivilDate first{2000, 1, 1};
  int32_t workDays = 0;                                     // Cycle: N
  int32_t restDays = 0;                                     // Cycle: M
  ComprehensivePeriod period = ComprehensivePeriod::Month;  // Comprehensive

  constexpr bool operator==(const Schedule&) const = default;
};

[[nodiscard]] Schedule FiveDaySchedule();
[[nodiscard]] Schedule SixDaySchedule();
// `dayOfBigWeek`: any day of a week that works six days.
[[nodiscard]] Schedule BigSmallWeekSchedule(values::CivilDate dayOfBigWeek);
[[nodiscard]] Schedule CycleSchedule(int32_t workDays, int32_t restDays,
                                     values::CivilDate firstWorkingDay);
[[nodiscard]] Schedule ComprehensiveSchedule(ComprehensivePeriod period);

// Why a schedule or a change of schedule is refused.
enum class ScheduleError : uint8_t {
  None,
  BadDate,           // not a date of the Gregorian calendar
  CycleDays,         // N or M of a cycle outside 1 to kMaxCycleDays
  OutsideCalendar,   // a change outside 2000-01-01 to 2048-12-31
  NoWorkingDayRule,  // 综合工时 before the first rule of working days (2008-01-01)
  NoSuchChange,      // no change starts on that day
  TwoChangesOneDay,  // periods read back with two changes on one day
};

// What an error says, in a few English words ("not a date").
[[nodiscard]] std::string_view ScheduleErrorText(ScheduleError error);

// Whether a schedule is well formed (its date a date, its cycle 1 to 99 days
// each way).
[[nodiscard]] ScheduleError CheckSchedule(const Schedule& schedule);

// The schedule's name (GBK): "双休", "单休", "大小周", "做4休2", "综合工时（月）",
// "综合工时（季）", "综合工时（年）".
[[nodiscard]] values::Text ScheduleName(const Schedule& schedule);

// A schedule in force from a day.
struct SchedulePeriod {
  values::CivilDate from;
  Schedule schedule;

  constexpr bool operator==(const SchedulePeriod&) const = default;
};

// The user's schedules over time: 双休 until the first change, each change's
// schedule from its day until the next change. A change starts a new period;
// the days before it keep theirs. Two neighbouring periods never hold the same
// schedule (the later one is dropped), and the first never holds 双休.
class ScheduleHistory {
 public:
  ScheduleHistory() = default;

  // The history of these periods (any order), as a record of them reads back;
  // the first error of any period refuses them all.
  struct Built;
  static Built FromPeriods(std::span<const SchedulePeriod> periods);

  // From `from` on (until the next change) the schedule is `schedule`; a
  // change on that same day is replaced.
  [[nodiscard]] ScheduleError ChangeFrom(values::CivilDate from, const Schedule& schedule);
  // Takes back the change that starts on `from`: the schedule before it
  // continues.
  [[nodiscard]] ScheduleError RemoveChange(values::CivilDate from);

  // The changes in date order.
  [[nodiscard]] std::span<const SchedulePeriod> Periods() const { return periods_; }
  // The schedule in force on a day.
  [[nodiscard]] const Schedule& InForceOn(values::CivilDate day) const;
  // The first and last day of the stretch of days around `day` under the same
  // schedule, within the work calendar (2000-01-01 to 2048-12-31).
  struct Stretch {
    values::CivilDate first;
    values::CivilDate last;
  };
  [[nodiscard]] Stretch StretchOf(values::CivilDate day) const;

  bool operator==(const ScheduleHistory&) const = default;

 private:
  void Normalize();
  std::vector<SchedulePeriod> periods_;  // ascending by `from`
};

struct [[nodiscard]] ScheduleHistory::Built {
  ScheduleError error = ScheduleError::None;
  ScheduleHistory history;
  explicit operator bool() const { return error == ScheduleError::None; }
};

// The day under a schedule: Holiday with its festivals on a statutory day;
// under 双休 the work calendar's day as it is; under the others Workday or
// RestDay by the schedule (never Bridge or MakeUp), with no festivals; under
// 综合工时 every other day is a Workday. std::nullopt outside 2000-01-01 to
// 2048-12-31 or for a malformed schedule.
[[nodiscard]] std::optional<WorkDay> ScheduledDayOf(const Schedule& schedule, int32_t year,
                                                    int32_t month, int32_t day);
[[nodiscard]] std::optional<WorkDay> ScheduledDayOf(const ScheduleHistory& history, int32_t year,
                                                    int32_t month, int32_t day);

// The class hours worked on a day are paid at.
enum class HoursClass : uint8_t {
  Working,    // 1.5x: a working day of the schedule
  Rest,       // 2x, or time off in lieu: a rest day of the schedule
  Statutory,  // 3x: a statutory holiday
  Period,     // 综合工时: counted into the period; beyond its standard 1.5x
};

// std::nullopt where ScheduledDayOf has no day.
[[nodiscard]] std::optional<HoursClass> HoursClassOf(const ScheduleHistory& history, int32_t year,
                                                     int32_t month, int32_t day);

// The working days of the comprehensive periods, in hundredths of a day, by
// the notice of the Ministry that sets them (人力资源社会保障部 and its
// predecessor), for the periods that begin in the days it is in force.
struct WorkingDaysRule {
  std::string_view notice;  // 文号, UTF-8: "人社部发〔2025〕2号"
  std::string_view title;   // its title, UTF-8
  std::string_view dated;   // the day it is dated: "2025-01-01"
  values::CivilDate from;   // the first period start it applies to
  values::CivilDate until;  // the last; {9999, 12, 31} where no end is set
  int32_t monthDays;        // 2067: 20.67 days
  int32_t quarterDays;      // 6200
  int32_t yearDays;         // 24800

  // 8 hours × the days of a whole period.
  [[nodiscard]] HourHundredths StandardHours(ComprehensivePeriod period) const;
};

// The rules, earliest first:
//
//   from 2008-01-01 to 2024-12-31  year 250 days, quarter 62.5, month 20.83:
//     劳社部发〔2008〕3号 (关于职工全年月平均工作时间和工资折算问题的通知,
//     dated 2008-01-03), after the national holidays grew to 11 days
//     (国务院令第513号, in force from 2008-01-01);
//   from 2025-01-01, no end set   year 248 days, quarter 62, month 20.67:
//     人社部发〔2025〕2号 (the notice of the same name, dated 2025-01-01; it
//     repeals the 2008 one), after the national holidays grew to 13 days
//     (国务院令第795号, in force from 2025-01-01).
//
// Both keep 21.75 days a month for turning a monthly wage into a daily one.
// The periods before 2008 (劳社部发〔2000〕8号, 20.92 days a month) are not
// held: a 综合工时 schedule starts on 2008-01-01 or later.
[[nodiscard]] std::span<const WorkingDaysRule> WorkingDaysRules();
// The rule for a period that starts on `periodStart`; nullptr before 2008.
[[nodiscard]] const WorkingDaysRule* WorkingDaysRuleFor(values::CivilDate periodStart);

// One comprehensive period as the schedule holds it.
struct ComprehensiveSpan {
  values::CivilDate first;        // the first day under the schedule
  values::CivilDate last;         // the last
  values::CivilDate periodFirst;  // the whole calendar period
  values::CivilDate periodLast;
  const WorkingDaysRule* rule = nullptr;
  HourHundredths standard = 0;  // pro-rated where the span is a part of the period

  [[nodiscard]] bool Whole() const { return first == periodFirst && last == periodLast; }
};

// The comprehensive period holding `day`; std::nullopt where the schedule in
// force on it is not 综合工时 or the day lies outside the work calendar.
[[nodiscard]] std::optional<ComprehensiveSpan> ComprehensiveSpanOf(const ScheduleHistory& history,
                                                                   values::CivilDate day);

// Hours worked on a day.
struct DayHours {
  values::CivilDate date;
  HourHundredths hours = 0;
};

// Hours by the class they are paid at.
struct ClassedHours {
  HourHundredths ordinary = 0;   // 综合工时 within the standard: paid by the wage
  HourHundredths working = 0;    // 1.5x
  HourHundredths rest = 0;       // 2x
  HourHundredths statutory = 0;  // 3x

  [[nodiscard]] HourHundredths Overtime() const { return working + rest + statutory; }
  [[nodiscard]] HourHundredths Total() const { return ordinary + Overtime(); }
  ClassedHours& operator+=(const ClassedHours& other);
  bool operator==(const ClassedHours&) const = default;
};

// One entry as classed.
struct ClassedEntry {
  DayHours entry;
  // False for a day outside the work calendar or negative hours: the entry is
  // in no class and no period.
  bool classed = false;
  ClassedHours hours;
};

// The hours of one comprehensive period.
struct PeriodHours {
  ComprehensiveSpan span;
  HourHundredths counted = 0;    // the hours of its non-statutory days
  HourHundredths statutory = 0;  // its statutory days' hours (3x, outside the count)
  HourHundredths beyond = 0;     // counted − standard where that is more: 1.5x
};

struct HoursClassing {
  std::vector<ClassedEntry> entries;  // in the order given
  std::vector<PeriodHours> periods;   // the comprehensive periods with hours, in date order
  ClassedHours total;                 // of the classed entries
};

// The class of every hour given (see the top of this file).
[[nodiscard]] HoursClassing ClassifyHours(const ScheduleHistory& history,
                                          std::span<const DayHours> entries);

}  // namespace calendar
