#include "leave/annual_leave.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "payroll/amount.h"
#include "values/civil.h"
#include "values/dates.h"

namespace leave {
namespace {

using payroll::Fen;
using payroll::Yuan;
using values::CivilDate;

TEST(AnnualLeaveTest, TiersChangeOnTheAnniversary) {
  const struct {
    CivilDate workStart;
    CivilDate day;
    int32_t tier;
  } cases[] = {
      {{2016, 7, 1}, {2017, 6, 30}, 0},
      {{2016, 7, 1}, {2017, 7, 1}, 5},
      {{2016, 7, 1}, {2026, 6, 30}, 5},
      {{2016, 7, 1}, {2026, 7, 1}, 10},
      {{2006, 7, 1}, {2026, 6, 30}, 10},
      {{2006, 7, 1}, {2026, 7, 1}, 15},
      {{1980, 1, 1}, {2026, 1, 1}, 15},
      // The anniversary of 29 February is 1 March in a common year.
      {{2016, 2, 29}, {2026, 2, 28}, 5},
      {{2016, 2, 29}, {2026, 3, 1}, 10},
      {{2016, 2, 29}, {2017, 2, 28}, 0},
      {{2016, 2, 29}, {2017, 3, 1}, 5},
      {{2026, 5, 1}, {2026, 1, 1}, 0},  // before work started
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeaveTierOn(c.workStart, c.day), c.tier)
        << c.workStart.year << "-" << c.workStart.month << "-" << c.workStart.day << " on "
        << c.day.year << "-" << c.day.month << "-" << c.day.day;
  }
  EXPECT_EQ(WorkAnniversary({2016, 2, 29}, 12), (CivilDate{2028, 2, 29}));
  EXPECT_EQ(WorkAnniversary({2016, 2, 29}, 10), (CivilDate{2026, 3, 1}));
}

// The year's days: each day with the employer earns its tier ÷ 365, the sum's
// fraction dropped.
TEST(AnnualLeaveTest, TheYearsDaysProRatedAndByTier) {
  const struct {
    const char* why;
    int32_t year;
    CivilDate workStart, joined;
    std::optional<CivilDate> left;
    int32_t entitled, thisYear;
  } cases[] = {
      {"joining on 7-1 at 10 days: 184 / 365 × 10 = 5.04",
       2026,
       {2010, 1, 1},
       {2026, 7, 1},
       std::nullopt,
       10,
       5},
      {"leaving on 3-31 at 5 days: 90 / 365 × 5 = 1.23",
       2026,
       {2020, 1, 1},
       {2021, 5, 1},
       CivilDate{2026, 3, 31},
       5,
       1},
      {"10 years on 2026-07-01: (181 × 5 + 184 × 10) / 365 = 7.52",
       2026,
       {2016, 7, 1},
       {2016, 7, 1},
       std::nullopt,
       10,
       7},
      {"20 years on 2026-09-01: (243 × 10 + 122 × 15) / 365 = 11.67",
       2026,
       {2006, 9, 1},
       {2006, 9, 1},
       std::nullopt,
       15,
       11},
      {"a leap year in full: 366 / 365 × 10 = 10.03",
       2028,
       {2010, 1, 1},
       {2012, 1, 1},
       std::nullopt,
       10,
       10},
      {"joining and leaving in one year: 184 / 365 × 10",
       2026,
       {2010, 1, 1},
       {2026, 3, 1},
       CivilDate{2026, 8, 31},
       10,
       5},
      {"73 days at 5: exactly 1", 2026, {2020, 1, 1}, {2026, 10, 20}, std::nullopt, 5, 1},
      {"73 days at 5 in a leap year: ÷ 365 still, exactly 1",
       2028,
       {2020, 1, 1},
       {2028, 10, 20},
       std::nullopt,
       5,
       1},
      {"72 days at 5: 0.99, dropped", 2026, {2020, 1, 1}, {2026, 10, 21}, std::nullopt, 5, 0},
      {"joining on 12-31", 2026, {2000, 1, 1}, {2026, 12, 31}, std::nullopt, 15, 0},
      {"leaving on 1-1", 2026, {2000, 1, 1}, {2001, 1, 1}, CivilDate{2026, 1, 1}, 15, 0},
      {"10 years on 12-31: ENTITLED is 10, the year 5.01",
       2026,
       {2016, 12, 31},
       {2016, 12, 31},
       std::nullopt,
       10,
       5},
      {"the first year of work", 2026, {2026, 3, 1}, {2026, 3, 1}, std::nullopt, 0, 0},
      {"one year on 2027-03-01: 306 / 365 × 5 = 4.19",
       2027,
       {2026, 3, 1},
       {2026, 3, 1},
       std::nullopt,
       5,
       4},
      {"a tier change while leaving: (122 × 5 + 92 × 10) / 365 = 4.19",
       2026,
       {2016, 7, 1},
       {2026, 3, 1},
       CivilDate{2026, 9, 30},
       10,
       4},
      {"left in a later year", 2026, {2010, 1, 1}, {2012, 1, 1}, CivilDate{2030, 1, 1}, 10, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    AnnualLeaveInput in;
    in.year = c.year;
    in.workStart = c.workStart;
    in.joined = c.joined;
    in.left = c.left;
    const AnnualLeaveResult result = ComputeAnnualLeave(in);
    ASSERT_TRUE(result) << AnnualLeaveErrorText(result.error);
    EXPECT_EQ(result.leave.entitled, c.entitled);
    EXPECT_EQ(result.leave.thisYear, c.thisYear);
    EXPECT_EQ(result.leave.left, c.thisYear);
    EXPECT_FALSE(result.leave.unusedPay);
  }
}

TEST(AnnualLeaveTest, DaysTakenAndThePayForTheRest) {
  AnnualLeaveInput in;
  in.year = 2026;
  in.workStart = {2016, 7, 1};
  in.joined = {2016, 7, 1};
  in.monthlyWage = Yuan(8000);
  const struct {
    int32_t taken;
    int32_t left;
    Fen pay;
  } cases[] = {
      // 8000 × 2 ÷ 21.75 × 3 = 2206.896…; the daily wage rounded first
      // (367.82) would give 2206.92.
      {4, 3, 220690},
      // 8000 × 2 ÷ 21.75 × 7 = 5149.425…
      {0, 7, 514943},
      {7, 0, 0},
      // Days taken beyond the year's are not taken back.
      {9, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.taken);
    in.takenDays = c.taken;
    const AnnualLeaveResult result = ComputeAnnualLeave(in);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.leave, (AnnualLeave{10, 7, c.taken, c.left, c.pay}));
  }
}

// One rounding, to the fen, halves up, exact for any amount read.
TEST(AnnualLeaveTest, UnusedPayIsRoundedOnceExactly) {
  const struct {
    Fen wage;
    int32_t days;
    Fen pay;
  } cases[] = {
      {Yuan(8000), 4, 294253},  // 2942.5287…; 367.82 a day would give 2942.56
      {Yuan(5000), 1, 45977},   // 459.770…
      {38, 1, 3},               // 3.494… fen
      {49, 1, 5},               // 4.505… fen
      {0, 10, 0},
      {Yuan(8000), 0, 0},
      // The largest amount read, for a whole leap year: 3,365,517,241,379,277.24…
      {payroll::kMaxAmount, 366, 3365517241379277},
      // 5,425,287,356,321.7816…: binary floating point makes it …321.79.
      {payroll::kMaxAmount, 59, 542528735632178},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(payroll::YuanText(c.wage) + " × " + std::to_string(c.days));
    EXPECT_EQ(UnusedLeavePay(c.wage, c.days), c.pay);
  }
}

TEST(AnnualLeaveTest, BadInputIsRefused) {
  AnnualLeaveInput good;
  good.year = 2026;
  good.workStart = {2010, 1, 1};
  good.joined = {2020, 1, 1};
  const struct {
    const char* why;
    void (*change)(AnnualLeaveInput&);
    AnnualLeaveError error;
  } cases[] = {
      {"2007", [](AnnualLeaveInput& in) { in.year = 2007; }, AnnualLeaveError::BadYear},
      {"30 February",
       [](AnnualLeaveInput& in) {
         in.joined = {2020, 2, 30};
       },
       AnnualLeaveError::BadDate},
      {"month 13",
       [](AnnualLeaveInput& in) {
         in.workStart = {2010, 13, 1};
       },
       AnnualLeaveError::BadDate},
      {"leaving on 31 April",
       [](AnnualLeaveInput& in) {
         in.left = CivilDate{2026, 4, 31};
       },
       AnnualLeaveError::BadDate},
      {"joined before work",
       [](AnnualLeaveInput& in) {
         in.joined = {2009, 12, 31};
       },
       AnnualLeaveError::JoinedBeforeWorkStart},
      {"left before joining",
       [](AnnualLeaveInput& in) {
         in.left = CivilDate{2019, 12, 31};
       },
       AnnualLeaveError::LeftBeforeJoined},
      {"joining next year",
       [](AnnualLeaveInput& in) {
         in.joined = {2027, 1, 1};
       },
       AnnualLeaveError::NotEmployedInYear},
      {"left last year",
       [](AnnualLeaveInput& in) {
         in.left = CivilDate{2025, 12, 31};
       },
       AnnualLeaveError::NotEmployedInYear},
      {"-1 days taken", [](AnnualLeaveInput& in) { in.takenDays = -1; },
       AnnualLeaveError::TakenDays},
      {"367 days taken", [](AnnualLeaveInput& in) { in.takenDays = 367; },
       AnnualLeaveError::TakenDays},
      {"a negative wage", [](AnnualLeaveInput& in) { in.monthlyWage = -1; },
       AnnualLeaveError::NegativeWage},
  };
  ASSERT_TRUE(ComputeAnnualLeave(good));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    AnnualLeaveInput in = good;
    c.change(in);
    EXPECT_EQ(ComputeAnnualLeave(in).error, c.error);
  }
}

// Random careers: the year's days never exceed the tier on 31 December (the
// highest of the year), and joining later or leaving earlier never gives more.
TEST(AnnualLeaveTest, RandomCareersNeverEarnMoreForFewerDays) {
  std::mt19937 random(514);
  const auto day = [&random](int64_t from, int64_t span) {
    return values::CivilOfDayNumber(from + static_cast<int64_t>(random() % span));
  };
  const int64_t base = values::DayNumberOf(1990, 1, 1);
  for (int trial = 0; trial < 300; ++trial) {
    AnnualLeaveInput in;
    in.year = 2008 + static_cast<int32_t>(random() % 30);
    in.workStart = day(base, 365 * 40);
    const int64_t start =
        values::DayNumberOf(in.workStart.year, in.workStart.month, in.workStart.day);
    const int64_t yearFirst = values::DayNumberOf(in.year, 1, 1);
    in.joined = day(std::max(start, yearFirst - 400), 700);
    const AnnualLeaveResult result = ComputeAnnualLeave(in);
    if (!result) continue;
    EXPECT_LE(result.leave.thisYear, result.leave.entitled);
    EXPECT_EQ(result.leave.entitled, LeaveTierOn(in.workStart, {in.year, 12, 31}));
    AnnualLeaveInput later = in;
    later.joined = values::CivilOfDayNumber(
        values::DayNumberOf(in.joined.year, in.joined.month, in.joined.day) + 1 + random() % 60);
    const AnnualLeaveResult lesser = ComputeAnnualLeave(later);
    if (lesser) {
      EXPECT_LE(lesser.leave.thisYear, result.leave.thisYear);
    }
    AnnualLeaveInput leaving = in;
    leaving.left = day(values::DayNumberOf(in.year, 1, 1), 365);
    const AnnualLeaveResult left = ComputeAnnualLeave(leaving);
    if (left) {
      EXPECT_LE(left.leave.thisYear, result.leave.thisYear);
    }
  }
}

TEST(AnnualLeaveTest, TheLawBesideItsFigures) {
  const std::span<const payroll::LawTable> law = AnnualLeaveLaw();
  ASSERT_EQ(law.size(), 4u);
  for (const payroll::LawTable& table : law) {
    SCOPED_TRACE(std::string(table.name));
    ASSERT_FALSE(table.notices.empty());
    EXPECT_TRUE(table.InForceIn(2026));
  }
  EXPECT_EQ(law[0].notices[0].number, "国务院令第514号");
  EXPECT_EQ(law[0].notices[0].from, 20080101);
  EXPECT_EQ(law[1].notices[0].from, 20080918);
  // 21.75 days a month: the 2008 notice until 2024, the 2025 one after it.
  ASSERT_EQ(law[3].notices.size(), 2u);
  EXPECT_EQ(law[3].notices[0].until, 20241231);
  EXPECT_EQ(law[3].notices[1].from, 20250101);
}

}  // namespace
}  // namespace leave
