// The pay year in the record file: its settings written and read back
// beside another year's and beside items this program does not understand,
// the hours of the record file's and the archive's entries, and the sheet of
// an export.
#include "payyear/book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "history/time_off_desk.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace payyear {
namespace {

namespace fs = std::filesystem;
using payroll::Yuan;
using records::EntryCategory;
using records::ItemKind;
using values::Money;

constexpr records::KeyCost kCheapKeys{1, 8192};

class PayYearBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/pay-year-book-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    directory_ = name;
    values::SetClock([this] { return now_; });
    records::RecordFile file(values::Utf8ToGbk(directory_.string()), kCheapKeys);
    ASSERT_EQ(file.Create([] {
      return records::RecordFile::PasswordPair{records::PasswordKey::FromTyped("pw"),
                                               records::PasswordKey::FromTyped("pw")};
    }),
              records::RecordFile::CreateOutcome::Created);
    records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped("pw"));
    ASSERT_EQ(opened.status, records::RecordFile::OpenStatus::Opened);
    book_ = std::move(opened.book);
  }
  void TearDown() override {
    book_.reset();
    values::SetClock(nullptr);
    fs::remove_all(directory_);
  }

  void Record(int year, int month, int day, EntryCategory category, const char* hours) {
    now_ = values::MakeDateTime(year, month, day, 20, 0, 0);
    ASSERT_EQ(book_->Record(values::MakeDate(year, month, day), hours, category).outcome,
              records::RecordOutcome::Recorded);
  }

  static YearPlan PlanOf2026() {
    YearPlan plan = EmptyPlan(2026);
    payroll::StoredMonth jan;
    jan.year = 2026;
    jan.month = 1;
    jan.settings = payroll::DefaultMonthPaySettings();
    jan.settings.earnings.wage = Money{Yuan(8'000)};
    plan.changes[0] = jan;
    payroll::StoredMonth jul = jan;
    jul.month = 7;
    jul.settings.earnings.wage = Money{Yuan(9'000)};
    plan.changes[6] = jul;
    plan.options.bonus = payroll::BonusChoice{Yuan(10'000), 12, payroll::BonusMode::Best};
    plan.options.firstJob = true;
    plan.certificate =
        payroll::OnceDeduction{2026, payroll::OnceDeductionKind::Certificate, 5, 0, {}};
    return plan;
  }

  fs::path directory_;
  std::unique_ptr<records::RecordBook> book_;
  values::DateTime now_ = values::MakeDateTime(2026, 3, 20, 10, 0, 0);
};

TEST_F(PayYearBookTest, AYearWrittenReadsBackBesideOtherYearsAndItemsNotUnderstood) {
  // Another year's month, and an item of the kind that does not read.
  payroll::StoredMonth other;
  other.year = 2025;
  other.month = 4;
  other.settings = payroll::DefaultMonthPaySettings();
  const std::string otherPayload = payroll::EncodeMonth(other);
  const std::string strange("\x05\x01\x00\x01", 4);
  ASSERT_TRUE(book_->ReplaceItems(ItemKind::MonthPaySettings, {strange, otherPayload}));

  const YearPlan plan = PlanOf2026();
  ASSERT_TRUE(SavePlan(*book_, plan, EmptyPlan(2026)));
  EXPECT_EQ(ReadPlan(*book_, 2026), plan);
  EXPECT_TRUE(ReadPlan(*book_, 2025).changes[3]);
  const std::vector<std::string> items = book_->Items(ItemKind::MonthPaySettings);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], strange);
  EXPECT_EQ(items[1], otherPayload);

  // Saved again with July dropped: the year's items are replaced, not added.
  YearPlan changed = plan;
  changed.changes[6].reset();
  changed.certificate.reset();
  changed.options.bonus.reset();
  ASSERT_TRUE(SavePlan(*book_, changed, plan));
  EXPECT_EQ(ReadPlan(*book_, 2026), changed);
  EXPECT_EQ(book_->Items(ItemKind::MonthPaySettings).size(), 3u);
  EXPECT_TRUE(book_->Items(ItemKind::Deduction).empty());
  EXPECT_TRUE(book_->Setting("pay-year-2026"));
  EXPECT_FALSE(book_->Setting("pay-year-2025"));

  // Reopened from the file, as the next start reads it.
  book_.reset();
  records::RecordFile file(values::Utf8ToGbk(directory_.string()), kCheapKeys);
  records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped("pw"));
  ASSERT_EQ(opened.status, records::RecordFile::OpenStatus::Opened);
  book_ = std::move(opened.book);
  EXPECT_EQ(ReadPlan(*book_, 2026), changed);
  EXPECT_EQ(book_->Items(ItemKind::MonthPaySettings)[0], strange);
}

TEST_F(PayYearBookTest, NothingWrittenWhenNothingChanged) {
  const YearPlan plan = PlanOf2026();
  ASSERT_TRUE(SavePlan(*book_, plan, EmptyPlan(2026)));
  const size_t backups = book_->Backups().size();
  ASSERT_TRUE(SavePlan(*book_, plan, plan));
  EXPECT_EQ(book_->Backups().size(), backups);
}

TEST_F(PayYearBookTest, TheHoursOfTheYearFromTheRecordFileAndItsArchive) {
  Record(2025, 11, 3, EntryCategory::G1, "4");
  Record(2025, 12, 6, EntryCategory::G2, "8");
  Record(2026, 1, 5, EntryCategory::G1, "2");
  Record(2026, 1, 6, EntryCategory::SickLeave, "8");
  Record(2026, 3, 2, EntryCategory::G3, "3");
  now_ = values::MakeDateTime(2026, 3, 20, 10, 0, 0);
  ASSERT_TRUE(book_->ArchiveYearsBefore(2026));
  Record(2025, 12, 7, EntryCategory::G2, "5");  // recorded late: in the record file

  const YearEditor y2025 = OpenYear(*book_, 2025);
  EXPECT_EQ(y2025.Hours()[10].size(), 1u);
  ASSERT_EQ(y2025.Hours()[11].size(), 2u);
  int hours = 0;
  for (const pay::HoursEntry& h : y2025.Hours()[11]) hours += h.hours;
  EXPECT_EQ(hours, 13);

  const YearEditor y2026 = OpenYear(*book_, 2026);
  ASSERT_EQ(y2026.Hours()[0].size(), 2u);
  EXPECT_EQ(y2026.Hours()[0][1].category, values::HourCategory::SickLeave);
  EXPECT_EQ(y2026.Hours()[2][0].hours, 3);
  EXPECT_TRUE(y2026.Hours()[11].empty());
}

TEST_F(PayYearBookTest, EntriesOfUnknownYearCountInNoYear) {
  records::Entry undated;
  undated.month = 3;
  undated.day = 7;
  undated.hours = 4;
  records::Entry dated = undated;
  dated.date = values::MakeDate(2026, 3, 7);
  const std::vector<records::Entry> entries = {undated, dated};
  const YearHours hours = PaidHoursOf(entries, 2026, {}).hours;
  EXPECT_EQ(hours[2].size(), 1u);
  EXPECT_TRUE(PaidHoursOf(entries, 2025, {}).hours[2].empty());
}

// Rest-day overtime taken as time off (调休与年假) is not paid: under 单休
// from March with time off by default, the Saturday of 双休 and the Sunday
// leave the pay; the Saturday of 单休 (a working day), the holiday chosen for
// time off (refused: paid 3 times) and the one chosen for pay stay.
TEST_F(PayYearBookTest, OvertimeTakenAsTimeOffIsNotPaid) {
  Record(2026, 1, 31, EntryCategory::G2, "8");  // Saturday under 双休
  Record(2026, 3, 7, EntryCategory::G1, "8");   // Saturday under 单休
  Record(2026, 3, 8, EntryCategory::G2, "4");   // Sunday
  Record(2026, 3, 15, EntryCategory::G2, "6");  // Sunday, chosen for pay
  Record(2026, 4, 5, EntryCategory::G3, "8");   // 清明
  Record(2026, 4, 6, EntryCategory::PersonalLeave, "2");
  now_ = values::MakeDateTime(2026, 4, 20, 9, 0, 0);
  {
    history::TimeOffDesk desk(*book_, {2026, 4, 20});
    ASSERT_TRUE(desk.ChangeSchedule({2026, 3, 1}, calendar::SixDaySchedule()));
    ASSERT_TRUE(desk.SetSettings({true, std::nullopt}));
    ASSERT_TRUE(desk.SetChoice({2026, 3, 15}, leave::TimeOffChoice::Pay));
    ASSERT_TRUE(desk.SetChoice({2026, 4, 5}, leave::TimeOffChoice::TimeOff));
  }
  const YearEditor year = OpenYear(*book_, 2026);
  std::vector<std::pair<values::HourCategory, int32_t>> paid;
  for (const auto& month : year.Hours()) {
    for (const pay::HoursEntry& h : month) paid.emplace_back(h.category, h.hours);
  }
  EXPECT_EQ(paid, (std::vector<std::pair<values::HourCategory, int32_t>>{
                      {values::HourCategory::G1, 8},
                      {values::HourCategory::G2, 6},
                      {values::HourCategory::G3, 8},
                      {values::HourCategory::PersonalLeave, 2}}));
  EXPECT_EQ(values::GbkToUtf8(year.HoursNote()),
            "应发按2026年各月记录的加班和请假小时计算（已转调休的12小时加班不计工资）。");
}

TEST_F(PayYearBookTest, TheSheetOfAnExport) {
  history::Filter filter;
  EXPECT_EQ(SheetYear(filter, now_), 2026);
  filter.year = {history::YearFilter::Kind::Known, 2024};
  filter.month = 3;
  EXPECT_EQ(SheetYear(filter, now_), 2024);
  filter.year = {history::YearFilter::Kind::Unknown, 0};
  EXPECT_EQ(SheetYear(filter, now_), 2026);

  // Nothing set: no sheet.
  Record(2026, 1, 5, EntryCategory::G1, "2");
  EXPECT_FALSE(ReadPaySheet(*book_, 2026));
  ASSERT_TRUE(SavePlan(*book_, PlanOf2026(), EmptyPlan(2026)));
  const std::optional<history::FigureSheet> sheet = ReadPaySheet(*book_, 2026);
  ASSERT_TRUE(sheet);
  // January: 8,000 and two G1 hours at 45.98 (137.94).
  EXPECT_EQ(sheet->rows[0].cells[1].number, Yuan(8'000) + 13794);
  EXPECT_FALSE(ReadPaySheet(*book_, 2018));
}

}  // namespace
}  // namespace payyear
