// What 加班费明细单 and 统计 read from the session: the entries of the record
// file and of every archive (through ReadHistory) in the statement's form,
// the user's working schedule, the time off in lieu, the hourly rate of each
// month, and the name and employer lines kept in the record file.
//
// Where each comes from:
//
//   - the schedule and the time off: what 调休与年假 keeps in the record file
//     (ReadTimeOff): an entry is marked as time off where its overtime was
//     chosen for time off, or left to a default of time off on a rest day;
//   - the rates: a month that 年度工资 gives settings with a base wage has the
//     hourly rate of those settings (the base wage / 174 to the fen); every
//     other month has the rate of the results the window last showed, or
//     none before any results.
//
// An entry whose year is unknown (recorded before entries kept their year)
// cannot be placed on a day of the calendar: it is left out and counted, so
// that the dialogs can say so.
//
// Texts are GBK.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "calendar/schedule.h"
#include "history/history.h"
#include "leave/time_off.h"
#include "records/outcomes.h"
#include "records/record_book.h"
#include "statement/entries.h"
#include "statement/statement.h"
#include "values/money.h"
#include "values/text.h"

namespace history {

// The entries of a history in the statement's form, in the history's order,
// each marked as time off as the history marks it (rows of time off taken
// are no entries).
struct StatementEntries {
  std::vector<statement::Entry> entries;  // those whose year is known
  int32_t unknownYear = 0;                // left out: their year is unknown
};
[[nodiscard]] StatementEntries StatementEntriesOf(const History& history);

// The time off in lieu as the statement and the charts take it.
struct TimeOffRecord {
  bool inUse = false;
  std::optional<int32_t> expiryMonths;  // none: hours earned never expire
  std::vector<leave::TimeOffEntry> taken;
};

// The hourly rate of each month (see above); `shownRate` is the rate of the
// results the window last showed (none before any).
[[nodiscard]] statement::RateOfMonth MonthRatesOf(records::RecordBook& book,
                                                  std::optional<values::Money> shownRate);

// The optional lines of a statement, kept in the record file as settings.
struct StatementLines {
  values::Text name;      // "张三"; empty: no name line
  values::Text employer;  // empty: no employer line
  bool operator==(const StatementLines&) const = default;
};
// The names of the two settings.
inline constexpr char kNameSetting[] = "statement.name";
inline constexpr char kEmployerSetting[] = "statement.employer";

// The lines kept, empty where none was ever set.
[[nodiscard]] StatementLines ReadStatementLines(records::RecordBook& book);
// Keeps the lines, writing only those that differ from what the file holds;
// nothing is written where neither does.
[[nodiscard]] records::StoreResult KeepStatementLines(records::RecordBook& book,
                                                      const StatementLines& lines);

// Everything the two dialogs show, read once.
struct StatementSource {
  StatementEntries entries;
  std::vector<int32_t> unreadableYears;  // archives that do not open: their entries are missing
  calendar::ScheduleHistory schedule;
  TimeOffRecord timeOff;
  statement::RateOfMonth rate;
  StatementLines lines;
};
[[nodiscard]] StatementSource ReadStatementSource(records::RecordBook& book,
                                                  std::optional<values::Money> shownRate);

// The name proposed for a statement's PDF: "加班费明细单-2026-03.pdf",
// "加班费明细单-2026-01至2026-12.pdf".
[[nodiscard]] values::Text StatementFileName(const statement::MonthSpan& span);

}  // namespace history
