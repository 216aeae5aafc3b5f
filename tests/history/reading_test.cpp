// The session's entries read through its record book: 加班明细's history of
// the record file and every archive, an archive of another password named
// and left out; 工作日历's archive of one year, none for a year without one
// or whose archive does not open; and the check before archiving that a
// year's archive can take its entries.
#include "history/reading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "history/archive_plan.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

namespace fs = std::filesystem;
using records::EntryCategory;

constexpr records::KeyCost kCheapKeys{1, 8192};

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// A session in a directory of its own: entries of 2024, 2025 and 2026
// recorded on their days, those of 2024 and 2025 then archived (the clock
// stands in 2026), and beside them "加班-2023.edb", a record file of another
// password.
class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    values::SetClock([this] { return now_; });
    book_ = NewBook(session_, "pw");
    Record(2024, 5, 1, EntryCategory::G3, "5");
    Record(2025, 3, 10, EntryCategory::G1, "6");
    Record(2025, 12, 30, EntryCategory::G1, "3");
    Record(2026, 3, 2, EntryCategory::G2, "8");
    now_ = values::MakeDateTime(2026, 3, 20, 10, 0, 0);
    ASSERT_TRUE(book_->ArchiveYearsBefore(2026));

    const std::unique_ptr<records::RecordBook> other = NewBook(other_, "other");
    ASSERT_EQ(other->Record(values::MakeDate(2023, 7, 1), "4", EntryCategory::G1).outcome,
              records::RecordOutcome::Recorded);
    fs::copy_file(other_.path / "加班.edb", session_.path / "加班-2023.edb");
  }
  void TearDown() override { values::SetClock(nullptr); }

  struct Directory {
    Directory() {
      char name[] = "/tmp/history-reading-XXXXXX";
      if (::mkdtemp(name) != nullptr) path = name;
    }
    ~Directory() { fs::remove_all(path); }
    fs::path path;
  };

  static std::unique_ptr<records::RecordBook> NewBook(const Directory& directory,
                                                      const char* password) {
    records::RecordFile file(values::Utf8ToGbk(directory.path.string()), kCheapKeys);
    EXPECT_EQ(file.Create([password] {
      return records::RecordFile::PasswordPair{records::PasswordKey::FromTyped(password),
                                               records::PasswordKey::FromTyped(password)};
    }),
              records::RecordFile::CreateOutcome::Created);
    records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped(password));
    EXPECT_EQ(opened.status, records::RecordFile::OpenStatus::Opened);
    return std::move(opened.book);
  }

  void Record(int year, int month, int day, EntryCategory category, const char* hours) {
    now_ = values::MakeDateTime(year, month, day, 20, 0, 0);
    ASSERT_EQ(book_->Record(values::MakeDate(year, month, day), hours, category).outcome,
              records::RecordOutcome::Recorded);
  }

  static std::vector<std::string> Dates(const std::vector<records::Entry>& entries) {
    std::vector<std::string> dates;
    for (const records::Entry& e : entries) {
      dates.push_back(e.date ? Utf8(values::DateText(*e.date)) : "?");
    }
    return dates;
  }

  values::DateTime now_ = values::MakeDateTime(2024, 5, 1, 20, 0, 0);
  Directory session_;
  Directory other_;
  std::unique_ptr<records::RecordBook> book_;
};

TEST_F(ReadingTest, TheHistoryHoldsEveryArchiveThatOpensAndNamesTheOthers) {
  const HistorySource source = ReadHistory(*book_);
  EXPECT_EQ(source.archiveYears, (std::vector<int32_t>{2024, 2025}));
  EXPECT_EQ(source.unreadableYears, std::vector<int32_t>{2023});
  // The archives first, by year, then the record file; each in file order.
  std::vector<std::string> rows;
  for (const Row& row : source.history.Rows()) {
    rows.push_back(Utf8(CellText(row, Column::Date)) + " " +
                   (row.archiveYear ? std::to_string(*row.archiveYear) : "file"));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"2024年5月1日 2024", "2025年3月10日 2025",
                                            "2025年12月30日 2025", "2026年3月2日 file"}));
}

TEST_F(ReadingTest, AnArchiveOfOneYearIsReadWhenAskedForAndOnlyIfItOpens) {
  ArchiveYears archives(*book_);
  EXPECT_EQ(Dates(archives.Read(2025)),
            (std::vector<std::string>{"2025年3月10日", "2025年12月30日"}));
  EXPECT_EQ(Dates(archives.Read(2024)), std::vector<std::string>{"2024年5月1日"});
  EXPECT_TRUE(archives.Read(2023).empty()) << "another password";
  EXPECT_TRUE(archives.Read(2022).empty()) << "no archive";
  EXPECT_TRUE(archives.Read(2026).empty()) << "this year's entries are in the record file";
  // A year's archive that vanished after the listing reads as none.
  fs::remove(session_.path / "加班-2024.edb");
  EXPECT_TRUE(archives.Read(2024).empty());
}

// Before it asks, 归档往年记录 finds a year whose archive exists but does not
// open with the session's password; years without an archive, or with one
// that opens, can take their entries.
TEST_F(ReadingTest, AYearWhoseArchiveDoesNotOpenCannotBeArchived) {
  EXPECT_EQ(YearThatCannotBeArchived(*book_, PlanArchive(book_->Entries(), 2026)), std::nullopt);

  Record(2023, 8, 1, EntryCategory::G2, "2");
  Record(2025, 8, 3, EntryCategory::G2, "2");
  Record(2021, 8, 2, EntryCategory::G2, "2");
  const ArchivePlan plan = PlanArchive(book_->Entries(), 2026);
  ASSERT_EQ(plan.years.size(), 3u);
  const std::optional<ArchiveYear> blocked = YearThatCannotBeArchived(*book_, plan);
  ASSERT_TRUE(blocked.has_value());
  EXPECT_EQ(blocked->year, 2023);
  EXPECT_EQ(Utf8(blocked->fileName), "加班-2023.edb");

  fs::remove(session_.path / "加班-2023.edb");
  EXPECT_EQ(YearThatCannotBeArchived(*book_, plan), std::nullopt);
}

}  // namespace
}  // namespace history::testing
