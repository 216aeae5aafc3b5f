// What 加班费明细单 and 统计 read from the session: the entries of the record
// file and of every archive (through ReadHistory) in the statement's form,
// the user's working schedule, the time off in lieu, the hourly rate of each
// month, and the name and employer lines kept in the record file.
//
// Each of the schedule, the time off and the rates comes from one function
// of its own, so that each can take its data from where it is kept without
// the dialogs changing:
//
//   - the schedule: 双休 (the national work calendar as it is) for now;
//   - the time off: none in use, nothing taken, no entry marked;
//   - the rates: the hourly rate of the results the window last showed, for
//     every month, or none before any results.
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

// The entries of a history in the statement's form, in the history's order.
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

// The user's working schedule over time.
[[nodiscard]] calendar::ScheduleHistory ScheduleOf(records::RecordBook& book);
// The time off in lieu: its settings and the time taken.
[[nodiscard]] TimeOffRecord TimeOffOf(records::RecordBook& book);
// The hourly rate of each month; `shownRate` is the rate of the results the
// window last showed (none before any).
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
