// 加班明细: every entry of the record file and of the archives of past years
// as rows of a table, the year and month filter, the order by any column and
// the totals of the shown rows by year and month. Plain logic: the dialog
// keeps a History, asks it for the shown rows and their order, and asks for a
// cell's text only when the cell is drawn.
//
// All texts are GBK.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/record_types.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/text.h"

namespace history {

using values::Text;

// The entries of one file in file order: the record file "加班.edb", or the
// archive "加班-YYYY.edb" of a past year.
struct EntryFile {
  std::vector<records::Entry> entries;
  std::optional<int32_t> archiveYear;  // the archive's year; std::nullopt for the record file
};

// One entry with what the table derives from it, computed once.
struct Row {
  records::Entry entry;
  std::optional<int32_t> archiveYear;  // set for an entry of an archive (shown read-only)
  std::optional<int32_t> year;         // of entry.date; std::nullopt when the year is unknown
  // Of entry.date, or of the day key when the year is unknown (0 where the key
  // holds none).
  int32_t month = 0;
  int32_t day = 0;
  int32_t weekday = 0;    // values::DayOfWeek: 1 = Sunday … 7 = Saturday; 0 when unknown
  int64_t dayNumber = 0;  // the day as days since 1899-12-30; meaningful with a year
};

// The table's columns, in their order.
enum class Column { Date, Weekday, Category, Hours, RecordedAt };
inline constexpr int kColumnCount = 5;

// "日期", "星期", "类别", "小时", "记录时间".
Text ColumnTitle(Column column);

// A cell as the table shows it:
//   日期     "2026年3月7日", or "年份未知 3月7日" (the entry's day key after the mark)
//   星期     "星期六"; empty when the year is unknown
//   类别     values::HourCategoryName
//   小时     "8"
//   记录时间 "2026年3月8日 09:15"; empty when unknown
Text CellText(const Row& row, Column column);

// A number that orders the rows by a column the way its cells read, so that a
// table can sort without reading texts back. Entries of unknown year come
// before every dated one (they were recorded before entries kept their
// year), among themselves by the month and day of their key; weekdays run
// Monday to Sunday, unknown first; categories in their order (values/categories.h);
// an unknown recording time comes first. Rows of equal keys keep file order.
int64_t SortKey(const Row& row, Column column);

// The widest texts that cells of a column can have, for sizing the column:
// for 日期 "年份未知 12月31日" and "2026年12月31日", for 类别 the longest
// category name, and so on.
[[nodiscard]] std::vector<Text> WidestCellTexts(Column column);

// The order of shown rows: by a column, ascending or descending.
struct RowOrder {
  Column column = Column::Date;
  bool descending = false;
  bool operator==(const RowOrder&) const = default;
};

// The year filter: every year, one known year, or the entries of unknown year.
struct YearFilter {
  enum class Kind { All, Known, Unknown };
  Kind kind = Kind::All;
  int32_t year = 0;  // Kind::Known only
  bool operator==(const YearFilter&) const = default;
};

struct Filter {
  YearFilter year;
  int32_t month = 0;  // 0: every month; else 1..12 (of the key for an unknown year)
  bool Matches(const Row& row) const;
};

// An item of a filter's combo box.
struct YearChoice {
  YearFilter filter;
  Text label;  // "全部", "2026年", "年份未知"
};
struct MonthChoice {
  int32_t month = 0;  // 0: every month
  Text label;         // "全部", "1月" … "12月"
};
// "全部", then "1月" to "12月".
std::vector<MonthChoice> MonthChoices();

// The hours of a set of entries per category, and their count. Overtime and
// leave are totalled apart: nothing adds the hours of the one to the other.
struct HourSums {
  std::array<int64_t, records::kCategoryCount> hours{};  // in category order
  int32_t entryCount = 0;
  // G1 + G2 + G3.
  int64_t Overtime() const;
  // 事假旷工 + 病假.
  int64_t Leave() const;
  bool operator==(const HourSums&) const = default;
};

// The sums of one month of one year, or of one month of the entries of
// unknown year.
struct MonthTotal {
  std::optional<int32_t> year;  // std::nullopt: year unknown
  int32_t month = 0;            // 1..12; 0 for keys that hold no month
  HourSums sums;
  bool operator==(const MonthTotal&) const = default;
};

struct Totals {
  // The entries of unknown year first (by month), then year by year and
  // month by month; only months with entries.
  std::vector<MonthTotal> months;
  HourSums all;
};

// "2026年3月", "年份未知 3月", or "年份未知" for keys without a month.
Text MonthLabel(const MonthTotal& total);

// The totals as the line under the table shows them: the whole first, its
// overtime and its leave each with its own total, then one line per month,
// e.g.
//   合计 5条：加班20小时（G1 12，G2 8，G3 0）；缺勤2小时（事假旷工 2，病假 0）
//   年份未知 3月：G1 4小时
//   2025年12月：G1 3小时，G2 8小时
//   2026年3月：G1 5小时，事假旷工 2小时
// A month line names only its categories with hours. Beyond `maxMonthLines`
// months a last line "……另有N个月" stands for the rest. With no entries:
// "没有记录".
Text TotalsText(const Totals& totals, int32_t maxMonthLines = 12);

class History {
 public:
  History() = default;
  // Archives first, by ascending year, then the record file; the entries of
  // each file in file order, so that the newest come last as in the file.
  explicit History(std::vector<EntryFile> files);

  std::span<const Row> Rows() const { return rows_; }
  const Row& RowAt(int32_t index) const { return rows_[static_cast<size_t>(index)]; }
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }

  // "全部", the known years in ascending order ("2025年"), then "年份未知"
  // when there are entries of unknown year.
  std::vector<YearChoice> YearChoices() const;

  // The indexes of the rows the filter lets through, in file order.
  std::vector<int32_t> Shown(const Filter& filter) const;

  // Puts shown row indexes into the order of a column; rows of equal keys
  // stay in file order, ascending or descending.
  void Sort(std::vector<int32_t>& shown, Column column, bool descending = false) const;

  // The rows of the filter in file order, or in `order`: what 加班明细 shows
  // and what an export of it writes.
  [[nodiscard]] std::vector<int32_t> Shown(const Filter& filter,
                                           std::optional<RowOrder> order) const;

  // The sums of the given rows.
  Totals TotalsOf(std::span<const int32_t> shown) const;

 private:
  std::vector<Row> rows_;
  bool anyUnknownYear_ = false;
};

}  // namespace history
