// The types the record buttons work with: the categories of an entry, the day
// key, and the results of recording, deleting and totalling a month. The work
// itself is done by the open record book (record_book.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/file_names.h"
#include "records/outcomes.h"
#include "values/categories.h"
#include "values/dates.h"
#include "values/text.h"

namespace records {

// The five hour columns, in the order of the category buttons.
using EntryCategory = values::HourCategory;
inline constexpr int kCategoryCount = values::kHourCategoryCount;

// The column (1-based) of a category's hours; column 1 holds the day key.
constexpr int ColumnOf(EntryCategory category) {
  return static_cast<int>(category) + 2;
}

// The day key of a date: month "月" day "日", no leading zeros, no year.
Text DayKey(values::DateTime date);

enum class RecordOutcome {
  BadHours,         // hours outside 1 to 10: nothing written
  AlreadyRecorded,  // the day's key is in the file: nothing written
  NotSaved,         // the file could not be written: nothing written
  Recorded,
};

struct [[nodiscard]] RecordResult {
  RecordOutcome outcome;
  Text lastKey;                                  // Recorded: the day key of the file's last record
  StoreFailure failure = StoreFailure::None;  // NotSaved: why
};

struct MonthTotals {
  std::array<int32_t, kCategoryCount> hours{};  // per category, in category order
  Text lastKey;                                 // the day key of the file's last record
};

}  // namespace records
