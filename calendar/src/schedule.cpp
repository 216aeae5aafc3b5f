#include "calendar/schedule.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <string>

#include "values/dates.h"
#include "values/gbk.h"

namespace calendar {

namespace {

using namespace values::literals;
using values::CivilDate;

constexpr CivilDate kCalendarFirst{kFirstWorkCalendarYear, 1, 1};
constexpr CivilDate kCalendarLast{kLastWorkCalendarYear, 12, 31};
constexpr CivilDate kNoEnd{9999, 12, 31};

bool InCalendar(const CivilDate& date) {
  return values::IsDate(date) && values::DayNumberOf(date) >= values::DayNumberOf(kCalendarFirst) &&
         values::DayNumberOf(date) <= values::DayNumberOf(kCalendarLast);
}

bool Before(const CivilDate& a, const CivilDate& b) {
  return values::DayNumberOf(a) < values::DayNumberOf(b);
}

int64_t FloorMod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// 0 = Monday ... 6 = Sunday. Day 0 (1899-12-30) was a Saturday.
int64_t WeekdayIndex(int64_t dayNumber) {
  return FloorMod(dayNumber + 5, 7);
}

int64_t MondayOf(int64_t dayNumber) {
  return dayNumber - WeekdayIndex(dayNumber);
}

// Whether a day is a rest day of a schedule other than 双休 and 综合工时.
bool IsScheduledRest(const Schedule& schedule, int64_t dayNumber) {
  const int64_t weekday = WeekdayIndex(dayNumber);
  switch (schedule.kind) {
    case ScheduleKind::FiveDay:
      return weekday >= 5;
    case ScheduleKind::SixDay:
      return weekday == 6;
    case ScheduleKind::BigSmallWeek: {
      // Both Mondays: the difference is a whole number of weeks.
      const int64_t weeks = (MondayOf(dayNumber) - MondayOf(values::DayNumberOf(schedule.first))) / 7;
      const bool bigWeek = FloorMod(weeks, 2) == 0;
      return weekday == 6 || (weekday == 5 && !bigWeek);
    }
    case ScheduleKind::Cycle: {
      const int64_t length = schedule.workDays + schedule.restDays;
      return FloorMod(dayNumber - values::DayNumberOf(schedule.first), length) >= schedule.workDays;
    }
    case ScheduleKind::Comprehensive:
      return false;
  }
  return false;
}

const Schedule& DefaultSchedule() {
  static const Schedule schedule{};
  return schedule;
}

constexpr std::array<WorkingDaysRule, 2> kWorkingDaysRules = {{
    {"劳社部发〔2008〕3号", "关于职工全年月平均工作时间和工资折算问题的通知", "2008-01-03",
     CivilDate{2008, 1, 1}, CivilDate{2024, 12, 31}, 2083, 6250, 25000},
    {"人社部发〔2025〕2号", "人力资源社会保障部关于职工全年月平均工作时间和工资折算问题的通知",
     "2025-01-01", CivilDate{2025, 1, 1}, kNoEnd, 2067, 6200, 24800},
}};

struct PeriodBounds {
  CivilDate first;
  CivilDate last;
};

PeriodBounds PeriodHolding(ComprehensivePeriod period, const CivilDate& day) {
  switch (period) {
    case ComprehensivePeriod::Month:
      return {{day.year, day.month, 1},
              {day.year, day.month, values::DaysInMonth(day.year, day.month)}};
    case ComprehensivePeriod::Quarter: {
      const int32_t firstMonth = (day.month - 1) / 3 * 3 + 1;
      const int32_t lastMonth = firstMonth + 2;
      return {{day.year, firstMonth, 1},
              {day.year, lastMonth, values::DaysInMonth(day.year, lastMonth)}};
    }
    case ComprehensivePeriod::Year:
      return {{day.year, 1, 1}, {day.year, 12, 31}};
  }
  return {day, day};
}

}  // namespace

Schedule FiveDaySchedule() {
  return Schedule{};
}

Schedule SixDaySchedule() {
  Schedule schedule;
  schedule.kind = ScheduleKind::SixDay;
  return schedule;
}

Schedule BigSmallWeekSchedule(CivilDate dayOfBigWeek) {
  Schedule schedule;
  schedule.kind = ScheduleKind::BigSmallWeek;
  schedule.first = dayOfBigWeek;
  // The week's Monday, so that any day of the same week gives the same schedule.
  if (values::IsDate(dayOfBigWeek))
    schedule.first = values::CivilOfDayNumber(MondayOf(values::DayNumberOf(dayOfBigWeek)));
  return schedule;
}

Schedule CycleSchedule(int32_t workDays, int32_t restDays, CivilDate firstWorkingDay) {
  Schedule schedule;
  schedule.kind = ScheduleKind::Cycle;
  schedule.first = firstWorkingDay;
  schedule.workDays = workDays;
  schedule.restDays = restDays;
  return schedule;
}

Schedule ComprehensiveSchedule(ComprehensivePeriod period) {
  Schedule schedule;
  schedule.kind = ScheduleKind::Comprehensive;
  schedule.period = period;
  return schedule;
}

std::string_view ScheduleErrorText(ScheduleError error) {
  switch (error) {
    case ScheduleError::None:
      return "a schedule";
    case ScheduleError::BadDate:
      return "not a date";
    case ScheduleError::CycleDays:
      return "working and rest days of a cycle must be 1 to 99 each";
    case ScheduleError::OutsideCalendar:
      return "outside the work calendar (2000-01-01 to 2048-12-31)";
    case ScheduleError::NoWorkingDayRule:
      return "the comprehensive working-hour system is held from 2008-01-01 on";
    case ScheduleError::NoSuchChange:
      return "no change of schedule on that day";
    case ScheduleError::TwoChangesOneDay:
      return "two changes of schedule on one day";
  }
  return "?";
}

ScheduleError CheckSchedule(const Schedule& schedule) {
  switch (schedule.kind) {
    case ScheduleKind::FiveDay:
    case ScheduleKind::SixDay:
    case ScheduleKind::Comprehensive:
      return ScheduleError::None;
    case ScheduleKind::BigSmallWeek:
      return values::IsDate(schedule.first) ? ScheduleError::None : ScheduleError::BadDate;
    case ScheduleKind::Cycle:
      if (schedule.workDays < 1 || schedule.workDays > kMaxCycleDays || schedule.restDays < 1 ||
          schedule.restDays > kMaxCycleDays) {
        return ScheduleError::CycleDays;
      }
      return values::IsDate(schedule.first) ? ScheduleError::None : ScheduleError::BadDate;
  }
  return ScheduleError::None;
}

values::Text ScheduleName(const Schedule& schedule) {
  switch (schedule.kind) {
    case ScheduleKind::FiveDay:
      return "双休"_gbk;
    case ScheduleKind::SixDay:
      return "单休"_gbk;
    case ScheduleKind::BigSmallWeek:
      return "大小周"_gbk;
    case ScheduleKind::Cycle:
      return values::JoinText("做"_gbk, std::to_string(schedule.workDays), "休"_gbk,
                              std::to_string(schedule.restDays));
    case ScheduleKind::Comprehensive:
      switch (schedule.period) {
        case ComprehensivePeriod::Month:
          return "综合工时（月）"_gbk;
        case ComprehensivePeriod::Quarter:
          return "综合工时（季）"_gbk;
        case ComprehensivePeriod::Year:
          return "综合工时（年）"_gbk;
      }
  }
  return {};
}

namespace {

// Why a change on `from` to `schedule` cannot be made.
ScheduleError CheckChange(const CivilDate& from, const Schedule& schedule) {
  if (!values::IsDate(from)) return ScheduleError::BadDate;
  if (!InCalendar(from)) return ScheduleError::OutsideCalendar;
  if (const ScheduleError error = CheckSchedule(schedule); error != ScheduleError::None) {
    return error;
  }
  if (schedule.kind == ScheduleKind::Comprehensive && !WorkingDaysRuleFor(from)) {
    return ScheduleError::NoWorkingDayRule;
  }
  return ScheduleError::None;
}

}  // namespace

ScheduleHistory::Built ScheduleHistory::FromPeriods(std::span<const SchedulePeriod> periods) {
  Built built;
  for (const SchedulePeriod& period : periods) {
    built.error = CheckChange(period.from, period.schedule);
    if (built.error != ScheduleError::None) return {built.error, {}};
  }
  built.history.periods_.assign(periods.begin(), periods.end());
  std::vector<SchedulePeriod>& sorted = built.history.periods_;
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const SchedulePeriod& a, const SchedulePeriod& b) { return Before(a.from, b.from); });
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i].from == sorted[i - 1].from) return {ScheduleError::TwoChangesOneDay, {}};
  }
  built.history.Normalize();
  return built;
}

ScheduleError ScheduleHistory::ChangeFrom(CivilDate from, const Schedule& schedule) {
  if (const ScheduleError error = CheckChange(from, schedule); error != ScheduleError::None) {
    return error;
  }
  const auto at = std::lower_bound(
      periods_.begin(), periods_.end(), from,
      [](const SchedulePeriod& period, const CivilDate& day) { return Before(period.from, day); });
  if (at != periods_.end() && at->from == from) {
    at->schedule = schedule;
  } else {
    periods_.insert(at, SchedulePeriod{from, schedule});
  }
  Normalize();
  return ScheduleError::None;
}

ScheduleError ScheduleHistory::RemoveChange(CivilDate from) {
  const auto at =
      std::find_if(periods_.begin(), periods_.end(),
                   [&from](const SchedulePeriod& period) { return period.from == from; });
  if (at == periods_.end()) return ScheduleError::NoSuchChange;
  periods_.erase(at);
  Normalize();
  return ScheduleError::None;
}

void ScheduleHistory::Normalize() {
  std::vector<SchedulePeriod> kept;
  const Schedule* previous = &DefaultSchedule();
  for (const SchedulePeriod& period : periods_) {
    if (period.schedule == *previous) continue;
    kept.push_back(period);
    previous = &kept.back().schedule;
  }
  periods_ = std::move(kept);
}

const Schedule& ScheduleHistory::InForceOn(CivilDate day) const {
  const auto after = std::upper_bound(
      periods_.begin(), periods_.end(), day,
      [](const CivilDate& d, const SchedulePeriod& period) { return Before(d, period.from); });
  if (after == periods_.begin()) return DefaultSchedule();
  return std::prev(after)->schedule;
}

ScheduleHistory::Stretch ScheduleHistory::StretchOf(CivilDate day) const {
  const auto after = std::upper_bound(
      periods_.begin(), periods_.end(), day,
      [](const CivilDate& d, const SchedulePeriod& period) { return Before(d, period.from); });
  Stretch stretch{kCalendarFirst, kCalendarLast};
  if (after != periods_.begin()) stretch.first = std::prev(after)->from;
  if (after != periods_.end()) {
    stretch.last = values::CivilOfDayNumber(values::DayNumberOf(after->from) - 1);
  }
  return stretch;
}

std::optional<WorkDay> ScheduledDayOf(const Schedule& schedule, int32_t year, int32_t month,
                                      int32_t day) {
  const std::optional<WorkDay> national = WorkDayOf(year, month, day);
  if (!national || CheckSchedule(schedule) != ScheduleError::None) return std::nullopt;
  if (schedule.kind == ScheduleKind::FiveDay || national->kind == DayKind::Holiday) {
    return national;
  }
  const bool rest = IsScheduledRest(schedule, values::DayNumberOf(year, month, day));
  return WorkDay{rest ? DayKind::RestDay : DayKind::Workday, {}};
}

std::optional<WorkDay> ScheduledDayOf(const ScheduleHistory& history, int32_t year, int32_t month,
                                      int32_t day) {
  const CivilDate date{year, month, day};
  if (!InCalendar(date)) return std::nullopt;
  return ScheduledDayOf(history.InForceOn(date), year, month, day);
}

std::optional<HoursClass> HoursClassOf(const ScheduleHistory& history, int32_t year, int32_t month,
                                       int32_t day) {
  const std::optional<WorkDay> scheduled = ScheduledDayOf(history, year, month, day);
  if (!scheduled) return std::nullopt;
  switch (scheduled->kind) {
    case DayKind::Holiday:
      return HoursClass::Statutory;
    case DayKind::RestDay:
    case DayKind::Bridge:
      return HoursClass::Rest;
    case DayKind::Workday:
    case DayKind::MakeUp:
      break;
  }
  if (history.InForceOn({year, month, day}).kind == ScheduleKind::Comprehensive) {
    return HoursClass::Period;
  }
  return HoursClass::Working;
}

HourHundredths WorkingDaysRule::StandardHours(ComprehensivePeriod period) const {
  constexpr int32_t kHoursPerDay = 8;
  switch (period) {
    case ComprehensivePeriod::Month:
      return int64_t{kHoursPerDay} * monthDays;
    case ComprehensivePeriod::Quarter:
      return int64_t{kHoursPerDay} * quarterDays;
    case ComprehensivePeriod::Year:
      return int64_t{kHoursPerDay} * yearDays;
  }
  return 0;
}

std::span<const WorkingDaysRule> WorkingDaysRules() {
  return kWorkingDaysRules;
}

const WorkingDaysRule* WorkingDaysRuleFor(CivilDate periodStart) {
  if (!values::IsDate(periodStart)) return nullptr;
  for (const WorkingDaysRule& rule : kWorkingDaysRules) {
    if (!Before(periodStart, rule.from) && !Before(rule.until, periodStart)) return &rule;
  }
  return nullptr;
}

std::optional<ComprehensiveSpan> ComprehensiveSpanOf(const ScheduleHistory& history,
                                                     CivilDate day) {
  if (!InCalendar(day)) return std::nullopt;
  const Schedule& schedule = history.InForceOn(day);
  if (schedule.kind != ScheduleKind::Comprehensive) return std::nullopt;
  const PeriodBounds period = PeriodHolding(schedule.period, day);
  const ScheduleHistory::Stretch stretch = history.StretchOf(day);
  ComprehensiveSpan span;
  span.periodFirst = period.first;
  span.periodLast = period.last;
  span.first = Before(period.first, stretch.first) ? stretch.first : period.first;
  span.last = Before(stretch.last, period.last) ? stretch.last : period.last;
  span.rule = WorkingDaysRuleFor(period.first);
  if (!span.rule) return std::nullopt;
  const HourHundredths whole = span.rule->StandardHours(schedule.period);
  const int64_t periodDays = values::DayNumberOf(period.last) - values::DayNumberOf(period.first) + 1;
  const int64_t spanDays = values::DayNumberOf(span.last) - values::DayNumberOf(span.first) + 1;
  // Rounded down: a part never asks more than its share.
  span.standard = whole * spanDays / periodDays;
  return span;
}

ClassedHours& ClassedHours::operator+=(const ClassedHours& other) {
  ordinary += other.ordinary;
  working += other.working;
  rest += other.rest;
  statutory += other.statutory;
  return *this;
}

HoursClassing ClassifyHours(const ScheduleHistory& history, std::span<const DayHours> entries) {
  HoursClassing result;
  result.entries.reserve(entries.size());
  // The entries of each comprehensive period, by the period's first day.
  struct Group {
    PeriodHours period;
    std::vector<std::size_t> indices;
  };
  std::vector<HoursClass> classes(entries.size(), HoursClass::Working);
  std::map<int64_t, Group> groups;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DayHours& entry = entries[i];
    ClassedEntry& classed = result.entries.emplace_back();
    classed.entry = entry;
    if (entry.hours < 0) continue;
    const CivilDate& d = entry.date;
    const std::optional<HoursClass> hoursClass = HoursClassOf(history, d.year, d.month, d.day);
    if (!hoursClass) continue;
    classed.classed = true;
    classes[i] = *hoursClass;
    switch (*hoursClass) {
      case HoursClass::Working:
        classed.hours.working = entry.hours;
        break;
      case HoursClass::Rest:
        classed.hours.rest = entry.hours;
        break;
      case HoursClass::Statutory:
        classed.hours.statutory = entry.hours;
        break;
      case HoursClass::Period:
        break;
    }
    const std::optional<ComprehensiveSpan> span = ComprehensiveSpanOf(history, d);
    if (!span) continue;
    Group& group = groups[values::DayNumberOf(span->first)];
    group.period.span = *span;
    group.indices.push_back(i);
  }
  for (auto& [first, group] : groups) {
    PeriodHours& period = group.period;
    std::stable_sort(group.indices.begin(), group.indices.end(),
                     [&entries](std::size_t a, std::size_t b) {
                       return Before(entries[a].date, entries[b].date);
                     });
    for (const std::size_t i : group.indices) {
      ClassedHours& hours = result.entries[i].hours;
      const HourHundredths worked = result.entries[i].entry.hours;
      if (classes[i] == HoursClass::Statutory) {
        period.statutory += worked;
        continue;
      }
      const HourHundredths room =
          std::max<HourHundredths>(0, period.span.standard - period.counted);
      hours.ordinary = std::min(worked, room);
      hours.working = worked - hours.ordinary;
      period.counted += worked;
    }
    period.beyond = std::max<HourHundredths>(0, period.counted - period.span.standard);
    result.periods.push_back(period);
  }
  for (const ClassedEntry& entry : result.entries) result.total += entry.hours;
  return result;
}

}  // namespace calendar
