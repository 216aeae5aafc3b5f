// The pay year: twelve months of settings carried forward and the months'
// gross pay in, the 年度工资 table out (per month gross pay, 五险一金, special
// additional deductions, cumulative taxable income, rate, the month's tax and
// net pay), with the bonus comparison, the year's totals and the settlement.
// One call, ComputeYear, does it all; the months' gross pay comes from the
// window's pay formula, which is the caller's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "payroll/additional_deductions.h"
#include "payroll/amount.h"
#include "payroll/insurance.h"
#include "payroll/withholding.h"

namespace payroll {

// What a month's tax depends on, beside its gross pay.
struct MonthSettings {
  InsuranceSettings insurance;
  AdditionalDeductionChoice special;
  // 个人养老金 paid in the month; the year's total counts up to 12,000.
  Fen personalPension = 0;
  // Other deductions by law (企业年金, 商业健康保险, …), as the user states them.
  Fen otherDeductions = 0;

  friend bool operator==(const MonthSettings&, const MonthSettings&) = default;
};

struct PayYear {
  int32_t year = kFirstTaxYear;
  // The months with this employer: firstMonth to lastMonth (1 to 12).
  int32_t firstMonth = 1;
  int32_t lastMonth = 12;
  // 应发 of each month, January first.
  std::array<Fen, 12> grossPay{};
  // A month's settings where they change, January first; each month carries
  // the settings of the last change at or before it (the defaults before the
  // first).
  std::array<std::optional<MonthSettings>, 12> changes;
  bool firstJob = false;
  bool lowIncomeLastYear = false;
  std::optional<BonusChoice> bonus;
  // 继续教育, 职业资格: the month the certificate's 3,600 is claimed (0: none).
  int32_t certificateMonth = 0;
  // 大病医疗: the year's own-paid medical expenses. Claimed only at the
  // yearly settlement, never withheld month by month.
  Fen seriousIllnessExpenses = 0;
};

// The settings in force in a month (1 to 12).
[[nodiscard]] MonthSettings SettingsOf(const PayYear& year, int32_t month);

// One row of the 年度工资 table.
struct MonthRow {
  int32_t month = 0;
  bool employed = false;       // false: a month outside firstMonth to lastMonth, all 0
  Fen grossPay = 0;            // 应发
  InsuranceAmounts insurance;  // 五险一金
  Fen special = 0;             // 专项附加扣除 (the certificate's 3,600 in its month)
  Fen pension = 0;             // 个人养老金 counted, after the year's cap
  Fen other = 0;               // other deductions
  MonthTax tax;  // 累计应纳税所得额, 税率, 本月个税, 实发 (with the bonus when combined)
};

struct YearResult {
  std::array<MonthRow, 12> months;
  YearTax tax;                      // the withholding, the bonus, the totals and the settlement
  Fen seriousIllnessDeduction = 0;  // what the settlement deducts for serious illness
};

enum class PayYearError : uint8_t {
  None,
  BadMonths,             // firstMonth and lastMonth not 1 <= first <= last <= 12
  BadAmount,             // a gross pay, pension, other deduction or expense below 0 or too large
  PensionNotInForce,     // a personal pension in a year before 2022
  BadCertificateMonth,   // a certificate month outside the months of employment
  Insurance,             // see insurance
  AdditionalDeductions,  // see special
  Withholding,           // see withholding
};

struct [[nodiscard]] YearOutcome {
  PayYearError error = PayYearError::None;
  int32_t month = 0;  // the month the error is in, where it is in one
  InsuranceError insurance = InsuranceError::None;
  AdditionalDeductionError special = AdditionalDeductionError::None;
  WithholdingError withholding = WithholdingError::None;
  YearResult result;
  explicit operator bool() const { return error == PayYearError::None; }
};

YearOutcome ComputeYear(const PayYear& year);

}  // namespace payroll
