/*
 * Turns entries from several record files into display rows and serves a table view of them: cell
 * text, sort keys, year and month filters, and hour totals with their summary text. The History
 * constructor orders the files, archives by year and then the record file, and flattens them into
 * rows_. Every later call names rows by their index in rows_. Shown filters those indices, Sort
 * reorders them by one column's key, and TotalsOf groups the rows they name by month. The fixed
 * words come from one shared Words object built on first use.
 */
#include "history/history.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "values/categories.h"
#include "values/civil.h"
#include "values/gbk.h"
#include "values/numbers.h"

namespace history {

using namespace values::literals;

namespace {

// All user-visible words, in GBK, held once so each call returns copies of the same texts.
struct Words {
  Text unknownYear = "年份未知"_gbk;
  Text year = "年"_gbk;
  Text month = "月"_gbk;
  Text day = "日"_gbk;
  Text all = "全部"_gbk;
  std::array<Text, 7> weekdays = {"星期日"_gbk, "星期一"_gbk, "星期二"_gbk, "星期三"_gbk,
                                  "星期四"_gbk, "星期五"_gbk, "星期六"_gbk};
  std::array<Text, kColumnCount> columns = {"日期"_gbk, "星期"_gbk, "类别"_gbk, "小时"_gbk,
                                            "记录时间"_gbk};
  Text totalOpen = "合计 "_gbk;
  Text entriesColon = "条："_gbk;
  Text overtime = "加班"_gbk;
  Text leave = "；缺勤"_gbk;
  Text open = "（"_gbk;
  Text close = "）"_gbk;
  Text colon = "："_gbk;
  Text comma = "，"_gbk;
  Text hours = "小时"_gbk;
  Text noEntries = "没有记录"_gbk;
  Text moreOpen = "……另有"_gbk;
  Text moreClose = "个月"_gbk;
};

// Built on the first call; later calls return the same object.
const Words& W() {
  static const Words words;
  return words;
}

// A row with a full date gets its day number, civil year, month, day and weekday from that date. A
// row without one keeps the entry's month and day and has no year and a weekday of 0. The entry is
// moved in, so the caller's entry is left moved-from.
Row MakeRow(records::Entry&& entry, std::optional<int32_t> archiveYear) {
  Row row;
  if (entry.date) {
    row.dayNumber = values::DayNumberOfDateTime(*entry.date);
    const values::CivilDate civil = values::CivilOfDayNumber(row.dayNumber);
    row.year = civil.year;
    row.month = civil.month;
    row.day = civil.day;
    row.weekday = values::DayOfWeek(static_cast<values::DateTime>(row.dayNumber));
  } else {
    row.month = entry.month;
    row.day = entry.day;
  }
  row.entry = std::move(entry);
  row.archiveYear = archiveYear;
  return row;
}

// Month and day of an unknown year, packed so that they order as they read.
// The numbers of odd keys are clamped; they tie, and ties keep file order.
int64_t MonthDayKey(const Row& row) {
  // Example: month 3, day 15 gives 3015; a day of 1200 is clamped to 999 and gives 3999.
  return int64_t{std::clamp(row.month, 0, 999)} * 1000 + std::clamp(row.day, 0, 999);
}

// Below every day number of a known date.
constexpr int64_t kUnknownDateBase = std::numeric_limits<int64_t>::min() / 2;

}  // namespace

Text ColumnTitle(Column column) {
  return W().columns[static_cast<size_t>(column)];
}

// A date of unknown year shows the entry's own day key after the unknown-year word. Weekday 0
// means no weekday and gives an empty cell; otherwise weekday w picks name w - 1, so 1 is Sunday.
Text CellText(const Row& row, Column column) {
  switch (column) {
    case Column::Date:
      if (row.year) return values::DateText(static_cast<values::DateTime>(row.dayNumber));
      return values::JoinText(W().unknownYear, " ", row.entry.dayKey);
    case Column::Weekday:
      return row.weekday ? W().weekdays[static_cast<size_t>(row.weekday - 1)] : Text();
    case Column::Category:
      return values::HourCategoryName(row.entry.category);
    case Column::Hours:
      return values::NumberToText(row.entry.hours);
    case Column::RecordedAt:
      return row.entry.recordedAt ? values::DateTimeText(*row.entry.recordedAt) : Text();
  }
  return Text();
}

// Keys are compared within one column only. For Date, rows of unknown year all fall below known
// dates and sort among themselves by month and day. Since MonthDayKey is at most 999999, adding it
// to kUnknownDateBase cannot overflow. A missing record time takes the lowest key, so it comes
// first in ascending order.
int64_t SortKey(const Row& row, Column column) {
  switch (column) {
    case Column::Date:
      return row.year ? row.dayNumber : kUnknownDateBase + MonthDayKey(row);
    case Column::Weekday:
      // Sunday (1) last: Monday 1 … Sunday 7.
      return row.weekday == 0 ? 0 : (row.weekday + 5) % 7 + 1;
    case Column::Category:
      return static_cast<int64_t>(row.entry.category);
    case Column::Hours:
      return row.entry.hours;
    case Column::RecordedAt:
      return row.entry.recordedAt ? values::SecondsOf(*row.entry.recordedAt)
                                  : std::numeric_limits<int64_t>::min();
  }
  return 0;
}

// Sample texts for each column's widest cell: a date of each kind, one weekday name, every
// category name, a two-digit hour count and a late date-time.
std::vector<Text> WidestCellTexts(Column column) {
  const Words& w = W();
  switch (column) {
    case Column::Date:
      return {values::JoinText(w.unknownYear, " 12", w.month, "31", w.day),
              values::DateText(values::MakeDate(2026, 12, 31))};
    case Column::Weekday:
      return {w.weekdays[3]};
    case Column::Category: {
      std::vector<Text> names;
      for (int c = 0; c < values::kHourCategoryCount; ++c) {
        names.push_back(values::HourCategoryName(static_cast<values::HourCategory>(c)));
      }
      return names;
    }
    case Column::Hours:
      return {"10"};
    case Column::RecordedAt:
      return {values::DateTimeText(values::MakeDateTime(2026, 12, 31, 23, 59, 0))};
  }
  return {};
}

// A year filter of Known passes only rows with that exact year, and Unknown passes only rows
// without a year. A month of 0 passes any month. Both conditions must hold.
bool Filter::Matches(const Row& row) const {
  switch (year.kind) {
    case YearFilter::Kind::All:
      break;
    case YearFilter::Kind::Known:
      if (row.year != year.year) return false;
      break;
    case YearFilter::Kind::Unknown:
      if (row.year) return false;
      break;
  }
  return month == 0 || row.month == month;
}

// The first choice, value 0, means every month and matches Filter's month of 0; months 1 to 12
// follow.
std::vector<MonthChoice> MonthChoices() {
  std::vector<MonthChoice> choices;
  choices.push_back({0, W().all});
  for (int32_t m = 1; m <= 12; ++m) {
    choices.push_back({m, values::JoinText(values::NumberToText(m), W().month)});
  }
  return choices;
}

// The sum of the G1, G2 and G3 hours.
int64_t HourSums::Overtime() const {
  return hours[static_cast<size_t>(records::EntryCategory::G1)] +
         hours[static_cast<size_t>(records::EntryCategory::G2)] +
         hours[static_cast<size_t>(records::EntryCategory::G3)];
}

int64_t HourSums::Leave() const {
  return hours[static_cast<size_t>(records::EntryCategory::PersonalLeave)] +
         hours[static_cast<size_t>(records::EntryCategory::SickLeave)];
}

// A row of unknown year with month 0 has no month to show, so its label is the unknown-year word
// alone.
Text MonthLabel(const MonthTotal& total) {
  const Words& w = W();
  if (total.year) {
    return values::JoinText(values::NumberToText(*total.year), w.year,
                            values::NumberToText(total.month), w.month);
  }
  if (total.month == 0) return w.unknownYear;
  return values::JoinText(w.unknownYear, " ", values::NumberToText(total.month), w.month);
}

namespace {

Text HoursText(int64_t hours) {
  return values::JoinText(std::to_string(hours), W().hours);
}

// The categories with hours: "G1 3小时，G2 8小时".
void AppendCategories(Text& out, const HourSums& sums) {
  bool first = true;
  for (int c = 0; c < records::kCategoryCount; ++c) {
    const int64_t h = sums.hours[static_cast<size_t>(c)];
    if (h == 0) continue;
    if (!first) out += W().comma;
    first = false;
    out += values::HourCategoryName(static_cast<values::HourCategory>(c));
    out += ' ';
    out += HoursText(h);
  }
  if (first) out += HoursText(0);
}

// A group's total and its categories, every one: "加班20小时（G1 12，G2 8，G3 0）".
void AppendGroup(Text& out, const Text& title, int64_t total, const HourSums& sums,
                 std::initializer_list<records::EntryCategory> categories) {
  out += title;
  out += HoursText(total);
  out += W().open;
  for (records::EntryCategory c : categories) {
    if (c != *categories.begin()) out += W().comma;
    out += values::HourCategoryName(c);
    out += ' ';
    out += std::to_string(sums.hours[static_cast<size_t>(c)]);
  }
  out += W().close;
}

}  // namespace

// Gives one summary line, then one line per month in the order of totals.months, at most
// maxMonthLines of them; a negative limit counts as 0. Example: with 5 months and a limit of 3,
// three month lines follow and a last line reports the 2 other months.
Text TotalsText(const Totals& totals, int32_t maxMonthLines) {
  const Words& w = W();
  if (totals.all.entryCount == 0) return w.noEntries;
  Text out = values::JoinText(w.totalOpen, values::NumberToText(totals.all.entryCount),
                              w.entriesColon);
  using records::EntryCategory;
  AppendGroup(out, w.overtime, totals.all.Overtime(), totals.all,
              {EntryCategory::G1, EntryCategory::G2, EntryCategory::G3});
  AppendGroup(out, w.leave, totals.all.Leave(), totals.all,
              {EntryCategory::PersonalLeave, EntryCategory::SickLeave});
  const size_t lines =
      std::min(totals.months.size(), static_cast<size_t>(std::max(maxMonthLines, 0)));
  for (size_t i = 0; i < lines; ++i) {
    out += '\n';
    out += MonthLabel(totals.months[i]);
    out += w.colon;
    AppendCategories(out, totals.months[i].sums);
  }
  if (lines < totals.months.size()) {
    out += '\n';
    out += values::JoinText(w.moreOpen,
                            values::NumberToText(static_cast<int32_t>(totals.months.size() - lines)),
                            w.moreClose);
  }
  return out;
}

// stable_sort keeps the given order of files that tie, such as two archives of the same year. Rows
// are reserved up front so that rows_ never reallocates while it is filled. Entries are moved out
// of the files, which are then dropped.
History::History(std::vector<EntryFile> files) {
  // Archives by ascending year, the record file after them.
  std::stable_sort(files.begin(), files.end(), [](const EntryFile& a, const EntryFile& b) {
    // A file with an archive year sorts before one without; two files without a year tie.
    if (a.archiveYear.has_value() != b.archiveYear.has_value()) return a.archiveYear.has_value();
    return a.archiveYear && *a.archiveYear < *b.archiveYear;
  });
  size_t count = 0;
  for (const EntryFile& file : files) count += file.entries.size();
  rows_.reserve(count);
  for (EntryFile& file : files) {
    for (records::Entry& entry : file.entries) {
      rows_.push_back(MakeRow(std::move(entry), file.archiveYear));
      if (!rows_.back().year) anyUnknownYear_ = true;
    }
  }
}

// Gives the choice for all years first, then each known year once, in ascending order, then the
// unknown year only if some row lacks a year.
std::vector<YearChoice> History::YearChoices() const {
  const Words& w = W();
  std::vector<int32_t> years;
  for (const Row& row : rows_) {
    // Rows come mostly in year order: skip the common repeat cheaply.
    if (row.year && (years.empty() || years.back() != *row.year)) years.push_back(*row.year);
  }
  // The skip above removes only adjacent repeats, so sort and unique are still needed to remove
  // the rest.
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());

  std::vector<YearChoice> choices;
  choices.reserve(years.size() + 2);
  choices.push_back({YearFilter{}, w.all});
  for (int32_t year : years) {
    choices.push_back({YearFilter{YearFilter::Kind::Known, year},
                       values::JoinText(values::NumberToText(year), w.year)});
  }
  if (anyUnknownYear_) choices.push_back({YearFilter{YearFilter::Kind::Unknown, 0}, w.unknownYear});
  return choices;
}

// Returns row indices in file order. When nothing is filtered, Matches is not called at all. The
// reserve is only a capacity hint for the filtered case.
std::vector<int32_t> History::Shown(const Filter& filter) const {
  std::vector<int32_t> shown;
  const bool all = filter.year.kind == YearFilter::Kind::All && filter.month == 0;
  shown.reserve(all ? rows_.size() : rows_.size() / 8);
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (all || filter.Matches(rows_[i])) shown.push_back(static_cast<int32_t>(i));
  }
  return shown;
}

std::vector<int32_t> History::Shown(const Filter& filter, std::optional<RowOrder> order) const {
  std::vector<int32_t> shown = Shown(filter);
  if (order) Sort(shown, order->column, order->descending);
  return shown;
}

// Each key is computed once per row rather than once per comparison. std::sort is not stable, so
// the index tie-break is what keeps equal keys in file order.
void History::Sort(std::vector<int32_t>& shown, Column column, bool descending) const {
  struct Keyed {
    int64_t key;
    int32_t index;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(shown.size());
  for (int32_t i : shown) keyed.push_back({SortKey(RowAt(i), column), i});
  // The index breaks ties, so that equal keys keep file order either way.
  if (descending) {
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key > b.key : a.index < b.index;
    });
  } else {
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
  }
  for (size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].index;
}

// std::map orders the keys, and false sorts before true, so groups of unknown year come first.
// Known years follow in ascending year, then month. Pointers to map values stay valid as more keys
// are inserted, which lets last be reused across rows. Each row is added both to its month and to
// totals.all.
Totals History::TotalsOf(std::span<const int32_t> shown) const {
  // One group per month of a year; the entries of unknown year first.
  using Key = std::tuple<bool, int32_t, int32_t>;
  auto keyOf = [](const Row& row) { return Key{row.year.has_value(), row.year.value_or(0), row.month}; };
  auto add = [](HourSums& sums, const records::Entry& entry) {
    sums.hours[static_cast<size_t>(entry.category)] += entry.hours;
    ++sums.entryCount;
  };
  std::map<Key, MonthTotal> groups;
  Totals totals;
  MonthTotal* last = nullptr;
  Key lastKey;
  for (int32_t i : shown) {
    const Row& row = RowAt(i);
    const Key key = keyOf(row);
    // Consecutive rows mostly share their month: no lookup for those.
    if (!last || key != lastKey) {
      // try_emplace keeps an existing group when its month comes back after other months.
      last = &groups.try_emplace(key, MonthTotal{row.year, row.month, {}}).first->second;
      lastKey = key;
    }
    add(last->sums, row.entry);
    add(totals.all, row.entry);
  }
  totals.months.reserve(groups.size());
  for (auto& [key, total] : groups) totals.months.push_back(std::move(total));
  return totals;
}

}  // namespace history
