// 加班费明细单 as computed: the kind and class of each day under the user's
// schedule, the amounts to the fen and the sums of them, the months over 36
// hours, time off, the span, the warnings, the law cited and the digest.
#include "statement/statement.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "values/gbk.h"

namespace statement {
namespace {

using calendar::ScheduleHistory;
using values::Money;

std::string U(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// An entry of unknown moment.
Entry Worked(values::CivilDate date, Category category, int32_t hours, bool timeOff = false) {
  Entry e;
  e.date = date;
  e.category = category;
  e.hours = hours;
  e.timeOff = timeOff;
  return e;
}

Money Yuan(const values::Text& cell) {
  const values::ParsedAmount parsed = values::ParseYuan(cell);
  EXPECT_TRUE(parsed) << U(cell);
  return parsed.amount;
}

std::string CellOf(const Row& row, Column column) {
  return U(row.Cell(column));
}

ScheduleHistory SixDayFrom(values::CivilDate from) {
  ScheduleHistory history;
  EXPECT_EQ(history.ChangeFrom(from, calendar::SixDaySchedule()), calendar::ScheduleError::None);
  return history;
}

ScheduleHistory ComprehensiveFrom(values::CivilDate from, calendar::ComprehensivePeriod period) {
  ScheduleHistory history;
  EXPECT_EQ(history.ChangeFrom(from, calendar::ComprehensiveSchedule(period)),
            calendar::ScheduleError::None);
  return history;
}

Statement Build(MonthSpan span, const std::vector<Entry>& entries, RateOfMonth rate,
                ScheduleHistory schedule = {}) {
  StatementRequest request;
  request.span = span;
  request.schedule = std::move(schedule);
  request.rate = std::move(rate);
  request.madeAt = values::MakeDateTime(2026, 4, 30, 10, 5, 0);
  StatementResult result = BuildStatement(request, entries);
  EXPECT_TRUE(result) << SpanErrorText(result.error);
  return std::move(result.statement);
}

std::vector<const Row*> RowsOf(const Statement& s, RowKind kind) {
  std::vector<const Row*> rows;
  for (const Row& row : s.rows) {
    if (row.kind == kind) rows.push_back(&row);
  }
  return rows;
}

const Row& EntryRowOf(const Statement& s, std::size_t entry) {
  for (const Row& row : s.rows) {
    if (row.entry == entry) return row;
  }
  ADD_FAILURE() << "no row for entry " << entry;
  return s.rows.front();
}

// February 2026 under 双休: 春节 16-19 (statutory), bridge days 20 and 23,
// make-up days 14 and 28. Under 单休 the bridge and make-up days are
// whatever the six-day week makes of them.
TEST(StatementDays, KindAndClassOfEachDayUnderTheSchedule) {
  struct Case {
    bool sixDay;
    values::CivilDate date;
    Category category;
    const char* weekday;
    const char* kind;
    const char* lawClass;
    const char* amount;  // 2 hours at 10.00
  };
  const Case cases[] = {
      {false, {2026, 2, 17}, Category::G3, "星期二", "法定节假日（春节）", "3倍", "60.00"},
      {false, {2026, 2, 16}, Category::G3, "星期一", "法定节假日（春节）", "3倍", "60.00"},
      {false, {2026, 2, 20}, Category::G2, "星期五", "调休休息日（春节）", "2倍", "40.00"},
      {false, {2026, 2, 14}, Category::G1, "星期六", "调休上班日（春节）", "1.5倍", "30.00"},
      {false, {2026, 2, 21}, Category::G2, "星期六", "休息日", "2倍", "40.00"},
      {false, {2026, 2, 24}, Category::G1, "星期二", "工作日", "1.5倍", "30.00"},
      {true, {2026, 2, 17}, Category::G3, "星期二", "法定节假日（春节）", "3倍", "60.00"},
      {true, {2026, 2, 20}, Category::G1, "星期五", "工作日", "1.5倍", "30.00"},
      {true, {2026, 2, 14}, Category::G1, "星期六", "工作日", "1.5倍", "30.00"},
      {true, {2026, 2, 21}, Category::G1, "星期六", "工作日", "1.5倍", "30.00"},
      {true, {2026, 2, 22}, Category::G2, "星期日", "休息日", "2倍", "40.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sixDay ? "单休 " : "双休 ") +
                 U(values::DateText(values::MakeDate(c.date.year, c.date.month, c.date.day))));
    const Entry entry{c.date, c.category, 2, values::MakeDateTime(2026, 2, 24, 21, 30, 0), false};
    const Statement s = Build(OneMonth({2026, 2}), {entry}, SameRate({1000}),
                              c.sixDay ? SixDayFrom({2025, 1, 1}) : ScheduleHistory{});
    ASSERT_EQ(s.entries.size(), 1u);
    const Row& row = EntryRowOf(s, 0);
    EXPECT_EQ(CellOf(row, Column::Weekday), c.weekday);
    EXPECT_EQ(CellOf(row, Column::DayKind), c.kind);
    EXPECT_EQ(CellOf(row, Column::Class), c.lawClass);
    EXPECT_EQ(CellOf(row, Column::Hours), "2");
    EXPECT_EQ(CellOf(row, Column::Rate), "10.00");
    EXPECT_EQ(CellOf(row, Column::Amount), c.amount);
    EXPECT_EQ(CellOf(row, Column::RecordedAt), "2026年2月24日 21:30");
    EXPECT_FALSE(row.marked) << "the category fits the day";
    EXPECT_EQ(U(s.scheduleLine), c.sixDay ? "工作制：单休" : "工作制：双休");
  }
}

TEST(StatementDays, TheHeaderLines) {
  StatementRequest request;
  request.span = {{2026, 5}, {2026, 7}};
  request.name = values::Utf8ToGbk("张三");
  request.employer = values::Utf8ToGbk("某某机械有限公司");
  EXPECT_EQ(request.schedule.ChangeFrom({2026, 6, 1}, calendar::SixDaySchedule()),
            calendar::ScheduleError::None);
  request.madeAt = values::MakeDateTime(2026, 8, 3, 9, 7, 30);
  const StatementResult result = BuildStatement(request, {});
  ASSERT_TRUE(result);
  const Statement& s = result.statement;
  EXPECT_EQ(U(s.title), "加班费明细单");
  EXPECT_EQ(U(s.period), "期间：2026年5月至2026年7月");
  EXPECT_EQ(U(s.nameLine), "姓名：张三");
  EXPECT_EQ(U(s.employerLine), "单位：某某机械有限公司");
  EXPECT_EQ(U(s.scheduleLine), "工作制：双休；2026年6月1日起单休");
  EXPECT_EQ(U(s.madeLine), "制表时间：2026年8月3日 09:07");

  request.name.clear();
  request.employer.clear();
  request.span = OneMonth({2026, 7});
  const StatementResult plain = BuildStatement(request, {});
  ASSERT_TRUE(plain);
  EXPECT_EQ(U(plain.statement.period), "期间：2026年7月");
  EXPECT_TRUE(plain.statement.nameLine.empty());
  EXPECT_TRUE(plain.statement.employerLine.empty());
  EXPECT_EQ(U(plain.statement.scheduleLine), "工作制：单休");
}

// Each entry is rounded to the fen once; a subtotal adds the rounded
// entries. Two hours of G1 at 10.45 one by one are 15.68 + 15.68 = 31.36,
// where rounding the class once would give 31.35.
TEST(StatementSums, ASubtotalAddsTheRoundedEntries) {
  const std::vector<Entry> entries = {Worked({2026, 3, 3}, Category::G1, 1),
                                      Worked({2026, 3, 4}, Category::G1, 1)};
  const Statement s = Build(OneMonth({2026, 3}), entries, SameRate({1045}));
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Amount), "15.68");
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Amount), "15.68");
  const auto subtotals = RowsOf(s, RowKind::ClassSubtotal);
  ASSERT_EQ(subtotals.size(), 1u);
  EXPECT_EQ(CellOf(*subtotals[0], Column::Date), "本月1.5倍小计");
  EXPECT_EQ(CellOf(*subtotals[0], Column::Amount), "31.36");
  const auto totals = RowsOf(s, RowKind::MonthTotal);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(CellOf(*totals[0], Column::Amount), "31.36");
  EXPECT_EQ(s.totalPay, Money{3136});
}

// Random entries over a year, some months without a rate: every subtotal and
// total of the table is the sum of the rounded amounts of the rows under it.
TEST(StatementSums, EveryTotalIsTheSumOfTheRowsAmounts) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::vector<Entry> entries;
    for (int i = 0; i < 300; ++i) {
      Entry e;
      e.date = {2025, 1 + static_cast<int32_t>(random() % 12),
                1 + static_cast<int32_t>(random() % 28)};
      e.category = static_cast<Category>(random() % kCategoryCount);
      e.hours = static_cast<int32_t>(random() % 13);
      e.timeOff = random() % 4 == 0;
      entries.push_back(e);
    }
    std::vector<MonthRate> rates;
    for (int32_t m = 1; m <= 12; ++m) {
      if (random() % 4 != 0)
        rates.push_back({{2025, m}, {800 + static_cast<int64_t>(random() % 4000)}});
    }
    const Statement s = Build({{2025, 1}, {2025, 12}}, entries, RatesFromTable(rates),
                              seed % 2 ? ScheduleHistory{} : SixDayFrom({2024, 1, 1}));
    ASSERT_EQ(s.entries.size(), entries.size());

    std::map<std::size_t, Money> monthSum;                  // entries' amounts
    std::map<std::pair<std::size_t, int>, Money> classSum;  // by month and class
    std::map<std::size_t, HourHundredths> monthHours;       // overtime hours
    Money subtotalSum{}, monthTotalSum{};
    for (const Row& row : s.rows) {
      switch (row.kind) {
        case RowKind::Entry: {
          const ListedEntry& e = s.entries[*row.entry];
          const values::Text& cell = row.Cell(Column::Amount);
          if (e.treatment == Treatment::Paid && e.rate) {
            const Money amount = Yuan(cell);
            EXPECT_EQ(amount, *e.amount);
            monthSum[row.month] += amount;
            classSum[{row.month, static_cast<int>(*e.lawClass)}] += amount;
          }
          if (e.lawClass) monthHours[row.month] += e.overtime;
          break;
        }
        case RowKind::ClassSubtotal: {
          if (!s.months[row.month].rate) {
            EXPECT_EQ(CellOf(row, Column::Amount), "—");
            break;
          }
          const Money amount = Yuan(row.Cell(Column::Amount));
          subtotalSum += amount;
          int lawClass = -1;
          for (LawClass c : kLawClasses) {
            if (row.cells[0].find(LawClassName(c)) != std::string::npos)
              lawClass = static_cast<int>(c);
          }
          EXPECT_EQ(amount, (classSum[{row.month, lawClass}])) << U(row.cells[0]);
          break;
        }
        case RowKind::MonthTotal: {
          EXPECT_EQ(HoursText(monthHours[row.month]), row.Cell(Column::Hours));
          if (!s.months[row.month].rate) {
            EXPECT_EQ(CellOf(row, Column::Amount), "—");
            EXPECT_EQ(monthSum[row.month], Money{}) << "no amounts without a rate";
            break;
          }
          const Money amount = Yuan(row.Cell(Column::Amount));
          EXPECT_EQ(amount, monthSum[row.month]);
          EXPECT_EQ(amount, subtotalSum) << "the month's subtotals add up to its total";
          subtotalSum = {};
          monthTotalSum += amount;
          break;
        }
        case RowKind::GrandTotal:
          EXPECT_EQ(Yuan(row.Cell(Column::Amount)), monthTotalSum);
          EXPECT_EQ(s.totalPay, monthTotalSum);
          break;
        default:
          break;
      }
    }
    Money classTotals{};
    for (const Row* row : RowsOf(s, RowKind::ClassTotal))
      classTotals += Yuan(row->Cell(Column::Amount));
    EXPECT_EQ(classTotals, monthTotalSum);
    ASSERT_EQ(RowsOf(s, RowKind::GrandTotal).size(), 1u);
  }
}

TEST(StatementLimit, AMonthOverThirtySixHoursIsMarked) {
  const std::vector<Entry> entries = {
      // January: 36 hours of overtime and 8 of sick leave: not over.
      Worked({2025, 1, 6}, Category::G1, 30),
      Worked({2025, 1, 11}, Category::G2, 6),
      Worked({2025, 1, 7}, Category::SickLeave, 8),
      // February: 37.
      Worked({2025, 2, 10}, Category::G1, 37),
      // March: 30 paid and 7 taken as time off: 37 worked.
      Worked({2025, 3, 10}, Category::G1, 30),
      Worked({2025, 3, 15}, Category::G2, 7, true),
  };
  const Statement s = Build({{2025, 1}, {2025, 3}}, entries, SameRate({2000}));
  const auto totals = RowsOf(s, RowKind::MonthTotal);
  ASSERT_EQ(totals.size(), 3u);
  EXPECT_FALSE(totals[0]->marked);
  EXPECT_EQ(CellOf(*totals[0], Column::Date), "2025年1月加班合计");
  EXPECT_EQ(CellOf(*totals[0], Column::Hours), "36");
  EXPECT_TRUE(totals[1]->marked);
  EXPECT_EQ(CellOf(*totals[1], Column::Date), "2025年2月加班合计（超过每月36小时）");
  EXPECT_TRUE(totals[2]->marked);
  EXPECT_EQ(CellOf(*totals[2], Column::Hours), "37");
  EXPECT_FALSE(s.months[0].OverLimit());
  EXPECT_TRUE(s.months[1].OverLimit());
  ASSERT_GE(s.summaryLines.size(), 2u);
  EXPECT_EQ(U(s.summaryLines[1]), "超过每月36小时的月份：2025年2月（37小时）、2025年3月（37小时）");

  const Statement calm = Build(OneMonth({2025, 1}), entries, SameRate({2000}));
  EXPECT_EQ(U(calm.summaryLines[1]), "各月加班均未超过每月36小时");
}

TEST(StatementTimeOff, RestDayHoursTakenAsTimeOffCarryNoPay) {
  const std::vector<Entry> entries = {
      Worked({2026, 3, 7}, Category::G2, 6, true),   // Saturday: time off
      Worked({2026, 3, 8}, Category::G2, 4),         // Sunday: paid
      Worked({2026, 2, 17}, Category::G3, 8, true),  // 春节: paid all the same
      Worked({2026, 3, 10}, Category::G1, 2, true),  // Tuesday: paid all the same
  };
  const Statement s = Build({{2026, 2}, {2026, 3}}, entries, SameRate({1000}));
  ASSERT_EQ(s.entries.size(), 4u);
  // Listed by day: 2-17, 3-7, 3-8, 3-10.
  EXPECT_EQ(s.entries[1].treatment, Treatment::TimeOff);
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Class), "2倍");
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Amount), "调休");
  EXPECT_EQ(s.entries[1].amount, Money{});
  EXPECT_EQ(CellOf(EntryRowOf(s, 2), Column::Amount), "80.00");
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Amount), "240.00");
  EXPECT_EQ(s.entries[0].treatment, Treatment::Paid);
  EXPECT_EQ(CellOf(EntryRowOf(s, 3), Column::Amount), "30.00");

  const MonthFigures& march = s.months[1];
  EXPECT_EQ(march.figures.timeOff, 600);
  EXPECT_EQ(march.figures.overtime.rest, 1000) << "time off is overtime worked";
  EXPECT_EQ(march.figures.paidHours.rest, 400);
  EXPECT_EQ(march.Pay(), Money{8000 + 3000});
  const auto timeOff = RowsOf(s, RowKind::TimeOffSubtotal);
  ASSERT_EQ(timeOff.size(), 1u);
  EXPECT_EQ(CellOf(*timeOff[0], Column::Date), "本月调休（不计加班费）");
  EXPECT_EQ(CellOf(*timeOff[0], Column::Hours), "6");
  EXPECT_EQ(CellOf(*timeOff[0], Column::Amount), "—");
  const auto rest = RowsOf(s, RowKind::ClassSubtotal);
  ASSERT_EQ(rest.size(), 3u);  // February 3x; March 2x and 1.5x
  EXPECT_EQ(CellOf(*rest[1], Column::Date), "本月2倍小计");
  EXPECT_EQ(CellOf(*rest[1], Column::Hours), "4");

  ASSERT_EQ(s.notes.size(), 2u);
  EXPECT_EQ(U(s.notes[0]),
            "2026年2月17日的G3 8小时记为调休，但法定节假日加班应支付3倍工资，不能以调休代替");
  EXPECT_EQ(U(s.notes[1]),
            "2026年3月10日的G1 2小时记为调休，但工作日延长工作时间应支付1.5倍工资，不能以调休代替");
}

TEST(StatementSpan, AYearAtMostWithinTheWorkCalendar) {
  const struct {
    MonthSpan span;
    SpanError error;
  } cases[] = {
      {OneMonth({2026, 3}), SpanError::None},
      {{{2025, 4}, {2026, 3}}, SpanError::None},
      {{{2025, 3}, {2026, 3}}, SpanError::TooLong},
      {{{2020, 1}, {2026, 12}}, SpanError::TooLong},
      {{{2026, 4}, {2026, 3}}, SpanError::Reversed},
      {{{2026, 0}, {2026, 3}}, SpanError::NotAMonth},
      {{{2026, 3}, {2026, 13}}, SpanError::NotAMonth},
      {{{1999, 12}, {2000, 1}}, SpanError::OutsideCalendar},
      {{{2048, 12}, {2049, 1}}, SpanError::OutsideCalendar},
  };
  for (const auto& c : cases) {
    StatementRequest request;
    request.span = c.span;
    const StatementResult result = BuildStatement(request, {});
    EXPECT_EQ(result.error, c.error) << c.span.first.year << "-" << c.span.first.month << " to "
                                     << c.span.last.year << "-" << c.span.last.month;
    if (c.error != SpanError::None) {
      EXPECT_TRUE(result.statement.rows.empty());
    }
  }
}

TEST(StatementRows, EveryMonthHeadedAndOnlyItsEntriesListed) {
  const std::vector<Entry> entries = {
      Worked({2026, 1, 31}, Category::G1, 5),  // before the span
      Worked({2026, 4, 1}, Category::G1, 5),   // after it
      Worked({2026, 3, 9}, Category::PersonalLeave, 4),
      Worked({2026, 2, 30}, Category::G1, 5),  // not a date
      Worked({2026, 3, 2}, Category::G1, 2),
  };
  RateOfMonth rate = RatesFromTable({{{2026, 3}, {2500}}});
  const Statement s = Build({{2026, 2}, {2026, 3}}, entries, rate);
  ASSERT_EQ(s.entries.size(), 2u);
  std::vector<std::pair<RowKind, std::string>> rows;
  for (const Row& row : s.rows) rows.emplace_back(row.kind, U(row.cells[0]));
  const std::vector<std::pair<RowKind, std::string>> expected = {
      {RowKind::MonthHeading, "2026年2月　本月未设时薪：只列小时，不计金额"},
      {RowKind::NoEntries, "本月没有记录"},
      {RowKind::MonthHeading, "2026年3月　时薪 25.00元"},
      {RowKind::Entry, "2026年3月2日"},
      {RowKind::Entry, "2026年3月9日"},
      {RowKind::ClassSubtotal, "本月1.5倍小计"},
      {RowKind::LeaveSubtotal, "本月请假（事假旷工4小时）"},
      {RowKind::MonthTotal, "2026年3月加班合计"},
      {RowKind::TotalsHeading, "期间合计"},
      {RowKind::ClassTotal, "合计1.5倍"},
      {RowKind::LeaveTotal, "合计请假（事假旷工4小时）"},
      {RowKind::GrandTotal, "加班总计（不含未设时薪的1个月）"},
  };
  EXPECT_EQ(rows, expected);
  const Row& leave = EntryRowOf(s, 1);
  EXPECT_EQ(CellOf(leave, Column::Class), "请假");
  EXPECT_EQ(CellOf(leave, Column::Rate), "—");
  EXPECT_EQ(CellOf(leave, Column::Amount), "—");
  EXPECT_EQ(CellOf(leave, Column::RecordedAt), "未知");
  for (const Row& row : s.rows) {
    if (row.kind == RowKind::Entry) {
      EXPECT_EQ(row.labelSpan, 1);
    } else if (row.kind == RowKind::MonthHeading || row.kind == RowKind::NoEntries ||
               row.kind == RowKind::TotalsHeading) {
      EXPECT_EQ(row.labelSpan, kColumnCount);
    } else {
      EXPECT_EQ(row.labelSpan, kLabelSpan);
    }
  }
  ASSERT_FALSE(s.notes.empty());
  EXPECT_EQ(U(s.notes.back()), "未设时薪的月份：2026年2月，只列小时，不计金额");
  EXPECT_EQ(U(s.summaryLines[0]),
            "加班总计：2小时（3倍 0小时，2倍 0小时，1.5倍 2小时）；加班费 "
            "75.00元（不含未设时薪的1个月）");

  const Statement one = Build(OneMonth({2026, 3}), entries, rate);
  EXPECT_TRUE(RowsOf(one, RowKind::TotalsHeading).empty()) << "one month: its total is the total";
  EXPECT_TRUE(RowsOf(one, RowKind::GrandTotal).empty());
}

TEST(StatementRows, WithoutAnyRateNoAmountsAtAll) {
  const Statement s =
      Build({{2026, 2}, {2026, 3}}, {Worked({2026, 3, 2}, Category::G1, 2)}, nullptr);
  const Row& row = EntryRowOf(s, 0);
  EXPECT_EQ(CellOf(row, Column::Rate), "未设");
  EXPECT_EQ(CellOf(row, Column::Amount), "—");
  EXPECT_EQ(s.totalPay, std::nullopt);
  EXPECT_EQ(s.monthsWithoutRate, 2);
  const auto grand = RowsOf(s, RowKind::GrandTotal);
  ASSERT_EQ(grand.size(), 1u);
  EXPECT_EQ(CellOf(*grand[0], Column::Date), "加班总计（未设时薪，不计金额）");
  EXPECT_EQ(CellOf(*grand[0], Column::Amount), "—");
  EXPECT_EQ(U(s.summaryLines[0]),
            "加班总计：2小时（3倍 0小时，2倍 0小时，1.5倍 2小时）；未设时薪，不计金额");
}

TEST(StatementWarnings, EntriesWhoseCategoryDoesNotFitTheirDayAreListedAndMarked) {
  const std::vector<Entry> entries = {
      Worked({2026, 2, 20}, Category::G1, 4),  // bridge day: G2
      Worked({2026, 2, 17}, Category::G1, 3),  // 春节: G3
      Worked({2026, 2, 17}, Category::G3, 8),  // fits
      Worked({2026, 2, 14}, Category::G2, 2),  // make-up day: G1
      Worked({2026, 2, 18}, Category::SickLeave, 8),
  };
  const Statement s = Build(OneMonth({2026, 2}), entries, SameRate({1000}));
  std::vector<std::string> warnings;
  for (const values::Text& w : s.warnings) warnings.push_back(U(w));
  const std::vector<std::string> expected = {
      "2026年2月14日是调休上班日（春节），记录的G2 2小时应记为G1",
      "2026年2月17日是法定节假日（春节），记录的G1 3小时应记为G3",
      "2026年2月20日是调休休息日（春节），记录的G1 4小时应记为G2",
  };
  EXPECT_EQ(warnings, expected);
  EXPECT_EQ(U(s.warningsTitle), "记录类别与日期不符");
  int marked = 0;
  for (const Row* row : RowsOf(s, RowKind::Entry)) {
    const ListedEntry& e = s.entries[*row->entry];
    EXPECT_EQ(row->marked, e.warned);
    marked += row->marked;
  }
  EXPECT_EQ(marked, 3);
  // The class is the day's, whatever was recorded.
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Class), "3倍");
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Amount), "90.00");
}

TEST(StatementLaw, TheClassesAndTheHolidaysInForceOverThePeriod) {
  const auto headings = [](MonthSpan span) {
    std::vector<std::string> lines;
    for (const CitedLaw& law : Build(span, {}, nullptr).law) lines.push_back(U(law.heading));
    return lines;
  };
  const std::string labour44 =
      "中华人民共和国劳动法 "
      "第四十四条（1994年7月5日第八届全国人民代表大会常务委员会第八次会议通过，"
      "自1995年1月1日起施行；2009年8月27日、2018年12月29日修正）";
  const std::string wage13 =
      "工资支付暂行规定 第十三条（劳部发〔1994〕489号，1994年12月6日发布，自1995年1月1日起施行）";
  const std::string labour41 =
      "中华人民共和国劳动法 "
      "第四十一条（1994年7月5日第八届全国人民代表大会常务委员会第八次会议通过，"
      "自1995年1月1日起施行；2009年8月27日、2018年12月29日修正）";
  const std::string holidays2013 =
      "全国年节及纪念日放假办法 "
      "第二条（国务院令第644号修订，2013年12月11日公布，自2014年1月1日起施行，"
      "施行至2024年12月31日）";
  const std::string holidays2024 =
      "全国年节及纪念日放假办法 "
      "第二条（国务院令第795号修订，2024年11月10日公布，自2025年1月1日起施行）";
  EXPECT_EQ(headings({{2024, 1}, {2024, 12}}),
            (std::vector<std::string>{labour44, wage13, labour41, holidays2013}));
  EXPECT_EQ(headings({{2024, 12}, {2025, 1}}),
            (std::vector<std::string>{labour44, wage13, labour41, holidays2013, holidays2024}));
  EXPECT_EQ(headings(OneMonth({2026, 3})),
            (std::vector<std::string>{labour44, wage13, labour41, holidays2024}));
  const auto old = headings({{2007, 7}, {2008, 6}});
  ASSERT_EQ(old.size(), 5u);
  EXPECT_EQ(
      old[3],
      "全国年节及纪念日放假办法 第二条（国务院令第270号，1999年9月18日修订发布，自发布之日起施行，"
      "施行至2007年12月31日）");
  EXPECT_EQ(old[4],
            "全国年节及纪念日放假办法 "
            "第二条（国务院令第513号修订，2007年12月14日公布，自2008年1月1日起施行，"
            "施行至2013年12月31日）");
  const Statement s = Build(OneMonth({2026, 3}), {}, nullptr);
  EXPECT_EQ(U(s.lawTitle), "计算依据");
  EXPECT_NE(
      U(s.law[0].text)
          .find("（二）休息日安排劳动者工作又不能安排补休的，支付不低于工资的百分之二百的工资报酬"),
      std::string::npos);
}

TEST(StatementDigest, OfTheListedEntriesOnly) {
  std::vector<Entry> entries = {
      {{2026, 3, 2}, Category::G1, 2, values::MakeDateTime(2026, 3, 2, 19, 0, 0), false},
      Worked({2026, 3, 7}, Category::G2, 8, true),
      Worked({2026, 4, 1}, Category::G1, 5),  // not listed
  };
  const Statement s = Build(OneMonth({2026, 3}), entries, SameRate({2000}));
  const std::vector<Entry> listed(entries.begin(), entries.begin() + 2);
  EXPECT_EQ(s.digest, EntriesDigest(listed));
  EXPECT_EQ(U(s.digestLine), "记录摘要（SHA-256，所列2条记录）：" + s.digest);
  EXPECT_FALSE(s.digestNote.empty());

  // A copy made another day, with another rate, from the entries in another
  // order: the same digest.
  std::vector<Entry> reordered = {entries[2], entries[1], entries[0]};
  StatementRequest request;
  request.span = OneMonth({2026, 3});
  request.rate = SameRate({2100});
  request.madeAt = values::MakeDateTime(2027, 1, 1, 0, 0, 0);
  const StatementResult copy = BuildStatement(request, reordered);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy.statement.digest, s.digest);

  EXPECT_EQ(U(PageFooter(s, 2, 3)),
            "第2页，共3页　制表时间：2026年4月30日 10:05　SHA-256：" + s.digest);

  entries[2].hours = 6;  // an entry outside the period
  EXPECT_EQ(Build(OneMonth({2026, 3}), entries, SameRate({2000})).digest, s.digest);
  entries[0].hours = 3;  // a listed one
  EXPECT_NE(Build(OneMonth({2026, 3}), entries, SameRate({2000})).digest, s.digest);
}

// 综合工时 by the month in March 2026: a standard of 20.67 days × 8 =
// 165.36 hours. 21 working days of 8 hours are 168: the entry that crosses
// the standard is split, 2.64 hours of it at 1.5 times.
TEST(StatementComprehensive, HoursBeyondThePeriodsStandardAreTheOnlyOvertime) {
  std::vector<Entry> entries;
  for (int32_t d = 1; d <= 31; ++d) {
    const int32_t weekday = values::DayOfWeek(values::MakeDate(2026, 3, d));
    if (weekday == 1 || weekday == 7) continue;
    entries.push_back(Worked({2026, 3, d}, Category::G1, 8));
  }
  ASSERT_EQ(entries.size(), 22u);
  entries.pop_back();  // 21 days: 168 hours
  const Statement s = Build(OneMonth({2026, 3}), entries, SameRate({2000}),
                            ComprehensiveFrom({2026, 1, 1}, calendar::ComprehensivePeriod::Month));
  ASSERT_EQ(s.entries.size(), 21u);
  EXPECT_EQ(U(s.scheduleLine), "工作制：综合工时（月）");
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Class), "综合工时标准内");
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Amount), "—");
  EXPECT_EQ(CellOf(EntryRowOf(s, 20), Column::Class), "1.5倍（超出标准2.64小时）");
  EXPECT_EQ(CellOf(EntryRowOf(s, 20), Column::Amount), "79.20");  // 2.64 × 20.00 × 1.5
  EXPECT_EQ(s.months[0].figures.overtime.working, 264);
  EXPECT_EQ(s.months[0].figures.withinStandard, 16536);
  const auto total = RowsOf(s, RowKind::MonthTotal);
  ASSERT_EQ(total.size(), 1u);
  EXPECT_EQ(CellOf(*total[0], Column::Hours), "2.64");
  EXPECT_EQ(CellOf(*total[0], Column::Amount), "79.20");
  ASSERT_FALSE(s.notes.empty());
  EXPECT_EQ(U(s.notes[0]),
            "综合工时周期 2026年3月1日至2026年3月31日：标准 165.36小时，计入 168小时，超出 "
            "2.64小时按1.5倍");
}

// A quarter's period that began before the statement: January's hours count
// into it, so February's hours are beyond the standard from the first.
TEST(StatementComprehensive, APeriodCountsFromItsFirstDayBeforeTheStatement) {
  std::vector<Entry> entries;
  for (int32_t d = 2; d <= 30; ++d)
    entries.push_back(Worked({2026, 1, d}, Category::G1, 16));  // 464
  entries.push_back(Worked({2026, 1, 31}, Category::G1, 32));   // 496: the quarter's standard
  entries.push_back(Worked({2026, 2, 3}, Category::G1, 10));
  entries.push_back(Worked({2026, 2, 17}, Category::G3, 8));  // 春节: 3 times, outside the count
  const Statement s =
      Build(OneMonth({2026, 2}), entries, SameRate({1000}),
            ComprehensiveFrom({2026, 1, 1}, calendar::ComprehensivePeriod::Quarter));
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Class), "1.5倍（综合工时）");
  EXPECT_EQ(CellOf(EntryRowOf(s, 0), Column::Amount), "150.00");
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Class), "3倍");
  EXPECT_EQ(CellOf(EntryRowOf(s, 1), Column::Amount), "240.00");
  ASSERT_FALSE(s.notes.empty());
  EXPECT_EQ(
      U(s.notes[0]),
      "综合工时周期 2026年1月1日至2026年3月31日：标准 496小时，计入 506小时，超出 10小时按1.5倍；"
      "其中本明细单期间之前 496小时；法定节假日 8小时按3倍，不计入周期；"
      "周期在本明细单期间之后结束，只计到期间末");
  // Without January the same February is within the standard.
  const std::vector<Entry> february(entries.end() - 2, entries.end());
  const Statement alone =
      Build(OneMonth({2026, 2}), february, SameRate({1000}),
            ComprehensiveFrom({2026, 1, 1}, calendar::ComprehensivePeriod::Quarter));
  EXPECT_EQ(CellOf(EntryRowOf(alone, 0), Column::Class), "综合工时标准内");
}

}  // namespace
}  // namespace statement
