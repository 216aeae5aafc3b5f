// Income tax on wages by the cumulative withholding method (累计预扣法), the
// annual one-off bonus (全年一次性奖金) and the yearly settlement
// (综合所得年度汇算), on amounts of money.
//
// Month by month with one employer, from the first month of employment:
//
//   cumulative income      the wages so far (and the bonus, taxed with them)
//   cumulative deductions  the basic deduction, 5,000 a month of employment
//                          (from January under the first-job rule; 60,000 at
//                          once under the low-income rule), plus the social
//                          insurance and housing fund, the special additional
//                          deductions and the other deductions so far
//   cumulative taxable     income − deductions, never below 0
//   cumulative tax         taxable × the rate of its band of the
//                          comprehensive table − the band's quick deduction,
//                          rounded to the fen, halves away from zero
//   tax this month         cumulative tax − tax withheld so far; a month
//                          whose cumulative tax is below what was withheld
//                          withholds 0 and the difference waits for the
//                          yearly settlement
//   net                    the month's income − insurance − tax
//
// The bonus is either taxed alone (bonus ÷ 12 finds the band of the monthly
// table; in force until 2027-12-31) or with the wages of its month; Best
// takes whichever makes the year's tax lower, taxed alone on a tie.
//
// The yearly settlement taxes the year's comprehensive income with the
// deductions of a whole year (60,000 of basic deduction however many months
// were worked, and what is claimed only there, such as serious illness)
// against the tax withheld.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "payroll/amount.h"
#include "payroll/law.h"

namespace payroll {

enum class BonusMode : uint8_t {
  Separate,  // taxed alone by the monthly table
  Combined,  // added to the wages of its month
  Best,      // whichever makes the year's tax lower (Separate on a tie)
};

struct BonusChoice {
  Fen amount = 0;
  int32_t month = 12;  // the month it is paid in: a month of employment
  BonusMode mode = BonusMode::Best;
  friend bool operator==(const BonusChoice&, const BonusChoice&) = default;
};

// One month's amounts with this employer.
struct MonthAmounts {
  int32_t month = 1;  // 1 to 12
  Fen income = 0;     // the wage, 应发
  Fen insurance = 0;  // social insurance and housing fund, 专项扣除
  Fen special = 0;    // special additional deductions, 专项附加扣除
  Fen other = 0;      // other deductions, 依法确定的其他扣除
};

struct WithholdingInput {
  int32_t year = kFirstTaxYear;
  bool firstJob = false;           // no wage income earlier in the year
  bool lowIncomeLastYear = false;  // this employer every month last year, at most 60,000
  // The months of employment, ascending and consecutive; at most twelve.
  std::vector<MonthAmounts> months;
  std::optional<BonusChoice> bonus;
  // Deductions claimed only at the yearly settlement (serious illness).
  Fen settlementDeductions = 0;
};

struct MonthTax {
  int32_t month = 0;
  Fen income = 0;  // the month's income: the wage, with the bonus in its month when combined
  Fen insurance = 0;
  Fen cumIncome = 0;
  Fen cumDeductions = 0;
  Fen cumTaxable = 0;
  TaxBand band{};  // the band of cumTaxable (the first while nothing is taxable)
  Fen cumTax = 0;
  Fen tax = 0;
  Fen net = 0;
};

struct BonusTax {
  Fen amount = 0;
  int32_t month = 0;
  BonusMode mode = BonusMode::Separate;  // the way used: Separate or Combined
  bool aloneInForce = true;              // taxing it alone is in force in the year
  TaxBand band{};                        // the monthly table's band of amount ÷ 12
  Fen aloneTax = 0;                      // the bonus's own tax, taxed alone
  Fen yearTaxAlone = 0;                  // the year's whole tax, the bonus taxed alone
  Fen yearTaxCombined = 0;               // the year's whole tax, the bonus with the wages
  Fen yearTax = 0;                       // of the way used
};

struct Settlement {
  BonusMode bonusMode = BonusMode::Combined;  // the way the bonus is taxed (with a bonus)
  Fen income = 0;      // comprehensive income: the wages, and the bonus when combined
  Fen deductions = 0;  // 60,000 and the year's deductions
  Fen taxable = 0;
  TaxBand band{};
  Fen tax = 0;       // on taxable
  Fen bonusTax = 0;  // the bonus taxed alone, when it is
  Fen due = 0;       // tax + bonusTax
  Fen withheld = 0;
  Fen balance = 0;  // due − withheld: above 0 to pay, below 0 to be refunded
};

struct YearTax {
  std::vector<MonthTax> months;
  std::optional<BonusTax> bonus;
  Fen totalIncome = 0;  // wages and bonus
  Fen totalInsurance = 0;
  Fen totalTax = 0;  // withheld in the year, the bonus's included
  Fen totalNet = 0;  // totalIncome − totalInsurance − totalTax
  Settlement settlement;
};

enum class WithholdingError : uint8_t {
  None,
  YearNotCovered,         // a year before kFirstTaxYear
  TooManyMonths,          // more than twelve
  MonthOutOfRange,        // below 1 or above 12
  MonthsNotConsecutive,   // a month other than the one after the previous
  BadAmount,              // an amount below 0 or above kMaxAmount
  FirstJobNotInForce,     // the first-job rule in a year before it
  LowIncomeNotInForce,    // the low-income rule in a year before it
  FirstJobAndLowIncome,   // both rules at once
  LowIncomeNotJanuary,    // the low-income rule, but employment does not start in January
  BonusMonthNotEmployed,  // the bonus paid in a month outside the months given
  AloneNotInForce,        // the bonus taxed alone in a year after the rule
};

// What an error says, in a few English words.
[[nodiscard]] std::string_view WithholdingErrorText(WithholdingError error);

struct [[nodiscard]] Withholding {
  WithholdingError error = WithholdingError::None;
  YearTax result;
  explicit operator bool() const { return error == WithholdingError::None; }
};

Withholding WithholdYear(const WithholdingInput& input);

}  // namespace payroll
