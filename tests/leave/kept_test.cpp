#include "leave/kept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leave {
namespace {

using calendar::ComprehensivePeriod;
using calendar::SchedulePeriod;
using values::CivilDate;

// Every kind of schedule reads back as it was written, and reads as the
// text it is kept as (a file written today reads the same in a later version).
TEST(KeptTest, SchedulePeriodsRoundTripInTheirKeptForm) {
  const struct {
    SchedulePeriod period;
    const char* kept;
  } cases[] = {
      {{{2026, 1, 1}, calendar::FiveDaySchedule()}, "1\t2026-01-01\tfive-day"},
      {{{2026, 6, 1}, calendar::SixDaySchedule()}, "1\t2026-06-01\tsix-day"},
      {{{2026, 6, 3}, calendar::BigSmallWeekSchedule({2026, 6, 3})},
       "1\t2026-06-03\tbig-small\t2026-06-01"},
      {{{2025, 12, 31}, calendar::CycleSchedule(4, 2, {2025, 12, 30})},
       "1\t2025-12-31\tcycle\t4\t2\t2025-12-30"},
      {{{2026, 4, 1}, calendar::ComprehensiveSchedule(ComprehensivePeriod::Quarter)},
       "1\t2026-04-01\tcomprehensive\tquarter"},
      {{{2026, 1, 1}, calendar::ComprehensiveSchedule(ComprehensivePeriod::Year)},
       "1\t2026-01-01\tcomprehensive\tyear"},
      {{{2026, 2, 1}, calendar::ComprehensiveSchedule(ComprehensivePeriod::Month)},
       "1\t2026-02-01\tcomprehensive\tmonth"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeSchedulePeriod(c.period), c.kept);
    const auto read = DecodeSchedulePeriod(c.kept);
    ASSERT_TRUE(read) << c.kept;
    EXPECT_EQ(*read, c.period) << c.kept;
  }
}

TEST(KeptTest, PayloadsThatDoNotReadArePassedOverAndKept) {
  for (const char* bad :
       {"", "1", "2\t2026-06-01\tsix-day", "1\t2026-02-30\tsix-day", "1\t2026-06-01\tseven-day",
        "1\t2026-06-01\tsix-day\textra", "1\t2026-06-01\tcycle\t0\t0\t2026-06-01",
        "1\t2026-06-01\tcycle\t4\t2", "1\t2026-6-1\tsix-day", "1\t2026-06-01\tcomprehensive\tweek",
        "1\t+026-06-01\tsix-day"}) {
    EXPECT_FALSE(DecodeSchedulePeriod(bad)) << bad;
  }
  // A later version's change is kept where it stood among the payloads.
  const std::vector<std::string> payloads = {"2\t2026-03-01\tfour-day", "1\t2026-06-01\tsix-day"};
  calendar::ScheduleHistory history = ScheduleOfPayloads(payloads);
  ASSERT_EQ(history.Periods().size(), 1u);
  EXPECT_EQ(history.InForceOn({2026, 6, 7}), calendar::SixDaySchedule());
  ASSERT_EQ(history.ChangeFrom({2026, 9, 1}, calendar::BigSmallWeekSchedule({2026, 9, 1})),
            calendar::ScheduleError::None);
  EXPECT_EQ(PayloadsOfSchedule(history, payloads),
            (std::vector<std::string>{"2\t2026-03-01\tfour-day", "1\t2026-06-01\tsix-day",
                                      "1\t2026-09-01\tbig-small\t2026-08-31"}));
  // Two changes on one day: the later in the file holds.
  const std::vector<std::string> twice = {"1\t2026-06-01\tsix-day", "1\t2026-06-01\tfive-day",
                                          "1\t2026-06-01\tcomprehensive\tmonth"};
  EXPECT_EQ(ScheduleOfPayloads(twice).InForceOn({2026, 6, 1}),
            calendar::ComprehensiveSchedule(ComprehensivePeriod::Month));
}

TEST(KeptTest, ChoicesOfEntriesByDaySetAndCleared) {
  std::vector<std::string> payloads = {"1\t2026-03-07\ttime-off", "1\t2026-03-01\tpay", "9\tlater",
                                       "1\t2026-03-07\tpay"};
  std::vector<EntryChoice> choices = ChoicesOfPayloads(payloads);
  EXPECT_EQ(choices, (std::vector<EntryChoice>{{{2026, 3, 1}, TimeOffChoice::Pay},
                                               {{2026, 3, 7}, TimeOffChoice::Pay}}));
  EXPECT_EQ(ChoiceOn(choices, {2026, 3, 7}), TimeOffChoice::Pay);
  EXPECT_EQ(ChoiceOn(choices, {2026, 3, 8}), TimeOffChoice::Default);

  payloads = WithChoice(payloads, {2026, 3, 7}, TimeOffChoice::TimeOff);
  EXPECT_EQ(payloads, (std::vector<std::string>{"1\t2026-03-01\tpay", "9\tlater",
                                                "1\t2026-03-07\ttime-off"}));
  payloads = WithChoice(payloads, {2026, 3, 1}, TimeOffChoice::Default);
  EXPECT_EQ(payloads, (std::vector<std::string>{"9\tlater", "1\t2026-03-07\ttime-off"}));
  EXPECT_EQ(ChoicesOfPayloads(payloads),
            (std::vector<EntryChoice>{{{2026, 3, 7}, TimeOffChoice::TimeOff}}));
}

TEST(KeptTest, UsesOfTimeOffAddedAndTakenBack) {
  const TimeOffEntry use{{2026, 4, 10}, 350};
  EXPECT_EQ(EncodeTimeOffUse(use), "1\t2026-04-10\t350");
  std::vector<std::string> payloads = {EncodeTimeOffUse(use),
                                       "1\t2026-04-11\t0",
                                       "1\t2026-04-12\t-100",
                                       "1\t2026-04-13\t2401",
                                       EncodeTimeOffUse({{2026, 4, 14}, 800}),
                                       EncodeTimeOffUse(use)};
  EXPECT_EQ(UsesOfPayloads(payloads).size(), 3u);
  payloads = WithoutUse(payloads, use);
  const std::vector<TimeOffEntry> left = UsesOfPayloads(payloads);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].date, (CivilDate{2026, 4, 14}));
  EXPECT_EQ(left[1].hours, 350);
  EXPECT_EQ(payloads.size(), 5u);  // the three that do not read stay
  EXPECT_EQ(WithoutUse(payloads, {{2026, 4, 10}, 400}), payloads);
}

TEST(KeptTest, HoursAsTypedAndShown) {
  const struct {
    const char* typed;
    std::optional<HourHundredths> hours;
  } cases[] = {
      {"4", 400},           {"3.5", 350},         {"0.25", 25},           {"24", 2400},
      {"007.10", 710},      {"0", std::nullopt},  {"0.00", std::nullopt}, {"24.01", std::nullopt},
      {"25", std::nullopt}, {"3.", std::nullopt}, {".5", std::nullopt},   {"3.125", std::nullopt},
      {"-1", std::nullopt}, {"", std::nullopt},   {"1e1", std::nullopt},  {" 4", std::nullopt},
      {"４", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseHours(c.typed), c.hours) << c.typed;
  EXPECT_EQ(HoursText(400), "4");
  EXPECT_EQ(HoursText(350), "3.5");
  EXPECT_EQ(HoursText(25), "0.25");
  EXPECT_EQ(HoursText(-50), "-0.5");
  EXPECT_EQ(HoursText(0), "0");
  EXPECT_EQ(HoursText(1205), "12.05");
}

TEST(KeptTest, SettingsRoundTripAndRefuseWhatDoesNotRead) {
  for (const TimeOffSettings settings :
       {TimeOffSettings{}, TimeOffSettings{true, 6}, TimeOffSettings{false, kMaxExpiryMonths}}) {
    const auto read = DecodeTimeOffSettings(EncodeTimeOffSettings(settings));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->timeOffByDefault, settings.timeOffByDefault);
    EXPECT_EQ(read->expiryMonths, settings.expiryMonths);
  }
  EXPECT_EQ(EncodeTimeOffSettings({true, std::nullopt}), "1\ttime-off\t0");
  for (const char* bad : {"1\tmaybe\t0", "1\tpay\t121", "1\tpay", "2\tpay\t0", "1\tpay\t-1"}) {
    EXPECT_FALSE(DecodeTimeOffSettings(bad)) << bad;
  }

  const LeaveProfile full{CivilDate{2016, 7, 1}, CivilDate{2024, 3, 1}, CivilDate{2026, 9, 30},
                          payroll::Yuan(8000) + 50};
  EXPECT_EQ(EncodeLeaveProfile(full), "1\t2016-07-01\t2024-03-01\t2026-09-30\t800050");
  EXPECT_EQ(DecodeLeaveProfile(EncodeLeaveProfile(full)), full);
  const LeaveProfile empty;
  EXPECT_EQ(EncodeLeaveProfile(empty), "1\t-\t-\t-\t-");
  EXPECT_EQ(DecodeLeaveProfile(EncodeLeaveProfile(empty)), empty);
  EXPECT_FALSE(DecodeLeaveProfile("1\t2016-07-01\t-\t-"));
  EXPECT_FALSE(DecodeLeaveProfile("1\t2016-07-32\t-\t-\t-"));
  EXPECT_FALSE(DecodeLeaveProfile("1\t-\t-\t-\t1000000000000000"));

  EXPECT_EQ(DecodeTakenDays(EncodeTakenDays(3)), 3);
  EXPECT_FALSE(DecodeTakenDays("1\t367"));
  EXPECT_EQ(AnnualLeaveTakenSetting(2026), "annual-leave-taken-2026");
}

TEST(KeptTest, IsoDates) {
  EXPECT_EQ(IsoDateText({2026, 3, 7}), "2026-03-07");
  EXPECT_EQ(ParseIsoDate("2024-02-29"), (CivilDate{2024, 2, 29}));
  EXPECT_FALSE(ParseIsoDate("2025-02-29"));
  EXPECT_FALSE(ParseIsoDate("2025-13-01"));
  EXPECT_FALSE(ParseIsoDate("2025/01/01"));
}

}  // namespace
}  // namespace leave
