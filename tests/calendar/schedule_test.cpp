#include "calendar/schedule.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "values/civil.h"
#include "values/gbk.h"

namespace calendar {
namespace {

using values::CivilDate;

constexpr HourHundredths Hours(double hours) {
  return static_cast<HourHundredths>(hours * 100 + (hours >= 0 ? 0.5 : -0.5));
}

// 'w' workday, 'r' restday, 'h' holiday, 'b' bridge, 'm' makeup, '-' none.
char Letter(const std::optional<WorkDay>& day) {
  if (!day) return '-';
  switch (day->kind) {
    case DayKind::Workday:
      return 'w';
    case DayKind::RestDay:
      return 'r';
    case DayKind::Holiday:
      return 'h';
    case DayKind::Bridge:
      return 'b';
    case DayKind::MakeUp:
      return 'm';
  }
  return '?';
}

// The letters of the days first..last of one month.
std::string Letters(const Schedule& schedule, int32_t year, int32_t month, int32_t first,
                    int32_t last) {
  std::string letters;
  for (int32_t d = first; d <= last; ++d)
    letters += Letter(ScheduledDayOf(schedule, year, month, d));
  return letters;
}

struct NamedSchedule {
  const char* name;
  Schedule schedule;
};

std::vector<NamedSchedule> AllKinds() {
  return {
      {"双休", FiveDaySchedule()},
      {"单休", SixDaySchedule()},
      {"大小周 from the week of 2026-01-05", BigSmallWeekSchedule({2026, 1, 7})},
      {"做4休2 from 2026-01-01", CycleSchedule(4, 2, {2026, 1, 1})},
      {"综合工时 by quarter", ComprehensiveSchedule(ComprehensivePeriod::Quarter)},
  };
}

// 2026 holds 春节 (2-16 to 2-19, bridge days 2-20 and 2-23, make-up days 2-14
// and 2-28) and 国庆节 (10-1 to 10-3, make-up 9-20 and 10-10, bridge 10-5 to
// 10-7). Each schedule's days around them, and its count of every kind over
// the year.
TEST(ScheduleTest, EachScheduleOverAYearWithItsHolidays) {
  const struct {
    NamedSchedule schedule;
    const char* february12to28;
    const char* september19to20;
    const char* october1to11;
    std::map<char, int> year;
  } cases[] = {
      // The national calendar as it is: 248 working days (242 + 6 make-up days).
      {{"双休", FiveDaySchedule()},
       "wwmrhhhhbrrbwwwwm",
       "rm",
       "hhhrbbbwwmr",
       {{'w', 242}, {'m', 6}, {'r', 95}, {'b', 9}, {'h', 13}}},
      // Sundays only: 52, less 清明 on Sunday 4-5; 2-14 and 2-20 as any
      // Saturday and Friday.
      {{"单休", SixDaySchedule()},
       "wwwrhhhhwwrwwwwww",
       "wr",
       "hhhrwwwwwwr",
       {{'w', 301}, {'r', 51}, {'h', 13}}},
      // Big weeks: those of 1-5, 1-19, …, 2-2, 2-16, …, 9-14, 9-28, 10-12: 2-14,
      // 2-28 and 10-10 are Saturdays of small weeks, 2-21 of a big one.
      {{"大小周", BigSmallWeekSchedule({2026, 1, 7})},
       "wwrrhhhhwwrwwwwwr",
       "wr",
       "hhhrwwwwwrr",
       {{'w', 275}, {'r', 77}, {'h', 13}}},
      // 4 on, 2 off from 1-1: 2-15 is day 45 (45 mod 6 = 3, worked), 2-22 and
      // 2-23 rest; the holidays 2-16 to 2-19 stay holidays.
      {{"做4休2", CycleSchedule(4, 2, {2026, 1, 1})},
       "wwwwhhhhwwrrwwwwr",
       "wr",
       "hhhwwwwrrww",
       {{'w', 236}, {'r', 116}, {'h', 13}}},
      // No rest day by the schedule: every other day counts into the period.
      {{"综合工时", ComprehensiveSchedule(ComprehensivePeriod::Month)},
       "wwwwhhhhwwwwwwwww",
       "ww",
       "hhhwwwwwwww",
       {{'w', 352}, {'h', 13}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schedule.name);
    const Schedule& s = c.schedule.schedule;
    EXPECT_EQ(Letters(s, 2026, 2, 12, 28), c.february12to28);
    EXPECT_EQ(Letters(s, 2026, 9, 19, 20), c.september19to20);
    EXPECT_EQ(Letters(s, 2026, 10, 1, 11), c.october1to11);
    std::map<char, int> counts;
    for (int32_t m = 1; m <= 12; ++m) {
      for (int32_t d = 1; d <= values::DaysInMonth(2026, m); ++d) {
        ++counts[Letter(ScheduledDayOf(s, 2026, m, d))];
      }
    }
    EXPECT_EQ(counts, c.year);
  }
}

// A statutory day stays statutory, with its festivals, under every schedule,
// and the hours worked on it are 3x: even on what would be the schedule's rest
// day, and outside a comprehensive period's count.
TEST(ScheduleTest, AStatutoryDayUnderEverySchedule) {
  const CivilDate days[] = {
      {2026, 10, 1},  // 国庆节, a Thursday
      {2026, 4, 5},   // 清明节, a Sunday
      {2026, 2, 17},  // 春节
      {2009, 10, 3},  // 国庆节 and 中秋节 on one day
  };
  for (const NamedSchedule& named : AllKinds()) {
    SCOPED_TRACE(named.name);
    ScheduleHistory history;
    ASSERT_EQ(history.ChangeFrom({2008, 1, 1}, named.schedule), ScheduleError::None);
    for (const CivilDate& day : days) {
      SCOPED_TRACE(std::to_string(day.year) + "-" + std::to_string(day.month) + "-" +
                   std::to_string(day.day));
      const std::optional<WorkDay> national = WorkDayOf(day.year, day.month, day.day);
      ASSERT_TRUE(national);
      EXPECT_EQ(ScheduledDayOf(history, day.year, day.month, day.day), national);
      EXPECT_EQ(HoursClassOf(history, day.year, day.month, day.day), HoursClass::Statutory);
      const DayHours worked[] = {{day, Hours(8)}};
      const HoursClassing classing = ClassifyHours(history, worked);
      EXPECT_EQ(classing.total, (ClassedHours{0, 0, 0, Hours(8)}));
      if (named.schedule.kind == ScheduleKind::Comprehensive) {
        ASSERT_EQ(classing.periods.size(), 1u);
        EXPECT_EQ(classing.periods[0].counted, 0);
        EXPECT_EQ(classing.periods[0].statutory, Hours(8));
      }
    }
  }
}

TEST(ScheduleTest, BridgeAndMakeUpDaysApplyTo5x8Alone) {
  ScheduleHistory history;
  // 双休 until 2026-06-30, 单休 after: 国庆's arrangement no longer applies.
  ASSERT_EQ(history.ChangeFrom({2026, 7, 1}, SixDaySchedule()), ScheduleError::None);
  const struct {
    CivilDate day;
    DayKind kind;
    HoursClass hoursClass;
  } cases[] = {
      {{2026, 2, 14}, DayKind::MakeUp, HoursClass::Working},  // a Saturday worked for 春节
      {{2026, 2, 20}, DayKind::Bridge, HoursClass::Rest},     // a Friday given off
      {{2026, 2, 21}, DayKind::RestDay, HoursClass::Rest},
      {{2026, 9, 20}, DayKind::RestDay, HoursClass::Rest},     // make-up Sunday: 单休's rest day
      {{2026, 10, 5}, DayKind::Workday, HoursClass::Working},  // bridge Monday: a working day
      {{2026, 10, 10}, DayKind::Workday, HoursClass::Working},
      {{2026, 10, 11}, DayKind::RestDay, HoursClass::Rest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day.month) + "-" + std::to_string(c.day.day));
    const std::optional<WorkDay> day = ScheduledDayOf(history, c.day.year, c.day.month, c.day.day);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->kind, c.kind);
    EXPECT_EQ(HoursClassOf(history, c.day.year, c.day.month, c.day.day), c.hoursClass);
  }
}

TEST(ScheduleTest, BigSmallWeeksAndCyclesRunBothWaysFromTheirDay) {
  // Any day of the week names the same big week.
  EXPECT_EQ(BigSmallWeekSchedule({2026, 3, 1}), BigSmallWeekSchedule({2026, 2, 23}));
  EXPECT_EQ(BigSmallWeekSchedule({2026, 3, 1}).first, (CivilDate{2026, 2, 23}));
  const Schedule bigSmall = BigSmallWeekSchedule({2026, 3, 4});  // the week of 3-2 is big
  // Saturdays 2-21 (big, two weeks before), 2-28 (small), 3-7 (big), 3-14 (small).
  EXPECT_EQ(Letters(bigSmall, 2026, 2, 21, 22), "wr");
  EXPECT_EQ(Letters(bigSmall, 2026, 2, 28, 28), "r");
  EXPECT_EQ(Letters(bigSmall, 2026, 3, 7, 8), "wr");
  EXPECT_EQ(Letters(bigSmall, 2026, 3, 14, 15), "rr");
  // 2 on, 1 off from 2026-03-10, and the days before it in the same rhythm.
  const Schedule cycle = CycleSchedule(2, 1, {2026, 3, 10});
  EXPECT_EQ(Letters(cycle, 2026, 3, 4, 15), "wwrwwrwwrwwr");
  // A cycle of 1 and 99.
  const Schedule long_rest = CycleSchedule(1, 99, {2026, 3, 1});
  EXPECT_EQ(Letters(long_rest, 2026, 3, 1, 2), "wr");
  EXPECT_EQ(Letter(ScheduledDayOf(long_rest, 2026, 6, 9)), 'w');  // day 100
}

TEST(ScheduleTest, MalformedSchedulesAndChangesAreRefused) {
  const struct {
    const char* name;
    Schedule schedule;
    ScheduleError error;
  } schedules[] = {
      {"cycle 0-0", CycleSchedule(0, 0, {2026, 1, 1}), ScheduleError::CycleDays},
      {"cycle 3-0", CycleSchedule(3, 0, {2026, 1, 1}), ScheduleError::CycleDays},
      {"cycle 100-1", CycleSchedule(100, 1, {2026, 1, 1}), ScheduleError::CycleDays},
      {"cycle on 2-30", CycleSchedule(4, 2, {2026, 2, 30}), ScheduleError::BadDate},
      {"big-small on 13-1", BigSmallWeekSchedule({2026, 13, 1}), ScheduleError::BadDate},
      {"cycle 99-99", CycleSchedule(99, 99, {2026, 1, 1}), ScheduleError::None},
  };
  for (const auto& c : schedules) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckSchedule(c.schedule), c.error);
    ScheduleHistory history;
    EXPECT_EQ(history.ChangeFrom({2026, 1, 1}, c.schedule), c.error);
    if (c.error != ScheduleError::None) {
      EXPECT_TRUE(history.Periods().empty());
      EXPECT_FALSE(ScheduledDayOf(c.schedule, 2026, 1, 5));
    }
  }
  ScheduleHistory history;
  EXPECT_EQ(history.ChangeFrom({2026, 2, 29}, SixDaySchedule()), ScheduleError::BadDate);
  EXPECT_EQ(history.ChangeFrom({1999, 12, 31}, SixDaySchedule()), ScheduleError::OutsideCalendar);
  EXPECT_EQ(history.ChangeFrom({2049, 1, 1}, SixDaySchedule()), ScheduleError::OutsideCalendar);
  EXPECT_EQ(history.ChangeFrom({2007, 12, 31}, ComprehensiveSchedule(ComprehensivePeriod::Year)),
            ScheduleError::NoWorkingDayRule);
  EXPECT_EQ(history.ChangeFrom({2008, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Year)),
            ScheduleError::None);
  EXPECT_EQ(history.RemoveChange({2009, 1, 1}), ScheduleError::NoSuchChange);
  const SchedulePeriod twice[] = {{{2026, 1, 1}, SixDaySchedule()},
                                  {{2026, 1, 1}, CycleSchedule(4, 2, {2026, 1, 1})}};
  EXPECT_EQ(ScheduleHistory::FromPeriods(twice).error, ScheduleError::TwoChangesOneDay);
  const SchedulePeriod early[] = {
      {{2026, 1, 1}, SixDaySchedule()},
      {{2005, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Month)}};
  EXPECT_EQ(ScheduleHistory::FromPeriods(early).error, ScheduleError::NoWorkingDayRule);
}

TEST(ScheduleTest, AChangeStartsAPeriodAndEarlierDaysKeepTheirs) {
  ScheduleHistory history;
  EXPECT_EQ(history.InForceOn({2026, 5, 1}), FiveDaySchedule());
  ASSERT_EQ(history.ChangeFrom({2026, 6, 1}, CycleSchedule(4, 2, {2026, 6, 1})),
            ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2026, 3, 1}, SixDaySchedule()), ScheduleError::None);
  // 2026-02-28 a make-up Saturday under 双休, 2026-03-07 a working Saturday
  // under 单休, 2026-06-05 the first rest day of the cycle (a Friday).
  EXPECT_EQ(Letter(ScheduledDayOf(history, 2026, 2, 28)), 'm');
  EXPECT_EQ(Letter(ScheduledDayOf(history, 2026, 2, 21)), 'r');
  EXPECT_EQ(Letter(ScheduledDayOf(history, 2026, 3, 7)), 'w');
  EXPECT_EQ(Letter(ScheduledDayOf(history, 2026, 5, 31)), 'r');
  EXPECT_EQ(Letter(ScheduledDayOf(history, 2026, 6, 5)), 'r');
  EXPECT_EQ(history.InForceOn({2026, 5, 31}), SixDaySchedule());
  EXPECT_EQ(history.StretchOf({2026, 4, 1}).first, (CivilDate{2026, 3, 1}));
  EXPECT_EQ(history.StretchOf({2026, 4, 1}).last, (CivilDate{2026, 5, 31}));
  EXPECT_EQ(history.StretchOf({2026, 1, 1}).first, (CivilDate{2000, 1, 1}));
  EXPECT_EQ(history.StretchOf({2030, 1, 1}).last, (CivilDate{2048, 12, 31}));
  // A change on the same day replaces it; the same schedule as before is no change.
  ASSERT_EQ(history.ChangeFrom({2026, 3, 1}, BigSmallWeekSchedule({2026, 3, 2})),
            ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2026, 4, 1}, BigSmallWeekSchedule({2026, 3, 2})),
            ScheduleError::None);
  ASSERT_EQ(history.Periods().size(), 2u);
  EXPECT_EQ(history.Periods()[0].from, (CivilDate{2026, 3, 1}));
  EXPECT_EQ(history.Periods()[1].from, (CivilDate{2026, 6, 1}));
  // Taking a change back: the schedule before it continues.
  ASSERT_EQ(history.RemoveChange({2026, 6, 1}), ScheduleError::None);
  EXPECT_EQ(history.InForceOn({2026, 7, 1}), BigSmallWeekSchedule({2026, 3, 2}));
  ASSERT_EQ(history.RemoveChange({2026, 3, 1}), ScheduleError::None);
  EXPECT_TRUE(history.Periods().empty());
  // Read back in any order, the same history.
  ScheduleHistory expected;
  ASSERT_EQ(expected.ChangeFrom({2026, 3, 1}, SixDaySchedule()), ScheduleError::None);
  ASSERT_EQ(expected.ChangeFrom({2027, 1, 1}, FiveDaySchedule()), ScheduleError::None);
  const SchedulePeriod periods[] = {{{2027, 1, 1}, FiveDaySchedule()},
                                    {{2026, 3, 1}, SixDaySchedule()},
                                    {{2020, 1, 1}, FiveDaySchedule()}};
  const ScheduleHistory::Built built = ScheduleHistory::FromPeriods(periods);
  ASSERT_TRUE(built);
  EXPECT_EQ(built.history, expected);
  EXPECT_EQ(built.history.Periods().size(), 2u);
}

TEST(ScheduleTest, Names) {
  const struct {
    Schedule schedule;
    const char* name;
  } cases[] = {
      {FiveDaySchedule(), "双休"},
      {SixDaySchedule(), "单休"},
      {BigSmallWeekSchedule({2026, 1, 5}), "大小周"},
      {CycleSchedule(4, 2, {2026, 1, 1}), "做4休2"},
      {CycleSchedule(12, 10, {2026, 1, 1}), "做12休10"},
      {ComprehensiveSchedule(ComprehensivePeriod::Month), "综合工时（月）"},
      {ComprehensiveSchedule(ComprehensivePeriod::Quarter), "综合工时（季）"},
      {ComprehensiveSchedule(ComprehensivePeriod::Year), "综合工时（年）"},
  };
  for (const auto& c : cases) EXPECT_EQ(values::GbkToUtf8(ScheduleName(c.schedule)), c.name);
}

TEST(ScheduleTest, WorkingDaysRulesFollowOneAnotherWithTheirNotices) {
  const std::span<const WorkingDaysRule> rules = WorkingDaysRules();
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].notice, "劳社部发〔2008〕3号");
  EXPECT_EQ(rules[0].from, (CivilDate{2008, 1, 1}));
  EXPECT_EQ(rules[0].until, (CivilDate{2024, 12, 31}));
  EXPECT_EQ(rules[1].notice, "人社部发〔2025〕2号");
  EXPECT_EQ(rules[1].from, (CivilDate{2025, 1, 1}));
  EXPECT_EQ(rules[1].until, (CivilDate{9999, 12, 31}));
  // 8 hours × 20.83, 62.5 and 250 days; × 20.67, 62 and 248.
  const struct {
    CivilDate start;
    HourHundredths month, quarter, year;
  } cases[] = {
      {{2008, 1, 1}, Hours(166.64), Hours(500), Hours(2000)},
      {{2024, 10, 1}, Hours(166.64), Hours(500), Hours(2000)},
      {{2025, 1, 1}, Hours(165.36), Hours(496), Hours(1984)},
      {{2048, 12, 1}, Hours(165.36), Hours(496), Hours(1984)},
  };
  for (const auto& c : cases) {
    const WorkingDaysRule* rule = WorkingDaysRuleFor(c.start);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->StandardHours(ComprehensivePeriod::Month), c.month);
    EXPECT_EQ(rule->StandardHours(ComprehensivePeriod::Quarter), c.quarter);
    EXPECT_EQ(rule->StandardHours(ComprehensivePeriod::Year), c.year);
  }
  EXPECT_EQ(WorkingDaysRuleFor({2007, 12, 1}), nullptr);
}

// The standard of each period, whole or cut by a change of schedule.
TEST(ScheduleTest, ComprehensivePeriodsAndTheirStandards) {
  ScheduleHistory history;
  ASSERT_EQ(history.ChangeFrom({2024, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Year)),
            ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2025, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Month)),
            ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2025, 3, 11}, ComprehensiveSchedule(ComprehensivePeriod::Quarter)),
            ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2025, 5, 11}, FiveDaySchedule()), ScheduleError::None);
  const struct {
    CivilDate day;
    CivilDate first, last;
    HourHundredths standard;
  } cases[] = {
      // The year 2024 under the 2008 rule, 2025's months under the 2025 one.
      {{2024, 1, 1}, {2024, 1, 1}, {2024, 12, 31}, Hours(2000)},
      {{2024, 12, 31}, {2024, 1, 1}, {2024, 12, 31}, Hours(2000)},
      {{2025, 1, 1}, {2025, 1, 1}, {2025, 1, 31}, Hours(165.36)},
      {{2025, 2, 28}, {2025, 2, 1}, {2025, 2, 28}, Hours(165.36)},
      // March 1-10 by the month, 10 of 31 days: 16536 × 10 / 31 = 5334.19.
      {{2025, 3, 10}, {2025, 3, 1}, {2025, 3, 10}, 5334},
      // The quarter from 3-11: 21 of 90 days, 49600 × 21 / 90 = 11573.33.
      {{2025, 3, 11}, {2025, 3, 11}, {2025, 3, 31}, 11573},
      {{2025, 3, 31}, {2025, 3, 11}, {2025, 3, 31}, 11573},
      // The next quarter to 5-10: 40 of 91 days, 49600 × 40 / 91 = 21802.2.
      {{2025, 4, 1}, {2025, 4, 1}, {2025, 5, 10}, 21802},
      {{2025, 5, 10}, {2025, 4, 1}, {2025, 5, 10}, 21802},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.day.month) + "-" + std::to_string(c.day.day));
    const std::optional<ComprehensiveSpan> span = ComprehensiveSpanOf(history, c.day);
    ASSERT_TRUE(span);
    EXPECT_EQ(span->first, c.first);
    EXPECT_EQ(span->last, c.last);
    EXPECT_EQ(span->standard, c.standard);
  }
  EXPECT_FALSE(ComprehensiveSpanOf(history, {2025, 5, 11}));
  EXPECT_FALSE(ComprehensiveSpanOf(history, {2023, 12, 31}));
}

// A month of 综合工时 (2026-03: no statutory day; 16536 hundredths): the
// hours up to the standard are ordinary, every hundredth beyond it is 1.5x,
// in date order whatever the order given; the next month starts afresh.
TEST(ScheduleTest, ComprehensiveHoursBeyondTheStandardAtItsBoundary) {
  ScheduleHistory history;
  ASSERT_EQ(history.ChangeFrom({2026, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Month)),
            ScheduleError::None);
  std::vector<DayHours> march;
  // 20 days of 8 hours from 3-2, Saturdays and Sundays too (ordinary work).
  for (int32_t d = 2; d <= 21; ++d) march.push_back({{2026, 3, d}, Hours(8)});
  march.push_back({{2026, 3, 30}, Hours(5.36)});  // exactly the standard: 165.36

  {
    const HoursClassing at = ClassifyHours(history, march);
    ASSERT_EQ(at.periods.size(), 1u);
    EXPECT_EQ(at.periods[0].counted, Hours(165.36));
    EXPECT_EQ(at.periods[0].beyond, 0);
    EXPECT_EQ(at.total, (ClassedHours{Hours(165.36), 0, 0, 0}));
  }
  // One hundredth more, on 3-31 but given first: it is the 1.5x hundredth;
  // 4-1 begins the April period.
  std::vector<DayHours> more{{{2026, 3, 31}, 1}};
  more.insert(more.end(), march.begin(), march.end());
  more.push_back({{2026, 4, 1}, Hours(10)});
  const HoursClassing beyond = ClassifyHours(history, more);
  ASSERT_EQ(beyond.periods.size(), 2u);
  EXPECT_EQ(beyond.periods[0].beyond, 1);
  EXPECT_EQ(beyond.entries[0].hours, (ClassedHours{0, 1, 0, 0}));
  EXPECT_EQ(beyond.entries[1].hours, (ClassedHours{Hours(8), 0, 0, 0}));
  EXPECT_EQ(beyond.entries.back().hours, (ClassedHours{Hours(10), 0, 0, 0}));
  EXPECT_EQ(beyond.periods[1].span.first, (CivilDate{2026, 4, 1}));
  EXPECT_EQ(beyond.periods[1].beyond, 0);

  // An entry that crosses the standard is split.
  std::vector<DayHours> crossing(march.begin(), march.end() - 1);  // 160 hours
  crossing.push_back({{2026, 3, 31}, Hours(12)});
  const HoursClassing split = ClassifyHours(history, crossing);
  EXPECT_EQ(split.entries.back().hours, (ClassedHours{Hours(5.36), Hours(6.64), 0, 0}));
  EXPECT_EQ(split.periods[0].beyond, Hours(6.64));
  EXPECT_EQ(split.total.working, Hours(6.64));
}

// The quarter and the year: the hours of the last day of a quarter count in
// it, those of the first day of the next in the next; a statutory day's hours
// stay out of the count; the year 2024 has the 2008 standard, 2025 the new one.
TEST(ScheduleTest, ComprehensiveQuartersAndYearsAtTheirBoundaries) {
  ScheduleHistory quarters;
  ASSERT_EQ(quarters.ChangeFrom({2024, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Quarter)),
            ScheduleError::None);
  // 2024 Q4: 500 hours; 2025 Q1: 496.
  const DayHours q[] = {
      {{2024, 10, 1}, Hours(8)},      // 国庆节: 3x, outside the count
      {{2024, 10, 8}, Hours(499)},    // a block of hours entered on one day
      {{2024, 12, 31}, Hours(1.5)},   // 0.5 more than the 500 hours
      {{2025, 1, 2}, Hours(496.25)},  // 0.25 more than the 496
  };
  const HoursClassing quarter = ClassifyHours(quarters, q);
  ASSERT_EQ(quarter.periods.size(), 2u);
  EXPECT_EQ(quarter.periods[0].span.standard, Hours(500));
  EXPECT_EQ(quarter.periods[0].counted, Hours(500.5));
  EXPECT_EQ(quarter.periods[0].statutory, Hours(8));
  EXPECT_EQ(quarter.periods[0].beyond, Hours(0.5));
  EXPECT_EQ(quarter.entries[0].hours, (ClassedHours{0, 0, 0, Hours(8)}));
  EXPECT_EQ(quarter.entries[2].hours, (ClassedHours{Hours(1), Hours(0.5), 0, 0}));
  EXPECT_EQ(quarter.periods[1].span.standard, Hours(496));
  EXPECT_EQ(quarter.periods[1].beyond, Hours(0.25));
  EXPECT_EQ(quarter.total, (ClassedHours{Hours(996), Hours(0.75), 0, Hours(8)}));

  ScheduleHistory years;
  ASSERT_EQ(years.ChangeFrom({2024, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Year)),
            ScheduleError::None);
  const DayHours y[] = {
      {{2024, 12, 31}, Hours(2000)},
      {{2025, 1, 1}, Hours(8)},  // 元旦
      {{2025, 12, 31}, Hours(1984.01)},
  };
  const HoursClassing year = ClassifyHours(years, y);
  ASSERT_EQ(year.periods.size(), 2u);
  EXPECT_EQ(year.periods[0].beyond, 0);
  EXPECT_EQ(year.periods[1].beyond, 1);
  EXPECT_EQ(year.periods[1].statutory, Hours(8));
}

// Under the other schedules hours are classed by their day alone; hours on a
// day the calendar does not hold, or below 0, are in no class.
TEST(ScheduleTest, HoursByTheClassOfTheirDay) {
  ScheduleHistory history;
  ASSERT_EQ(history.ChangeFrom({2026, 1, 1}, SixDaySchedule()), ScheduleError::None);
  const DayHours entries[] = {
      {{2026, 3, 7}, Hours(2)},    // Saturday: a working day of 单休
      {{2026, 3, 8}, Hours(8)},    // Sunday: rest day
      {{2026, 5, 1}, Hours(4)},    // 劳动节
      {{2025, 2, 22}, Hours(3)},   // a Saturday under 双休, before the change
      {{1999, 12, 31}, Hours(5)},  // outside the calendar
      {{2026, 3, 9}, Hours(-1)},   // negative
      {{2026, 2, 29}, Hours(1)},   // no such day
  };
  const HoursClassing classing = ClassifyHours(history, entries);
  EXPECT_EQ(classing.total, (ClassedHours{0, Hours(2), Hours(11), Hours(4)}));
  EXPECT_TRUE(classing.periods.empty());
  EXPECT_TRUE(classing.entries[3].classed);
  EXPECT_FALSE(classing.entries[4].classed);
  EXPECT_FALSE(classing.entries[5].classed);
  EXPECT_FALSE(classing.entries[6].classed);
}

}  // namespace
}  // namespace calendar
