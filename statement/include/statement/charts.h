// The figures of 统计: the last 12 or 24 months up to a month, or a chosen
// year, month by month, as the charts draw them and as a table a screen
// reader reads beside them:
//
//   - overtime hours by the law's class, for a stacked bar chart with the
//     line of 36 hours a month;
//   - the overtime pay by the month's rate (none in a month without one);
//   - the leave hours (事假旷工 and 病假);
//   - with time off in lieu: the hours earned and taken in each month and the
//     balance at its end (leave/time_off.h).
//
// Each month's figures are those its statement would show (statement.h):
// the same classes, the same amounts to the fen. The axes are given as round
// scales, so that the widget only draws.
//
// Texts are GBK.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calendar/schedule.h"
#include "leave/time_off.h"
#include "statement/entries.h"
#include "statement/figures.h"
#include "statement/statement.h"
#include "values/money.h"
#include "values/text.h"

namespace statement {

// The longest span the charts show.
inline constexpr int32_t kMaxChartMonths = 24;

// The `count` months that end with `upTo` (12 or 24 for 统计).
[[nodiscard]] MonthSpan LastMonths(int32_t count, YearMonth upTo);
// January to December of `year`.
[[nodiscard]] MonthSpan WholeYear(int32_t year);

// Whether `span` can be charted: months of 2000 to 2048, at most 24.
[[nodiscard]] SpanError CheckChartSpan(const MonthSpan& span);

// A scale for an axis: from `bottom` to `top` in steps of `step` (whole
// units: hours or yuan), the step 1, 2 or 5 times a power of ten, at most
// five steps.
struct AxisScale {
  int64_t bottom = 0;
  int64_t top = 1;
  int64_t step = 1;
  bool operator==(const AxisScale&) const = default;
};
// The scale that holds every value from `lowest` to `highest` (lowest ≤ 0 ≤
// highest is not required; the scale always holds 0).
[[nodiscard]] AxisScale NiceScale(int64_t lowest, int64_t highest);

struct ChartMonth {
  YearMonth month;
  values::Text label;       // "2026年3月"
  values::Text shortLabel;  // "3月"; "2026年1月" in January and in the first month
  std::optional<values::Money> rate;
  Figures figures;  // as the month's statement has them
  bool overLimit = false;
  std::optional<values::Money> pay;  // none without a rate
  // Time off in lieu (leave's ledger, with the time off taken): hours earned
  // in the month, taken, expired, and the balance at its end (below 0 where
  // more was taken than earned).
  HourHundredths timeOffEarned = 0;
  HourHundredths timeOffTaken = 0;
  HourHundredths timeOffExpired = 0;
  HourHundredths timeOffLeft = 0;
};

// The figures as a table: column titles and one row of cells per month, then
// a row of totals.
struct ChartTable {
  std::vector<values::Text> columns;
  std::vector<std::vector<values::Text>> rows;
};

struct Charts {
  MonthSpan span;
  values::Text title;  // "2025年4月至2026年3月"
  std::vector<ChartMonth> months;
  Figures totals;                         // of every month
  std::optional<values::Money> totalPay;  // of the months with a rate; none where none has one
  bool showsTimeOff = false;

  // The axes: overtime hours (always up to 36 at least, for the limit's
  // line), pay in yuan, leave hours, time off hours (earned, taken and the
  // balance, which can be negative).
  AxisScale hoursScale;
  AxisScale payScale;
  AxisScale leaveScale;
  AxisScale timeOffScale;

  // The titles of the three charts (four with time off) and the legend's
  // names of the classes, as drawn.
  values::Text hoursTitle;                               // "加班小时（按法定类别）"
  values::Text payTitle;                                 // "加班工资（元）"
  values::Text leaveTitle;                               // "请假小时"
  values::Text timeOffTitle;                             // "调休：获得与使用（小时）"
  values::Text limitLabel;                               // "每月36小时上限"
  std::array<values::Text, kLawClassCount> classLegend;  // "3倍（法定节假日）", …

  ChartTable table;
};

struct ChartRequest {
  MonthSpan span;
  calendar::ScheduleHistory schedule;
  RateOfMonth rate;
  // With time off in lieu: the chart of earned against taken, and its columns.
  bool timeOffInUse = false;
  // Hours earned expire this many months later; std::nullopt: never.
  std::optional<int32_t> timeOffExpiryMonths;
};

enum class ChartError : uint8_t {
  None,
  Span,     // the span is refused: see `spanError`
  TimeOff,  // the time off taken has an entry that is not a day or negative hours
};

struct [[nodiscard]] ChartsResult {
  ChartError error = ChartError::None;
  SpanError spanError = SpanError::None;
  Charts charts;
  explicit operator bool() const { return error == ChartError::None; }
};

// The charts of `request.span` from every entry of the record (`entries`, in
// any order) and the time off taken (`taken`; only with time off in use).
ChartsResult BuildCharts(const ChartRequest& request, std::span<const Entry> entries,
                         std::span<const leave::TimeOffEntry> taken);

}  // namespace statement
