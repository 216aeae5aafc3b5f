/*
 * Builds and parses the names of the record files. The current record file is the store name plus
 * ".edb", and an archive is the store name, "-", a four-digit year and ".edb".
 * ArchiveYearOfFileName accepts only an exact archive name, whose extension may be in any letter
 * case. FileOfCopyName accepts any name that begins with the archive stem, a year and a separator.
 * ArchiveYearOf picks the archive that a day belongs to.
 */
#include "records/file_names.h"

#include <algorithm>
#include <string>

#include "values/gbk.h"
#include "values/numbers.h"

namespace records {

using namespace values::literals;

namespace {

constexpr std::string_view kExtension = ".edb";

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "加班-": the stem of every archive's name and of the copies' names.
Text ArchivePrefix() {
  return values::JoinText(StoreName(), "-");
}

}  // namespace

Text StoreName() {
  static const Text text = "加班"_gbk;
  return text;
}

Text RecordFileName() {
  return values::JoinText(StoreName(), kExtension);
}

Text FileNameOf(BookFile file) {
  if (!file.archiveYear) return RecordFileName();
  return values::JoinText(ArchivePrefix(), values::NumberToText(*file.archiveYear), kExtension);
}

std::optional<int32_t> ArchiveYearOfFileName(std::string_view name) {
  const Text prefix = ArchivePrefix();
  // The length must be exactly the prefix, four digits and the four extension bytes, so
  // "加班-2023.EDB" passes this check while "加班-20231.edb" does not.
  if (name.size() != prefix.size() + 4 + kExtension.size() || !name.starts_with(prefix)) {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(prefix.size(), 4);
  // A leading zero is refused, so "0999" names no archive.
  if (!AllDigits(digits) || digits.front() == '0') return std::nullopt;
  const std::string_view extension = name.substr(prefix.size() + 4);
  for (size_t i = 0; i < kExtension.size(); ++i) {
    char c = extension[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kExtension[i]) return std::nullopt;
  }
  // Four checked digits always fit an int, so std::stoi cannot throw here.
  return std::stoi(std::string(digits));
}

BookFile FileOfCopyName(std::string_view name) {
  // "加班-" and four digits, then the end of the stem.
  const Text prefix = ArchivePrefix();
  // At least one byte must follow the four year bytes, because the separator after them is read
  // unchecked.
  if (name.size() < prefix.size() + 5 || !name.starts_with(prefix)) return {};
  const std::string_view year = name.substr(prefix.size(), 4);
  const char after = name[prefix.size() + 4];
  // Unlike ArchiveYearOfFileName, this accepts a leading zero and any tail, so "加班-2021-copy"
  // gives year 2021.
  if (!AllDigits(year) || (after != '.' && after != '-')) return {};
  return {std::stoi(std::string(year))};
}

std::optional<int32_t> ArchiveYearOf(const std::optional<values::DateTime>& day,
                                     int32_t currentYear) {
  if (!day) return std::nullopt;
  const int32_t year = values::YearOf(*day);
  // A day in the current year or later stays in the record file: with currentYear 2024, 2024 gives
  // nullopt and 2023 gives 2023.
  if (year >= currentYear) return std::nullopt;
  return year;
}

}  // namespace records
