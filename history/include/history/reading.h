// The session's entries as its views read them through the record book
// (records::RecordBook): 加班明细 and 导出记录 read the record file and every
// archive of earlier years at once; 工作日历, which shows one month at a
// time, reads an archive only when a month of its year is first shown
// (calendar::WorkMonths asks for the year, ArchiveYears reads it); 归档往年记录
// looks at the archives that its plan would add to before it asks. What the
// record file keeps for the user's schedule and time off in lieu, read in one
// call (ReadTimeOff), is what every view that pays or counts overtime reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calendar/schedule.h"
#include "history/archive_plan.h"
#include "history/history.h"
#include "leave/kept.h"
#include "leave/time_off.h"
#include "records/record_book.h"

namespace history {

// The user's schedule and time off in lieu as the record file keeps them
// (leave/kept.h): items and settings that do not read are passed over, and a
// file without any gives 双休, paid overtime and no time off.
struct TimeOffRecords {
  calendar::ScheduleHistory schedule;
  leave::TimeOffSettings settings;
  // The choice of pay or time off made for an entry, by its day ascending;
  // an entry without one follows `settings`.
  std::vector<leave::EntryChoice> choices;
  // Time off taken, in the order it was entered.
  std::vector<leave::TimeOffEntry> taken;

  // The choice for the entry of a day (Default where none was made).
  [[nodiscard]] leave::TimeOffChoice ChoiceOn(values::CivilDate date) const;
  // Whether the overtime of a day is marked as time off: chosen for it, or
  // left to a default of time off on a rest day of the schedule (the default
  // never covers other days). A day chosen for time off that the law pays
  // (a statutory holiday, a working day, 综合工时) stays marked, so that a
  // statement can say why it is paid; leave::TimeOffOf tells what it earns.
  [[nodiscard]] bool MarkedAsTimeOff(values::CivilDate date) const;
  // The entries' overtime (G1, G2, G3 of a known day, from any file) as the
  // ledger and the pay take it, each with its choice.
  [[nodiscard]] std::vector<leave::OvertimeEntry> OvertimeOf(
      std::span<const records::Entry> entries) const;
  // What becomes of one entry's overtime (leave::TimeOffOf); std::nullopt for
  // an entry that is no overtime of a known day.
  [[nodiscard]] std::optional<leave::TimeOffOutcome> OutcomeOf(const records::Entry& entry) const;
};

// The entries of the session's record file and of its archives.
struct HistorySource {
  History history;
  // The archives read, ascending.
  std::vector<int32_t> archiveYears;
  // Archives that do not open with the session's password, ascending; their
  // entries are missing from the history.
  std::vector<int32_t> unreadableYears;
  // The schedule and time off the record file keeps, which marked the rows.
  TimeOffRecords timeOff;
};

// Reads the record file and every archive beside it, with the time off in
// lieu the record file keeps (what becomes of each entry's overtime, and the
// time off taken; see ReadTimeOff). An archive that does
// not open with the session's password is left out and named; damage found
// while reading one throws (values::FatalError), as damage of the record file
// does.
[[nodiscard]] HistorySource ReadHistory(records::RecordBook& book);

// The archives of earlier years for a view that shows one year at a time.
class ArchiveYears {
 public:
  // Lists the archives beside the record file; none is read yet.
  explicit ArchiveYears(records::RecordBook& book);

  // The entries of the year's archive, in file order. A year without an
  // archive gives none, and so does an archive that does not open with the
  // session's password or does not read: a view of one month passes over
  // it (加班明细 names it).
  [[nodiscard]] std::vector<records::Entry> Read(int32_t year);

 private:
  records::RecordBook* book_;
  std::vector<int32_t> years_;  // ascending
};

// The first year of an archive plan whose archive exists but does not open
// with the session's password, so that its entries could not be added to
// it; std::nullopt when every planned year can take its entries.
[[nodiscard]] std::optional<ArchiveYear> YearThatCannotBeArchived(records::RecordBook& book,
                                                                  const ArchivePlan& plan);


// Reads them from the session's record file.
[[nodiscard]] TimeOffRecords ReadTimeOff(records::RecordBook& book);

}  // namespace history
