#include "history/reading.h"

#include <algorithm>
#include <utility>

#include "values/fatal.h"

namespace history {

HistorySource ReadHistory(records::RecordBook& book) {
  std::vector<EntryFile> files;
  HistorySource source;
  for (const int32_t year : book.ArchivedYears()) {
    std::optional<std::vector<records::Entry>> entries = book.ArchivedEntries(year);
    if (!entries) {
      source.unreadableYears.push_back(year);
      continue;
    }
    source.archiveYears.push_back(year);
    files.push_back(EntryFile{std::move(*entries), year});
  }
  files.push_back(EntryFile{book.Entries(), std::nullopt});
  source.history = History(std::move(files));
  return source;
}

ArchiveYears::ArchiveYears(records::RecordBook& book)
    : book_(&book), years_(book.ArchivedYears()) {}

std::vector<records::Entry> ArchiveYears::Read(int32_t year) {
  if (!std::binary_search(years_.begin(), years_.end(), year)) return {};
  try {
    return book_->ArchivedEntries(year).value_or(std::vector<records::Entry>{});
  } catch (const values::FatalError&) {
    return {};
  }
}

std::optional<ArchiveYear> YearThatCannotBeArchived(records::RecordBook& book,
                                                    const ArchivePlan& plan) {
  const std::vector<int32_t> archived = book.ArchivedYears();
  for (const ArchiveYear& year : plan.years) {
    if (std::binary_search(archived.begin(), archived.end(), year.year) &&
        !book.ArchivedEntries(year.year)) {
      return year;
    }
  }
  return std::nullopt;
}

}  // namespace history
