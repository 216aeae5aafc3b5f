// A session of its own for the tests of time off: a record file of cheap
// keys in a temporary directory, entries recorded on their days by a clock
// that the test sets, and the archive of earlier years when asked.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "records/record_book.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace history::testing {

class TimeOffBook : public ::testing::Test {
 protected:
  void SetUp() override {
    values::SetClock([this] { return now_; });
    char name[] = "/tmp/history-time-off-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    directory_ = name;
    book_ = Open(true);
  }
  void TearDown() override {
    book_.reset();
    values::SetClock(nullptr);
    std::filesystem::remove_all(directory_);
  }

  // The record file of the directory, made first where `create`.
  std::unique_ptr<records::RecordBook> Open(bool create = false) {
    records::RecordFile file(values::Utf8ToGbk(directory_.string()), records::KeyCost{1, 8192});
    if (create) {
      EXPECT_EQ(file.Create([] {
        return records::RecordFile::PasswordPair{records::PasswordKey::FromTyped("pw"),
                                                 records::PasswordKey::FromTyped("pw")};
      }),
                records::RecordFile::CreateOutcome::Created);
    }
    records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped("pw"));
    EXPECT_EQ(opened.status, records::RecordFile::OpenStatus::Opened);
    return std::move(opened.book);
  }

  void Record(int year, int month, int day, records::EntryCategory category, const char* hours) {
    now_ = values::MakeDateTime(year, month, day, 20, 0, 0);
    ASSERT_EQ(book_->Record(values::MakeDate(year, month, day), hours, category).outcome,
              records::RecordOutcome::Recorded);
  }

  values::DateTime now_ = values::MakeDateTime(2025, 1, 1, 9, 0, 0);
  std::filesystem::path directory_;
  std::unique_ptr<records::RecordBook> book_;
};

}  // namespace history::testing
