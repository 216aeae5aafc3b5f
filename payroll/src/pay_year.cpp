#include "payroll/pay_year.h"

#include <algorithm>

#include "payroll/law.h"

namespace payroll {

namespace {

bool GoodAmount(Fen amount) {
  return amount >= 0 && amount <= kMaxAmount;
}

YearOutcome Failed(PayYearError error, int32_t month = 0) {
  YearOutcome out;
  out.error = error;
  out.month = month;
  return out;
}

}  // namespace

MonthSettings SettingsOf(const PayYear& year, int32_t month) {
  for (int32_t m = std::clamp(month, 1, 12); m >= 1; --m) {
    if (year.changes[m - 1]) return *year.changes[m - 1];
  }
  return MonthSettings{};
}

YearOutcome ComputeYear(const PayYear& year) {
  if (year.firstMonth < 1 || year.firstMonth > year.lastMonth || year.lastMonth > 12) {
    return Failed(PayYearError::BadMonths);
  }
  if (!GoodAmount(year.seriousIllnessExpenses)) return Failed(PayYearError::BadAmount);
  if (year.certificateMonth != 0 &&
      (year.certificateMonth < year.firstMonth || year.certificateMonth > year.lastMonth)) {
    return Failed(PayYearError::BadCertificateMonth);
  }
  const bool pensionInForce = PersonalPensionTable().InForceIn(year.year);
  const AdditionalDeductionAmounts amounts = AdditionalDeductionAmountsIn(year.year);

  YearOutcome out;
  YearResult& result = out.result;
  WithholdingInput in;
  in.year = year.year;
  in.firstJob = year.firstJob;
  in.lowIncomeLastYear = year.lowIncomeLastYear;
  in.bonus = year.bonus;
  Fen pensionSoFar = 0;
  for (int32_t month = 1; month <= 12; ++month) {
    MonthRow& row = result.months[month - 1];
    row.month = month;
    row.employed = month >= year.firstMonth && month <= year.lastMonth;
    if (!row.employed) continue;
    const MonthSettings settings = SettingsOf(year, month);
    row.grossPay = year.grossPay[month - 1];
    if (!GoodAmount(row.grossPay) || !GoodAmount(settings.personalPension) ||
        !GoodAmount(settings.otherDeductions)) {
      return Failed(PayYearError::BadAmount, month);
    }
    if (settings.personalPension > 0 && !pensionInForce) {
      return Failed(PayYearError::PensionNotInForce, month);
    }
    const InsuranceOutcome insurance = ComputeInsurance(settings.insurance, row.grossPay);
    if (!insurance) {
      YearOutcome failed = Failed(PayYearError::Insurance, month);
      failed.insurance = insurance.error;
      return failed;
    }
    row.insurance = insurance.amounts;
    const AdditionalDeductionOutcome special =
        MonthlyAdditionalDeduction(settings.special, year.year);
    if (!special) {
      YearOutcome failed = Failed(PayYearError::AdditionalDeductions, month);
      failed.special = special.error;
      return failed;
    }
    row.special = special.monthly + (month == year.certificateMonth ? amounts.certificate : 0);
    row.pension = std::min(settings.personalPension, kPersonalPensionYearCap - pensionSoFar);
    pensionSoFar += row.pension;
    row.other = settings.otherDeductions;
    in.months.push_back(
        {month, row.grossPay, row.insurance.Total(), row.special, row.pension + row.other});
  }
  result.seriousIllnessDeduction = SeriousIllnessDeduction(year.seriousIllnessExpenses, year.year);
  in.settlementDeductions = result.seriousIllnessDeduction;

  const Withholding withholding = WithholdYear(in);
  if (!withholding) {
    YearOutcome failed = Failed(PayYearError::Withholding);
    failed.withholding = withholding.error;
    return failed;
  }
  result.tax = withholding.result;
  for (const MonthTax& t : result.tax.months) result.months[t.month - 1].tax = t;
  return out;
}

}  // namespace payroll
