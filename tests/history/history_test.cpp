// 加班明细 as logic: the rows and their cells, the year and month filter,
// the order by each column and the totals of what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "history/history.h"
#include "history_fixture.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

std::vector<int32_t> AllRows(const History& h) {
  std::vector<int32_t> all(static_cast<size_t>(h.RowCount()));
  std::iota(all.begin(), all.end(), 0);
  return all;
}

TEST(HistoryRowsTest, ArchivesComeFirstAndEveryCellReadsAsInTheTable) {
  const History h = FixtureHistory();
  ASSERT_EQ(h.RowCount(), 7);
  for (int32_t r = 0; r < h.RowCount(); ++r) {
    for (int c = 0; c < kColumnCount; ++c) {
      EXPECT_EQ(Utf8(CellText(h.RowAt(r), static_cast<Column>(c))),
                FixtureCells()[static_cast<size_t>(r)][static_cast<size_t>(c)])
          << "row " << r << ", column " << c;
    }
  }
  EXPECT_EQ(h.RowAt(0).archiveYear, 2025);
  EXPECT_EQ(h.RowAt(1).archiveYear, 2025);
  EXPECT_EQ(h.RowAt(4).archiveYear, std::nullopt);
}

TEST(HistoryRowsTest, NamesOfColumnsAndChoices) {
  std::vector<std::string> titles;
  for (int c = 0; c < kColumnCount; ++c) titles.push_back(Utf8(ColumnTitle(static_cast<Column>(c))));
  EXPECT_EQ(titles, (std::vector<std::string>{"日期", "星期", "类别", "小时", "记录时间"}));

  const History h = FixtureHistory();
  std::vector<std::string> years;
  for (const YearChoice& y : h.YearChoices()) years.push_back(Utf8(y.label));
  EXPECT_EQ(years, (std::vector<std::string>{"全部", "2025年", "2026年", "年份未知"}));

  const std::vector<MonthChoice> months = MonthChoices();
  ASSERT_EQ(months.size(), 13u);
  EXPECT_EQ(Utf8(months[0].label), "全部");
  EXPECT_EQ(months[0].month, 0);
  EXPECT_EQ(Utf8(months[12].label), "12月");
  EXPECT_EQ(months[12].month, 12);
}

TEST(HistoryRowsTest, YearUnknownIsOfferedOnlyWithSuchEntries) {
  EntryFile file;
  file.entries = {Dated(2026, 1, 5, EntryCategory::G1, 2, std::nullopt)};
  std::vector<EntryFile> files;
  files.push_back(std::move(file));
  const History h(std::move(files));
  std::vector<std::string> years;
  for (const YearChoice& y : h.YearChoices()) years.push_back(Utf8(y.label));
  EXPECT_EQ(years, (std::vector<std::string>{"全部", "2026年"}));
  EXPECT_EQ(Utf8(CellText(h.RowAt(0), Column::RecordedAt)), "");
}

TEST(HistoryFilterTest, YearAndMonth) {
  const History h = FixtureHistory();
  const YearFilter all;
  const YearFilter unknown{YearFilter::Kind::Unknown, 0};
  const auto year = [](int32_t y) { return YearFilter{YearFilter::Kind::Known, y}; };
  struct Case {
    YearFilter year;
    int32_t month;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {all, 0, {0, 1, 2, 3, 4, 5, 6}},
      {year(2026), 0, {4, 5, 6}},
      {year(2025), 0, {0, 1}},
      {year(2024), 0, {}},
      {unknown, 0, {2, 3}},
      // An unknown year's month is its key's.
      {all, 3, {2, 4, 5}},
      {all, 12, {0, 1, 3}},
      {year(2026), 3, {4, 5}},
      {unknown, 12, {3}},
      {year(2025), 3, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.Shown(Filter{c.year, c.month}), c.shown)
        << "year kind " << static_cast<int>(c.year.kind) << " " << c.year.year << ", month "
        << c.month;
  }
  // Each year choice filters to its own rows.
  const std::map<std::string, std::vector<int32_t>> byChoice = {
      {"全部", {0, 1, 2, 3, 4, 5, 6}},
      {"2025年", {0, 1}},
      {"2026年", {4, 5, 6}},
      {"年份未知", {2, 3}},
  };
  std::vector<std::string> labels;
  for (const YearChoice& choice : h.YearChoices()) {
    const std::string label = Utf8(choice.label);
    labels.push_back(label);
    ASSERT_TRUE(byChoice.count(label)) << label;
    EXPECT_EQ(h.Shown(Filter{choice.filter, 0}), byChoice.at(label)) << label;
  }
  EXPECT_EQ(labels.size(), byChoice.size());
}

TEST(HistorySortTest, EveryColumnBothWaysWithTiesInFileOrder) {
  const History h = FixtureHistory();
  struct Case {
    Column column;
    bool descending;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      // Unknown years first, by their key's month and day.
      {Column::Date, false, {2, 3, 0, 1, 4, 5, 6}},
      {Column::Date, true, {6, 5, 4, 1, 0, 3, 2}},
      // Unknown first, then Monday to Sunday.
      {Column::Weekday, false, {2, 3, 5, 6, 0, 1, 4}},
      {Column::Category, false, {0, 2, 5, 1, 4, 6, 3}},
      // Numbers by value, not by text ("10" would sort before "2").
      {Column::Hours, false, {5, 0, 2, 6, 1, 3, 4}},
      {Column::Hours, true, {1, 3, 4, 2, 6, 0, 5}},
      {Column::RecordedAt, false, {2, 3, 0, 1, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> shown = AllRows(h);
    h.Sort(shown, c.column, c.descending);
    EXPECT_EQ(shown, c.order) << "column " << static_cast<int>(c.column) << ", descending "
                              << c.descending;
  }
}

// Long runs of equal keys, where a sort that is not stable would reorder
// them: each stays in file order, ascending and descending.
TEST(HistorySortTest, LongRunsOfEqualKeysKeepFileOrder) {
  constexpr int32_t kRows = 60;
  std::vector<EntryFile> files(1);
  for (int32_t i = 0; i < kRows; ++i) {
    // Every third a G2, the others G1; all 8 hours on one day.
    files[0].entries.push_back(
        Dated(2026, 3, 2, i % 3 == 0 ? EntryCategory::G2 : EntryCategory::G1, 8, std::nullopt));
  }
  const History h(std::move(files));
  std::vector<int32_t> fileOrder, g1, g2;
  for (int32_t i = 0; i < kRows; ++i) {
    fileOrder.push_back(i);
    (i % 3 == 0 ? g2 : g1).push_back(i);
  }
  std::vector<int32_t> g1First = g1, g2First = g2;
  g1First.insert(g1First.end(), g2.begin(), g2.end());
  g2First.insert(g2First.end(), g1.begin(), g1.end());
  struct Case {
    Column column;
    bool descending;
    const std::vector<int32_t>& order;
  };
  const Case cases[] = {
      {Column::Category, false, g1First}, {Column::Category, true, g2First},
      {Column::Hours, false, fileOrder},  {Column::Hours, true, fileOrder},
      {Column::Date, true, fileOrder},    {Column::RecordedAt, false, fileOrder},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> shown = AllRows(h);
    h.Sort(shown, c.column, c.descending);
    EXPECT_EQ(shown, c.order) << "column " << static_cast<int>(c.column) << ", descending "
                              << c.descending;
  }
}

// The rows that a view shows and an export writes: those of the filter, in
// file order without an order, else sorted with ties in file order.
TEST(HistorySortTest, ShownRowsOfAFilterInAnOrder) {
  const History h = FixtureHistory();
  const Filter of2026{YearFilter{YearFilter::Kind::Known, 2026}, 0};
  const Filter ofMarch{YearFilter{}, 3};
  struct Case {
    Filter filter;
    std::optional<RowOrder> order;
    std::vector<int32_t> shown;
  };
  const Case cases[] = {
      {Filter{}, std::nullopt, {0, 1, 2, 3, 4, 5, 6}},
      {of2026, std::nullopt, {4, 5, 6}},
      {of2026, RowOrder{Column::Hours, true}, {4, 6, 5}},
      {of2026, RowOrder{Column::Category, false}, {5, 4, 6}},
      // 3月 of any year and of the unknown year, the unknown one first by date.
      {ofMarch, RowOrder{Column::Date, false}, {2, 4, 5}},
      {ofMarch, RowOrder{Column::Date, true}, {5, 4, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.Shown(c.filter, c.order), c.shown)
        << "order " << (c.order ? static_cast<int>(c.order->column) : -1);
  }
}

// The widest texts of a column are texts that its cells show: a change of a
// cell's format changes them too.
TEST(HistoryRowsTest, TheWidestTextsAreCellsOfTheTable) {
  std::vector<EntryFile> files(1);
  files[0].entries = {Undated(12, 31, EntryCategory::G1, 10),
                      Dated(2026, 12, 31, EntryCategory::G1, 10, At(2026, 12, 31, 23, 59))};
  for (int c = 0; c < records::kCategoryCount; ++c) {
    files[0].entries.push_back(
        Dated(2026, 12, 30, static_cast<EntryCategory>(c), 1, std::nullopt));  // a Wednesday
  }
  const History h(std::move(files));
  for (int c = 0; c < kColumnCount; ++c) {
    const auto column = static_cast<Column>(c);
    std::vector<std::string> cells;
    for (const Row& row : h.Rows()) cells.push_back(Utf8(CellText(row, column)));
    const std::vector<Text> widest = WidestCellTexts(column);
    EXPECT_FALSE(widest.empty()) << c;
    for (const Text& text : widest) {
      EXPECT_NE(std::find(cells.begin(), cells.end(), Utf8(text)), cells.end())
          << "column " << c << ": " << Utf8(text);
    }
  }
  EXPECT_EQ(WidestCellTexts(Column::Category).size(), static_cast<size_t>(records::kCategoryCount));
}

TEST(HistorySortTest, KeysOrderWhatTextsCannot) {
  const History h([] {
    std::vector<EntryFile> f(1);
    f[0].entries = {Dated(2026, 3, 9, EntryCategory::G1, 10, At(2026, 3, 9, 9, 15)),
                    Dated(100, 1, 1, EntryCategory::G1, 2, At(2026, 3, 9, 21, 30)),
                    Undated(12, 31, EntryCategory::G1, 1),
                    Dated(2026, 3, 8, EntryCategory::G1, 1, std::nullopt)};
    return f;
  }());
  const Row& morning = h.RowAt(0);   // Monday, 10 hours, recorded 09:15
  const Row& oldest = h.RowAt(1);    // year 100, recorded 21:30 the same day
  const Row& undated = h.RowAt(2);   // 12月31日, year unknown
  const Row& sunday = h.RowAt(3);    // 2026-03-08, a Sunday, no recording time
  EXPECT_LT(SortKey(morning, Column::RecordedAt), SortKey(oldest, Column::RecordedAt));
  EXPECT_LT(SortKey(sunday, Column::RecordedAt), SortKey(morning, Column::RecordedAt));
  EXPECT_LT(SortKey(undated, Column::Date), SortKey(oldest, Column::Date));
  EXPECT_LT(SortKey(oldest, Column::Date), SortKey(sunday, Column::Date));
  EXPECT_LT(SortKey(morning, Column::Weekday), SortKey(sunday, Column::Weekday));
  EXPECT_GT(SortKey(morning, Column::Hours), SortKey(oldest, Column::Hours));
}

TEST(HistoryTotalsTest, ByRealYearAndMonthWhateverTheOrder) {
  const History h = FixtureHistory();
  const auto sums = [](std::array<int64_t, 5> hours, int32_t count) {
    return HourSums{hours, count};
  };
  const std::vector<MonthTotal> months = {
      {std::nullopt, 3, sums({4, 0, 0, 0, 0}, 1)},
      {std::nullopt, 12, sums({0, 0, 0, 0, 8}, 1)},
      {2025, 12, sums({3, 8, 0, 0, 0}, 2)},
      {2026, 3, sums({2, 8, 0, 0, 0}, 2)},
      {2026, 4, sums({0, 0, 0, 4, 0}, 1)},
  };
  std::vector<int32_t> shown = AllRows(h);
  const Totals inFileOrder = h.TotalsOf(shown);
  EXPECT_EQ(inFileOrder.months, months);
  EXPECT_EQ(inFileOrder.all, sums({9, 16, 0, 4, 8}, 7));
  // Overtime and leave apart: 9 + 16 + 0 and 4 + 8.
  EXPECT_EQ(inFileOrder.all.Overtime(), 25);
  EXPECT_EQ(inFileOrder.all.Leave(), 12);

  // Sorted by hours, the months interleave; the totals stay the same.
  h.Sort(shown, Column::Hours, true);
  const Totals sorted = h.TotalsOf(shown);
  EXPECT_EQ(sorted.months, months);
  EXPECT_EQ(sorted.all, inFileOrder.all);

  const Totals march = h.TotalsOf(h.Shown(Filter{YearFilter{}, 3}));
  EXPECT_EQ(march.months, (std::vector<MonthTotal>{months[0], months[3]}));
}

TEST(HistoryTotalsTest, TextUnderTheTable) {
  const History h = FixtureHistory();
  const Totals totals = h.TotalsOf(AllRows(h));
  EXPECT_EQ(Utf8(TotalsText(totals)),
            "合计 7条：加班25小时（G1 9，G2 16，G3 0）；缺勤12小时（事假旷工 4，病假 8）\n"
            "年份未知 3月：G1 4小时\n"
            "年份未知 12月：病假 8小时\n"
            "2025年12月：G1 3小时，G2 8小时\n"
            "2026年3月：G1 2小时，G2 8小时\n"
            "2026年4月：事假旷工 4小时");
  EXPECT_EQ(Utf8(TotalsText(totals, 2)),
            "合计 7条：加班25小时（G1 9，G2 16，G3 0）；缺勤12小时（事假旷工 4，病假 8）\n"
            "年份未知 3月：G1 4小时\n"
            "年份未知 12月：病假 8小时\n"
            "……另有3个月");
  EXPECT_EQ(Utf8(TotalsText(h.TotalsOf({}))), "没有记录");
  EXPECT_EQ(Utf8(MonthLabel(MonthTotal{std::nullopt, 0, {}})), "年份未知");
}

TEST(HistoryTotalsTest, OddKeysOfUnknownYearStayApartFromRealMonths) {
  // A key without a month and one whose month number looks like a year's
  // month in a packed key: neither may join a real month's sums.
  std::vector<EntryFile> files(1);
  records::Entry noMonth = Undated(0, 0, EntryCategory::G3, 5);
  noMonth.dayKey = "abc";
  records::Entry hugeMonth = Undated(202603, 1, EntryCategory::G3, 6);
  files[0].entries = {noMonth, hugeMonth,
                      Dated(2026, 3, 1, EntryCategory::G3, 7, std::nullopt)};
  const History h(std::move(files));
  const Totals totals = h.TotalsOf(h.Shown(Filter{}));
  ASSERT_EQ(totals.months.size(), 3u);
  EXPECT_EQ(totals.months[0].month, 0);
  EXPECT_EQ(totals.months[0].sums.hours[2], 5);
  EXPECT_EQ(totals.months[1].sums.hours[2], 6);
  EXPECT_EQ(totals.months[2].year, 2026);
  EXPECT_EQ(totals.months[2].sums.hours[2], 7);
  EXPECT_EQ(Utf8(CellText(h.RowAt(0), Column::Date)), "年份未知 abc");
  EXPECT_EQ(h.Shown(Filter{YearFilter{}, 3}), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace history::testing
