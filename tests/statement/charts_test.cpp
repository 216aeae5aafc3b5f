// The figures of 统计: each month's overtime by class, pay, leave and time
// off, checked against totals computed here straight from the entries; the
// spans and the scales of the axes; the table a screen reader reads.
#include "statement/charts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "calendar/work_calendar.h"
#include "values/gbk.h"

namespace statement {
namespace {

using values::Money;

std::string U(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// The class of a day, worked out here without the statement's classing:
// 0 = 3x, 1 = 2x, 2 = 1.5x.
int ClassHere(const values::CivilDate& d, bool sixDay) {
  const calendar::WorkDay day = calendar::WorkDayOf(d.year, d.month, d.day).value();
  if (day.kind == calendar::DayKind::Holiday) return 0;
  if (sixDay) return values::DayOfWeek(values::MakeDate(d.year, d.month, d.day)) == 1 ? 1 : 2;
  switch (day.kind) {
    case calendar::DayKind::RestDay:
    case calendar::DayKind::Bridge:
      return 1;
    default:
      return 2;
  }
}

struct MonthHere {
  HourHundredths hours[3] = {};
  Money pay[3] = {};
  HourHundredths timeOff = 0;
  int32_t personalLeave = 0;
  int32_t sickLeave = 0;
  HourHundredths taken = 0;
};

TEST(Charts, EachMonthsFiguresEqualTheTotalsOfItsEntries) {
  const int64_t numerators[3] = {3, 2, 3};
  const int64_t denominators[3] = {1, 1, 2};
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    const bool sixDay = seed % 2 == 0;
    const MonthSpan span = LastMonths(24, {2026, 6});
    std::vector<Entry> entries;
    std::vector<leave::TimeOffEntry> taken;
    std::map<YearMonth, MonthHere> here;
    std::vector<MonthRate> rates;
    for (YearMonth m = span.first; m <= span.last; m = NextMonth(m)) {
      if (random() % 5 != 0) rates.push_back({m, {900 + static_cast<int64_t>(random() % 5000)}});
    }
    const RateOfMonth rate = RatesFromTable(rates);
    for (int i = 0; i < 2000; ++i) {
      Entry e;
      const int32_t index = static_cast<int32_t>(random() % 24);
      const YearMonth m{2024 + (6 + index) / 12, (6 + index) % 12 + 1};
      e.date = {m.year, m.month, 1 + static_cast<int32_t>(random() % 28)};
      e.category = static_cast<Category>(random() % kCategoryCount);
      e.hours = static_cast<int32_t>(random() % 12);
      e.timeOff = random() % 3 == 0;
      if (random() % 2) e.recordedAt = values::MakeDateTime(m.year, m.month, 28, 20, 0, 0);
      entries.push_back(e);

      MonthHere& h = here[m];
      if (e.category == Category::PersonalLeave) h.personalLeave += e.hours;
      if (e.category == Category::SickLeave) h.sickLeave += e.hours;
      if (!IsOvertime(e.category)) continue;
      const int c = ClassHere(e.date, sixDay);
      h.hours[c] += e.hours * 100;
      if (e.timeOff && c == 1) {
        h.timeOff += e.hours * 100;
      } else if (const auto r = rate(m)) {
        h.pay[c] += values::RoundToFen(e.hours, *r, numerators[c], denominators[c]);
      }
    }
    for (int i = 0; i < 60; ++i) {
      const int32_t index = static_cast<int32_t>(random() % 24);
      const YearMonth m{2024 + (6 + index) / 12, (6 + index) % 12 + 1};
      taken.push_back({{m.year, m.month, 1 + static_cast<int32_t>(random() % 28)},
                       static_cast<HourHundredths>(random() % 400)});
      here[m].taken += taken.back().hours;
    }

    ChartRequest request;
    request.span = span;
    if (sixDay) {
      ASSERT_EQ(request.schedule.ChangeFrom({2024, 1, 1}, calendar::SixDaySchedule()),
                calendar::ScheduleError::None);
    }
    request.rate = rate;
    request.timeOffInUse = true;
    const ChartsResult result = BuildCharts(request, entries, taken);
    ASSERT_TRUE(result);
    const Charts& c = result.charts;
    ASSERT_EQ(c.months.size(), 24u);
    ASSERT_EQ(c.table.rows.size(), 25u);
    HourHundredths left = 0;
    Money totalPay{};
    HourHundredths totalHours = 0;
    for (std::size_t i = 0; i < c.months.size(); ++i) {
      const ChartMonth& m = c.months[i];
      const MonthHere& h = here[m.month];
      SCOPED_TRACE(U(m.label));
      EXPECT_EQ(m.figures.overtime.statutory, h.hours[0]);
      EXPECT_EQ(m.figures.overtime.rest, h.hours[1]);
      EXPECT_EQ(m.figures.overtime.working, h.hours[2]);
      const HourHundredths overtime = h.hours[0] + h.hours[1] + h.hours[2];
      EXPECT_EQ(m.overLimit, overtime > 3600);
      EXPECT_EQ(m.figures.personalLeave, h.personalLeave);
      EXPECT_EQ(m.figures.sickLeave, h.sickLeave);
      if (rate(m.month)) {
        EXPECT_EQ(m.pay, h.pay[0] + h.pay[1] + h.pay[2]);
        EXPECT_EQ(m.figures.pay.statutory, h.pay[0]);
        EXPECT_EQ(m.figures.pay.rest, h.pay[1]);
        EXPECT_EQ(m.figures.pay.working, h.pay[2]);
        totalPay += *m.pay;
      } else {
        EXPECT_EQ(m.pay, std::nullopt);
      }
      EXPECT_EQ(m.timeOffEarned, h.timeOff);
      EXPECT_EQ(m.timeOffTaken, h.taken);
      left += h.timeOff - h.taken;
      EXPECT_EQ(m.timeOffLeft, left);
      totalHours += overtime;

      const std::vector<values::Text>& row = c.table.rows[i];
      ASSERT_EQ(row.size(), c.table.columns.size());
      EXPECT_EQ(row[0], m.label);
      EXPECT_EQ(row[1], HoursText(h.hours[0]));
      EXPECT_EQ(row[2], HoursText(h.hours[1]));
      EXPECT_EQ(row[3], HoursText(h.hours[2]));
      EXPECT_EQ(row[4], HoursText(overtime));
      EXPECT_EQ(U(row[5]), m.overLimit ? "是" : "否");
      EXPECT_EQ(U(row[6]), m.pay ? U(values::MoneyText(*m.pay)) : "未设时薪");
      EXPECT_EQ(row[9], HoursText(h.timeOff));
      EXPECT_EQ(row[10], HoursText(h.taken));
      EXPECT_EQ(row[11], HoursText(left));
    }
    EXPECT_EQ(c.totalPay, totalPay);
    EXPECT_EQ(c.totals.Overtime(), totalHours);
    EXPECT_EQ(c.table.rows.back()[4], HoursText(totalHours));
    EXPECT_EQ(c.table.rows.back()[6], values::MoneyText(totalPay));
    EXPECT_LE(c.hoursScale.bottom, 0);
    for (const ChartMonth& m : c.months) {
      EXPECT_LE(m.figures.Overtime(), c.hoursScale.top * 100);
      if (m.pay) {
        EXPECT_LE(m.pay->fen, c.payScale.top * 100);
      }
      EXPECT_LE(m.figures.Leave(), c.leaveScale.top);
      EXPECT_GE(m.timeOffLeft, c.timeOffScale.bottom * 100);
    }
  }
}

// The charts of a year and the statement of that year agree month by month.
TEST(Charts, AYearsFiguresAreItsStatements) {
  std::mt19937 random(99);
  std::vector<Entry> entries;
  for (int i = 0; i < 500; ++i) {
    entries.push_back(
        {{2025, 1 + static_cast<int32_t>(random() % 12), 1 + static_cast<int32_t>(random() % 28)},
         static_cast<Category>(random() % kCategoryCount),
         static_cast<int32_t>(random() % 10),
         std::nullopt,
         random() % 3 == 0});
  }
  ChartRequest request;
  request.span = WholeYear(2025);
  EXPECT_EQ(request.schedule.ChangeFrom({2025, 1, 1}, calendar::ComprehensiveSchedule(
                                                          calendar::ComprehensivePeriod::Quarter)),
            calendar::ScheduleError::None);
  request.rate = SameRate({1234});
  const ChartsResult charts = BuildCharts(request, entries, {});
  ASSERT_TRUE(charts);
  EXPECT_EQ(U(charts.charts.title), "2025年");
  EXPECT_FALSE(charts.charts.showsTimeOff);
  EXPECT_EQ(charts.charts.table.columns.size(), 9u);

  StatementRequest statement;
  statement.span = request.span;
  statement.schedule = request.schedule;
  statement.rate = request.rate;
  const StatementResult s = BuildStatement(statement, entries);
  ASSERT_TRUE(s);
  ASSERT_EQ(s.statement.months.size(), charts.charts.months.size());
  for (std::size_t i = 0; i < charts.charts.months.size(); ++i) {
    EXPECT_EQ(charts.charts.months[i].figures, s.statement.months[i].figures) << i;
    EXPECT_EQ(charts.charts.months[i].pay, s.statement.months[i].Pay()) << i;
  }
  EXPECT_EQ(charts.charts.totalPay, s.statement.totalPay);
}

TEST(Charts, SpansOfTwelveOrTwentyFourMonthsOrAYear) {
  EXPECT_EQ(LastMonths(12, {2026, 3}), (MonthSpan{{2025, 4}, {2026, 3}}));
  EXPECT_EQ(LastMonths(12, {2026, 12}), (MonthSpan{{2026, 1}, {2026, 12}}));
  EXPECT_EQ(LastMonths(24, {2026, 1}), (MonthSpan{{2024, 2}, {2026, 1}}));
  EXPECT_EQ(WholeYear(2025), (MonthSpan{{2025, 1}, {2025, 12}}));
  EXPECT_EQ(CheckChartSpan(LastMonths(24, {2026, 1})), SpanError::None);
  EXPECT_EQ(CheckChartSpan(LastMonths(25, {2026, 1})), SpanError::TooLong);
  EXPECT_EQ(CheckChartSpan(LastMonths(12, {2000, 6})), SpanError::OutsideCalendar);

  ChartRequest request;
  request.span = LastMonths(25, {2026, 1});
  const ChartsResult refused = BuildCharts(request, {}, {});
  EXPECT_EQ(refused.error, ChartError::Span);
  EXPECT_EQ(refused.spanError, SpanError::TooLong);

  request.span = LastMonths(12, {2026, 3});
  const ChartsResult c = BuildCharts(request, {}, {});
  ASSERT_TRUE(c);
  EXPECT_EQ(U(c.charts.title), "2025年4月至2026年3月");
  EXPECT_EQ(U(c.charts.months[0].shortLabel), "2025年4月");
  EXPECT_EQ(U(c.charts.months[1].shortLabel), "5月");
  EXPECT_EQ(U(c.charts.months[9].shortLabel), "2026年1月");
  EXPECT_EQ(U(c.charts.months[9].label), "2026年1月");
  // Without entries the hours axis still reaches the limit of 36.
  EXPECT_EQ(c.charts.hoursScale, (AxisScale{0, 40, 10}));
  EXPECT_EQ(U(c.charts.limitLabel), "每月36小时上限");
  EXPECT_EQ(U(c.charts.classLegend[0]), "3倍（法定节假日）");
}

TEST(Charts, TimeOffTakenThatIsNotADayIsRefused) {
  ChartRequest request;
  request.span = LastMonths(12, {2026, 3});
  request.timeOffInUse = true;
  const std::vector<leave::TimeOffEntry> taken = {{{2026, 2, 30}, 100}};
  EXPECT_EQ(BuildCharts(request, {}, taken).error, ChartError::TimeOff);
  const std::vector<leave::TimeOffEntry> negative = {{{2026, 2, 3}, -100}};
  EXPECT_EQ(BuildCharts(request, {}, negative).error, ChartError::TimeOff);
}

TEST(Charts, ScalesOfOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    int64_t lowest, highest;
    AxisScale scale;
  } cases[] = {
      {0, 0, {0, 1, 1}},    {0, 5, {0, 5, 1}},    {0, 6, {0, 6, 2}},         {0, 36, {0, 40, 10}},
      {0, 41, {0, 50, 10}}, {0, 51, {0, 60, 20}}, {0, 1234, {0, 1500, 500}}, {-3, 7, {-5, 10, 5}},
      {-7, 0, {-8, 0, 2}},  {5, 9, {0, 10, 2}},
  };
  for (const auto& c : cases) {
    const AxisScale s = NiceScale(c.lowest, c.highest);
    EXPECT_EQ(s.bottom, c.scale.bottom) << c.lowest << ".." << c.highest;
    EXPECT_EQ(s.top, c.scale.top) << c.lowest << ".." << c.highest;
    EXPECT_EQ(s.step, c.scale.step) << c.lowest << ".." << c.highest;
    EXPECT_LE((s.top - s.bottom) / s.step, 5);
  }
}

}  // namespace
}  // namespace statement
