#include "history/statement_source.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "history/reading.h"
#include "pay/exact_pay.h"
#include "payroll/year_settings.h"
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
    if (row.timeOffTaken) continue;
    if (!row.year) {
      ++out.unknownYear;
      continue;
    }
    statement::Entry e;
    e.date = {*row.year, row.month, row.day};
    e.category = static_cast<statement::Category>(row.entry.category);
    e.hours = row.entry.hours;
    e.recordedAt = row.entry.recordedAt;
    e.timeOff = row.mark != TimeOffMark::None;
    out.entries.push_back(e);
  }
  return out;
}

statement::RateOfMonth MonthRatesOf(records::RecordBook& book,
                                    std::optional<values::Money> shownRate) {
  // The months 年度工资 sets, by year and month: each holds until a later
  // month of its year sets its own.
  std::vector<payroll::StoredMonth> set;
  for (const std::string& item : book.Items(records::ItemKind::MonthPaySettings)) {
    if (std::optional<payroll::StoredMonth> m = payroll::DecodeMonth(item)) {
      set.push_back(std::move(*m));
    }
  }
  const auto when = [](const payroll::StoredMonth& m) { return std::pair(m.year, m.month); };
  std::stable_sort(set.begin(), set.end(), [&](const payroll::StoredMonth& a,
                                               const payroll::StoredMonth& b) {
    return when(a) < when(b);
  });
  return [set = std::move(set), shownRate, when](
             statement::YearMonth month) -> std::optional<values::Money> {
    // The last month set at or before this one (a month set twice: the later).
    const auto it = std::partition_point(set.begin(), set.end(), [&](const payroll::StoredMonth& m) {
      return when(m) <= std::pair(month.year, month.month);
    });
    if (it != set.begin()) {
      const payroll::StoredMonth& inForce = *std::prev(it);
      if (inForce.year == month.year &&
          pay::BaseWageOf(inForce.settings.earnings) > values::Money{0}) {
        return pay::HourlyRateOf(inForce.settings.earnings);
      }
    }
    return shownRate;
  };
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
  TimeOffRecords& kept = read.timeOff;
  source.timeOff.inUse =
      kept.settings.timeOffByDefault || !kept.taken.empty() ||
      std::any_of(kept.choices.begin(), kept.choices.end(), [](const leave::EntryChoice& c) {
        return c.choice == leave::TimeOffChoice::TimeOff;
      });
  source.timeOff.expiryMonths = kept.settings.expiryMonths;
  source.timeOff.taken = std::move(kept.taken);
  source.schedule = std::move(kept.schedule);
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
