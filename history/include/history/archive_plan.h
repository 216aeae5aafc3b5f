// 归档往年记录, planned: which entries of the record file move to the archive
// "加班-YYYY.edb" of their year, and the confirmation that names them. An
// entry moves by the archive rule (records::ArchiveYearOf): when its year is
// known and earlier than the current year; the current year's entries and
// those of unknown year stay. Moving the entries is the record book's work.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "records/record_book.h"
#include "values/text.h"

namespace history {

using values::Text;

struct ArchiveYear {
  int32_t year = 0;
  Text fileName;                // records::FileNameOf: "加班-2024.edb"
  std::vector<int32_t> entries;  // indexes into the record file's entries, in file order
};

struct ArchivePlan {
  std::vector<ArchiveYear> years;  // ascending; only years with entries
  std::vector<int32_t> kept;       // the entries that stay, in file order
  bool Empty() const { return years.empty(); }
};

// The plan for the record file's entries (in file order) in `currentYear`.
ArchivePlan PlanArchive(std::span<const records::Entry> entries, int32_t currentYear);

// The question before archiving (GBK), e.g.
//   将把2024年的120条记录移到“加班-2024.edb”，2025年的365条记录移到“加班-2025.edb”，
//   与“加班.edb”用同一密码。本年及年份未知的42条记录留在“加班.edb”。先写好归档文件，
//   再从“加班.edb”删去这些记录；归档的记录仍可在加班明细中查看和导出。是否继续？
// For an empty plan, the message that there is nothing to archive.
Text ArchiveConfirmationText(const ArchivePlan& plan);

}  // namespace history
