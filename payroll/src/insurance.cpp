#include "payroll/insurance.h"

#include <algorithm>

#include "money.h"

namespace payroll {

namespace {

bool GoodAmount(Fen amount) {
  return amount >= 0 && amount <= kMaxAmount;
}

bool Ordered(const BaseLimits& limits) {
  return limits.upper == 0 || limits.lower <= limits.upper;
}

InsuranceOutcome Refused(InsuranceError error) {
  InsuranceOutcome out;
  out.error = error;
  return out;
}

Fen Clamp(Fen base, const BaseLimits& limits) {
  base = std::max(base, limits.lower);
  return limits.upper == 0 ? base : std::min(base, limits.upper);
}

Fen Contribute(Fen base, const Contribution& c) {
  return money::ApplyBasisPoints(base, c.rate, c.rounding) + c.fixed;
}

}  // namespace

InsuranceOutcome ComputeInsurance(const InsuranceSettings& s, Fen grossPay) {
  const Fen declared = s.base.value_or(grossPay);
  const Fen fundDeclared = s.fundBase.value_or(declared);
  if (!GoodAmount(declared) || !GoodAmount(fundDeclared)) return Refused(InsuranceError::BadAmount);
  for (const BaseLimits* limits : {&s.baseLimits, &s.fundBaseLimits}) {
    if (!GoodAmount(limits->lower) || !GoodAmount(limits->upper)) {
      return Refused(InsuranceError::BadAmount);
    }
    if (!Ordered(*limits)) return Refused(InsuranceError::LimitsReversed);
  }
  for (const Contribution* c : {&s.pension, &s.medical, &s.unemployment, &s.housingFund}) {
    if (!GoodAmount(c->fixed)) return Refused(InsuranceError::BadAmount);
    if (c->rate < 0 || c->rate > kHundredPercent) return Refused(InsuranceError::BadRate);
  }
  if (s.housingFund.rate != 0 &&
      (s.housingFund.rate < kLowestFundRate || s.housingFund.rate > kHighestFundRate)) {
    return Refused(InsuranceError::BadFundRate);
  }
  InsuranceAmounts a;
  a.base = Clamp(declared, s.baseLimits);
  a.fundBase = Clamp(fundDeclared, s.fundBaseLimits);
  a.pension = Contribute(a.base, s.pension);
  a.medical = Contribute(a.base, s.medical);
  a.unemployment = Contribute(a.base, s.unemployment);
  a.housingFund = Contribute(a.fundBase, s.housingFund);
  InsuranceOutcome out;
  out.amounts = a;
  return out;
}

}  // namespace payroll
