// 专项附加扣除, the special additional deductions a month, as the taxpayer
// chooses them, at the amounts of the year (law.h: AdditionalDeductionAmountsIn;
// since 2023: children's education and infant care 2,000 a child, elderly
// support 3,000 or a share of at most 1,500, housing loan interest 1,000,
// rent 1,500/1,100/800, continuing education 400 a month or 3,600 in the
// certificate's year).
//
// 大病医疗 (serious illness) is not withheld month by month: it is claimed
// only at the yearly settlement (PayYear::seriousIllnessExpenses). The 3,600
// of a professional certificate is claimed once, in the month chosen
// (PayYear::certificateMonth).
#pragma once

#include <cstdint>

#include "payroll/amount.h"

namespace payroll {

enum class ElderlySupport : uint8_t {
  None,
  OnlyChild,  // the whole amount
  Shared,     // a share agreed among siblings, at most the share cap
};

enum class HousingLoan : uint8_t {
  None,
  Whole,  // one spouse takes it all
  Half,   // each spouse half (each had a first-home loan before marrying)
};

enum class Rent : uint8_t {
  None,
  LargeCity,  // 直辖市、省会（首府）城市、计划单列市 and cities the State Council names
  MediumCity,  // more than 1 million registered people in the urban districts
  SmallCity,   // other cities
};

struct AdditionalDeductionChoice {
  int32_t children = 0;       // 子女教育: children from age 3 to the end of full-time education
  int32_t infants = 0;        // 3岁以下婴幼儿照护: children under 3
  bool childrenHalf = false;  // each parent takes half of both (else one parent takes all)
  ElderlySupport elderly = ElderlySupport::None;
  Fen elderlyShare = 0;  // with Shared: this taxpayer's share a month
  HousingLoan housingLoan = HousingLoan::None;
  Rent rent = Rent::None;
  bool degreeEducation = false;  // 继续教育 towards a degree: 400 a month

  friend bool operator==(const AdditionalDeductionChoice&,
                         const AdditionalDeductionChoice&) = default;
};

enum class AdditionalDeductionError : uint8_t {
  None,
  BadCount,       // a number of children below 0 or above 20
  ShareTooLarge,  // an elderly share below 0 or above the year's cap
  LoanAndRent,    // housing loan interest and rent may not both be taken in a year
  NotInForce,     // infant care before 2022, or a year before the tables
};

struct [[nodiscard]] AdditionalDeductionOutcome {
  AdditionalDeductionError error = AdditionalDeductionError::None;
  Fen monthly = 0;
  explicit operator bool() const { return error == AdditionalDeductionError::None; }
};

// The month's special additional deductions of the choice in `year`.
AdditionalDeductionOutcome MonthlyAdditionalDeduction(const AdditionalDeductionChoice& choice,
                                                      int year);

// The serious-illness deduction of the year's own-paid medical expenses: the
// part above 15,000, at most 80,000.
[[nodiscard]] Fen SeriousIllnessDeduction(Fen ownExpenses, int year);

}  // namespace payroll
