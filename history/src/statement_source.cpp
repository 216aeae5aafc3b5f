#include "history/statement_source.h"

#include <cstdio>
#include <string>
#include <utility>

#include "history/reading.h"
#include "values/gbk.h"

namespace history {

namespace {

static_assert(
    static_cast<int>(records::EntryCategory::G1) == static_cast<int>(statement::Category::G1) &&
    static_cast<int>(records::EntryCategory::G2) == static_cast<int>(statement::Category::G2) &&
    static_cast<int>(records::EntryCategory::G3) == static_cast<int>(statement::Category::G3) &&
    static_cast<int>(records::EntryCategory::PersonalLeave) ==
        static_cast<int>(statement::Category::PersonalLeave) &&
    static_cast<int>(records::EntryCategory::SickLeave) ==
        static_cast<int>(statement::Category::SickLeave) &&
    records::kCategoryCount == statement::kCategoryCount);

// "2026-03".
std::string MonthStamp(const statement::YearMonth& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(month.year),
                static_cast<int>(month.month));
  return text;
}

// A setting's value, or the empty text where it was never set.
values::Text SettingOr(records::RecordBook& book, const char* name) {
  return book.Setting(name).value_or(values::Text());
}

}  // namespace

StatementEntries StatementEntriesOf(const History& history) {
  StatementEntries out;
  out.entries.reserve(history.Rows().size());
  for (const Row& row : history.Rows()) {
    if (!row.year) {
      ++out.unknownYear;
      continue;
    }
    statement::Entry e;
    e.date = {*row.year, row.month, row.day};
    e.category = static_cast<statement::Category>(row.entry.category);
    e.hours = row.entry.hours;
    e.recordedAt = row.entry.recordedAt;
    e.timeOff = false;
    out.entries.push_back(e);
  }
  return out;
}

calendar::ScheduleHistory ScheduleOf(records::RecordBook& /*book*/) {
  return calendar::ScheduleHistory();
}

TimeOffRecord TimeOffOf(records::RecordBook& /*book*/) {
  return TimeOffRecord();
}

statement::RateOfMonth MonthRatesOf(records::RecordBook& /*book*/,
                                    std::optional<values::Money> shownRate) {
  if (shownRate) return statement::SameRate(*shownRate);
  return [](statement::YearMonth) { return std::optional<values::Money>(); };
}

StatementLines ReadStatementLines(records::RecordBook& book) {
  return {SettingOr(book, kNameSetting), SettingOr(book, kEmployerSetting)};
}

records::StoreResult KeepStatementLines(records::RecordBook& book, const StatementLines& lines) {
  const std::pair<const char*, const values::Text*> settings[] = {
      {kNameSetting, &lines.name}, {kEmployerSetting, &lines.employer}};
  for (const auto& [name, value] : settings) {
    if (SettingOr(book, name) == *value) continue;
    if (records::StoreResult kept = book.SetSetting(name, *value); !kept) return kept;
  }
  return {};
}

StatementSource ReadStatementSource(records::RecordBook& book,
                                    std::optional<values::Money> shownRate) {
  StatementSource source;
  HistorySource read = ReadHistory(book);
  source.entries = StatementEntriesOf(read.history);
  source.unreadableYears = std::move(read.unreadableYears);
  source.schedule = ScheduleOf(book);
  source.timeOff = TimeOffOf(book);
  source.rate = MonthRatesOf(book, shownRate);
  source.lines = ReadStatementLines(book);
  return source;
}

values::Text StatementFileName(const statement::MonthSpan& span) {
  using namespace values::literals;
  std::string name = MonthStamp(span.first);
  if (span.last != span.first) name += values::JoinText("至"_gbk, MonthStamp(span.last));
  return values::JoinText("加班费明细单-"_gbk, name, ".pdf");
}

}  // namespace history
