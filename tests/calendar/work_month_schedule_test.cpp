// 工作日历's month under the user's schedule: its rest and working days and
// their classes, a change of schedule inside a month, 综合工时 periods counted
// from their first day, and rest-day hours taken as time off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/schedule.h"
#include "calendar/work_month.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace calendar {
namespace {

std::string U(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

ScheduleHistory From(values::CivilDate from, const Schedule& schedule) {
  ScheduleHistory history;
  EXPECT_EQ(history.ChangeFrom(from, schedule), ScheduleError::None);
  return history;
}

// June 2026 under 大小周 from its first week (a big one): Saturdays 6 and 20
// are worked, 13 and 27 rested, 端午 on the 19th stays statutory. Hours are
// classed by those days, not by the national week.
TEST(WorkMonthScheduleTest, BigAndSmallWeeksOfJune2026) {
  const ScheduleHistory schedule = From({2026, 6, 1}, BigSmallWeekSchedule({2026, 6, 1}));
  const std::vector<RecordedHours> entries = {
      {values::MakeDate(2026, 6, 6), HourCategory::G2, 4},   // a big week's Saturday: G1
      {values::MakeDate(2026, 6, 13), HourCategory::G2, 8},  // a small week's Saturday
      {values::MakeDate(2026, 6, 19), HourCategory::G3, 2},  // 端午
      {values::MakeDate(2026, 6, 20), HourCategory::G1, 1},  // worked although 端午's weekend
  };
  const auto m = SummarizeWorkMonth(2026, 6, entries, 20.0, schedule);
  ASSERT_TRUE(m);
  EXPECT_EQ(U(m->scheduleText), "工作制：大小周");
  EXPECT_EQ(m->dayCounts.holiday, 1);
  EXPECT_EQ(m->dayCounts.restDay, 6);
  EXPECT_EQ(m->dayCounts.workday, 23);
  EXPECT_EQ(m->dayCounts.bridge + m->dayCounts.makeUp, 0);
  const auto kindOf = [&m](int day) { return m->days[static_cast<size_t>(day - 1)].work.kind; };
  EXPECT_EQ(kindOf(6), DayKind::Workday);
  EXPECT_EQ(kindOf(13), DayKind::RestDay);
  EXPECT_EQ(kindOf(19), DayKind::Holiday);
  EXPECT_EQ(kindOf(20), DayKind::Workday);
  EXPECT_EQ(kindOf(21), DayKind::RestDay);
  EXPECT_EQ(m->overtimeHours.working, 5);
  EXPECT_EQ(m->overtimeHours.rest, 8);
  EXPECT_EQ(m->overtimeHours.statutory, 2);
  EXPECT_EQ(m->pay->working, values::Money{15000});
  EXPECT_EQ(m->pay->rest, values::Money{32000});
  ASSERT_EQ(m->warnings.size(), 1u);
  EXPECT_EQ(U(m->warnings[0].line), "6月6日是工作日，记录的G2 4小时应记为G1");
  // The summary names no bridge or make-up days: they belong to 双休 alone.
  EXPECT_EQ(U(m->summaryText).substr(0, U(m->summaryText).find('\n')),
            "本月：法定节假日1天，休息日6天，工作日23天");
}

TEST(WorkMonthScheduleTest, AChangeInsideTheMonthIsNamed) {
  const ScheduleHistory schedule = From({2026, 6, 15}, SixDaySchedule());
  const auto m = SummarizeWorkMonth(2026, 6, {}, std::nullopt, schedule);
  EXPECT_EQ(U(m->scheduleText), "工作制：双休；6月15日起单休");
  // Saturday the 13th rests under 双休, the 20th works under 单休.
  EXPECT_EQ(m->days[12].work.kind, DayKind::RestDay);
  EXPECT_EQ(m->days[19].work.kind, DayKind::Workday);
  EXPECT_EQ(U(SummarizeWorkMonth(2026, 7, {}, std::nullopt, schedule)->scheduleText),
            "工作制：单休");
}

// 综合工时 by the month from January 2026: February's standard is 20.67 × 8 =
// 165.36 hours. Seventeen days of 10 hours go 4.64 hours beyond it, paid 1.5
// times on the entry that crosses it; 春节's hours are 3 times and stand apart.
TEST(WorkMonthScheduleTest, ComprehensiveHoursBeyondThePeriodsStandard) {
  const ScheduleHistory schedule =
      From({2026, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Month));
  std::vector<RecordedHours> entries;
  for (int day = 1; day <= 28; ++day) {
    if (day >= 15 && day <= 23) continue;  // 春节 and its days off
    if (entries.size() < 17)
      entries.push_back({values::MakeDate(2026, 2, day), HourCategory::G1, 10});
  }
  entries.push_back({values::MakeDate(2026, 2, 17), HourCategory::G3, 8});
  entries.push_back({values::MakeDate(2026, 2, 28), HourCategory::G3, 1});  // should be G1
  const auto m = SummarizeWorkMonth(2026, 2, entries, 10.0, schedule);
  ASSERT_TRUE(m);
  EXPECT_EQ(U(m->scheduleText), "工作制：综合工时（月）");
  EXPECT_EQ(m->withinStandard, 16536);
  EXPECT_EQ(m->beyondStandard, 17100 - 16536);
  EXPECT_EQ(m->overtimeHours.statutory, 8);
  EXPECT_EQ(m->overtimeHours.working, 0);
  ASSERT_EQ(m->periods.size(), 1u);
  EXPECT_EQ(m->periods[0].span.standard, 16536);
  // 5.64 hours × 10 × 1.5 = 84.60; 8 × 10 × 3 = 240.00.
  EXPECT_EQ(m->pay->working, values::Money{8460});
  EXPECT_EQ(m->pay->statutory, values::Money{24000});
  ASSERT_EQ(m->warnings.size(), 1u);
  EXPECT_EQ(m->warnings[0].day, 28);
  EXPECT_NE(U(m->summaryText)
                .find("综合工时周期 2026年2月1日—2026年2月28日：标准165.36小时，"
                      "至本月底已计171小时，超出5.64小时按1.5倍"),
            std::string::npos)
      << U(m->summaryText);
}

// A quarter's second month counts the first month's hours towards the
// quarter's standard (62 × 8 = 496 hours in 2026).
TEST(WorkMonthScheduleTest, AQuartersEarlierMonthsCount) {
  const ScheduleHistory schedule =
      From({2026, 1, 1}, ComprehensiveSchedule(ComprehensivePeriod::Quarter));
  const std::vector<RecordedHours> entries = {
      {values::MakeDate(2026, 1, 5), HourCategory::G1, 490},
      {values::MakeDate(2026, 2, 2), HourCategory::G1, 10},
  };
  WorkMonths months(entries, 10.0, {}, schedule);
  const WorkMonth february = months.Month({2026, 2});
  EXPECT_EQ(february.withinStandard, 600);
  EXPECT_EQ(february.beyondStandard, 400);
  EXPECT_EQ(february.pay->working, values::Money{6000});
}

// Rest-day hours marked as time off are counted as worked but not paid; the
// mark means nothing on a working day.
TEST(WorkMonthScheduleTest, RestDayHoursTakenAsTimeOffAreNotPaid) {
  const std::vector<RecordedHours> entries = {
      {values::MakeDate(2026, 3, 7), HourCategory::G2, 8, true},   // Saturday
      {values::MakeDate(2026, 3, 8), HourCategory::G2, 2, false},  // Sunday
      {values::MakeDate(2026, 3, 9), HourCategory::G1, 3, true},   // Monday
  };
  const auto m = SummarizeWorkMonth(2026, 3, entries, 10.0, ScheduleHistory{});
  EXPECT_EQ(m->overtimeHours.rest, 10);
  EXPECT_EQ(m->timeOff, 8);
  EXPECT_EQ(m->pay->rest, values::Money{4000});
  EXPECT_EQ(m->pay->working, values::Money{4500});
  EXPECT_EQ(U(m->days[6].hourParts[0].text), "G2 8调");
  EXPECT_NE(U(m->days[6].description).find("其中调休8小时"), std::string::npos);
  EXPECT_NE(U(m->summaryText).find("；其中调休8小时（不计加班费）"), std::string::npos);
}

}  // namespace
}  // namespace calendar
