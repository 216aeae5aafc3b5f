#include "payroll/withholding.h"

#include <algorithm>

namespace payroll {

namespace {

bool GoodAmount(Fen amount) {
  return amount >= 0 && amount <= kMaxAmount;
}

WithholdingError Check(const WithholdingInput& in) {
  if (in.year < kFirstTaxYear) return WithholdingError::YearNotCovered;
  if (in.months.size() > 12) return WithholdingError::TooManyMonths;
  for (std::size_t i = 0; i < in.months.size(); ++i) {
    const MonthAmounts& m = in.months[i];
    if (m.month < 1 || m.month > 12) return WithholdingError::MonthOutOfRange;
    if (i > 0 && m.month != in.months[i - 1].month + 1) {
      return WithholdingError::MonthsNotConsecutive;
    }
    for (Fen amount : {m.income, m.insurance, m.special, m.other}) {
      if (!GoodAmount(amount)) return WithholdingError::BadAmount;
    }
  }
  if (!GoodAmount(in.settlementDeductions)) return WithholdingError::BadAmount;
  if (in.firstJob && in.lowIncomeLastYear) return WithholdingError::FirstJobAndLowIncome;
  // The first-job rule began on 2020-07-01: it counts only for months from then.
  if (in.firstJob && !FirstJobRule().InForceOn(LawDateOf(in.year, 12, 1))) {
    return WithholdingError::FirstJobNotInForce;
  }
  if (in.lowIncomeLastYear) {
    if (!LowIncomeRule().InForceOn(LawDateOf(in.year, 1, 1))) {
      return WithholdingError::LowIncomeNotInForce;
    }
    if (!in.months.empty() && in.months.front().month != 1) {
      return WithholdingError::LowIncomeNotJanuary;
    }
  }
  if (in.bonus) {
    if (!GoodAmount(in.bonus->amount)) return WithholdingError::BadAmount;
    const bool employed =
        std::any_of(in.months.begin(), in.months.end(),
                    [&](const MonthAmounts& m) { return m.month == in.bonus->month; });
    if (!employed) return WithholdingError::BonusMonthNotEmployed;
    if (in.bonus->mode == BonusMode::Separate && !BonusRateTable().InForceIn(in.year)) {
      return WithholdingError::AloneNotInForce;
    }
  }
  return WithholdingError::None;
}

// The cumulative basic deduction at a month.
Fen BasicDeduction(const WithholdingInput& in, int32_t month) {
  if (in.lowIncomeLastYear) return kLowIncomeThreshold;
  if (in.firstJob && FirstJobRule().InForceOn(LawDateOf(in.year, month, 1))) {
    return kMonthlyBasicDeduction * month;
  }
  return kMonthlyBasicDeduction * (month - in.months.front().month + 1);
}

// The months withheld, with `bonusWithWages` added to the wages of `bonusMonth`.
std::vector<MonthTax> WithholdMonths(const WithholdingInput& in, int32_t bonusMonth,
                                     Fen bonusWithWages) {
  std::vector<MonthTax> out;
  out.reserve(in.months.size());
  Fen cumIncome = 0;
  Fen cumOwnDeductions = 0;
  Fen withheld = 0;
  for (const MonthAmounts& m : in.months) {
    MonthTax t;
    t.month = m.month;
    t.income = m.income + (m.month == bonusMonth ? bonusWithWages : 0);
    t.insurance = m.insurance;
    cumIncome += t.income;
    cumOwnDeductions += m.insurance + m.special + m.other;
    t.cumIncome = cumIncome;
    t.cumDeductions = BasicDeduction(in, m.month) + cumOwnDeductions;
    t.cumTaxable = std::max<Fen>(0, t.cumIncome - t.cumDeductions);
    t.band = ComprehensiveBand(t.cumTaxable);
    t.cumTax = ComprehensiveTax(t.cumTaxable);
    t.tax = std::max<Fen>(0, t.cumTax - withheld);
    withheld += t.tax;
    t.net = t.income - t.insurance - t.tax;
    out.push_back(t);
  }
  return out;
}

Fen SumTax(const std::vector<MonthTax>& months) {
  Fen sum = 0;
  for (const MonthTax& m : months) sum += m.tax;
  return sum;
}

// The settlement with the bonus taxed one way (`alone`).
Settlement Settle(const WithholdingInput& in, bool alone, Fen withheld) {
  Settlement s;
  const Fen bonus = in.bonus ? in.bonus->amount : 0;
  s.bonusMode = alone ? BonusMode::Separate : BonusMode::Combined;
  s.deductions = kYearlyBasicDeduction + in.settlementDeductions;
  for (const MonthAmounts& m : in.months) {
    s.income += m.income;
    s.deductions += m.insurance + m.special + m.other;
  }
  if (!alone) s.income += bonus;
  s.taxable = std::max<Fen>(0, s.income - s.deductions);
  s.band = ComprehensiveBand(s.taxable);
  s.tax = ComprehensiveTax(s.taxable);
  s.bonusTax = alone ? BonusTaxAlone(bonus) : 0;
  s.due = s.tax + s.bonusTax;
  s.withheld = withheld;
  s.balance = s.due - s.withheld;
  return s;
}

}  // namespace

std::string_view WithholdingErrorText(WithholdingError error) {
  switch (error) {
    case WithholdingError::None:
      return "no error";
    case WithholdingError::YearNotCovered:
      return "a year before 2019, which the tables do not cover";
    case WithholdingError::TooManyMonths:
      return "more than twelve months";
    case WithholdingError::MonthOutOfRange:
      return "a month outside 1 to 12";
    case WithholdingError::MonthsNotConsecutive:
      return "months not ascending and consecutive";
    case WithholdingError::BadAmount:
      return "an amount below 0 or too large";
    case WithholdingError::FirstJobNotInForce:
      return "the first-job rule is in force from 2020-07-01";
    case WithholdingError::LowIncomeNotInForce:
      return "the low-income rule is in force from 2021-01-01";
    case WithholdingError::FirstJobAndLowIncome:
      return "the first-job and the low-income rules exclude each other";
    case WithholdingError::LowIncomeNotJanuary:
      return "the low-income rule needs the same employer from January";
    case WithholdingError::BonusMonthNotEmployed:
      return "the bonus month is not a month of employment";
    case WithholdingError::AloneNotInForce:
      return "taxing the bonus alone is in force only until 2027-12-31";
  }
  return "?";
}

Withholding WithholdYear(const WithholdingInput& in) {
  Withholding out;
  out.error = Check(in);
  if (out.error != WithholdingError::None) return out;
  YearTax& year = out.result;

  std::vector<MonthTax> wagesAlone = WithholdMonths(in, 0, 0);
  bool alone = true;
  if (in.bonus) {
    const BonusChoice& choice = *in.bonus;
    BonusTax b;
    b.amount = choice.amount;
    b.month = choice.month;
    b.aloneInForce = BonusRateTable().InForceIn(in.year);
    b.band = BonusBand(choice.amount);
    b.aloneTax = BonusTaxAlone(choice.amount);
    std::vector<MonthTax> combined = WithholdMonths(in, choice.month, choice.amount);
    b.yearTaxAlone = SumTax(wagesAlone) + b.aloneTax;
    b.yearTaxCombined = SumTax(combined);
    switch (choice.mode) {
      case BonusMode::Separate:
        alone = true;
        break;
      case BonusMode::Combined:
        alone = false;
        break;
      case BonusMode::Best:
        alone = b.aloneInForce && b.yearTaxAlone <= b.yearTaxCombined;
        break;
    }
    b.mode = alone ? BonusMode::Separate : BonusMode::Combined;
    b.yearTax = alone ? b.yearTaxAlone : b.yearTaxCombined;
    year.months = alone ? std::move(wagesAlone) : std::move(combined);
    year.totalTax = b.yearTax;
    year.totalIncome = b.amount;
    year.bonus = b;
  } else {
    year.months = std::move(wagesAlone);
    year.totalTax = SumTax(year.months);
  }
  for (const MonthAmounts& m : in.months) {
    year.totalIncome += m.income;
    year.totalInsurance += m.insurance;
  }
  year.totalNet = year.totalIncome - year.totalInsurance - year.totalTax;

  // The settlement: the way of the bonus as chosen; Best chooses again, on
  // the year's figures (the taxpayer may choose anew there).
  year.settlement = Settle(in, alone, year.totalTax);
  if (in.bonus && in.bonus->mode == BonusMode::Best && year.bonus->aloneInForce) {
    const Settlement aloneSettled = Settle(in, true, year.totalTax);
    const Settlement combinedSettled = Settle(in, false, year.totalTax);
    year.settlement = aloneSettled.due <= combinedSettled.due ? aloneSettled : combinedSettled;
  }
  return out;
}

}  // namespace payroll
