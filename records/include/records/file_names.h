// The names of the files of a session (GBK): the record file "加班.edb", the
// archives "加班-YYYY.edb" of earlier years beside it, and the names of their
// copies and backups. Every other place builds and reads these names here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "values/dates.h"
#include "values/text.h"

namespace records {

using values::Text;

// "加班": the record file's name as the store takes it, without its
// extension, and the stem of every other name.
Text StoreName();
// "加班.edb", the record file's name on disk.
Text RecordFileName();

// A file of the session: the record file, or the archive of an earlier year
// beside it. Each is safeguarded alike: its own backups, copies, restores.
struct BookFile {
  std::optional<int32_t> archiveYear;  // none: the record file
  bool operator==(const BookFile&) const = default;
};
// Its name beside the record file: "加班.edb" or "加班-2025.edb".
Text FileNameOf(BookFile file);
// The year of an archive's exact name, "加班-2024.edb" (the extension in any
// letter case); std::nullopt for any other name.
std::optional<int32_t> ArchiveYearOfFileName(std::string_view gbkName);
// The file that a chosen file restores, by its name (the name only): an
// archive's name "加班-2025.edb", its copies "加班-2025-备份-….edb" and
// backups "加班-2025-YYYYMMDD-….edb" restore the archive of that year; any
// other name the record file.
BookFile FileOfCopyName(std::string_view gbkName);

// The archive rule: an entry whose day is known and falls in a year before
// `currentYear` belongs in that year's archive; the year, or std::nullopt for
// an entry that stays in the record file.
std::optional<int32_t> ArchiveYearOf(const std::optional<values::DateTime>& day,
                                     int32_t currentYear);

}  // namespace records
