#include "leave/paid_hours.h"

#include <gtest/gtest.h>

#include <vector>

namespace leave {
namespace {

using calendar::ClassedHours;
using values::CivilDate;
using values::Money;

constexpr HourHundredths H(int64_t hours) {
  return hours * calendar::kHundredthsPerHour;
}

// 单休 from March 2026: Saturday is a working day, Sunday a rest day.
calendar::ScheduleHistory SixDayFromMarch() {
  calendar::ScheduleHistory history;
  EXPECT_EQ(history.ChangeFrom({2026, 3, 1}, calendar::SixDaySchedule()),
            calendar::ScheduleError::None);
  return history;
}

// What the pay counts: the hours by the class of the schedule's day, less the
// rest-day hours taken as time off, whatever was chosen for the others.
TEST(PaidHoursTest, RestDayHoursTakenAsTimeOffAreNotPaid) {
  const std::vector<OvertimeEntry> entries = {
      {{2026, 3, 7}, H(8), TimeOffChoice::TimeOff},   // Saturday: a working day under 单休
      {{2026, 3, 8}, H(8), TimeOffChoice::TimeOff},   // Sunday: rest, time off
      {{2026, 3, 15}, H(4), TimeOffChoice::Default},  // Sunday: rest, the default
      {{2026, 3, 22}, H(2), TimeOffChoice::Pay},      // Sunday: rest, paid
      {{2026, 3, 10}, H(3), TimeOffChoice::Default},  // Tuesday: working
      {{2026, 2, 28}, H(8), TimeOffChoice::TimeOff},  // another month
      {{2026, 4, 5}, H(8), TimeOffChoice::TimeOff},  // 清明 2026-04-05: statutory, never time off
  };
  const calendar::ScheduleHistory schedule = SixDayFromMarch();

  const PaidMonth paidByDefault =
      PaidHoursOfMonth(schedule, entries, {false, std::nullopt}, {2026, 3});
  EXPECT_EQ(paidByDefault.worked, (ClassedHours{0, H(11), H(14), 0}));
  EXPECT_EQ(paidByDefault.timeOff, H(8));
  EXPECT_EQ(paidByDefault.paid, (ClassedHours{0, H(11), H(6), 0}));
  EXPECT_FALSE(paidByDefault.pay);

  const PaidMonth timeOffByDefault =
      PaidHoursOfMonth(schedule, entries, {true, std::nullopt}, {2026, 3});
  EXPECT_EQ(timeOffByDefault.timeOff, H(12));
  EXPECT_EQ(timeOffByDefault.paid, (ClassedHours{0, H(11), H(2), 0}));

  const PaidMonth april = PaidHoursOfMonth(schedule, entries, {true, std::nullopt}, {2026, 4});
  EXPECT_EQ(april.timeOff, 0);
  EXPECT_EQ(april.paid, (ClassedHours{0, 0, 0, H(8)}));
}

// Each entry's pay is rounded to the fen and the class adds the rounded
// entries: 1 hour at 10.33 × 1.5 is 15.495, 15.50 each, 31.00 for two (the
// unrounded sum would give 30.99).
TEST(PaidHoursTest, EachEntryIsPaidToTheFenAndTheClassesAddThem) {
  const std::vector<OvertimeEntry> entries = {
      {{2026, 3, 10}, H(1), TimeOffChoice::Default},
      {{2026, 3, 11}, H(1), TimeOffChoice::Default},
      {{2026, 3, 14}, 150, TimeOffChoice::Pay},  // a Saturday under 双休: 1.5 h × 2
      {{2026, 5, 1}, H(3), TimeOffChoice::TimeOff},
  };
  const calendar::ScheduleHistory fiveDay;
  const PaidMonth march = PaidHoursOfMonth(fiveDay, entries, {}, {2026, 3}, Money{1033});
  ASSERT_TRUE(march.pay);
  EXPECT_EQ(march.pay->working, Money{3100});
  EXPECT_EQ(march.pay->rest, Money{3099});  // 1.5 × 10.33 × 2 = 30.99
  EXPECT_EQ(march.pay->statutory, Money{0});
  EXPECT_EQ(march.pay->Total(), Money{6199});
  const PaidMonth may = PaidHoursOfMonth(fiveDay, entries, {}, {2026, 5}, Money{1033});
  EXPECT_EQ(may.pay->statutory, Money{9297});  // 劳动节: 3 × 10.33 × 3
}

// Under 综合工时 by the quarter, the hours of the quarter's earlier months count
// towards its standard (62 days × 8 = 496 hours in 2026): February pays only
// what goes beyond it, at 1.5 times, and nothing becomes time off.
TEST(PaidHoursTest, ComprehensiveQuarterCountsItsEarlierMonths) {
  calendar::ScheduleHistory schedule;
  ASSERT_EQ(schedule.ChangeFrom({2026, 1, 1}, calendar::ComprehensiveSchedule(
                                                  calendar::ComprehensivePeriod::Quarter)),
            calendar::ScheduleError::None);
  const std::vector<OvertimeEntry> entries = {
      {{2026, 2, 7}, H(250), TimeOffChoice::TimeOff},  // a Saturday
      {{2026, 1, 5}, H(300), TimeOffChoice::Default},
      {{2026, 2, 17}, H(8), TimeOffChoice::Default},  // 春节: 3x, outside the count
  };
  const PaidMonth january = PaidHoursOfMonth(schedule, entries, {true, 3}, {2026, 1});
  EXPECT_EQ(january.paid, (ClassedHours{H(300), 0, 0, 0}));
  const PaidMonth february = PaidHoursOfMonth(schedule, entries, {true, 3}, {2026, 2}, Money{1000});
  EXPECT_EQ(february.worked, (ClassedHours{H(196), H(54), 0, H(8)}));
  EXPECT_EQ(february.timeOff, 0);
  EXPECT_EQ(february.paid, february.worked);
  EXPECT_EQ(february.pay->working, Money{81000});
  EXPECT_EQ(february.pay->statutory, Money{24000});
}

}  // namespace
}  // namespace leave
