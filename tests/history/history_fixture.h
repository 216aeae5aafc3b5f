// A small history: the archive of 2025 and a record file with entries of
// unknown year and of 2026, handed over record file first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/history.h"
#include "records/record_types.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace history::testing {

using records::EntryCategory;

// An entry as the record book reads it from a file of entries with years.
inline records::Entry Dated(int y, int m, int d, EntryCategory category, int hours,
                            std::optional<values::DateTime> recordedAt) {
  records::Entry e;
  e.dayKey = records::DayKey(values::MakeDate(y, m, d));
  e.month = m;
  e.day = d;
  e.date = values::MakeDate(y, m, d);
  e.category = category;
  e.hours = hours;
  e.recordedAt = recordedAt;
  return e;
}

// An entry of a file from before entries kept their year.
inline records::Entry Undated(int m, int d, EntryCategory category, int hours) {
  records::Entry e;
  e.dayKey = values::Utf8ToGbk(std::to_string(m) + "月" + std::to_string(d) + "日");
  e.month = m;
  e.day = d;
  e.category = category;
  e.hours = hours;
  return e;
}

inline values::DateTime At(int y, int m, int d, int hour, int minute) {
  return values::MakeDateTime(y, m, d, hour, minute, 0);
}

// Rows, in the history's order:
//   0  2025-12-30 Tue  G1        3  recorded 2025-12-30 20:05   (archive 2025)
//   1  2025-12-31 Wed  G2        8  recorded 2026-01-02 09:00   (archive 2025)
//   2  year unknown 3月7日   G1  4
//   3  year unknown 12月31日 病假 8
//   4  2026-03-07 Sat  G2        8  recorded 2026-03-08 09:15
//   5  2026-03-09 Mon  G1        2  recorded 2026-03-09 21:30
//   6  2026-04-06 Mon  事假旷工  4  recorded 2026-04-06 08:00
inline std::vector<EntryFile> FixtureFiles() {
  EntryFile recordFile;
  recordFile.entries = {
      Undated(3, 7, EntryCategory::G1, 4),
      Undated(12, 31, EntryCategory::SickLeave, 8),
      Dated(2026, 3, 7, EntryCategory::G2, 8, At(2026, 3, 8, 9, 15)),
      Dated(2026, 3, 9, EntryCategory::G1, 2, At(2026, 3, 9, 21, 30)),
      Dated(2026, 4, 6, EntryCategory::PersonalLeave, 4, At(2026, 4, 6, 8, 0)),
  };
  EntryFile archive;
  archive.archiveYear = 2025;
  archive.entries = {
      Dated(2025, 12, 30, EntryCategory::G1, 3, At(2025, 12, 30, 20, 5)),
      Dated(2025, 12, 31, EntryCategory::G2, 8, At(2026, 1, 2, 9, 0)),
  };
  std::vector<EntryFile> files;
  files.push_back(std::move(recordFile));
  files.push_back(std::move(archive));
  return files;
}

inline History FixtureHistory() {
  return History(FixtureFiles());
}

// The fixture's cells as the table shows them (UTF-8).
inline const std::vector<std::vector<std::string>>& FixtureCells() {
  static const std::vector<std::vector<std::string>> cells = {
      {"2025年12月30日", "星期二", "G1", "3", "2025年12月30日 20:05"},
      {"2025年12月31日", "星期三", "G2", "8", "2026年1月2日 09:00"},
      {"年份未知 3月7日", "", "G1", "4", ""},
      {"年份未知 12月31日", "", "病假", "8", ""},
      {"2026年3月7日", "星期六", "G2", "8", "2026年3月8日 09:15"},
      {"2026年3月9日", "星期一", "G1", "2", "2026年3月9日 21:30"},
      {"2026年4月6日", "星期一", "事假旷工", "4", "2026年4月6日 08:00"},
  };
  return cells;
}

}  // namespace history::testing
