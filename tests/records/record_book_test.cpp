// The record file as the session works with it, without the window: the
// first start, the gate, recording, deleting, the month totals, the entries
// with their dates, and the backups.
#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_access.h"
#include "key_cache.h"
#include "records/record_book.h"
#include "store_format.h"
#include "store_test_support.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace records::testing {
namespace {

namespace fs = std::filesystem;
using values::MakeDate;
using values::MakeDateTime;

std::string Utf8(const Text& gbk) {
  return values::GbkToUtf8(gbk);
}

class RecordBookTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    values::SetClock([this] { return now_; });
  }
  void TearDown() override {
    InjectFault(std::nullopt);
    values::SetClock(nullptr);
    TempDirTest::TearDown();
  }

  RecordFile File() const { return RecordFile(values::Utf8ToGbk(dir_.string()), kTestCost); }

  // The first start with these two typed entries.
  RecordFile::CreateOutcome Create(const char* first, const char* second) {
    return File().Create([&] {
      return RecordFile::PasswordPair{PasswordKey::FromTyped(first),
                                      PasswordKey::FromTyped(second)};
    });
  }

  RecordFile::OpenStatus StatusOf(const char* typed) {
    return File().Open(PasswordKey::FromTyped(typed)).status;
  }

  // A book on a new file with the password "pw".
  std::unique_ptr<RecordBook> NewBook() {
    EXPECT_EQ(Create("pw", "pw"), RecordFile::CreateOutcome::Created);
    RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("pw"));
    EXPECT_EQ(opened.status, RecordFile::OpenStatus::Opened);
    return std::move(opened.book);
  }

  // Records `hours` on a day and returns what happened.
  RecordOutcome Record(RecordBook& book, values::DateTime day, const char* hours,
                       std::optional<EntryCategory> category = EntryCategory::G1) {
    return book.Record(day, hours, category).outcome;
  }

  std::vector<std::string> Keys(RecordBook& book) {
    std::vector<std::string> keys;
    for (const Entry& e : book.Entries()) keys.push_back(Utf8(e.dayKey));
    return keys;
  }

  values::DateTime now_ = MakeDateTime(2026, 3, 7, 10, 0, 0);
};

TEST_F(RecordBookTest, TheFirstStartGivesTheFileThePasswordTypedTwice) {
  EXPECT_FALSE(File().Exists());
  EXPECT_EQ(Create("密码", "密码"), RecordFile::CreateOutcome::Created);
  EXPECT_TRUE(File().Exists());
  EXPECT_EQ(StatusOf("密码"), RecordFile::OpenStatus::Opened);
  EXPECT_EQ(StatusOf("密"), RecordFile::OpenStatus::WrongPassword);
  EXPECT_EQ(StatusOf(""), RecordFile::OpenStatus::WrongPassword);
  // A typed password is the GBK text the file was always keyed with.
  OvertimeStore store(kTestCost);
  EXPECT_TRUE(store.OpenStore(kBareName, "密码"_gbk));
}

TEST_F(RecordBookTest, DifferentEntriesAtTheFirstStartLeaveNoFile) {
  EXPECT_EQ(Create("pw", "PW"), RecordFile::CreateOutcome::PasswordsDiffer);
  EXPECT_FALSE(File().Exists());
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{});
  // Two empty entries (Cancel twice) leave the file unprotected.
  EXPECT_EQ(Create("", ""), RecordFile::CreateOutcome::Created);
  EXPECT_EQ(StatusOf(""), RecordFile::OpenStatus::Opened);
  EXPECT_EQ(StatusOf("x"), RecordFile::OpenStatus::WrongPassword);
}

// Characters that GBK lacks keep passwords apart instead of all becoming "?".
TEST_F(RecordBookTest, PasswordsWithCharactersGbkLacksStayDistinct) {
  EXPECT_FALSE(PasswordKey::FromTyped("pw😀").SameAs(PasswordKey::FromTyped("pw😁")));
  EXPECT_TRUE(PasswordKey::FromTyped("pw😀").SameAs(PasswordKey::FromTyped("pw😀")));
  EXPECT_EQ(Create("pw😀", "pw😀"), RecordFile::CreateOutcome::Created);
  EXPECT_EQ(StatusOf("pw😁"), RecordFile::OpenStatus::WrongPassword);
  EXPECT_EQ(StatusOf("pw?"), RecordFile::OpenStatus::WrongPassword);
  EXPECT_EQ(StatusOf("pw😀"), RecordFile::OpenStatus::Opened);
}

TEST_F(RecordBookTest, HoursOutsideOneToTenAreRefused) {
  auto book = NewBook();
  const std::vector<std::pair<const char*, RecordOutcome>> cases = {
      {"0", RecordOutcome::BadHours},  {"11", RecordOutcome::BadHours},
      {"abc", RecordOutcome::BadHours}, {"", RecordOutcome::BadHours},
      {"-1", RecordOutcome::BadHours}, {"1", RecordOutcome::Recorded},
      {"10", RecordOutcome::Recorded}, {"2.5", RecordOutcome::Recorded},
  };
  int day = 1;
  for (const auto& [hours, outcome] : cases) {
    EXPECT_EQ(Record(*book, MakeDate(2026, 3, day++), hours), outcome) << hours;
  }
  EXPECT_EQ(book->Entries().size(), 3u);
  EXPECT_EQ(book->Entries().back().hours, 2);
}

// The day key holds no year: a day recorded in any year counts as recorded,
// wherever its entry lies in the file.
TEST_F(RecordBookTest, ADayRecordedInAnyYearCountsAsRecorded) {
  auto book = NewBook();
  for (const auto& [month, day] : {std::pair{1, 1}, {3, 7}, {5, 5}}) {
    ASSERT_EQ(Record(*book, MakeDate(2024, month, day), "2"), RecordOutcome::Recorded);
  }
  for (const auto& [month, day] : {std::pair{1, 1}, {3, 7}, {5, 5}}) {
    EXPECT_EQ(Record(*book, MakeDate(2026, month, day), "2"), RecordOutcome::AlreadyRecorded)
        << month << "-" << day;
  }
  EXPECT_EQ(Record(*book, MakeDate(2026, 3, 17), "2"), RecordOutcome::Recorded);
  EXPECT_EQ(Keys(*book), (std::vector<std::string>{"1月1日", "3月7日", "5月5日", "3月17日"}));
}

// An entry keeps its hours in its category's column, the whole date of its
// day and the moment it was recorded; the last key is that of the last
// appended entry, whatever its date.
TEST_F(RecordBookTest, AnEntryKnowsItsYearAndWhenItWasRecorded) {
  auto book = NewBook();
  now_ = MakeDateTime(2026, 5, 6, 8, 15, 30);
  const RecordResult result = book->Record(MakeDate(2025, 5, 5), "2", EntryCategory::G2);
  EXPECT_EQ(result.outcome, RecordOutcome::Recorded);
  EXPECT_EQ(Utf8(result.lastKey), "5月5日");
  ASSERT_EQ(Record(*book, MakeDate(2025, 1, 2), "3", EntryCategory::SickLeave),
            RecordOutcome::Recorded);
  EXPECT_EQ(Utf8(book->LastKey()), "1月2日");

  const std::vector<Entry> entries = book->Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].month, 5);
  EXPECT_EQ(entries[0].day, 5);
  EXPECT_EQ(entries[0].category, EntryCategory::G2);
  EXPECT_EQ(entries[0].hours, 2);
  EXPECT_EQ(entries[0].date, MakeDate(2025, 5, 5));
  EXPECT_EQ(entries[0].recordedAt, MakeDateTime(2026, 5, 6, 8, 15, 30));
  EXPECT_EQ(entries[1].category, EntryCategory::SickLeave);

  // The six fields are exactly those of an entry of any version.
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  EXPECT_EQ(ReadRows(store)[0], (Row{DayKey(5, 5), {0, 2, 0, 0, 0}}));
}

TEST_F(RecordBookTest, WithoutACategoryNothingIsAppendedAndTheLastKeyIsStillReported) {
  auto book = NewBook();
  ASSERT_EQ(Record(*book, MakeDate(2026, 3, 1), "2"), RecordOutcome::Recorded);
  const RecordResult result = book->Record(MakeDate(2026, 3, 2), "2", std::nullopt);
  EXPECT_EQ(result.outcome, RecordOutcome::Recorded);
  EXPECT_EQ(Utf8(result.lastKey), "3月1日");
  EXPECT_EQ(book->Entries().size(), 1u);
}

TEST_F(RecordBookTest, DeletingRemovesTheLastEntryEachTime) {
  auto book = NewBook();
  EXPECT_TRUE(book->DeleteLast());  // an empty file: nothing to delete, no failure
  for (int day = 1; day <= 3; ++day) {
    ASSERT_EQ(Record(*book, MakeDate(2026, 3, 4 - day), "2"), RecordOutcome::Recorded);
  }
  EXPECT_TRUE(book->DeleteLast());
  EXPECT_TRUE(book->DeleteLast());
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"3月3日"});
  EXPECT_EQ(Utf8(book->LastKey()), "3月3日");
}

// The month totals of the month number, of every year: 11 and 1 never meet.
TEST_F(RecordBookTest, MonthTotalsSumTheMonthNumberOfEveryYear) {
  auto book = NewBook();
  const struct {
    int year, month, day;
    EntryCategory category;
    const char* hours;
  } entries[] = {{2026, 3, 1, EntryCategory::G1, "2"},
                 {2026, 3, 2, EntryCategory::G1, "3"},
                 {2025, 3, 5, EntryCategory::PersonalLeave, "4"},
                 {2026, 11, 3, EntryCategory::G2, "8"},
                 {2026, 1, 3, EntryCategory::G3, "1"}};
  for (const auto& e : entries) {
    ASSERT_EQ(Record(*book, MakeDate(e.year, e.month, e.day), e.hours, e.category),
              RecordOutcome::Recorded);
  }
  const MonthTotals march = book->Totals("3");
  EXPECT_EQ(march.hours, (std::array<int32_t, kCategoryCount>{5, 0, 0, 4, 0}));
  EXPECT_EQ(Utf8(march.lastKey), "1月3日");
  EXPECT_EQ(book->Totals("1").hours, (std::array<int32_t, kCategoryCount>{0, 0, 1, 0, 0}));
  EXPECT_EQ(book->Totals("12").hours, (std::array<int32_t, kCategoryCount>{}));
}

// A change that cannot be written says why, and the file keeps its entries.
TEST_F(RecordBookTest, AChangeThatCannotBeWrittenIsReportedAndChangesNothing) {
  auto book = NewBook();
  ASSERT_EQ(Record(*book, MakeDate(2026, 3, 1), "2"), RecordOutcome::Recorded);
  InjectFault(InjectedFault{DiskOperation::Write, ENOSPC});
  const RecordResult result = book->Record(MakeDate(2026, 3, 2), "2", EntryCategory::G1);
  EXPECT_EQ(result.outcome, RecordOutcome::NotSaved);
  EXPECT_EQ(result.failure, StoreFailure::DiskFull);
  InjectFault(InjectedFault{DiskOperation::Rename, EACCES});
  EXPECT_EQ(book->DeleteLast().failure, StoreFailure::NoPermission);
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"3月1日"});
}

// Entries of files from before entries knew their year come without a date.
TEST_F(RecordBookTest, EntriesOfTheEarlierFormatHaveNoYear) {
  fs::copy_file(fs::path(RECORDS_TEST_DATA) / "v1-protected.edb", FilePath());
  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("密码pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  const std::vector<Entry> entries = book.Entries();
  ASSERT_EQ(entries.size(), 5u);
  for (const Entry& e : entries) {
    EXPECT_EQ(e.date, std::nullopt);
    EXPECT_EQ(e.recordedAt, std::nullopt);
  }
  EXPECT_EQ(entries[2].month, 11);
  EXPECT_EQ(entries[2].day, 3);
  EXPECT_EQ(entries[2].category, EntryCategory::G3);
  EXPECT_EQ(entries[2].hours, 8);
  EXPECT_EQ(entries[3].category, EntryCategory::SickLeave);
  // The next entry knows its year; the old ones stay as they were.
  ASSERT_EQ(Record(book, MakeDate(2026, 4, 9), "2"), RecordOutcome::Recorded);
  EXPECT_EQ(book.Entries().size(), 6u);
  EXPECT_EQ(book.Entries().back().date, MakeDate(2026, 4, 9));
  EXPECT_EQ(book.Entries().front().date, std::nullopt);
}

// A year's entries are those whose day falls in it, from its 1 January to its
// 31 December, in file order, each as Entries() gives it; entries of unknown
// year are counted, never given. (A day key holds no year, and the file
// holds 12月31日 of an unknown year already.)
TEST_F(RecordBookTest, TheEntriesOfOneYearAndTheCountOfThoseOfUnknownYear) {
  fs::copy_file(fs::path(RECORDS_TEST_DATA) / "v1-protected.edb", FilePath());
  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("密码pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  for (const auto& [date, category] :
       {std::pair{MakeDate(2025, 12, 29), EntryCategory::G1},
        std::pair{MakeDate(2026, 1, 1), EntryCategory::G2},
        std::pair{MakeDate(2026, 6, 15), EntryCategory::PersonalLeave},
        std::pair{MakeDate(2026, 12, 30), EntryCategory::G3},
        std::pair{MakeDate(2027, 1, 2), EntryCategory::SickLeave}}) {
    ASSERT_EQ(Record(book, date, "3", category), RecordOutcome::Recorded);
  }
  const RecordBook::YearEntries year = book.EntriesOfYear(2026);
  EXPECT_EQ(year.unknownYear, 5);
  ASSERT_EQ(year.entries.size(), 3u);
  const std::vector<Entry> all = book.Entries();
  for (size_t i = 0; i < 3; ++i) {
    const Entry& e = year.entries[i];
    const Entry& same = all[5 + 1 + i];
    EXPECT_EQ(Utf8(e.dayKey), Utf8(same.dayKey));
    EXPECT_EQ(e.date, same.date);
    EXPECT_EQ(e.category, same.category);
    EXPECT_EQ(e.hours, 3);
    EXPECT_EQ(e.recordedAt, same.recordedAt);
  }
  EXPECT_EQ(year.entries.front().date, MakeDate(2026, 1, 1));
  EXPECT_EQ(year.entries.back().date, MakeDate(2026, 12, 30));
  EXPECT_EQ(book.EntriesOfYear(2025).entries.size(), 1u);
  EXPECT_TRUE(book.EntriesOfYear(2024).entries.empty());
}

// Files of every format, as the versions that wrote them left them through
// their own record books (tests/records/data/README.md says which and how),
// among them one whose last entry is marked deleted by a delete that never
// finished: each opens with every entry as it was written; after a change the
// file keeps them all beside the new one, with the version it replaced kept
// as a backup; 删除 then takes the new entry only.
TEST_F(RecordBookTest, FilesOfEveryVersionOpenAndKeepEveryEntry) {
  struct Expected {
    const char* key;
    std::optional<values::DateTime> date;
    EntryCategory category;
    int32_t hours;
    std::optional<values::DateTime> recordedAt;
  };
  using C = EntryCategory;
  const struct {
    const char* file;
    const char* password;
    std::vector<Expected> entries;
  } cases[] = {
      {"v1-protected.edb",
       "密码pw",
       {{"3月1日", std::nullopt, C::G1, 2, std::nullopt},
        {"3月2日", std::nullopt, C::G2, 3, std::nullopt},
        {"11月3日", std::nullopt, C::G3, 8, std::nullopt},
        {"12月31日", std::nullopt, C::SickLeave, 4, std::nullopt},
        {"3月5日", std::nullopt, C::PersonalLeave, 4, std::nullopt}}},
      {"v1-unprotected.edb",
       "",
       {{"1月3日", std::nullopt, C::G3, 1, std::nullopt},
        {"10月1日", std::nullopt, C::G1, 10, std::nullopt}}},
      {"v2-upgraded.edb",
       "密码pw",
       {{"3月1日", std::nullopt, C::G1, 2, std::nullopt},
        {"3月2日", std::nullopt, C::G2, 3, std::nullopt},
        {"11月3日", std::nullopt, C::G3, 8, std::nullopt},
        {"12月31日", std::nullopt, C::SickLeave, 4, std::nullopt},
        {"3月5日", std::nullopt, C::PersonalLeave, 4, std::nullopt},
        {"3月10日", MakeDate(2026, 3, 10), C::G1, 3, MakeDateTime(2026, 3, 10, 18, 30, 5)},
        {"12月30日", MakeDate(2025, 12, 30), C::G3, 8, MakeDateTime(2026, 3, 11, 9, 0, 0)}}},
      {"v2-new.edb",
       "新密码",
       {{"10月31日", MakeDate(2026, 10, 31), C::G2, 4, MakeDateTime(2026, 11, 2, 20, 15, 0)},
        {"11月1日", MakeDate(2026, 11, 1), C::SickLeave, 10, MakeDateTime(2026, 11, 3, 8, 0, 59)},
        {"11月3日", MakeDate(2026, 11, 3), C::G3, 6, MakeDateTime(2026, 11, 3, 8, 0, 59)}}},
      {"v2-landed.edb",
       "旧版pw",
       {{"12月5日", MakeDate(2026, 12, 5), C::G2, 4, MakeDateTime(2026, 12, 5, 19, 0, 0)},
        {"12月6日", MakeDate(2026, 12, 6), C::G3, 8, MakeDateTime(2026, 12, 7, 20, 30, 0)},
        {"12月7日", MakeDate(2026, 12, 7), C::G1, 2, MakeDateTime(2026, 12, 7, 20, 30, 0)},
        {"2月29日", MakeDate(2024, 2, 29), C::SickLeave, 5, MakeDateTime(2026, 12, 8, 8, 15, 0)},
        {"12月31日", MakeDate(2025, 12, 31), C::G2, 6, MakeDateTime(2026, 12, 8, 8, 15, 0)}}},
      {"v3-new.edb",
       "新密码",
       {{"11月28日", MakeDate(2026, 11, 28), C::G2, 4, MakeDateTime(2026, 12, 1, 19, 0, 0)},
        {"11月30日", MakeDate(2026, 11, 30), C::SickLeave, 8, MakeDateTime(2026, 12, 2, 8, 30, 0)},
        {"12月2日", MakeDate(2026, 12, 2), C::G3, 6, MakeDateTime(2026, 12, 2, 8, 30, 0)},
        {"2月29日", MakeDate(2024, 2, 29), C::G1, 3, MakeDateTime(2026, 12, 2, 8, 31, 0)}}},
      {"v3-upgraded.edb",
       "密码pw",
       {{"3月1日", std::nullopt, C::G1, 2, std::nullopt},
        {"3月2日", std::nullopt, C::G2, 3, std::nullopt},
        {"11月3日", std::nullopt, C::G3, 8, std::nullopt},
        {"12月31日", std::nullopt, C::SickLeave, 4, std::nullopt},
        {"3月5日", std::nullopt, C::PersonalLeave, 4, std::nullopt},
        {"3月10日", MakeDate(2026, 3, 10), C::G1, 3, MakeDateTime(2026, 3, 10, 18, 30, 5)},
        {"12月30日", MakeDate(2025, 12, 30), C::G3, 8, MakeDateTime(2026, 3, 11, 9, 0, 0)},
        {"12月3日", MakeDate(2026, 12, 3), C::PersonalLeave, 2,
         MakeDateTime(2026, 12, 3, 10, 0, 0)}}},
      {"v3-unprotected.edb",
       "",
       {{"1月3日", MakeDate(2026, 1, 3), C::G1, 1, MakeDateTime(2026, 12, 4, 12, 0, 0)}}},
  };
  auto expect_entries = [](RecordBook& book, const std::vector<Expected>& expected) {
    const std::vector<Entry> entries = book.Entries();
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(expected[i].key);
      EXPECT_EQ(Utf8(entries[i].dayKey), expected[i].key);
      EXPECT_EQ(entries[i].date, expected[i].date);
      EXPECT_EQ(entries[i].category, expected[i].category);
      EXPECT_EQ(entries[i].hours, expected[i].hours);
      EXPECT_EQ(entries[i].recordedAt, expected[i].recordedAt);
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const std::string& name : DirectoryEntries()) fs::remove_all(dir_ / name);
    fs::copy_file(fs::path(RECORDS_TEST_DATA) / c.file, FilePath());
    {
      RecordFile::Opened opened = File().Open(PasswordKey::FromTyped(c.password));
      ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
      expect_entries(*opened.book, c.entries);
      now_ = MakeDateTime(2026, 12, 13, 9, 0, 0);
      ASSERT_EQ(Record(*opened.book, MakeDate(2026, 12, 13), "5"), RecordOutcome::Recorded);
    }
    RecordFile::Opened reopened = File().Open(PasswordKey::FromTyped(c.password));
    ASSERT_EQ(reopened.status, RecordFile::OpenStatus::Opened);
    std::vector<Expected> expected = c.entries;
    expected.push_back({"12月13日", MakeDate(2026, 12, 13), C::G1, 5, now_});
    expect_entries(*reopened.book, expected);
    const std::vector<BackupInfo> backups = reopened.book->Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].entryCount, int32_t(c.entries.size()));

    ASSERT_TRUE(reopened.book->DeleteLast());
    expect_entries(*reopened.book, c.entries);
  }
}

// An archive moves the entries of earlier years only, though the file carries
// an entry marked by a delete that never finished.
TEST_F(RecordBookTest, AnArchiveKeepsAnEntryTheFileCarriesMarked) {
  fs::copy_file(fs::path(RECORDS_TEST_DATA) / "v2-upgraded.edb", FilePath());
  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("密码pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  const RecordBook::ArchiveResult archived = book.ArchiveYearsBefore(2026);
  ASSERT_TRUE(archived);
  ASSERT_EQ(archived.years.size(), 1u);
  EXPECT_EQ(archived.years[0].moved, 1);
  EXPECT_EQ(Keys(book),
            (std::vector<std::string>{"3月1日", "3月2日", "11月3日", "12月31日", "3月5日", "3月10日"}));
  const std::optional<std::vector<Entry>> archive = book.ArchivedEntries(2025);
  ASSERT_TRUE(archive);
  ASSERT_EQ(archive->size(), 1u);
  EXPECT_EQ(Utf8(archive->front().dayKey), "12月30日");
}

// The gate tells a damaged file from a wrong password, finds the newest
// backup that the password opens, and puts it in place of the damaged file,
// which is set aside, never deleted.
TEST_F(RecordBookTest, ADamagedFileIsToldAndRecoveredFromItsNewestBackup) {
  auto book = NewBook();
  for (int day = 1; day <= 3; ++day) {
    now_ = MakeDateTime(2026, 3, 7, 10, day, 0);
    ASSERT_EQ(Record(*book, MakeDate(2026, 3, day), "2"), RecordOutcome::Recorded);
  }
  book.reset();
  std::vector<uint8_t> bytes = ReadBytes(FilePath());
  bytes[format::kHeaderSize + 5] ^= 0x01;
  WriteBytes(FilePath(), bytes);

  EXPECT_EQ(StatusOf("wrong"), RecordFile::OpenStatus::WrongPassword);
  EXPECT_EQ(StatusOf("pw"), RecordFile::OpenStatus::Damaged);
  RecordFile file = File();
  EXPECT_EQ(file.NewestGoodBackup(PasswordKey::FromTyped("wrong")), std::nullopt);
  const std::optional<BackupInfo> backup = file.NewestGoodBackup(PasswordKey::FromTyped("pw"));
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->madeAt, MakeDateTime(2026, 3, 7, 10, 3, 0));
  EXPECT_EQ(backup->entryCount, 2);

  now_ = MakeDateTime(2026, 3, 8, 9, 0, 0);
  RecordFile::Opened recovered = file.RecoverFromBackup(PasswordKey::FromTyped("pw"), *backup);
  ASSERT_EQ(recovered.status, RecordFile::OpenStatus::Opened);
  EXPECT_EQ(Keys(*recovered.book), (std::vector<std::string>{"3月1日", "3月2日"}));
  EXPECT_EQ(ReadBytes(dir_ / "加班.edb.损坏-20260308-090000"), bytes);
}

// A file that is no record file at all cannot be opened by any password: it
// is told as damaged, not asked for again and again.
TEST_F(RecordBookTest, AFileThatIsNoRecordFileIsToldAsDamaged) {
  WriteBytes(FilePath(), {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(StatusOf("pw"), RecordFile::OpenStatus::Damaged);
  EXPECT_EQ(StatusOf(""), RecordFile::OpenStatus::Damaged);
  EXPECT_EQ(File().NewestGoodBackup(PasswordKey::FromTyped("pw")), std::nullopt);
}

// A restore keeps the file it replaces as the newest backup, so restoring
// that one undoes it.
TEST_F(RecordBookTest, ARestoreCanBeUndone) {
  auto book = NewBook();
  for (int day = 1; day <= 3; ++day) {
    now_ = MakeDateTime(2026, 3, 7, 10, day, 0);
    ASSERT_EQ(Record(*book, MakeDate(2026, 3, day), "2"), RecordOutcome::Recorded);
  }
  now_ = MakeDateTime(2026, 3, 7, 11, 0, 0);
  const std::vector<BackupInfo> backups = book->Backups();
  ASSERT_EQ(backups.size(), 2u);  // before the 2nd and the 3rd entry
  EXPECT_EQ(backups[0].entryCount, 2);
  EXPECT_EQ(backups[1].entryCount, 1);
  ASSERT_TRUE(book->Restore(backups[1]));
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"3月1日"});

  const std::vector<BackupInfo> after = book->Backups();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0].madeAt, MakeDateTime(2026, 3, 7, 11, 0, 0));
  EXPECT_EQ(after[0].entryCount, 3);
  ASSERT_TRUE(book->Restore(after[0]));
  EXPECT_EQ(Keys(*book), (std::vector<std::string>{"3月1日", "3月2日", "3月3日"}));
}

// Archiving moves each earlier year's entries into its own file, written
// before anything leaves the record file; this year's and unknown-year
// entries stay, and the day keys mean this year's days again.
TEST_F(RecordBookTest, ArchivingMovesEarlierYearsIntoFilesOfTheirOwn) {
  fs::copy_file(fs::path(RECORDS_TEST_DATA) / "v1-unprotected.edb", FilePath());
  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped(""));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;  // 1月3日 and 10月1日 of unknown year
  const struct {
    int year, month, day;
    const char* hours;
  } entries[] = {{2024, 3, 7, "2"}, {2025, 3, 8, "3"}, {2026, 3, 9, "4"}, {2024, 12, 31, "5"}};
  for (const auto& e : entries) {
    ASSERT_EQ(Record(book, MakeDate(e.year, e.month, e.day), e.hours), RecordOutcome::Recorded);
  }
  // 3月7日 is taken by 2024 until it is archived.
  EXPECT_EQ(Record(book, MakeDate(2026, 3, 7), "1"), RecordOutcome::AlreadyRecorded);

  const RecordBook::ArchiveResult archived = book.ArchiveYearsBefore(2026);
  ASSERT_TRUE(archived);
  ASSERT_EQ(archived.years.size(), 2u);
  EXPECT_EQ(archived.years[0].year, 2024);
  EXPECT_EQ(archived.years[0].moved, 2);
  EXPECT_EQ(archived.years[1].year, 2025);
  EXPECT_EQ(archived.years[1].moved, 1);

  EXPECT_EQ(Keys(book), (std::vector<std::string>{"1月3日", "10月1日", "3月9日"}));
  EXPECT_EQ(book.ArchivedYears(), (std::vector<int32_t>{2024, 2025}));
  const std::optional<std::vector<Entry>> of2024 = book.ArchivedEntries(2024);
  ASSERT_TRUE(of2024);
  ASSERT_EQ(of2024->size(), 2u);
  EXPECT_EQ((*of2024)[1].date, MakeDate(2024, 12, 31));
  EXPECT_EQ((*of2024)[1].hours, 5);
  EXPECT_EQ(book.ArchivedEntries(2023), std::nullopt);
  // The archive opens with the same password, as a record file of its own.
  EXPECT_TRUE(OvertimeStore(kTestCost).OpenStore("加班-2025"_gbk));

  EXPECT_EQ(Record(book, MakeDate(2026, 3, 7), "1"), RecordOutcome::Recorded);
  EXPECT_EQ(book.Totals("3").hours, (std::array<int32_t, kCategoryCount>{5, 0, 0, 0, 0}));
  // Nothing is left to archive.
  const RecordBook::ArchiveResult again = book.ArchiveYearsBefore(2026);
  EXPECT_TRUE(again);
  EXPECT_TRUE(again.years.empty());
}

// An archive that stops halfway (here: the record file cannot be written
// once the archive is) loses nothing, and the next attempt finishes it
// without adding anything twice.
TEST_F(RecordBookTest, AnArchiveThatStopsHalfwayLosesNothingAndFinishesLater) {
  auto book = NewBook();
  ASSERT_EQ(Record(*book, MakeDate(2024, 5, 1), "2"), RecordOutcome::Recorded);
  ASSERT_EQ(Record(*book, MakeDate(2026, 5, 2), "3"), RecordOutcome::Recorded);
  // The archive, made with its entries, goes through; the record file's
  // change, the second rename, does not.
  InjectFault(InjectedFault{DiskOperation::Rename, ENOSPC, 1, 1});
  EXPECT_EQ(book->ArchiveYearsBefore(2026).failure, StoreFailure::DiskFull);
  EXPECT_EQ(Keys(*book), (std::vector<std::string>{"5月1日", "5月2日"}));
  ASSERT_EQ(book->ArchivedEntries(2024)->size(), 1u);

  const RecordBook::ArchiveResult finished = book->ArchiveYearsBefore(2026);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished.years.at(0).moved, 1);
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"5月2日"});
  EXPECT_EQ(book->ArchivedEntries(2024)->size(), 1u);
}

// A copy of the protected file elsewhere, and a restore from such a file,
// which keeps the file it replaces as a backup; a file of another password
// is refused.
TEST_F(RecordBookTest, ACopyElsewhereCanBeRestoredFrom) {
  auto book = NewBook();
  ASSERT_EQ(Record(*book, MakeDate(2026, 3, 1), "2"), RecordOutcome::Recorded);
  fs::create_directory(dir_ / "copies");
  const RecordBook::CopyResult first = book->CopyTo(values::Utf8ToGbk((dir_ / "copies").string()));
  ASSERT_TRUE(first);
  ASSERT_EQ(first.copies.size(), 1u);
  const Text path = first.copies[0];
  EXPECT_EQ(Utf8(path), (dir_ / "copies" / "加班-备份-20260307-100000.edb").string());
  const RecordBook::CopyResult second = book->CopyTo(values::Utf8ToGbk((dir_ / "copies").string()));
  ASSERT_TRUE(second);
  ASSERT_EQ(second.copies.size(), 1u);
  EXPECT_EQ(Utf8(second.copies[0]), (dir_ / "copies" / "加班-备份-20260307-100000-2.edb").string());

  ASSERT_EQ(Record(*book, MakeDate(2026, 3, 2), "2"), RecordOutcome::Recorded);
  ASSERT_TRUE(book->RestoreFromFile(path));
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"3月1日"});
  EXPECT_EQ(book->Backups().front().entryCount, 2);

  fs::create_directory(dir_ / "other");
  {
    RecordFile other(values::Utf8ToGbk((dir_ / "other").string()), kTestCost);
    ASSERT_EQ(other.Create([] {
      return RecordFile::PasswordPair{PasswordKey::FromTyped("x"), PasswordKey::FromTyped("x")};
    }),
              RecordFile::CreateOutcome::Created);
  }
  EXPECT_EQ(book->RestoreFromFile(values::Utf8ToGbk((dir_ / "other" / kDiskName).string())).failure,
            StoreFailure::DoesNotOpen);
  EXPECT_EQ(Keys(*book), std::vector<std::string>{"3月1日"});
}

// Backups beyond the newest ten, as a program killed between keeping a
// backup and removing the oldest leaves them, of the record file and of an
// archive, are removed at the next opening; the newest ten stay.
TEST_F(RecordBookTest, BackupsBeyondTenAreRemovedAtTheNextOpening) {
  {
    auto book = NewBook();
    ASSERT_EQ(Record(*book, MakeDate(2024, 5, 1), "2"), RecordOutcome::Recorded);
    ASSERT_TRUE(book->ArchiveYearsBefore(2026));
  }
  const auto fill = [&](const std::string& folder, const std::string& stem, const fs::path& file) {
    fs::create_directories(dir_ / folder);
    for (int minute = 0; minute < 12; ++minute) {
      const std::string name =
          stem + "-20260301-09" + (minute < 10 ? "0" : "") + std::to_string(minute) + "00-001.edb";
      fs::copy_file(file, dir_ / folder / name, fs::copy_options::overwrite_existing);
    }
  };
  fill("加班备份", "加班", FilePath());
  fill("加班-2024备份", "加班-2024", dir_ / "加班-2024.edb");
  const auto names = [&](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_ / folder)) {
      found.push_back(e.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> folders = {"加班备份", "加班-2024备份"};
  std::vector<std::vector<std::string>> before;
  for (const std::string& folder : folders) before.push_back(names(folder));

  ASSERT_EQ(StatusOf("pw"), RecordFile::OpenStatus::Opened);
  for (size_t i = 0; i < folders.size(); ++i) {
    SCOPED_TRACE(folders[i]);
    ASSERT_GT(before[i].size(), 10u);
    // The names sort by their moment: the newest ten are the last.
    EXPECT_EQ(names(folders[i]), std::vector<std::string>(before[i].end() - 10, before[i].end()));
  }
}

// A backup whose header asks for another key (its own salt, the highest
// cost the format allows) is not derived for when the backups are listed or
// when the gate looks for the newest good one after damage, nor when picked,
// since it asks for more than the record file's own key: such backups cannot
// make the program wait. A backup of another salt at the file's own cost
// that the password opens is derived for once the user picks it.
TEST_F(RecordBookTest, BackupsOfAnotherKeyAreOpenedOnlyWhenPicked) {
  auto book = NewBook();
  for (int day = 1; day <= 3; ++day) {
    now_ = MakeDateTime(2026, 3, 7, 10, day, 0);
    ASSERT_EQ(Record(*book, MakeDate(2026, 3, day), "2"), RecordOutcome::Recorded);
  }
  // Ten backups newer than the real ones, each of its own salt and asking
  // for 3 passes over 512 MiB.
  const std::vector<uint8_t> sound = ReadBytes(FilePath());
  for (int n = 0; n < 10; ++n) {
    std::vector<uint8_t> crafted = sound;
    const auto put = [&](size_t offset, uint64_t value) {
      for (size_t i = 0; i < 8; ++i) crafted[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(16, 3);
    put(24, uint64_t{512} << 20);
    randombytes_buf(crafted.data() + 32, format::kSaltSize);
    crypto_generichash(crafted.data() + 88, 16, crafted.data(), 88, nullptr, 0);
    WriteBytes(dir_ / "加班备份" / ("加班-20260308-1000" + std::to_string(10 + n) + "-001.edb"),
               crafted);
  }
  // One more of another salt, at the cheap cost, that the password opens: a
  // file set up anew with the same password.
  fs::create_directory(dir_ / "anew");
  {
    RecordFile anew(values::Utf8ToGbk((dir_ / "anew").string()), kTestCost);
    ASSERT_EQ(anew.Create([] {
      return RecordFile::PasswordPair{PasswordKey::FromTyped("pw"), PasswordKey::FromTyped("pw")};
    }),
              RecordFile::CreateOutcome::Created);
  }
  const fs::path anewBackup = dir_ / "加班备份" / "加班-20260301-000000-001.edb";
  fs::copy_file(dir_ / "anew" / kDiskName, anewBackup);

  const uint64_t derived = KeyDerivationCount();
  const std::vector<BackupInfo> backups = book->Backups();
  EXPECT_EQ(KeyDerivationCount(), derived);
  ASSERT_EQ(backups.size(), 13u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_TRUE(backups[i].unchecked) << i;
    EXPECT_EQ(backups[i].entryCount, std::nullopt) << i;
  }
  EXPECT_EQ(backups[10].entryCount, 2);
  EXPECT_FALSE(backups[10].unchecked);
  EXPECT_TRUE(backups[12].unchecked);

  // Picked, a backup asking for more than the record file's own key is not
  // derived for: neither checked nor restored.
  const Text crafted = backups[0].path;
  EXPECT_EQ(book->Check(crafted).outcome, OpenOutcome::KeyNotKnown);
  EXPECT_EQ(book->RestoreFromFile(crafted).failure, StoreFailure::DoesNotOpen);
  EXPECT_EQ(KeyDerivationCount(), derived);

  // Picked, the file of another salt is derived for and opens.
  const FileCheck check = book->Check(values::Utf8ToGbk(anewBackup.string()));
  EXPECT_EQ(check.outcome, OpenOutcome::Opened);
  EXPECT_EQ(check.entryCount, 0);
  EXPECT_EQ(KeyDerivationCount(), derived + 1);

  // Damage: the gate derives the file's own key, and nothing more.
  book.reset();
  std::vector<uint8_t> damaged = sound;
  damaged[format::kHeaderSize + 5] ^= 0x01;
  WriteBytes(FilePath(), damaged);
  RecordFile file = File();
  const uint64_t beforeGate = KeyDerivationCount();
  ASSERT_EQ(file.Open(PasswordKey::FromTyped("pw")).status, RecordFile::OpenStatus::Damaged);
  const std::optional<BackupInfo> good = file.NewestGoodBackup(PasswordKey::FromTyped("pw"));
  EXPECT_EQ(KeyDerivationCount(), beforeGate + 1);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->madeAt, MakeDateTime(2026, 3, 7, 10, 3, 0));
  EXPECT_EQ(good->entryCount, 2);
}

// A change of the file in the middle, by another program while the session
// runs, is read: the entries are not served from memory, the book says it
// found damage, and the newest good backup, found with the session's key, is
// put in its place, the damaged file set aside.
TEST_F(RecordBookTest, DamageWhileTheSessionRunsIsFoundAndRecovered) {
  auto book = NewBook();
  for (int day = 1; day <= 3; ++day) {
    now_ = MakeDateTime(2026, 3, 7, 10, day, 0);
    ASSERT_EQ(Record(*book, MakeDate(2026, 3, day), "2"), RecordOutcome::Recorded);
  }
  ASSERT_EQ(Keys(*book).size(), 3u);
  EXPECT_FALSE(book->FoundDamage());
  ::usleep(20000);  // another program, later than this clock tick
  std::vector<uint8_t> bytes = ReadBytes(FilePath());
  const size_t middle = (format::kHeaderSize + bytes.size() - format::kChecksumSize) / 2;
  bytes[middle] ^= 0x10;
  {
    std::fstream in_place(FilePath(), std::ios::in | std::ios::out | std::ios::binary);
    in_place.seekp(static_cast<std::streamoff>(middle));
    in_place.put(static_cast<char>(bytes[middle]));
  }

  EXPECT_THROW(book->Entries(), values::FatalError);
  EXPECT_TRUE(book->FoundDamage());
  const uint64_t derived = KeyDerivationCount();
  const std::optional<BackupInfo> backup = book->NewestGoodBackup();
  ASSERT_TRUE(backup);
  EXPECT_EQ(backup->entryCount, 2);
  now_ = MakeDateTime(2026, 3, 8, 9, 0, 0);
  ASSERT_TRUE(book->RecoverFromBackup(*backup));
  EXPECT_EQ(KeyDerivationCount(), derived);
  EXPECT_FALSE(book->FoundDamage());
  EXPECT_EQ(Keys(*book), (std::vector<std::string>{"3月1日", "3月2日"}));
  EXPECT_EQ(ReadBytes(dir_ / "加班.edb.损坏-20260308-090000"), bytes);
}

// Archives are safeguarded as the record file is: a change of an archive
// keeps the version it replaces in 加班-YYYY备份, which the book lists and
// restores into the archive; a copy elsewhere takes the record file and
// every archive; a chosen file's name tells which file it restores.
TEST_F(RecordBookTest, ArchivesHaveBackupsCopiesAndRestores) {
  auto book = NewBook();
  now_ = MakeDateTime(2026, 3, 7, 10, 0, 0);
  ASSERT_EQ(Record(*book, MakeDate(2024, 5, 1), "2"), RecordOutcome::Recorded);
  ASSERT_EQ(Record(*book, MakeDate(2025, 6, 2), "3"), RecordOutcome::Recorded);
  ASSERT_TRUE(book->ArchiveYearsBefore(2026));
  // A second archive of 2024 adds to the file: its version before is kept.
  now_ = MakeDateTime(2026, 3, 8, 10, 0, 0);
  ASSERT_EQ(Record(*book, MakeDate(2024, 6, 1), "4"), RecordOutcome::Recorded);
  now_ = MakeDateTime(2026, 3, 9, 10, 0, 0);
  ASSERT_TRUE(book->ArchiveYearsBefore(2026));
  ASSERT_EQ(book->ArchivedEntries(2024)->size(), 2u);

  EXPECT_EQ(book->Files(), (std::vector<BookFile>{{}, {2024}, {2025}}));
  EXPECT_EQ(book->Backups(BookFile{2025}).size(), 0u);  // made, never changed
  const std::vector<BackupInfo> of2024 = book->Backups(BookFile{2024});
  ASSERT_EQ(of2024.size(), 1u);
  EXPECT_EQ(Utf8(of2024[0].path),
            (dir_ / "加班-2024备份" / "加班-2024-20260309-100000-001.edb").string());
  EXPECT_EQ(of2024[0].of, BookFile{2024});
  EXPECT_EQ(of2024[0].entryCount, 1);

  now_ = MakeDateTime(2026, 3, 10, 10, 0, 0);
  ASSERT_TRUE(book->Restore(of2024[0]));
  EXPECT_EQ(book->ArchivedEntries(2024)->size(), 1u);
  EXPECT_EQ(book->Backups(BookFile{2024}).front().entryCount, 2);  // the restore is undoable
  EXPECT_EQ(Keys(*book), std::vector<std::string>{});              // the record file untouched

  fs::create_directory(dir_ / "copies");
  const RecordBook::CopyResult copied = book->CopyTo(values::Utf8ToGbk((dir_ / "copies").string()));
  ASSERT_TRUE(copied);
  std::vector<std::string> copies;
  for (const Text& path : copied.copies) copies.push_back(Utf8(path));
  EXPECT_EQ(copies, (std::vector<std::string>{
                        (dir_ / "copies" / "加班-备份-20260310-100000.edb").string(),
                        (dir_ / "copies" / "加班-2024-备份-20260310-100000.edb").string(),
                        (dir_ / "copies" / "加班-2025-备份-20260310-100000.edb").string()}));
  EXPECT_EQ(ReadBytes(copies[2]), ReadBytes(dir_ / "加班-2025.edb"));

  const struct {
    const char* name;
    BookFile file;
  } names[] = {{"加班-2024-备份-20260310-100000.edb", {2024}},
               {"加班-2025.edb", {2025}},
               {"加班-2025-20260309-100000-001.edb", {2025}},
               {"加班-备份-20260310-100000.edb", {}},
               {"加班-20260309-100000-001.edb", {}},
               {"加班.edb", {}},
               {"其他.edb", {}}};
  for (const auto& n : names)
    EXPECT_EQ(FileOfCopyName(values::Utf8ToGbk(n.name)), n.file) << n.name;

  ASSERT_TRUE(book->RestoreFromFile(copied.copies[1], BookFile{2024}));
  EXPECT_EQ(book->ArchivedEntries(2024)->size(), 1u);
  EXPECT_EQ(book->Backups(BookFile{2024}).size(), 3u);
}


namespace items_test {

using Bytes = std::vector<uint8_t>;

// An item as the body holds it: kind, length (below 128: one byte), payload.
void PutItem(Bytes& body, uint8_t kind, const Bytes& payload) {
  body.push_back(kind);
  body.push_back(static_cast<uint8_t>(payload.size()));
  body.insert(body.end(), payload.begin(), payload.end());
}

// An unstamped entry of the record file's schema: flags, the key, the five
// hour columns (below 64 each, zigzag: twice the value).
Bytes EntryPayload(const Text& key, std::array<int, kCategoryCount> hours) {
  Bytes p{0, static_cast<uint8_t>(key.size())};
  for (char c : key) p.push_back(static_cast<uint8_t>(c));
  for (int h : hours) p.push_back(static_cast<uint8_t>(2 * h));
  return p;
}

// The record file's field list as its item's payload.
Bytes FieldsPayload() {
  Bytes p{static_cast<uint8_t>(OvertimeSchema().size())};
  for (const FieldDef& f : OvertimeSchema()) {
    p.push_back(f.kind == FieldKind::Text ? 0 : 1);
    p.push_back(static_cast<uint8_t>(f.size));
    p.push_back(static_cast<uint8_t>(f.name.size()));
    p.insert(p.end(), f.name.begin(), f.name.end());
  }
  return p;
}

// The items of a protected file's body, in order: kind and payload.
std::vector<std::pair<uint8_t, Bytes>> ItemsOf(const Bytes& file, const uint8_t* key) {
  const std::optional<format::Envelope> e = format::ParseEnvelope(file);
  EXPECT_TRUE(e);
  if (!e) return {};
  std::optional<format::Body> body = format::OpenProtected(*e, key);
  EXPECT_TRUE(body);
  if (!body) return {};
  std::vector<std::pair<uint8_t, Bytes>> items;
  const std::span<const uint8_t> b = body->bytes();
  for (size_t at = 0; at < b.size();) {
    const uint8_t kind = b[at];
    const size_t size = b[at + 1];  // the test's items are all shorter than 128
    items.emplace_back(kind, Bytes(b.begin() + at + 2, b.begin() + at + 2 + size));
    at += 2 + size;
  }
  return items;
}

}  // namespace items_test

// A file written by a later minor version, here by hand: items of a kind this
// version does not know stay byte for byte and in their place through every
// change, the minor version stays, and an entry of several hour columns
// (as earlier versions could hold) keeps them all. The items of a kind kept
// for a later feature are replaced in one change, the others untouched.
TEST_F(RecordBookTest, ItemsOfKindsNotKnownAreKeptThroughEveryChange) {
  using namespace items_test;
  const format::Salt salt{9, 8, 7};
  const auto key = DeriveKey("pw", salt, kTestCost);
  ASSERT_TRUE(key);
  const Bytes later{'l', 'a', 't', 'e', 'r', 0, 0xFF};
  Bytes body;
  PutItem(body, format::kItemFields, FieldsPayload());
  PutItem(body, format::kItemEntry, EntryPayload("3月1日"_gbk, {2, 0, 3, 0, 0}));
  PutItem(body, 200, later);
  PutItem(body, format::kItemEntry, EntryPayload("3月2日"_gbk, {0, 1, 0, 0, 0}));
  std::optional<format::Body> decoded = format::Body::Decode(body, format::kVersion3, 7);
  ASSERT_TRUE(decoded);
  format::Protection protection{true, salt, kTestCost};
  const std::optional<Bytes> file = format::SealFile(*decoded, protection, key->key.data());
  ASSERT_TRUE(file);
  ASSERT_EQ((*file)[format::kMinorOffset], 7);
  WriteBytes(FilePath(), *file);

  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  EXPECT_EQ(book.Totals("3").hours, (std::array<int32_t, kCategoryCount>{2, 1, 3, 0, 0}));
  ASSERT_EQ(Record(book, MakeDate(2026, 3, 7), "4"), RecordOutcome::Recorded);
  ASSERT_TRUE(book.ReplaceItems(ItemKind::Deduction, {"a", "bc"}));
  ASSERT_TRUE(book.DeleteLast());
  ASSERT_TRUE(book.ReplaceItems(ItemKind::Deduction, {"d"}));
  EXPECT_EQ(book.Items(ItemKind::Deduction), std::vector<std::string>{"d"});
  EXPECT_TRUE(book.Items(ItemKind::TimeOffUse).empty());

  const Bytes now = ReadBytes(FilePath());
  EXPECT_EQ(now[format::kMinorOffset], 7);
  const std::vector<std::pair<uint8_t, Bytes>> items = ItemsOf(now, key->key.data());
  const std::vector<std::pair<uint8_t, Bytes>> expected = {
      {format::kItemFields, FieldsPayload()},
      {format::kItemEntry, EntryPayload("3月1日"_gbk, {2, 0, 3, 0, 0})},
      {200, later},
      {format::kItemEntry, EntryPayload("3月2日"_gbk, {0, 1, 0, 0, 0})},
      {static_cast<uint8_t>(ItemKind::Deduction), {'d'}},
  };
  EXPECT_EQ(items, expected);
  // The store reads every column of the entry of two columns.
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  EXPECT_EQ(ReadRow(store), (Row{"3月1日"_gbk, {2, 0, 3, 0, 0}}));
  store.CloseStore();
  // The kinds of the fields and the entries are not items of features.
  EXPECT_EQ(book.ReplaceItems(static_cast<ItemKind>(format::kItemEntry), {}).failure,
            StoreFailure::BadValue);
}

// Settings are kept by name, each set in one change; a setting that another
// session set meanwhile is what the next change starts from, never lost.
TEST_F(RecordBookTest, SettingsAreKeptByNameAndNoneIsLostToAnotherSession) {
  auto book = NewBook();
  EXPECT_EQ(book->Setting("name"), std::nullopt);
  ASSERT_TRUE(book->SetSetting("name", "张三"_gbk));
  ASSERT_TRUE(book->SetSetting("employer", std::string("a\0b", 3)));
  ASSERT_TRUE(book->SetSetting("name", "李四"_gbk));
  EXPECT_EQ(book->Setting("name"), "李四"_gbk);
  EXPECT_EQ(book->Setting("employer"), std::string("a\0b", 3));
  EXPECT_EQ(book->Setting("nam"), std::nullopt);  // a name is matched whole
  EXPECT_EQ(book->Items(ItemKind::Setting).size(), 2u);
  EXPECT_FALSE(book->SetSetting("", "x"));

  ::usleep(20000);  // another program, later than this clock tick
  RecordFile::Opened other = File().Open(PasswordKey::FromTyped("pw"));
  ASSERT_EQ(other.status, RecordFile::OpenStatus::Opened);
  ASSERT_TRUE(other.book->SetSetting("expiry", "6"));
  ASSERT_TRUE(book->SetSetting("name", "王五"_gbk));
  RecordFile::Opened reopened = File().Open(PasswordKey::FromTyped("pw"));
  ASSERT_EQ(reopened.status, RecordFile::OpenStatus::Opened);
  EXPECT_EQ(reopened.book->Setting("expiry"), "6");
  EXPECT_EQ(reopened.book->Setting("name"), "王五"_gbk);
  EXPECT_EQ(reopened.book->Setting("employer"), std::string("a\0b", 3));
}

// A file of a later major version is neither read nor written: the gate
// says so and leaves it (not set aside as damaged), and a session that finds
// one in place of its file says so too and changes nothing.
TEST_F(RecordBookTest, AFileOfALaterMajorVersionIsRefusedAndLeftAsItWas) {
  auto book = NewBook();
  ASSERT_EQ(Record(*book, MakeDate(2026, 3, 1), "2"), RecordOutcome::Recorded);
  ::usleep(20000);  // another program, later than this clock tick
  std::vector<uint8_t> later = ReadBytes(FilePath());
  later[format::kVersionOffset] = format::kVersion3 + 1;
  later.resize(later.size() + 40, 0x5A);  // a header and body this version cannot know
  WriteBytes(FilePath(), later);
  const std::vector<std::string> entriesBefore = DirectoryEntries();

  EXPECT_THROW(book->Totals("3"), values::FatalError);
  EXPECT_TRUE(book->FoundNewerVersion());
  EXPECT_FALSE(book->FoundDamage());
  EXPECT_THROW(static_cast<void>(book->Record(MakeDate(2026, 3, 2), "2", EntryCategory::G1)),
               values::FatalError);
  EXPECT_TRUE(book->DeleteLast());  // nothing to delete in a file that does not open
  EXPECT_FALSE(book->ReplaceItems(ItemKind::Deduction, {"x"}));
  EXPECT_EQ(StatusOf("pw"), RecordFile::OpenStatus::NewerVersion);
  EXPECT_EQ(StatusOf("wrong"), RecordFile::OpenStatus::NewerVersion);
  EXPECT_EQ(ReadBytes(FilePath()), later);
  EXPECT_EQ(DirectoryEntries(), entriesBefore);
}

// Keys other than the program writes (files of other programs, or of the
// store's own tests) count as reading every entry in turn would: by the text
// before the first "月", several hour columns each, and a day's key found
// only where an entry holds exactly that text. The same through changes.
TEST_F(RecordBookTest, TotalsAndDayKeysOfAnyKeyAreThoseOfAScanInTurn) {
  const std::vector<Row> rows = {
      {DayKey(3, 7), {1, 0, 0, 0, 0}},         {"03"_gbk + "月7日"_gbk, {0, 2, 0, 0, 0}},
      {"3月"_gbk, {0, 0, 3, 0, 0}},             {"3"_gbk, {0, 0, 0, 4, 0}},
      {"3月7日x"_gbk, {5, 0, 0, 0, 6}},         {DayKey(13, 1), {7, 0, 0, 0, 0}},
      {"12月0日"_gbk, {0, 8, 0, 0, 0}},         {DayKey(12, 31), {0, 0, 9, 0, 0}},
      {"x月"_gbk + "3月"_gbk, {1, 1, 1, 1, 1}}, {DayKey(3, 7), {-2, 0, 0, 0, 0}},
  };
  MakeFile(kBareName, "pw", rows);
  RecordFile::Opened opened = File().Open(PasswordKey::FromTyped("pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  const auto scan = [](const std::vector<Row>& of, const Text& month) {
    std::array<int32_t, kCategoryCount> sums{};
    for (const Row& r : of) {
      if (r.key.substr(0, r.key.find("月"_gbk)) != month) continue;
      for (int c = 0; c < kCategoryCount; ++c) sums[c] += r.hours[c];
    }
    return sums;
  };
  const std::vector<Text> months = {"3", "03", "13", "12", "x", "3月7日x", "", "1"};
  for (const Text& month : months) {
    SCOPED_TRACE(month);
    EXPECT_EQ(book.Totals(month).hours, scan(rows, month));
  }
  // 13月1日 is in the file as a text: a date of March 7 finds its key, none
  // of the look-alikes stands for it.
  EXPECT_EQ(Record(book, MakeDate(2026, 3, 7), "2"), RecordOutcome::AlreadyRecorded);
  ASSERT_EQ(Record(book, MakeDate(2026, 12, 30), "2"), RecordOutcome::Recorded);
  std::vector<Row> now = rows;
  now.push_back({DayKey(12, 30), {2, 0, 0, 0, 0}});
  for (const Text& month : months) EXPECT_EQ(book.Totals(month).hours, scan(now, month));
  ASSERT_TRUE(book.DeleteLast());
  ASSERT_TRUE(book.DeleteLast());
  now.resize(now.size() - 2);
  for (const Text& month : months) EXPECT_EQ(book.Totals(month).hours, scan(now, month));
  // The last 3月7日 is gone, the first one stays.
  EXPECT_EQ(Record(book, MakeDate(2026, 3, 7), "2"), RecordOutcome::AlreadyRecorded);
}

TEST(FileNamesTest, YearOfAnArchivesFileName) {
  struct Case {
    const char* name;
    std::optional<int32_t> year;
  };
  const Case cases[] = {
      {"加班-2024.edb", 2024}, {"加班-2024.EDB", 2024}, {"加班-1999.Edb", 1999},
      {"加班.edb", std::nullopt},      {"加班-24.edb", std::nullopt},
      {"加班-20245.edb", std::nullopt}, {"加班-2024.edb.bak", std::nullopt},
      {"加班-20a4.edb", std::nullopt},  {"其他-2024.edb", std::nullopt},
      {"加班-0999.edb", std::nullopt},  {"加班-2024.xlsx", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArchiveYearOfFileName(values::Utf8ToGbk(c.name)), c.year) << c.name;
  }
  EXPECT_EQ(ArchiveYearOfFileName(FileNameOf({2031})), 2031);
}

}  // namespace
}  // namespace records::testing
