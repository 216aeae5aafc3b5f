// 调休与年假's logic on a real record file: what it keeps reads back after the
// file is opened again, the ledger balances in every month, choices that the
// law refuses say why, and input that does not read changes nothing.
#include "history/time_off_desk.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "history/reading.h"
#include "time_off_book.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

using leave::TimeOffChoice;
using records::EntryCategory;
using values::CivilDate;

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// A month of the ledger as its texts.
struct Row {
  std::string label, earned, taken, expired, left, expiring;
  bool operator==(const Row&) const = default;
};
void PrintTo(const Row& r, std::ostream* out) {
  *out << r.label << " " << r.earned << " " << r.taken << " " << r.expired << " " << r.left << " "
       << r.expiring;
}

// Entries of December 2025 (archived) and of 2026: Saturdays and Sundays
// under 双休, a statutory day and a working day.
class TimeOffDeskTest : public TimeOffBook {
 protected:
  void SetUp() override {
    TimeOffBook::SetUp();
    Record(2025, 12, 27, EntryCategory::G2, "8");  // Saturday
    Record(2026, 3, 7, EntryCategory::G2, "4");    // Saturday
    Record(2026, 3, 8, EntryCategory::G2, "6");    // Sunday
    Record(2026, 3, 10, EntryCategory::G1, "2");   // Tuesday
    Record(2026, 4, 5, EntryCategory::G3, "8");    // 清明, a Sunday
    now_ = values::MakeDateTime(2026, 5, 20, 9, 0, 0);
    ASSERT_TRUE(book_->ArchiveYearsBefore(2026));
  }
};

TEST_F(TimeOffDeskTest, AFileWithoutAnyKeepsTheDefaults) {
  const TimeOffRecords records = ReadTimeOff(*book_);
  EXPECT_TRUE(records.schedule.Periods().empty());
  EXPECT_FALSE(records.settings.timeOffByDefault);
  EXPECT_FALSE(records.settings.expiryMonths);
  EXPECT_TRUE(records.choices.empty());
  EXPECT_TRUE(records.taken.empty());

  TimeOffDesk desk(*book_, {2026, 5, 20});
  const TimeOffPage& page = desk.Page();
  EXPECT_EQ(Utf8(page.scheduleName), "双休");
  // Nothing earned: overtime is paid unless chosen otherwise.
  EXPECT_EQ(Utf8(page.ledgerTotal), "合计：获得0小时，已休0小时，过期0小时，剩余0小时");
  // The rest days' entries are offered, the archive's among them.
  std::vector<std::string> offered;
  for (const ChoiceRow& row : page.entries) offered.push_back(Utf8(row.dateText));
  EXPECT_EQ(offered, (std::vector<std::string>{"2025年12月27日 星期六", "2026年3月7日 星期六",
                                               "2026年3月8日 星期日"}));
  EXPECT_EQ(Utf8(page.entries[0].outcome), "计加班费");
}

// The ledger by month balances (each month's left is the last one's plus
// earned less taken and expired, and the whole: 12 − 4.5 − 5 = 2.5), oldest
// hours are used first, and hours expire three months after they were earned.
TEST_F(TimeOffDeskTest, TheLedgerBalancesInEveryMonth) {
  TimeOffDesk desk(*book_, {2026, 5, 20});
  ASSERT_TRUE(desk.SetSettings({true, 3}));
  ASSERT_TRUE(desk.SetChoice({2026, 3, 8}, TimeOffChoice::Pay));
  ASSERT_TRUE(desk.SetChoice({2026, 4, 5}, TimeOffChoice::TimeOff));
  ASSERT_TRUE(desk.TakeTimeOff({2026, 1, 10}, "3"));
  ASSERT_TRUE(desk.TakeTimeOff({2026, 4, 10}, "1.5"));

  const TimeOffPage& page = desk.Page();
  std::vector<Row> rows;
  for (const LedgerRow& r : page.ledger) {
    rows.push_back({Utf8(r.label), Utf8(r.earned), Utf8(r.taken), Utf8(r.expired), Utf8(r.left),
                    Utf8(r.expiring)});
  }
  EXPECT_EQ(rows, (std::vector<Row>{{"2025年12月", "8", "0", "0", "8", ""},
                                    {"2026年1月", "0", "3", "0", "5", ""},
                                    {"2026年2月", "0", "0", "0", "5", "5"},
                                    {"2026年3月", "4", "0", "5", "4", ""},
                                    {"2026年4月", "0", "1.5", "0", "2.5", ""},
                                    {"2026年5月", "0", "0", "0", "2.5", "2.5"}}));
  calendar::HourHundredths left = 0;
  for (const leave::LedgerMonth& m : page.figures.months) {
    left += m.earned - m.taken - m.expired;
    EXPECT_EQ(m.left, left) << m.month.year << "-" << m.month.month;
  }
  EXPECT_EQ(Utf8(page.ledgerTotal), "合计：获得12小时，已休4.5小时，过期5小时，剩余2.5小时");

  // What becomes of each entry: the statutory day stays paid and says why.
  std::vector<std::string> outcomes;
  for (const ChoiceRow& row : page.entries) outcomes.push_back(Utf8(row.outcome));
  EXPECT_EQ(outcomes, (std::vector<std::string>{"调休 8小时", "调休 4小时", "计加班费",
                                                "不能调休：法定节假日按3倍计薪"}));
  EXPECT_EQ(Utf8(page.entries[3].day), "法定节假日（清明节）");

  // Taking back a use of time off.
  ASSERT_EQ(page.uses.size(), 2u);
  ASSERT_TRUE(desk.RemoveUse(1));
  EXPECT_EQ(Utf8(desk.Page().ledgerTotal), "合计：获得12小时，已休3小时，过期5小时，剩余4小时");
}

// Everything the desk changes is kept in the record file, read back by the
// one reading function after the file is opened anew.
TEST_F(TimeOffDeskTest, WhatIsKeptReadsBackFromTheFile) {
  {
    TimeOffDesk desk(*book_, {2026, 5, 20});
    ASSERT_TRUE(desk.ChangeSchedule({2026, 6, 1}, calendar::BigSmallWeekSchedule({2026, 6, 1})));
    ASSERT_TRUE(desk.ChangeSchedule({2026, 9, 1}, calendar::SixDaySchedule()));
    ASSERT_TRUE(desk.SetSettings({true, 6}));
    ASSERT_TRUE(desk.SetChoice({2026, 3, 7}, TimeOffChoice::Pay));
    ASSERT_TRUE(desk.TakeTimeOff({2026, 5, 4}, "7.25"));
    ASSERT_TRUE(desk.RemoveScheduleChange({2026, 9, 1}));
  }
  book_.reset();
  book_ = Open();
  const TimeOffRecords records = ReadTimeOff(*book_);
  ASSERT_EQ(records.schedule.Periods().size(), 1u);
  EXPECT_EQ(records.schedule.InForceOn({2026, 10, 1}),
            calendar::BigSmallWeekSchedule({2026, 6, 1}));
  EXPECT_TRUE(records.settings.timeOffByDefault);
  EXPECT_EQ(records.settings.expiryMonths, 6);
  EXPECT_EQ(records.ChoiceOn({2026, 3, 7}), TimeOffChoice::Pay);
  EXPECT_EQ(records.ChoiceOn({2026, 3, 8}), TimeOffChoice::Default);
  ASSERT_EQ(records.taken.size(), 1u);
  EXPECT_EQ(records.taken[0].hours, 725);

  // Marked as time off: chosen, or left to the default on a rest day only.
  EXPECT_FALSE(records.MarkedAsTimeOff({2026, 3, 7}));   // chosen pay
  EXPECT_TRUE(records.MarkedAsTimeOff({2026, 3, 8}));    // a Sunday, by default
  EXPECT_FALSE(records.MarkedAsTimeOff({2026, 3, 10}));  // a Tuesday
  EXPECT_FALSE(records.MarkedAsTimeOff({2026, 4, 5}));   // 清明: the default never covers it
  EXPECT_FALSE(records.MarkedAsTimeOff({2026, 6, 6}));   // a big week's Saturday: working
  EXPECT_TRUE(records.MarkedAsTimeOff({2026, 6, 13}));   // a small week's Saturday: rest
}

TEST_F(TimeOffDeskTest, InputThatDoesNotReadChangesNothing) {
  TimeOffDesk desk(*book_, {2026, 5, 20});
  const struct {
    DeskResult result;
    const char* says;
  } refused[] = {
      {desk.TakeTimeOff({2026, 5, 4}, "abc"),
       "调休小时数应大于0、不超过24，最多两位小数（如 4 或 3.5）"},
      {desk.TakeTimeOff({2026, 5, 4}, "0"),
       "调休小时数应大于0、不超过24，最多两位小数（如 4 或 3.5）"},
      {desk.ChangeSchedule({2026, 6, 1}, calendar::CycleSchedule(0, 0, {2026, 6, 1})),
       "做N休M的上班和休息天数都应在1到99之间"},
      {desk.ChangeSchedule({2007, 6, 1},
                           calendar::ComprehensiveSchedule(calendar::ComprehensivePeriod::Month)),
       "综合工时只能从2008年1月1日起使用"},
      {desk.ChangeSchedule({2049, 1, 1}, calendar::SixDaySchedule()),
       "工作制的变更日期应在2000年1月1日至2048年12月31日之间"},
      {desk.RemoveScheduleChange({2026, 6, 1}), "那一天没有工作制的变更"},
      {desk.SetSettings({false, 0}), "有效期应为1到120个月"},
      {desk.SetLeave({2026, {2016, 7, 1}, {2016, 7, 1}, std::nullopt, "3", "8000.001"}),
       "月工资应为金额，最多两位小数（如 8000 或 8000.50）"},
      {desk.SetLeave({2026, {2016, 7, 1}, {2016, 7, 1}, std::nullopt, "x", ""}),
       "已休天数应为0到366的整数"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(r.result);
    EXPECT_EQ(r.result.failure, records::StoreFailure::None);
    EXPECT_EQ(Utf8(r.result.refusal), r.says);
  }
  for (const records::ItemKind kind :
       {records::ItemKind::WorkSchedule, records::ItemKind::TimeOffUse, records::ItemKind::Setting,
        records::ItemKind::EntryTimeOff}) {
    EXPECT_TRUE(book_->Items(kind).empty()) << static_cast<int>(kind);
  }
}

// Annual leave of the year shown: work started on 2016-07-01 reaches 10
// years on 2026-07-01: 181 days at 5 and 184 at 10 give 7 days; 3 taken
// leave 4, each paid 200 % of 8000 ÷ 21.75: 4 × 735.632… = 2942.53.
TEST_F(TimeOffDeskTest, TheLeaveOfTheYearWithItsPay) {
  TimeOffDesk desk(*book_, {2026, 5, 20});
  EXPECT_EQ(Utf8(desk.Page().leave.text), "填写参加工作日期和入职日期后显示年休假");
  ASSERT_TRUE(desk.SetLeave({2026, {2016, 7, 1}, {2016, 7, 1}, std::nullopt, "3", "8000"}));
  EXPECT_EQ(Utf8(desk.Page().leave.text),
            "全年应休：10天\n本年可休：7天\n已休：3天\n剩余：4天\n"
            "未休年休假工资报酬：2942.53元（日工资的200%，另加正常工资）");
  // Another year keeps its own days taken.
  desk.ShowLeaveYear(2025);
  EXPECT_EQ(desk.Page().leave.takenDays, 0);
  EXPECT_EQ(desk.Page().leave.leave->thisYear, 5);
  desk.ShowLeaveYear(2026);
  EXPECT_EQ(desk.Page().leave.takenDays, 3);
  // Joining on 2026-07-01 with 10 days a year: 184 ÷ 365 × 10 = 5.04, 5 days.
  ASSERT_TRUE(desk.SetLeave({2026, {2010, 1, 1}, {2026, 7, 1}, std::nullopt, "", ""}));
  EXPECT_EQ(desk.Page().leave.leave->thisYear, 5);
  EXPECT_EQ(
      Utf8(desk.Page().leave.text),
      "全年应休：10天\n本年可休：5天\n已休：0天\n剩余：5天\n填写月工资后显示未休年休假工资报酬");
  ASSERT_TRUE(desk.SetLeave({2026, {2010, 1, 1}, {2026, 7, 1}, CivilDate{2026, 3, 31}, "", ""}));
  EXPECT_EQ(Utf8(desk.Page().leave.text), "离职日期早于入职日期");
}

}  // namespace
}  // namespace history::testing
