// The pay year: insurance, special additional deductions, settings carried
// forward month to month, and the whole year in one call.
#include "payroll/pay_year.h"

#include <gtest/gtest.h>

#include "payroll/additional_deductions.h"
#include "payroll/insurance.h"

namespace {

using payroll::AdditionalDeductionChoice;
using payroll::AdditionalDeductionError;
using payroll::Fen;
using payroll::InsuranceError;
using payroll::InsuranceSettings;
using payroll::Rounding;
using payroll::RoundingRule;
using payroll::RoundingStep;
using payroll::Yuan;

TEST(InsuranceTest, BaseClampedRatesAppliedAndRoundedAsTheCityRounds) {
  const struct {
    const char* name;
    InsuranceSettings settings;
    Fen gross;
    Fen base, pension, medical, unemployment, fundBase, housingFund;
  } cases[] = {
      {"national defaults on the gross pay",
       {},
       Yuan(10'000),
       Yuan(10'000),
       Yuan(800),
       Yuan(200),
       Yuan(50),
       Yuan(10'000),
       Yuan(500)},
      {"declared base above the upper limit, a fixed medical amount, the fund's own limits",
       [] {
         InsuranceSettings s;
         s.base = Yuan(40'000);
         s.baseLimits = {Yuan(6'000), Yuan(30'000)};
         s.fundBaseLimits = {Yuan(2'500), Yuan(35'000)};
         s.medical.fixed = Yuan(3);
         s.housingFund.rate = 1'200;
         return s;
       }(),
       Yuan(12'000), Yuan(30'000), Yuan(2'400), Yuan(603), Yuan(150), Yuan(35'000), Yuan(4'200)},
      {"gross pay below the lower limit",
       [] {
         InsuranceSettings s;
         s.baseLimits = {Yuan(6'000), 0};
         s.fundBase = Yuan(2'000);
         s.fundBaseLimits = {Yuan(2'500), 0};
         return s;
       }(),
       Yuan(3'000), Yuan(6'000), Yuan(480), Yuan(120), Yuan(30), Yuan(2'500), Yuan(125)},
      {"to the fen, jiao and yuan; half up, up and down",
       [] {
         InsuranceSettings s;
         s.base = 333333;                                                      // 3,333.33
         s.pension.rounding = {RoundingStep::Jiao, RoundingRule::HalfUp};      // 266.6664
         s.medical.rounding = {RoundingStep::Yuan, RoundingRule::Up};          // 66.6666
         s.unemployment.rounding = {RoundingStep::Fen, RoundingRule::HalfUp};  // 16.66665
         s.housingFund = {750, 0, {RoundingStep::Jiao, RoundingRule::Down}};   // 249.99975
         return s;
       }(),
       0, 333333, 26670, 6700, 1667, 333333, 24990},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const payroll::InsuranceOutcome outcome = payroll::ComputeInsurance(c.settings, c.gross);
    ASSERT_TRUE(outcome);
    const payroll::InsuranceAmounts& a = outcome.amounts;
    EXPECT_EQ(a.base, c.base);
    EXPECT_EQ(a.pension, c.pension);
    EXPECT_EQ(a.medical, c.medical);
    EXPECT_EQ(a.unemployment, c.unemployment);
    EXPECT_EQ(a.fundBase, c.fundBase);
    EXPECT_EQ(a.housingFund, c.housingFund);
    EXPECT_EQ(a.Total(), c.pension + c.medical + c.unemployment + c.housingFund);
  }
}

TEST(InsuranceTest, RefusesImpossibleSettings) {
  const struct {
    const char* name;
    void (*change)(InsuranceSettings&);
    InsuranceError error;
  } cases[] = {
      {"fund 4 %", [](InsuranceSettings& s) { s.housingFund.rate = 400; },
       InsuranceError::BadFundRate},
      {"fund 12.5 %", [](InsuranceSettings& s) { s.housingFund.rate = 1'250; },
       InsuranceError::BadFundRate},
      {"pension 101 %", [](InsuranceSettings& s) { s.pension.rate = 10'100; },
       InsuranceError::BadRate},
      {"negative rate", [](InsuranceSettings& s) { s.unemployment.rate = -1; },
       InsuranceError::BadRate},
      {"limits reversed",
       [](InsuranceSettings& s) {
         s.baseLimits = {Yuan(9'000), Yuan(8'000)};
       },
       InsuranceError::LimitsReversed},
      {"negative base", [](InsuranceSettings& s) { s.base = -1; }, InsuranceError::BadAmount},
      {"negative fixed", [](InsuranceSettings& s) { s.medical.fixed = -1; },
       InsuranceError::BadAmount},
  };
  for (const auto& c : cases) {
    InsuranceSettings s;
    c.change(s);
    EXPECT_EQ(payroll::ComputeInsurance(s, Yuan(10'000)).error, c.error) << c.name;
  }
  InsuranceSettings none;
  none.housingFund.rate = 0;  // no housing fund at all
  EXPECT_EQ(payroll::ComputeInsurance(none, Yuan(10'000)).amounts.housingFund, 0);
}

TEST(AdditionalDeductionTest, AmountsOfTheYear) {
  AdditionalDeductionChoice family;
  family.children = 2;
  family.elderly = payroll::ElderlySupport::OnlyChild;
  family.rent = payroll::Rent::LargeCity;
  AdditionalDeductionChoice shared;
  shared.infants = 1;
  shared.children = 1;
  shared.childrenHalf = true;
  shared.elderly = payroll::ElderlySupport::Shared;
  shared.elderlyShare = Yuan(1'000);
  shared.housingLoan = payroll::HousingLoan::Half;
  shared.degreeEducation = true;
  AdditionalDeductionChoice smallCity;
  smallCity.rent = payroll::Rent::SmallCity;
  const struct {
    const char* name;
    AdditionalDeductionChoice choice;
    int year;
    Fen monthly;
  } cases[] = {
      {"family 2023", family, 2023, Yuan(2 * 2'000 + 3'000 + 1'500)},
      {"family 2022", family, 2022, Yuan(2 * 1'000 + 2'000 + 1'500)},
      {"shared 2024", shared, 2024, Yuan((2'000 + 2'000) / 2 + 1'000 + 500 + 400)},
      {"shared 2022", shared, 2022, Yuan((1'000 + 1'000) / 2 + 1'000 + 500 + 400)},
      {"small city", smallCity, 2019, Yuan(800)},
      {"nothing", {}, 2025, 0},
  };
  for (const auto& c : cases) {
    const payroll::AdditionalDeductionOutcome outcome =
        payroll::MonthlyAdditionalDeduction(c.choice, c.year);
    ASSERT_TRUE(outcome) << c.name;
    EXPECT_EQ(outcome.monthly, c.monthly) << c.name;
  }
}

TEST(AdditionalDeductionTest, RefusesWhatTheRulesDoNotAllow) {
  const struct {
    const char* name;
    void (*change)(AdditionalDeductionChoice&);
    int year;
    AdditionalDeductionError error;
  } cases[] = {
      {"loan and rent",
       [](AdditionalDeductionChoice& c) {
         c.housingLoan = payroll::HousingLoan::Whole;
         c.rent = payroll::Rent::MediumCity;
       },
       2024, AdditionalDeductionError::LoanAndRent},
      {"share above 1,500",
       [](AdditionalDeductionChoice& c) {
         c.elderly = payroll::ElderlySupport::Shared;
         c.elderlyShare = Yuan(1'500) + 1;
       },
       2024, AdditionalDeductionError::ShareTooLarge},
      {"share above 1,000 before 2023",
       [](AdditionalDeductionChoice& c) {
         c.elderly = payroll::ElderlySupport::Shared;
         c.elderlyShare = Yuan(1'500);
       },
       2022, AdditionalDeductionError::ShareTooLarge},
      {"infant care before 2022", [](AdditionalDeductionChoice& c) { c.infants = 1; }, 2021,
       AdditionalDeductionError::NotInForce},
      {"negative children", [](AdditionalDeductionChoice& c) { c.children = -1; }, 2024,
       AdditionalDeductionError::BadCount},
  };
  for (const auto& c : cases) {
    AdditionalDeductionChoice choice;
    c.change(choice);
    EXPECT_EQ(payroll::MonthlyAdditionalDeduction(choice, c.year).error, c.error) << c.name;
  }
}

TEST(AdditionalDeductionTest, SeriousIllnessAbove15000UpTo80000) {
  EXPECT_EQ(payroll::SeriousIllnessDeduction(Yuan(15'000), 2024), 0);
  EXPECT_EQ(payroll::SeriousIllnessDeduction(Yuan(50'000), 2024), Yuan(35'000));
  EXPECT_EQ(payroll::SeriousIllnessDeduction(Yuan(200'000), 2024), Yuan(80'000));
}

TEST(PayYearTest, EachMonthCarriesTheLastChangeForward) {
  payroll::PayYear year;
  payroll::MonthSettings january;
  january.otherDeductions = Yuan(100);
  payroll::MonthSettings april = january;
  april.special.children = 1;
  year.changes[0] = january;
  year.changes[3] = april;
  EXPECT_EQ(payroll::SettingsOf(year, 1), january);
  EXPECT_EQ(payroll::SettingsOf(year, 3), january);
  EXPECT_EQ(payroll::SettingsOf(year, 4), april);
  EXPECT_EQ(payroll::SettingsOf(year, 12), april);
  // Before the first change, the defaults.
  year.changes[0].reset();
  EXPECT_EQ(payroll::SettingsOf(year, 2), payroll::MonthSettings{});
}

// A year with changes, a personal pension past its cap, a certificate, a
// bonus and serious illness, worked by hand.
TEST(PayYearTest, AWholeYearInOneCall) {
  payroll::PayYear year;
  year.year = 2024;
  year.firstMonth = 3;
  year.lastMonth = 12;
  for (Fen& gross : year.grossPay) gross = Yuan(30'000);
  year.grossPay[4] = Yuan(31'000) + 55;  // May: overtime
  payroll::MonthSettings march;
  march.special.children = 2;
  march.personalPension = Yuan(2'000);
  year.changes[2] = march;
  payroll::MonthSettings june = march;
  june.special.rent = payroll::Rent::LargeCity;
  june.insurance.base = Yuan(25'000);
  year.changes[5] = june;
  year.certificateMonth = 9;
  year.bonus = payroll::BonusChoice{Yuan(36'000), 12, payroll::BonusMode::Best};
  year.seriousIllnessExpenses = Yuan(20'000);

  const payroll::YearOutcome outcome = payroll::ComputeYear(year);
  ASSERT_TRUE(outcome);
  const payroll::YearResult& r = outcome.result;
  EXPECT_FALSE(r.months[1].employed);
  EXPECT_EQ(r.months[1].grossPay, 0);
  EXPECT_EQ(r.months[1].tax.tax, 0);

  const payroll::MonthRow& m3 = r.months[2];
  ASSERT_TRUE(m3.employed);
  // 8 + 2 + 0.5 + 5 % of 30,000.
  EXPECT_EQ(m3.insurance.Total(), Yuan(4'650));
  EXPECT_EQ(m3.special, Yuan(4'000));
  EXPECT_EQ(m3.pension, Yuan(2'000));
  // 30,000 − 5,000 − 4,650 − 4,000 − 2,000 at 3 %.
  EXPECT_EQ(m3.tax.cumTaxable, Yuan(14'350));
  EXPECT_EQ(m3.tax.tax, Yuan(430) + 50);
  EXPECT_EQ(m3.tax.net, Yuan(30'000 - 4'650) - (Yuan(430) + 50));

  // May's gross pay is its own; its base follows it (no base declared yet).
  EXPECT_EQ(r.months[4].insurance.pension, Yuan(2'480) + 4);  // 8 % of 31,000.55
  // From June a declared base and the rent.
  EXPECT_EQ(r.months[5].insurance.Total(), Yuan(3'875));
  EXPECT_EQ(r.months[5].special, Yuan(5'500));
  // The pension's 12,000 are used up in August.
  EXPECT_EQ(r.months[7].pension, Yuan(2'000));
  EXPECT_EQ(r.months[8].pension, 0);
  // The certificate's 3,600 once, in September.
  EXPECT_EQ(r.months[8].special, Yuan(5'500 + 3'600));
  EXPECT_EQ(r.months[9].special, Yuan(5'500));

  // Serious illness only at the settlement.
  EXPECT_EQ(r.seriousIllnessDeduction, Yuan(5'000));
  ASSERT_TRUE(r.tax.bonus);
  EXPECT_EQ(r.tax.bonus->aloneTax, Yuan(1'080));
  EXPECT_EQ(r.tax.totalIncome, Yuan(30'000) * 10 + Yuan(1'000) + 55 + Yuan(36'000));
  Fen withheld = r.tax.bonus->mode == payroll::BonusMode::Separate ? r.tax.bonus->aloneTax : 0;
  Fen deductions = Yuan(60'000) + Yuan(5'000);
  for (const payroll::MonthRow& row : r.months) {
    withheld += row.tax.tax;
    deductions += row.insurance.Total() + row.special + row.pension + row.other;
  }
  EXPECT_EQ(r.tax.totalTax, withheld);
  EXPECT_EQ(r.tax.settlement.withheld, withheld);
  EXPECT_EQ(r.tax.settlement.deductions, deductions);
  EXPECT_LT(r.tax.settlement.balance, 0);  // ten months' work and an illness: a refund
}

TEST(PayYearTest, RefusesNamingWhatAndWhere) {
  const auto base = [] {
    payroll::PayYear year;
    year.year = 2024;
    for (Fen& gross : year.grossPay) gross = Yuan(10'000);
    return year;
  };
  const struct {
    const char* name;
    void (*change)(payroll::PayYear&);
    payroll::PayYearError error;
    int month;
  } cases[] = {
      {"months reversed", [](payroll::PayYear& y) { y.firstMonth = 5, y.lastMonth = 4; },
       payroll::PayYearError::BadMonths, 0},
      {"certificate outside", [](payroll::PayYear& y) { y.lastMonth = 6, y.certificateMonth = 7; },
       payroll::PayYearError::BadCertificateMonth, 0},
      {"negative gross in May", [](payroll::PayYear& y) { y.grossPay[4] = -1; },
       payroll::PayYearError::BadAmount, 5},
      {"pension in 2021",
       [](payroll::PayYear& y) {
         y.year = 2021;
         y.changes[1] = payroll::MonthSettings{};
         y.changes[1]->personalPension = Yuan(100);
       },
       payroll::PayYearError::PensionNotInForce, 2},
      {"fund rate from July",
       [](payroll::PayYear& y) {
         y.changes[6] = payroll::MonthSettings{};
         y.changes[6]->insurance.housingFund.rate = 300;
       },
       payroll::PayYearError::Insurance, 7},
      {"loan and rent from March",
       [](payroll::PayYear& y) {
         y.changes[2] = payroll::MonthSettings{};
         y.changes[2]->special.rent = payroll::Rent::SmallCity;
         y.changes[2]->special.housingLoan = payroll::HousingLoan::Whole;
       },
       payroll::PayYearError::AdditionalDeductions, 3},
      {"bonus outside",
       [](payroll::PayYear& y) {
         y.lastMonth = 11;
         y.bonus = payroll::BonusChoice{Yuan(1'000), 12, payroll::BonusMode::Best};
       },
       payroll::PayYearError::Withholding, 0},
  };
  for (const auto& c : cases) {
    payroll::PayYear year = base();
    c.change(year);
    const payroll::YearOutcome outcome = payroll::ComputeYear(year);
    EXPECT_EQ(outcome.error, c.error) << c.name;
    EXPECT_EQ(outcome.month, c.month) << c.name;
  }
  EXPECT_TRUE(payroll::ComputeYear(base()));
}

}  // namespace
