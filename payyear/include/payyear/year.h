// 年度工资 as plain logic: the twelve months of a year with their gross pay
// by the window's pay formula (pay/exact_pay.h) on each month's settings and
// recorded hours, then social insurance and the housing fund, the special
// additional deductions, the tax withheld month by month, the annual one-off
// bonus, the year's totals and the yearly settlement (payroll/pay_year.h),
// and the texts the dialog and the export's sheet 工资表 show.
//
// A month's settings are kept from the month they are set in until a later
// month sets its own (the first months of a year without any carry the
// defaults, payroll::DefaultMonthPaySettings). Money is whole fen throughout.
//
// Texts are GBK.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "history/export.h"
#include "pay/exact_pay.h"
#include "payroll/pay_year.h"
#include "payroll/year_settings.h"
#include "values/text.h"

namespace payyear {

using payroll::Fen;
using values::Text;

// The years the dialog offers begin with the first the tax tables cover.
inline constexpr int32_t kFirstYear = payroll::kFirstTaxYear;

// The pay year as the user set it up.
struct YearPlan {
  payroll::YearOptions options;
  // A month's own settings, where it has them, January first.
  std::array<std::optional<payroll::StoredMonth>, 12> changes;
  // 继续教育（职业资格）: the month the certificate's 3,600 is claimed.
  std::optional<payroll::OnceDeduction> certificate;
  // 大病医疗: the year's own-paid expenses, for the yearly settlement.
  std::optional<payroll::OnceDeduction> seriousIllness;

  [[nodiscard]] int32_t Year() const { return options.year; }
  // Whether anything is set for the year.
  [[nodiscard]] bool IsSetUp() const;
  friend bool operator==(const YearPlan&, const YearPlan&) = default;
};

// A year with nothing set.
[[nodiscard]] YearPlan EmptyPlan(int32_t year);

// The settings in force in a month (1 to 12), and the month they were set in
// (0 where the month carries the defaults).
struct SettingsInForce {
  payroll::MonthPaySettings settings;
  int32_t from = 0;
};
[[nodiscard]] SettingsInForce SettingsOf(const YearPlan& plan, int32_t month);

// The hours a month's pay counts, January first (hours.h reads them).
using YearHours = std::array<std::vector<pay::HoursEntry>, 12>;

struct MonthFigures {
  int32_t month = 0;
  bool employed = false;     // a month with this employer
  int32_t settingsFrom = 0;  // see SettingsInForce
  pay::ExactPay pay;         // the window's formula: pay.grossPay is 应发
  payroll::MonthRow row;  // 五险一金, 专项附加扣除 and the tax (all 0 when the year fails)
  Fen meals = 0;          // 伙食代扣
  Fen lodging = 0;        // 住宿费代扣
  Fen takeHome = 0;       // 实发: row.tax.net − meals − lodging
};

struct YearFigures {
  int32_t year = kFirstYear;
  std::array<MonthFigures, 12> months;
  // The year's tax, bonus, totals and settlement; none where the settings do
  // not compute (error says why).
  std::optional<payroll::YearResult> result;
  Text error;
  Fen seriousIllnessExpenses = 0;
  Fen totalMeals = 0;  // 伙食 and 住宿 of the months of employment
  Fen totalLodging = 0;
  Fen totalTakeHome = 0;  // the year's net (bonus included) less meals and lodging
};

// The year's figures from its plan and the hours of its months.
[[nodiscard]] YearFigures ComputeFigures(const YearPlan& plan, const YearHours& hours);

// The columns of the dialog's table, in order.
enum Column : int {
  kMonthColumn,                // 月份
  kGrossColumn,                // 应发 (the month's income: with the bonus where it is combined)
  kInsuranceColumn,            // 五险一金
  kAdditionalDeductionColumn,  // 专项附加扣除
  kTaxableColumn,              // 累计应纳税所得额
  kRateColumn,                 // 税率
  kTaxColumn,                  // 本月个税
  kWithheldColumn,             // 伙食住宿 (the window's 伙食代扣 and 住宿费代扣)
  kTakeHomeColumn,             // 实发
  kColumnCount
};
// The heads of the columns: "月份", "应发", …
[[nodiscard]] const std::array<Text, kColumnCount>& ColumnHeads();

struct YearTexts {
  // The table: a row per month, "—" in every figure of a month without the
  // employer (and of every month when the year does not compute).
  std::array<std::array<Text, kColumnCount>, 12> cells;
  // The bonus: both ways with their year's tax, and the way used; empty
  // without a bonus.
  Text bonus;
  // The year's totals: income, 五险一金, tax, meals and lodging, 实发.
  Text totals;
  // The yearly settlement: tax due against tax withheld, to refund or to pay.
  Text settlement;
  // Why the year does not compute (naming the month); empty when it does.
  Text error;
};
[[nodiscard]] YearTexts TextsOf(const YearFigures& figures);

// The sheet 工资表 of the export: the months of the year as the dialog's table
// shows them ("2026年1月"), with the other deductions, a line of totals, the
// bonus and the settlement. std::nullopt where the year does not compute.
[[nodiscard]] std::optional<history::FigureSheet> PaySheet(const YearFigures& figures);

}  // namespace payyear
