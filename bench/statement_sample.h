// The entries of the statement's benchmarks: ten a day up to `lastDay`, 1 to
// 10 hours in a category that cycles, each recorded the evening of its day,
// every seventh overtime entry taken as time off.
#pragma once

#include <cstdint>
#include <vector>

#include "statement/entries.h"
#include "values/civil.h"

namespace bench {

inline std::vector<statement::Entry> StatementEntries(int32_t count, int64_t lastDay) {
  constexpr int32_t kPerDay = 10;
  std::vector<statement::Entry> out;
  out.reserve(static_cast<size_t>(count));
  const int64_t firstDay = lastDay - (count / kPerDay - 1);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t day = firstDay + i / kPerDay;
    statement::Entry e;
    e.date = values::CivilOfDayNumber(day);
    e.category = static_cast<statement::Category>(i % statement::kCategoryCount);
    e.hours = 1 + i % 10;
    e.recordedAt = static_cast<values::DateTime>(day) + 20.5 / 24;
    e.timeOff = statement::IsOvertime(e.category) && i % 7 == 0;
    out.push_back(e);
  }
  return out;
}

}  // namespace bench
