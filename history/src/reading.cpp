/*
 * Reads a record book into a HistorySource: each readable archive year becomes one entry file,
 * unreadable years are listed apart, and the current entries go last with no year. Time-off data
 * (schedule, settings, per-entry choices, uses) is read once into TimeOffRecords. TimeOffRecords
 * is shared through a shared pointer with the callback that marks each entry, so the callback can
 * outlive this call. TimeOffRecords then turns overtime entries into leave::OvertimeEntry values
 * and judges their time-off outcome. ArchiveYears and YearThatCannotBeArchived check archived
 * years before reading or writing them.
 */
#include "history/reading.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "values/categories.h"
#include "values/dates.h"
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
  HistoryTimeOff timeOff;
  auto kept = std::make_shared<const TimeOffRecords>(ReadTimeOff(book));
  timeOff.taken = kept->taken;
  // The mark is TimeOff when the outcome grants any time off, and Refused when it grants none but
  // names a refusal. It is None when there is no outcome or neither applies.
  timeOff.markOf = [kept](const records::Entry& e) {
    const std::optional<leave::TimeOffOutcome> outcome = kept->OutcomeOf(e);
    if (!outcome) return TimeOffMark::None;
    if (outcome->timeOff > 0) return TimeOffMark::TimeOff;
    return outcome->refusal != leave::TimeOffRefusal::None ? TimeOffMark::Refused
                                                           : TimeOffMark::None;
  };
  source.history = History(std::move(files), std::move(timeOff));
  source.timeOff = *kept;
  return source;
}

ArchiveYears::ArchiveYears(records::RecordBook& book)
    : book_(&book), years_(book.ArchivedYears()) {}

// An empty result is the same for a year that is not archived, an archive that gives no entries
// and one whose read throws FatalError. The binary search relies on ArchivedYears returning years
// in ascending order.
std::vector<records::Entry> ArchiveYears::Read(int32_t year) {
  if (!std::binary_search(years_.begin(), years_.end(), year)) return {};
  try {
    return book_->ArchivedEntries(year).value_or(std::vector<records::Entry>{});
  } catch (const values::FatalError&) {
    return {};
  }
}

// Returns the first planned year that already has an archive which cannot be read, or nullopt when
// there is none.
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

leave::TimeOffChoice TimeOffRecords::ChoiceOn(values::CivilDate date) const {
  return leave::ChoiceOn(choices, date);
}

// An explicit choice for the date decides. Otherwise a date counts as time off only when the
// setting turns time off on by default and the schedule classes the day as rest.
bool TimeOffRecords::MarkedAsTimeOff(values::CivilDate date) const {
  const leave::TimeOffChoice choice = ChoiceOn(date);
  if (choice != leave::TimeOffChoice::Default) return choice == leave::TimeOffChoice::TimeOff;
  if (!settings.timeOffByDefault) return false;
  return calendar::HoursClassOf(schedule, date.year, date.month, date.day) ==
         calendar::HoursClass::Rest;
}

namespace {

// An entry's overtime with its choice; std::nullopt for an entry that is no
// overtime of a known day.
std::optional<leave::OvertimeEntry> OvertimeEntryOf(const TimeOffRecords& kept,
                                                    const records::Entry& e) {
  // Entries with no date, with negative hours or in a non-overtime category give no overtime.
  // Hours are converted to hundredths by kHundredthsPerHour. The category is cast through int, so
  // both enumerations must share their numbering.
  if (!e.date || e.hours < 0) return std::nullopt;
  if (!values::IsOvertime(static_cast<values::HourCategory>(static_cast<int>(e.category)))) {
    return std::nullopt;
  }
  const values::CivilDate date{values::YearOf(*e.date), values::MonthOf(*e.date),
                               values::DayOf(*e.date)};
  return leave::OvertimeEntry{date, int64_t{e.hours} * calendar::kHundredthsPerHour,
                              kept.ChoiceOn(date)};
}

}  // namespace

std::vector<leave::OvertimeEntry> TimeOffRecords::OvertimeOf(
    std::span<const records::Entry> entries) const {
  std::vector<leave::OvertimeEntry> overtime;
  for (const records::Entry& e : entries) {
    if (std::optional<leave::OvertimeEntry> o = OvertimeEntryOf(*this, e)) overtime.push_back(*o);
  }
  return overtime;
}

std::optional<leave::TimeOffOutcome> TimeOffRecords::OutcomeOf(const records::Entry& entry) const {
  const std::optional<leave::OvertimeEntry> overtime = OvertimeEntryOf(*this, entry);
  if (!overtime) return std::nullopt;
  return leave::TimeOffOf(schedule, *overtime, settings);
}

// A missing setting, or one that cannot be decoded, leaves the default time-off settings in place.
TimeOffRecords ReadTimeOff(records::RecordBook& book) {
  TimeOffRecords records;
  records.schedule = leave::ScheduleOfPayloads(book.Items(records::ItemKind::WorkSchedule));
  if (const std::optional<std::string> value = book.Setting(leave::kTimeOffSetting)) {
    records.settings = leave::DecodeTimeOffSettings(*value).value_or(leave::TimeOffSettings{});
  }
  records.choices = leave::ChoicesOfPayloads(book.Items(records::ItemKind::EntryTimeOff));
  records.taken = leave::UsesOfPayloads(book.Items(records::ItemKind::TimeOffUse));
  return records;
}

}  // namespace history
