#include "leave/time_off.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "calendar/schedule.h"
#include "values/dates.h"

namespace leave {

// A month as a failing test shows it.
void PrintTo(const LedgerMonth& m, std::ostream* out) {
  *out << m.month.year << "-" << m.month.month << " earned " << m.earned << " taken " << m.taken
       << " expired " << m.expired << " left " << m.left << " expiring " << m.expiringNextMonth;
}

namespace {

using calendar::ScheduleHistory;
using values::CivilDate;

constexpr HourHundredths H(int64_t hours) {
  return hours * calendar::kHundredthsPerHour;
}

LedgerMonth Month(int32_t year, int32_t month, HourHundredths earned, HourHundredths taken,
                  HourHundredths expired, HourHundredths left, HourHundredths expiring) {
  return {{year, month}, earned, taken, expired, left, expiring};
}

// Which entries earn time off: rest days of the schedule, chosen for the entry
// or by the default; statutory holidays never; working days never.
TEST(TimeOffTest, OnlyRestDayHoursBecomeTimeOff) {
  ScheduleHistory history;
  ASSERT_EQ(history.ChangeFrom({2026, 7, 1}, calendar::SixDaySchedule()),
            calendar::ScheduleError::None);
  ASSERT_EQ(history.ChangeFrom({2026, 9, 1}, calendar::ComprehensiveSchedule(
                                                 calendar::ComprehensivePeriod::Month)),
            calendar::ScheduleError::None);
  const TimeOffSettings byDefault{true, std::nullopt};
  const TimeOffSettings paidByDefault{false, std::nullopt};
  const struct {
    const char* why;
    CivilDate day;
    TimeOffChoice choice;
    const TimeOffSettings& settings;
    TimeOffOutcome outcome;
  } cases[] = {
      {"a Saturday, chosen",
       {2026, 3, 7},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {H(4), 0, TimeOffRefusal::None}},
      {"a Saturday, by default",
       {2026, 3, 7},
       TimeOffChoice::Default,
       byDefault,
       {H(4), 0, TimeOffRefusal::None}},
      {"a Saturday, paid by default",
       {2026, 3, 7},
       TimeOffChoice::Default,
       paidByDefault,
       {0, H(4), TimeOffRefusal::None}},
      {"a Saturday, paid by choice",
       {2026, 3, 7},
       TimeOffChoice::Pay,
       byDefault,
       {0, H(4), TimeOffRefusal::None}},
      {"a bridge day of 双休",
       {2026, 2, 20},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {H(4), 0, TimeOffRefusal::None}},
      {"a make-up day of 双休",
       {2026, 2, 14},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::WorkingDay}},
      {"a statutory day, chosen",
       {2026, 5, 1},
       TimeOffChoice::TimeOff,
       byDefault,
       {0, H(4), TimeOffRefusal::StatutoryHoliday}},
      {"a statutory day, by default",
       {2026, 5, 1},
       TimeOffChoice::Default,
       byDefault,
       {0, H(4), TimeOffRefusal::None}},
      {"a Wednesday evening",
       {2026, 3, 11},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::WorkingDay}},
      {"a Saturday of 单休",
       {2026, 7, 4},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::WorkingDay}},
      {"a Sunday of 单休",
       {2026, 7, 5},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {H(4), 0, TimeOffRefusal::None}},
      {"a statutory day of 综合工时",
       {2026, 10, 1},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::StatutoryHoliday}},
      {"a Sunday of 综合工时",
       {2026, 9, 6},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::Comprehensive}},
      {"before 2000",
       {1999, 12, 25},
       TimeOffChoice::TimeOff,
       paidByDefault,
       {0, H(4), TimeOffRefusal::OutsideCalendar}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const TimeOffOutcome outcome = TimeOffOf(history, {c.day, H(4), c.choice}, c.settings);
    EXPECT_EQ(outcome.timeOff, c.outcome.timeOff);
    EXPECT_EQ(outcome.paid, c.outcome.paid);
    EXPECT_EQ(outcome.refusal, c.outcome.refusal);
  }
}

TEST(TimeOffTest, ExpiryDays) {
  const struct {
    CivilDate earned;
    int32_t months;
    CivilDate expires;
  } cases[] = {
      {{2026, 1, 15}, 3, {2026, 4, 15}},   {{2026, 1, 31}, 1, {2026, 2, 28}},
      {{2028, 1, 31}, 1, {2028, 2, 29}},   {{2026, 3, 31}, 1, {2026, 4, 30}},
      {{2026, 11, 30}, 3, {2027, 2, 28}},  {{2026, 12, 31}, 12, {2027, 12, 31}},
      {{2026, 5, 10}, 120, {2036, 5, 10}},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpiryDay(c.earned, c.months), c.expires);
}

// Saturdays of 2026 worked as time off, two months' expiry: the hours taken in
// February use January's first; what is left of February's expires on 4-7.
TEST(TimeOffTest, OldestHoursAreUsedFirstAndTheRestExpires) {
  const ScheduleHistory history;
  const OvertimeEntry overtime[] = {
      {{2026, 1, 10}, H(4), TimeOffChoice::TimeOff},
      {{2026, 2, 7}, H(6), TimeOffChoice::TimeOff},
      {{2026, 2, 9}, H(3), TimeOffChoice::Pay},  // a Monday, paid: not in the ledger
  };
  const TimeOffEntry taken[] = {{{2026, 2, 20}, H(5)}};
  const LedgerResult result =
      BuildTimeOffLedger(history, overtime, taken, {false, 2}, YearMonth{2026, 5});
  ASSERT_TRUE(result);
  const std::vector<LedgerMonth> expected = {
      Month(2026, 1, H(4), 0, 0, H(4), 0),
      // Newest first would leave January's 4 hours to expire on 3-10.
      Month(2026, 2, H(6), H(5), 0, H(5), 0),
      Month(2026, 3, 0, 0, 0, H(5), H(5)),
      Month(2026, 4, 0, 0, H(5), 0, 0),
      Month(2026, 5, 0, 0, 0, 0, 0),
  };
  EXPECT_EQ(result.ledger.months, expected);
  EXPECT_EQ(result.ledger.earned, H(10));
  EXPECT_EQ(result.ledger.expired, H(5));
  EXPECT_EQ(result.ledger.left, 0);
  EXPECT_TRUE(result.ledger.refused.empty());
}

// Hours earned on 1-31 with one month's expiry may be taken on 2-27, not on
// 2-28; on the expiry day itself they are gone before anything is taken.
TEST(TimeOffTest, HoursExpireAtTheStartOfTheirDay) {
  const ScheduleHistory history;
  const OvertimeEntry overtime[] = {{{2026, 1, 31}, H(8), TimeOffChoice::TimeOff}};  // Saturday
  {
    const TimeOffEntry taken[] = {{{2026, 2, 27}, H(8)}};
    const LedgerResult result = BuildTimeOffLedger(history, overtime, taken, {false, 1});
    ASSERT_TRUE(result);
    ASSERT_EQ(result.ledger.months.size(), 2u);
    EXPECT_EQ(result.ledger.months[0].expiringNextMonth, H(8));
    EXPECT_EQ(result.ledger.months[1], Month(2026, 2, 0, H(8), 0, 0, 0));
  }
  {
    const TimeOffEntry taken[] = {{{2026, 2, 28}, H(8)}};
    const LedgerResult result = BuildTimeOffLedger(history, overtime, taken, {false, 1});
    ASSERT_TRUE(result);
    EXPECT_EQ(result.ledger.months[1], Month(2026, 2, 0, H(8), H(8), -H(8), 0));
  }
}

// Time off taken ahead makes the balance negative; hours earned later settle
// it before they become hours that can expire.
TEST(TimeOffTest, TakenAheadIsSettledByLaterHours) {
  const ScheduleHistory history;
  const OvertimeEntry overtime[] = {
      {{2026, 3, 7}, H(4), TimeOffChoice::Default},    // Saturday
      {{2026, 5, 16}, H(10), TimeOffChoice::Default},  // Saturday
  };
  const TimeOffEntry taken[] = {{{2026, 2, 2}, H(8)}};
  const LedgerResult result =
      BuildTimeOffLedger(history, overtime, taken, {true, 1}, YearMonth{2026, 6});
  ASSERT_TRUE(result);
  const std::vector<LedgerMonth> expected = {
      Month(2026, 2, 0, H(8), 0, -H(8), 0),
      Month(2026, 3, H(4), 0, 0, -H(4), 0),
      Month(2026, 4, 0, 0, 0, -H(4), 0),  // a debt does not expire
      Month(2026, 5, H(10), 0, 0, H(6), H(6)),
      Month(2026, 6, 0, 0, H(6), 0, 0),  // the 6 hours left of 5-16 expire on 6-16
  };
  EXPECT_EQ(result.ledger.months, expected);
}

// On one day hours expire first, then are earned, then taken.
TEST(TimeOffTest, OneDaysOrder) {
  const ScheduleHistory history;
  const OvertimeEntry overtime[] = {
      {{2026, 1, 10}, H(2), TimeOffChoice::TimeOff},  // a Saturday; expires on 2-10
      {{2026, 2, 10}, H(3), TimeOffChoice::TimeOff},  // a Tuesday: refused
      {{2026, 2, 21}, H(5), TimeOffChoice::TimeOff},  // Saturday
  };
  const TimeOffEntry taken[] = {{{2026, 2, 21}, H(5)}, {{2026, 2, 10}, H(1)}};
  const LedgerResult result = BuildTimeOffLedger(history, overtime, taken, {false, 1});
  ASSERT_TRUE(result);
  ASSERT_EQ(result.ledger.months.size(), 2u);
  // 2-10: January's 2 hours expire first, so the hour taken is taken ahead;
  // 2-21: 5 earned settle it and 4 are taken of the 4 left, 1 owed.
  EXPECT_EQ(result.ledger.months[1], Month(2026, 2, H(5), H(6), H(2), -H(1), 0));
  ASSERT_EQ(result.ledger.refused.size(), 1u);
  EXPECT_EQ(result.ledger.refused[0].index, 1u);
  EXPECT_EQ(result.ledger.refused[0].refusal, TimeOffRefusal::WorkingDay);
}

TEST(TimeOffTest, BadEntriesAreRefusedWithTheirPlace) {
  const ScheduleHistory history;
  const OvertimeEntry good[] = {{{2026, 3, 7}, H(2), TimeOffChoice::TimeOff}};
  const OvertimeEntry badDate[] = {good[0], {{2026, 2, 29}, H(2), TimeOffChoice::TimeOff}};
  const OvertimeEntry negative[] = {{{2026, 3, 7}, -1, TimeOffChoice::TimeOff}};
  const TimeOffEntry takenBadDate[] = {{{2026, 4, 31}, H(1)}};
  const TimeOffEntry takenNegative[] = {{{2026, 4, 1}, H(1)}, {{2026, 4, 2}, -H(1)}};
  {
    const LedgerResult r = BuildTimeOffLedger(history, badDate, {}, {});
    EXPECT_EQ(r.error, LedgerError::BadDate);
    EXPECT_FALSE(r.inTaken);
    EXPECT_EQ(r.index, 1u);
  }
  EXPECT_EQ(BuildTimeOffLedger(history, negative, {}, {}).error, LedgerError::NegativeHours);
  {
    const LedgerResult r = BuildTimeOffLedger(history, good, takenBadDate, {});
    EXPECT_EQ(r.error, LedgerError::BadDate);
    EXPECT_TRUE(r.inTaken);
  }
  {
    const LedgerResult r = BuildTimeOffLedger(history, good, takenNegative, {});
    EXPECT_EQ(r.error, LedgerError::NegativeHours);
    EXPECT_TRUE(r.inTaken);
    EXPECT_EQ(r.index, 1u);
  }
  EXPECT_EQ(BuildTimeOffLedger(history, good, {}, {false, 0}).error, LedgerError::ExpiryMonths);
  EXPECT_EQ(BuildTimeOffLedger(history, good, {}, {false, 121}).error, LedgerError::ExpiryMonths);
  EXPECT_EQ(BuildTimeOffLedger(history, good, {}, {}, YearMonth{2026, 13}).error,
            LedgerError::BadMonth);
  const LedgerResult empty = BuildTimeOffLedger(history, {}, {}, {}, YearMonth{2026, 5});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.ledger.months.empty());
}

// Random ledgers: every month balances (the previous month's left + earned −
// taken − expired = left, and so all earned − taken − expired so far = left),
// its earned and taken are those of its entries, nothing expires that was not
// announced as expiring at the end of the month before, and without expiry
// nothing expires and the balance never goes below what was taken ahead.
TEST(TimeOffTest, RandomLedgersBalanceEveryMonth) {
  std::mt19937 random(20260101);
  const auto pick = [&random](int below) { return static_cast<int>(random() % below); };
  const CivilDate start{2025, 1, 1};
  const int64_t startNumber = values::DayNumberOf(start.year, start.month, start.day);
  const auto randomDay = [&]() { return values::CivilOfDayNumber(startNumber + pick(730)); };
  for (int trial = 0; trial < 300; ++trial) {
    ScheduleHistory history;
    if (pick(2) == 0) {
      ASSERT_EQ(history.ChangeFrom(randomDay(),
                                   calendar::CycleSchedule(1 + pick(6), 1 + pick(3), randomDay())),
                calendar::ScheduleError::None);
    }
    if (pick(3) == 0) {
      ASSERT_EQ(history.ChangeFrom(randomDay(), calendar::SixDaySchedule()),
                calendar::ScheduleError::None);
    }
    TimeOffSettings settings;
    settings.timeOffByDefault = pick(2) == 0;
    if (pick(3) != 0) settings.expiryMonths = 1 + pick(6);
    std::vector<OvertimeEntry> overtime(pick(40));
    for (OvertimeEntry& entry : overtime) {
      entry = {randomDay(), 25 * pick(48), static_cast<TimeOffChoice>(pick(3))};
    }
    std::vector<TimeOffEntry> taken(pick(25));
    for (TimeOffEntry& entry : taken) entry = {randomDay(), 50 * pick(20)};
    const LedgerResult result = BuildTimeOffLedger(history, overtime, taken, settings);
    ASSERT_TRUE(result);
    const TimeOffLedger& ledger = result.ledger;
    if (overtime.empty() && taken.empty()) {
      EXPECT_TRUE(ledger.months.empty());
      continue;
    }
    std::map<YearMonth, HourHundredths> earned, spent;
    HourHundredths allTaken = 0;
    for (const OvertimeEntry& entry : overtime) {
      earned[{entry.date.year, entry.date.month}] += TimeOffOf(history, entry, settings).timeOff;
    }
    for (const TimeOffEntry& entry : taken) {
      spent[{entry.date.year, entry.date.month}] += entry.hours;
      allTaken += entry.hours;
    }
    HourHundredths left = 0, sumEarned = 0, sumTaken = 0, sumExpired = 0, announced = 0;
    for (std::size_t i = 0; i < ledger.months.size(); ++i) {
      const LedgerMonth& m = ledger.months[i];
      SCOPED_TRACE(std::to_string(m.month.year) + "-" + std::to_string(m.month.month));
      if (i > 0) {
        const YearMonth previous = ledger.months[i - 1].month;
        EXPECT_EQ(m.month, (previous.month == 12 ? YearMonth{previous.year + 1, 1}
                                                 : YearMonth{previous.year, previous.month + 1}));
      }
      EXPECT_EQ(m.earned, earned[m.month]);
      EXPECT_EQ(m.taken, spent[m.month]);
      EXPECT_EQ(left + m.earned - m.taken - m.expired, m.left);
      sumEarned += m.earned;
      sumTaken += m.taken;
      sumExpired += m.expired;
      EXPECT_EQ(sumEarned - sumTaken - sumExpired, m.left);
      EXPECT_LE(m.expired, announced);
      EXPECT_GE(m.expiringNextMonth, 0);
      EXPECT_LE(m.expiringNextMonth, std::max<HourHundredths>(m.left, 0));
      if (!settings.expiryMonths) {
        EXPECT_EQ(m.expired, 0);
        EXPECT_EQ(m.expiringNextMonth, 0);
      }
      EXPECT_GE(m.left, -allTaken);
      left = m.left;
      announced = m.expiringNextMonth;
    }
    EXPECT_EQ(ledger.left, left);
    EXPECT_EQ(ledger.earned, sumEarned);
    EXPECT_EQ(ledger.taken, allTaken);
    EXPECT_EQ(ledger.expired, sumExpired);
  }
}

}  // namespace
}  // namespace leave
