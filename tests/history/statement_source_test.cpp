// What 加班费明细单 and 统计 read from the session: the entries in the
// statement's form (those of unknown year left out and counted), the
// schedule and time off of 调休与年假, the rates of 年度工资 and of the
// window, and the name and employer lines kept in the record file, written
// only when they change.
#include "history/statement_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/reading.h"
#include "history/time_off_desk.h"
#include "history_fixture.h"
#include "payroll/year_settings.h"
#include "records/record_book.h"
#include "time_off_book.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

using statement::Category;

TEST(StatementEntries, EveryEntryOfAKnownYearKeepsItsDayCategoryHoursAndMoment) {
  const History history = FixtureHistory();
  const StatementEntries read = StatementEntriesOf(history);
  EXPECT_EQ(read.unknownYear, 2);

  struct Expected {
    values::CivilDate date;
    Category category;
    int32_t hours;
    values::DateTime recordedAt;
  };
  // In the history's order: the archive of 2025 first, then the record file.
  const Expected expected[] = {
      {{2025, 12, 30}, Category::G1, 3, At(2025, 12, 30, 20, 5)},
      {{2025, 12, 31}, Category::G2, 8, At(2026, 1, 2, 9, 0)},
      {{2026, 3, 7}, Category::G2, 8, At(2026, 3, 8, 9, 15)},
      {{2026, 3, 9}, Category::G1, 2, At(2026, 3, 9, 21, 30)},
      {{2026, 4, 6}, Category::PersonalLeave, 4, At(2026, 4, 6, 8, 0)},
  };
  ASSERT_EQ(read.entries.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const statement::Entry& e = read.entries[i];
    EXPECT_EQ(e.date, expected[i].date);
    EXPECT_EQ(e.category, expected[i].category);
    EXPECT_EQ(e.hours, expected[i].hours);
    ASSERT_TRUE(e.recordedAt.has_value());
    EXPECT_EQ(values::DateTimeText(*e.recordedAt), values::DateTimeText(expected[i].recordedAt));
    EXPECT_FALSE(e.timeOff);
  }
}

TEST(StatementEntries, EachCategoryOfTheRecordIsTheStatementsOwn) {
  EntryFile file;
  const records::EntryCategory all[] = {
      records::EntryCategory::G1, records::EntryCategory::G2, records::EntryCategory::G3,
      records::EntryCategory::PersonalLeave, records::EntryCategory::SickLeave};
  for (int i = 0; i < 5; ++i)
    file.entries.push_back(Dated(2026, 5, 1 + i, all[i], 1, std::nullopt));
  std::vector<EntryFile> files;
  files.push_back(std::move(file));
  const StatementEntries read = StatementEntriesOf(History(std::move(files)));
  std::vector<std::string> names;
  for (const statement::Entry& e : read.entries) {
    names.push_back(values::GbkToUtf8(statement::CategoryName(e.category)));
    EXPECT_FALSE(e.recordedAt.has_value());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"G1", "G2", "G3", "事假旷工", "病假"}));
}

TEST(StatementFileName, NamesTheMonthOrTheSpan) {
  EXPECT_EQ(values::GbkToUtf8(StatementFileName({{2026, 3}, {2026, 3}})),
            "加班费明细单-2026-03.pdf");
  EXPECT_EQ(values::GbkToUtf8(StatementFileName({{2025, 11}, {2026, 10}})),
            "加班费明细单-2025-11至2026-10.pdf");
}

// A record book in a directory of its own with one entry: G2 8 hours on
// 2026-03-02.
class StatementSourceTest : public TimeOffBook {
 protected:
  void SetUp() override {
    TimeOffBook::SetUp();
    Record(2026, 3, 2, records::EntryCategory::G2, "8");
  }
};

TEST_F(StatementSourceTest, TheLinesAreKeptInTheFileAndWrittenOnlyWhenTheyChange) {
  EXPECT_EQ(ReadStatementLines(*book_), StatementLines{});
  const size_t backups = book_->Backups().size();

  // Nothing to keep: the file stays as it is.
  ASSERT_TRUE(KeepStatementLines(*book_, StatementLines{}));
  EXPECT_EQ(book_->Backups().size(), backups);

  const StatementLines lines{values::Utf8ToGbk("张三"), values::Utf8ToGbk("某某有限公司")};
  ASSERT_TRUE(KeepStatementLines(*book_, lines));
  EXPECT_EQ(book_->Backups().size(), backups + 2) << "each line is a change of its own";
  // Another session of the same file reads them.
  book_.reset();
  book_ = Open();
  EXPECT_EQ(ReadStatementLines(*book_), lines);

  // The same lines again write nothing; one changed line writes once.
  ASSERT_TRUE(KeepStatementLines(*book_, lines));
  EXPECT_EQ(book_->Backups().size(), backups + 2);
  const StatementLines renamed{lines.name, values::Text()};
  ASSERT_TRUE(KeepStatementLines(*book_, renamed));
  EXPECT_EQ(book_->Backups().size(), backups + 3);
  EXPECT_EQ(ReadStatementLines(*book_), renamed);
  // The entries are untouched.
  EXPECT_EQ(book_->Entries().size(), 1u);
}

TEST_F(StatementSourceTest, TheSourceHoldsTheEntriesTheLinesAndTheRateOfTheShownResults) {
  ASSERT_TRUE(KeepStatementLines(*book_, {values::Utf8ToGbk("李四"), values::Text()}));

  const StatementSource before = ReadStatementSource(*book_, std::nullopt);
  ASSERT_EQ(before.entries.entries.size(), 1u);
  EXPECT_EQ(before.entries.entries[0].date, (values::CivilDate{2026, 3, 2}));
  EXPECT_EQ(before.entries.entries[0].category, Category::G2);
  EXPECT_EQ(before.entries.unknownYear, 0);
  EXPECT_EQ(values::GbkToUtf8(before.lines.name), "李四");
  EXPECT_TRUE(before.unreadableYears.empty());
  // Before any results no month has a rate; after, every month has theirs.
  EXPECT_EQ(before.rate({2026, 3}), std::nullopt);
  EXPECT_EQ(before.rate({2020, 1}), std::nullopt);
  const StatementSource after = ReadStatementSource(*book_, values::Money{1161});
  EXPECT_EQ(after.rate({2026, 3}), values::Money{1161});
  EXPECT_EQ(after.rate({2020, 1}), values::Money{1161});
  // Nothing kept by 调休与年假: 双休 and no time off in use.
  EXPECT_TRUE(after.schedule.Periods().empty());
  EXPECT_FALSE(after.timeOff.inUse);
  EXPECT_TRUE(after.timeOff.taken.empty());
}

// Under 双休 until March and 单休 from then on, with time off by default:
// the rest days' overtime is marked, the Saturday of 单休 and the holiday are
// not, and the time off taken is no entry.
TEST_F(TimeOffBook, TheSourceTakesTheScheduleAndTimeOffKept) {
  Record(2026, 1, 31, records::EntryCategory::G2, "8");  // Saturday under 双休
  Record(2026, 3, 7, records::EntryCategory::G2, "8");   // Saturday under 单休: a working day
  Record(2026, 3, 8, records::EntryCategory::G2, "4");   // Sunday
  Record(2026, 4, 5, records::EntryCategory::G3, "8");   // 清明
  now_ = values::MakeDateTime(2026, 4, 20, 9, 0, 0);
  {
    TimeOffDesk desk(*book_, {2026, 4, 20});
    ASSERT_TRUE(desk.ChangeSchedule({2026, 3, 1}, calendar::SixDaySchedule()));
    ASSERT_TRUE(desk.SetSettings({true, 6}));
    ASSERT_TRUE(desk.TakeTimeOff({2026, 3, 20}, "3.5"));
  }

  const StatementSource source = ReadStatementSource(*book_, std::nullopt);
  std::vector<std::pair<values::CivilDate, bool>> marks;
  for (const statement::Entry& e : source.entries.entries) marks.emplace_back(e.date, e.timeOff);
  EXPECT_EQ(marks, (std::vector<std::pair<values::CivilDate, bool>>{{{2026, 1, 31}, true},
                                                                    {{2026, 3, 7}, false},
                                                                    {{2026, 3, 8}, true},
                                                                    {{2026, 4, 5}, false}}));
  EXPECT_EQ(source.schedule, ReadTimeOff(*book_).schedule);
  ASSERT_EQ(source.schedule.Periods().size(), 1u);
  EXPECT_TRUE(source.timeOff.inUse);
  EXPECT_EQ(source.timeOff.expiryMonths, 6);
  ASSERT_EQ(source.timeOff.taken.size(), 1u);
  EXPECT_EQ(source.timeOff.taken[0].hours, 350);
}

// A month that 年度工资 sets with a base wage has that wage's rate, until a
// later month of the same year sets its own; every other month the window's.
TEST_F(StatementSourceTest, AMonthSetInThePayYearHasTheRateOfItsBaseWage) {
  const auto month = [](int32_t year, int32_t m, int64_t wageYuan) {
    payroll::StoredMonth stored;
    stored.year = year;
    stored.month = m;
    stored.settings = payroll::DefaultMonthPaySettings();
    stored.settings.earnings.wage = values::Money{wageYuan * 100};
    return payroll::EncodeMonth(stored);
  };
  ASSERT_TRUE(book_->ReplaceItems(records::ItemKind::MonthPaySettings,
                                  {month(2026, 6, 6000), month(2026, 3, 5000),
                                   month(2026, 3, 5220), month(2025, 1, 4000),
                                   month(2026, 9, 0)}));
  const values::Money shown{1161};
  const StatementSource source = ReadStatementSource(*book_, shown);
  struct Case {
    statement::YearMonth month;
    std::optional<values::Money> rate;
  };
  const Case cases[] = {
      {{2026, 2}, shown},                 // before the year's first setting
      {{2026, 3}, values::Money{3000}},   // set twice: the later, 5220 / 174
      {{2026, 5}, values::Money{3000}},   // carried
      {{2026, 6}, values::Money{3448}},   // 6000 / 174 = 34.482…
      {{2026, 9}, shown},                 // no base wage
      {{2025, 12}, values::Money{2299}},  // 4000 / 174 = 22.988…
      {{2027, 1}, shown},                 // a year sets nothing of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month.year) + "-" + std::to_string(c.month.month));
    EXPECT_EQ(source.rate(c.month), c.rate);
  }
  // Without results shown, the months 年度工资 does not cover have none.
  EXPECT_EQ(ReadStatementSource(*book_, std::nullopt).rate({2026, 2}), std::nullopt);
}

}  // namespace
}  // namespace history::testing
