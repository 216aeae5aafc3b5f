// The session's entries as its views read them through the record book
// (records::RecordBook): 加班明细 and 导出记录 read the record file and every
// archive of earlier years at once; 工作日历, which shows one month at a
// time, reads an archive only when a month of its year is first shown
// (calendar::WorkMonths asks for the year, ArchiveYears reads it); 归档往年记录
// looks at the archives that its plan would add to before it asks.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "history/archive_plan.h"
#include "history/history.h"
#include "records/record_book.h"

namespace history {

// The entries of the session's record file and of its archives.
struct HistorySource {
  History history;
  // The archives read, ascending.
  std::vector<int32_t> archiveYears;
  // Archives that do not open with the session's password, ascending; their
  // entries are missing from the history.
  std::vector<int32_t> unreadableYears;
};

// Reads the record file and every archive beside it. An archive that does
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

}  // namespace history
