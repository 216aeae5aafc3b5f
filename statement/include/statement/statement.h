// 加班费明细单: the statement of one month or a span of months up to a year,
// computed without any widget. The PDF painter and the print preview walk
// `Statement::rows` top to bottom and break pages where they fall; everything
// else they draw (title, header lines, the lines under the table, the law,
// the digest) is here as finished text.
//
// What it holds, in the order it is drawn:
//
//   - the title "加班费明细单", the period, the name and employer lines where
//     the user gave them, the working schedule over the period, and the
//     moment it was made;
//   - the table: for each month of the period a heading with its hourly rate
//     (or that it has none), its entries in the listing order (entries.h)
//     with the date, weekday, the day's kind under the law and the user's
//     schedule, the category recorded, the class the law gives the work, the
//     hours, the rate, the amount to the fen and the moment recorded; then the
//     month's subtotals by class, time off, leave, and the month's overtime
//     total, marked where it is over 36 hours. A statement of more than one
//     month ends with the totals of the period;
//   - the totals in words and the months over 36 hours;
//   - the entries whose category does not fit their day, and notes (time off
//     the law does not allow, the 综合工时 periods, months without a rate,
//     years whose arrangement is not published);
//   - the lines of law the classes rest on (law_lines.h);
//   - the SHA-256 digest of the entries listed (entries.h).
//
// An entry's class and amount:
//
//   - G1, G2, G3: the class of the day under the schedule (statutory holiday
//     3x, rest day 2x, working day 1.5x), whatever was recorded; a category
//     that does not fit the day is warned about, not corrected. Under 综合工时
//     the period rule of ClassifyHours decides: hours within the period's
//     standard are paid by the wage, hours beyond it 1.5x, hours on a
//     statutory holiday 3x; an entry can be split between the two. The
//     period is counted from its first day, also where that lies before the
//     statement's first month (the entries given before it count).
//   - Marked as time off: on a rest day its hours are time off and carry no
//     pay; on any other day they stay paid and a note says why.
//   - The amount: the paid hours × the month's rate × the class's factor,
//     rounded to the fen; none where the month has no rate. Every subtotal and
//     total adds the rounded amounts under it.
//   - 事假旷工 and 病假: listed with their hours, no class and no pay.
//
// Texts are GBK.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/schedule.h"
#include "calendar/work_calendar.h"
#include "leave/time_off.h"
#include "statement/entries.h"
#include "statement/figures.h"
#include "values/dates.h"
#include "values/money.h"
#include "values/text.h"

namespace statement {

// The months of a statement or of the charts, both included.
struct MonthSpan {
  YearMonth first;
  YearMonth last;

  [[nodiscard]] int32_t Months() const { return MonthsFromTo(first, last); }
  [[nodiscard]] bool Contains(YearMonth month) const { return first <= month && month <= last; }
  bool operator==(const MonthSpan&) const = default;
};
[[nodiscard]] inline MonthSpan OneMonth(YearMonth month) {
  return {month, month};
}

// The longest statement.
inline constexpr int32_t kMaxStatementMonths = 12;

// Why months are refused.
enum class SpanError : uint8_t {
  None,
  NotAMonth,        // a month outside 1 to 12
  Reversed,         // the last month before the first
  TooLong,          // more months than allowed (12 for a statement, 24 for charts)
  OutsideCalendar,  // a month outside the work calendar, 2000-01 to 2048-12
};

// What an error says, in a few English words ("more than 12 months").
[[nodiscard]] std::string_view SpanErrorText(SpanError error);

// Whether `span` is a statement's: months of 2000 to 2048, at most 12.
[[nodiscard]] SpanError CheckStatementSpan(const MonthSpan& span);

// The columns of the table.
enum class Column : uint8_t {
  Date,     // "2026年3月7日"
  Weekday,  // "星期六"
  DayKind,  // "法定节假日（春节）", "调休休息日（春节）", "休息日", "工作日", …
  Category,    // "G1", …, "病假": as recorded
  Class,       // "3倍", "2倍", "1.5倍", "综合工时标准内", "请假"
  Hours,       // "8"
  Rate,        // "25.00", or "未设"
  Amount,      // "600.00"; "调休" for time off; "—" where nothing is paid
  RecordedAt,  // "2026年3月7日 18:02", or "未知"
};
inline constexpr int kColumnCount = 9;
// The columns of figures, set flush right: Hours, Rate, Amount.
[[nodiscard]] constexpr bool IsFigureColumn(Column column) {
  return column == Column::Hours || column == Column::Rate || column == Column::Amount;
}
// The columns a label of a subtotal or total row spans: Date to Class.
inline constexpr int32_t kLabelSpan = 5;

// What became of an entry.
enum class Treatment : uint8_t {
  Paid,            // overtime at its class (amounts only where the month has a rate)
  TimeOff,         // rest-day hours taken as time off: no pay
  WithinStandard,  // 综合工时, wholly within the period's standard: paid by the wage
  Leave,           // 事假旷工 or 病假
  NotCounted,      // negative hours: listed, counted nowhere
};

// One entry as the statement lists it.
struct ListedEntry {
  Entry entry;
  calendar::WorkDay day;       // under the user's schedule on that day
  bool comprehensive = false;  // the schedule on that day is 综合工时
  Treatment treatment = Treatment::Paid;
  // The class of its overtime hours; none for leave and for hours wholly
  // within a 综合工时 standard.
  std::optional<LawClass> lawClass;
  HourHundredths overtime = 0;        // hours in `lawClass`
  HourHundredths withinStandard = 0;  // 综合工时: hours within the standard
  HourHundredths timeOff = 0;         // of `overtime`, taken as time off
  HourHundredths paid = 0;            // of `overtime`, paid
  std::optional<values::Money> rate;  // the month's
  // paid × rate × factor, rounded to the fen; zero for hours not paid; none
  // without a rate or for leave.
  std::optional<values::Money> amount;
  bool warned = false;    // its category does not fit its day
  std::size_t month = 0;  // in Statement::months
};

enum class RowKind : uint8_t {
  MonthHeading,   // "2026年3月　时薪 25.00元", or that the month has no rate
  Entry,          // one listed entry
  NoEntries,      // "本月没有记录"
  ClassSubtotal,  // the month's hours and pay of one class
  TimeOffSubtotal,
  WithinStandardSubtotal,
  LeaveSubtotal,
  MonthTotal,     // the month's overtime and pay; marked over 36 hours
  TotalsHeading,  // "期间合计", before the period's totals
  ClassTotal,     // the period's, by class
  TimeOffTotal,
  WithinStandardTotal,
  LeaveTotal,
  GrandTotal,  // the period's overtime and pay
};

// One row of the table. A heading (MonthHeading, NoEntries, TotalsHeading)
// has its text in the first cell, spanning every column; a subtotal or total
// has its label in the first cell spanning kLabelSpan columns, its hours and
// amount in their columns; an entry fills every cell.
struct Row {
  RowKind kind = RowKind::Entry;
  std::array<values::Text, kColumnCount> cells;
  int32_t labelSpan = 1;  // leading columns the first cell spans
  // Drawn to stand out: an entry whose category does not fit its day, a month
  // total over 36 hours.
  bool marked = false;
  std::size_t month = 0;             // in Statement::months (the last month for totals)
  std::optional<std::size_t> entry;  // in Statement::entries

  [[nodiscard]] const values::Text& Cell(Column column) const {
    return cells[static_cast<std::size_t>(column)];
  }
};

// A line of law as cited: its instrument, article and source on one line,
// its words on the next.
struct CitedLaw {
  values::Text heading;  // "中华人民共和国劳动法 第四十四条（…）"
  values::Text text;     // the article's words
};

struct Statement {
  MonthSpan span;
  values::Text title;         // "加班费明细单"
  values::Text period;        // "期间：2026年3月", "期间：2026年1月至2026年12月"
  values::Text nameLine;      // "姓名：…"; empty where none was given
  values::Text employerLine;  // "单位：…"; empty where none was given
  values::Text scheduleLine;  // "工作制：双休", "工作制：双休；2026年6月1日起单休"
  values::Text madeLine;      // "制表时间：2026年3月7日 15:04"
  std::array<values::Text, kColumnCount> columnTitles;

  std::vector<ListedEntry> entries;  // in the listing order
  std::vector<MonthFigures> months;  // every month of the span, the first first
  Figures totals;                    // of all the months
  // The period's overtime pay: the months with a rate added up; std::nullopt
  // where no month has one.
  std::optional<values::Money> totalPay;
  int32_t monthsWithoutRate = 0;

  std::vector<Row> rows;

  // Under the table: the totals in words and the months over 36 hours.
  std::vector<values::Text> summaryLines;
  values::Text warningsTitle;  // "记录类别与日期不符"
  std::vector<values::Text>
      warnings;  // by day: "2026年2月17日是法定节假日（春节），记录的G1 3小时应记为G3"
  values::Text notesTitle;  // "说明"
  std::vector<values::Text> notes;
  values::Text lawTitle;  // "计算依据"
  std::vector<CitedLaw> law;
  std::string digest;       // 64 hexadecimal digits (entries.h)
  values::Text digestLine;  // "记录摘要（SHA-256，所列12条记录）：…"
  values::Text digestNote;  // what the digest covers
};

struct StatementRequest {
  MonthSpan span;
  values::Text name;      // GBK; empty: no name line
  values::Text employer;  // GBK; empty: no employer line
  calendar::ScheduleHistory schedule;
  RateOfMonth rate;             // a month without a rate shows no amounts
  values::DateTime madeAt = 0;  // the moment it is made
};

struct [[nodiscard]] StatementResult {
  SpanError error = SpanError::None;
  Statement statement;
  explicit operator bool() const { return error == SpanError::None; }
};

// The footer of page `page` of `pages`: the page, the moment the statement
// was made and the digest of its entries, on one line:
// "第1页，共3页　制表时间：2026年4月30日 10:05　SHA-256：978241c9…" (all 64
// digits).
[[nodiscard]] values::Text PageFooter(const Statement& statement, int32_t page, int32_t pages);

// The statement of `request.span` with the entries of `entries` that fall in
// it (the others are not listed; those before it in a 综合工时 period that the
// span starts in count into that period). Entries whose date is not a date
// are left out. Refuses a span that CheckStatementSpan refuses.
StatementResult BuildStatement(const StatementRequest& request, std::span<const Entry> entries);

}  // namespace statement
