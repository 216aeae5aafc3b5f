#include "payroll/additional_deductions.h"

#include <algorithm>

#include "payroll/law.h"

namespace payroll {

AdditionalDeductionOutcome MonthlyAdditionalDeduction(const AdditionalDeductionChoice& c,
                                                      int year) {
  if (year < kFirstTaxYear) return {AdditionalDeductionError::NotInForce};
  const AdditionalDeductionAmounts a = AdditionalDeductionAmountsIn(year);
  if (c.children < 0 || c.children > 20 || c.infants < 0 || c.infants > 20) {
    return {AdditionalDeductionError::BadCount};
  }
  if (c.infants > 0 && a.infantCare == 0) return {AdditionalDeductionError::NotInForce};
  if (c.housingLoan != HousingLoan::None && c.rent != Rent::None) {
    return {AdditionalDeductionError::LoanAndRent};
  }
  Fen children = c.children * a.childEducation + c.infants * a.infantCare;
  if (c.childrenHalf) children /= 2;  // every amount is whole yuan: half is exact
  Fen total = children;
  switch (c.elderly) {
    case ElderlySupport::None:
      break;
    case ElderlySupport::OnlyChild:
      total += a.elderlyOnlyChild;
      break;
    case ElderlySupport::Shared:
      if (c.elderlyShare < 0 || c.elderlyShare > a.elderlyShareCap) {
        return {AdditionalDeductionError::ShareTooLarge};
      }
      total += c.elderlyShare;
      break;
  }
  switch (c.housingLoan) {
    case HousingLoan::None:
      break;
    case HousingLoan::Whole:
      total += a.housingLoan;
      break;
    case HousingLoan::Half:
      total += a.housingLoan / 2;
      break;
  }
  switch (c.rent) {
    case Rent::None:
      break;
    case Rent::LargeCity:
      total += a.rentLargeCity;
      break;
    case Rent::MediumCity:
      total += a.rentMediumCity;
      break;
    case Rent::SmallCity:
      total += a.rentSmallCity;
      break;
  }
  if (c.degreeEducation) total += a.degreeEducation;
  return {AdditionalDeductionError::None, total};
}

Fen SeriousIllnessDeduction(Fen ownExpenses, int year) {
  const AdditionalDeductionAmounts a = AdditionalDeductionAmountsIn(year);
  return std::clamp<Fen>(ownExpenses - a.illnessThreshold, 0, a.illnessCap);
}

}  // namespace payroll
