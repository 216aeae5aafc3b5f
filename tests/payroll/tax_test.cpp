// Income tax on wages by the cumulative withholding method, the annual
// bonus and the yearly settlement.
#include "payroll/withholding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "payroll/law.h"

namespace {

using payroll::BonusMode;
using payroll::Fen;
using payroll::MonthAmounts;
using payroll::WithholdingError;
using payroll::WithholdingInput;
using payroll::Yuan;

// Months from `first` to `last`, each with the same amounts (in yuan).
std::vector<MonthAmounts> Months(int first, int last, Fen income, Fen insurance = 0,
                                 Fen special = 0, Fen other = 0) {
  std::vector<MonthAmounts> months;
  for (int m = first; m <= last; ++m) months.push_back({m, income, insurance, special, other});
  return months;
}

payroll::YearTax Withheld(const WithholdingInput& in) {
  const payroll::Withholding w = payroll::WithholdYear(in);
  EXPECT_TRUE(w) << payroll::WithholdingErrorText(w.error);
  return w.result;
}

std::vector<Fen> Taxes(const payroll::YearTax& year) {
  std::vector<Fen> taxes;
  for (const payroll::MonthTax& m : year.months) taxes.push_back(m.tax);
  return taxes;
}

// The State Taxation Administration's worked example of the cumulative
// method: 30,000 a month, 4,500 of insurance and 2,000 of special deductions.
TEST(WithholdingTest, TheAdministrationsWorkedExample) {
  WithholdingInput in;
  in.year = 2024;
  in.months = Months(1, 3, Yuan(30'000), Yuan(4'500), Yuan(2'000));
  const payroll::YearTax year = Withheld(in);
  EXPECT_EQ(Taxes(year), (std::vector<Fen>{Yuan(555), Yuan(625), Yuan(1'850)}));
  const payroll::MonthTax& march = year.months[2];
  EXPECT_EQ(march.cumIncome, Yuan(90'000));
  EXPECT_EQ(march.cumDeductions, Yuan(34'500));
  EXPECT_EQ(march.cumTaxable, Yuan(55'500));
  EXPECT_EQ(march.band.ratePercent, 10);
  EXPECT_EQ(march.band.quickDeduction, Yuan(2'520));
  EXPECT_EQ(march.cumTax, Yuan(3'030));
  EXPECT_EQ(march.net, Yuan(30'000 - 4'500 - 1'850));
}

// The progressive tax of an amount, band slice by band slice: what the
// quick deductions stand for.
Fen SliceBySlice(const std::array<payroll::TaxBand, 7>& bands, Fen amount) {
  // In hundredths of a fen, exactly, then rounded half up.
  int64_t tax = 0;
  Fen below = 0;
  for (const payroll::TaxBand& band : bands) {
    const Fen top = std::min(amount, band.upTo);
    if (top > below) tax += (top - below) * band.ratePercent;
    below = band.upTo;
    if (amount <= band.upTo) break;
  }
  return (tax + 50) / 100;
}

TEST(WithholdingTest, QuickDeductionsAreTheProgressiveTaxOfEachTable) {
  std::vector<Fen> amounts;
  for (const auto* bands : {&payroll::kComprehensiveBands, &payroll::kMonthlyBands}) {
    for (const payroll::TaxBand& band : *bands) {
      if (band.upTo == payroll::kNoUpperLimit) continue;
      for (Fen d : {-1, 0, 1}) amounts.push_back(band.upTo + d);
    }
  }
  std::mt19937_64 random(20240101);
  for (int i = 0; i < 2000; ++i) amounts.push_back(static_cast<Fen>(random() % Yuan(2'000'000)));
  for (Fen amount : amounts) {
    EXPECT_EQ(payroll::ComprehensiveTax(amount), SliceBySlice(payroll::kComprehensiveBands, amount))
        << amount;
    const payroll::TaxBand& band = payroll::BonusBand(amount * 12);
    EXPECT_EQ((amount * band.ratePercent + 50) / 100 - band.quickDeduction,
              SliceBySlice(payroll::kMonthlyBands, amount))
        << amount;
  }
}

TEST(WithholdingTest, BonusTaxedAloneAtTheBoundaries) {
  const struct {
    Fen bonus;
    Fen tax;
  } cases[] = {
      {Yuan(36'000), Yuan(1'080)},
      {Yuan(36'001), Yuan(3'390) + 10},
      {Yuan(144'000), Yuan(14'190)},
      {Yuan(144'001), Yuan(27'390) + 20},
      {Yuan(36'000) + 1, Yuan(3'390)},  // 36,000.01: the second band already
      {Yuan(960'001), Yuan(432'000) + 45 - Yuan(15'160)},
      {0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(payroll::BonusTaxAlone(c.bonus), c.tax) << c.bonus;
    WithholdingInput in;
    in.year = 2024;
    in.months = Months(12, 12, 0);
    in.bonus = payroll::BonusChoice{c.bonus, 12, BonusMode::Separate};
    const payroll::YearTax year = Withheld(in);
    ASSERT_TRUE(year.bonus);
    EXPECT_EQ(year.bonus->aloneTax, c.tax);
    EXPECT_EQ(year.totalTax, c.tax);
  }
}

TEST(WithholdingTest, AMonthBelowWhatWasWithheldWithholdsNothingAndTheDifferenceWaits) {
  WithholdingInput in;
  in.year = 2024;
  // January 20,000; February unpaid leave; March 20,000 again.
  in.months = {{1, Yuan(20'000), 0, 0, 0}, {2, 0, 0, 0, 0}, {3, Yuan(20'000), 0, 0, 0}};
  const payroll::YearTax year = Withheld(in);
  // Cumulative tax 450, then 300 (taxable 10,000), then 750.
  EXPECT_EQ(year.months[1].cumTax, Yuan(300));
  EXPECT_EQ(Taxes(year), (std::vector<Fen>{Yuan(450), 0, Yuan(300)}));
  EXPECT_EQ(year.months[1].net, 0);
  // Over-withheld for the year: the settlement refunds the difference.
  EXPECT_EQ(year.settlement.balance, -Yuan(450 + 300));
}

// Years of random wages: where no month over-withholds, the months' taxes add
// up to the tax on the year's cumulative figure, and the settlement of a
// whole year with one employer is square; where some month does, what was
// withheld is the highest cumulative tax of the year.
TEST(WithholdingTest, RandomYearsAddUpToTheYearsTax) {
  std::mt19937_64 random(7);
  int square = 0;
  int overWithheld = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    WithholdingInput in;
    in.year = 2019 + static_cast<int>(random() % 9);
    const Fen scale = Yuan(std::array<int64_t, 4>{8'000, 30'000, 100'000, 400'000}[random() % 4]);
    for (int m = 1; m <= 12; ++m) {
      const Fen income = static_cast<Fen>(random() % scale);
      in.months.push_back({m, income, static_cast<Fen>(random() % (income / 5 + 1)),
                           static_cast<Fen>(random() % Yuan(6'000)),
                           static_cast<Fen>(random() % Yuan(1'000))});
    }
    const payroll::YearTax year = Withheld(in);
    Fen sum = 0;
    Fen highest = 0;
    bool clamped = false;
    for (const payroll::MonthTax& m : year.months) {
      EXPECT_GE(m.tax, 0);
      EXPECT_GE(m.cumTaxable, 0);
      EXPECT_EQ(m.cumTaxable, std::max<Fen>(0, m.cumIncome - m.cumDeductions));
      EXPECT_EQ(m.net, m.income - m.insurance - m.tax);
      clamped = clamped || m.cumTax < highest;
      highest = std::max(highest, m.cumTax);
      sum += m.tax;
    }
    const payroll::MonthTax& december = year.months.back();
    EXPECT_EQ(sum, highest);
    EXPECT_EQ(sum, year.totalTax);
    if (!clamped) {
      ++square;
      EXPECT_EQ(sum, payroll::ComprehensiveTax(december.cumTaxable));
      EXPECT_EQ(year.settlement.due, sum);
      EXPECT_EQ(year.settlement.balance, 0);
    } else {
      ++overWithheld;
      EXPECT_EQ(year.settlement.balance, december.cumTax - sum);
    }
  }
  // Both kinds of year occurred.
  EXPECT_GT(square, 100);
  EXPECT_GT(overWithheld, 100);
}

TEST(WithholdingTest, FirstJobCountsTheBasicDeductionFromJanuary) {
  WithholdingInput in;
  in.year = 2024;
  in.months = Months(7, 12, Yuan(12'000));
  const payroll::YearTax plain = Withheld(in);
  in.firstJob = true;
  const payroll::YearTax firstJob = Withheld(in);
  EXPECT_EQ(plain.months[0].cumDeductions, Yuan(5'000));
  EXPECT_EQ(plain.months[0].tax, Yuan(210));
  EXPECT_EQ(firstJob.months[0].cumDeductions, Yuan(35'000));
  EXPECT_EQ(firstJob.months.back().cumDeductions, Yuan(60'000));
  // 72,000 of wages against 60,000 by December: 12,000 taxable, 360.
  EXPECT_EQ(firstJob.months.back().cumTax, Yuan(360));
  EXPECT_EQ(firstJob.totalTax, Yuan(360));

  // The rule began on 2020-07-01: a job from March 2020 has it from July.
  in.year = 2020;
  in.months = Months(3, 8, Yuan(12'000));
  const payroll::YearTax in2020 = Withheld(in);
  EXPECT_EQ(in2020.months[3].cumDeductions, Yuan(20'000));  // June: 4 months
  EXPECT_EQ(in2020.months[4].cumDeductions, Yuan(35'000));  // July: from January
}

TEST(WithholdingTest, LowIncomeLastYearDeducts60000FromTheFirstMonth) {
  WithholdingInput in;
  in.year = 2024;
  in.lowIncomeLastYear = true;
  in.months = Months(1, 12, Yuan(5'500), Yuan(500));
  const payroll::YearTax year = Withheld(in);
  for (const payroll::MonthTax& m : year.months) {
    EXPECT_EQ(m.cumDeductions, Yuan(60'000) + Yuan(500) * m.month) << m.month;
  }
  // Nothing until the wages pass the deductions: 66,000 − 66,000 in December.
  EXPECT_EQ(year.totalTax, 0);
  in.months = Months(1, 12, Yuan(8'000));
  const payroll::YearTax higher = Withheld(in);
  // 64,000 by August: 4,000 taxable, 120 withheld in August.
  EXPECT_EQ(higher.months[6].tax, 0);
  EXPECT_EQ(higher.months[7].tax, Yuan(120));
  EXPECT_EQ(higher.totalTax, Yuan(1'080));  // 96,000 − 60,000 at 3 %
}

TEST(WithholdingTest, TheBonusAloneOrWithTheWagesAndTheLowerOfTheTwo) {
  const struct {
    const char* name;
    Fen wage;  // every month of the year
    Fen bonus;
    BonusMode best;
    Fen yearTaxAlone;
    Fen yearTaxCombined;
  } cases[] = {
      // High wages: the bonus at 3 % alone beats 20 % on top of them.
      {"high wages", Yuan(30'000), Yuan(36'000), BonusMode::Separate, Yuan(43'080 + 1'080),
       Yuan(52'080)},
      // Wages below the deductions leave room the bonus fills for nothing.
      {"low wages", Yuan(3'000), Yuan(24'000), BonusMode::Combined, Yuan(720), 0},
      // Wages exactly at the deductions: 3 % either way; alone on a tie.
      {"tie", Yuan(5'000), Yuan(12'000), BonusMode::Separate, Yuan(360), Yuan(360)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WithholdingInput in;
    in.year = 2025;
    in.months = Months(1, 12, c.wage);
    for (BonusMode mode : {BonusMode::Separate, BonusMode::Combined, BonusMode::Best}) {
      in.bonus = payroll::BonusChoice{c.bonus, 12, mode};
      const payroll::YearTax year = Withheld(in);
      ASSERT_TRUE(year.bonus);
      const BonusMode used = mode == BonusMode::Best ? c.best : mode;
      EXPECT_EQ(year.bonus->mode, used);
      EXPECT_EQ(year.bonus->yearTaxAlone, c.yearTaxAlone);
      EXPECT_EQ(year.bonus->yearTaxCombined, c.yearTaxCombined);
      EXPECT_EQ(year.totalTax, used == BonusMode::Separate ? c.yearTaxAlone : c.yearTaxCombined);
      EXPECT_EQ(year.totalIncome, 12 * c.wage + c.bonus);
      EXPECT_EQ(year.totalNet, year.totalIncome - year.totalTax);
      // Taxed with the wages, the bonus is December's income.
      const payroll::MonthTax& december = year.months.back();
      EXPECT_EQ(december.income, c.wage + (used == BonusMode::Combined ? c.bonus : 0));
      EXPECT_EQ(december.cumIncome, 12 * c.wage + (used == BonusMode::Combined ? c.bonus : 0));
    }
  }
}

TEST(WithholdingTest, AfterThe2027RuleTheBonusGoesWithTheWages) {
  WithholdingInput in;
  in.year = 2028;
  in.months = Months(1, 12, Yuan(30'000));
  in.bonus = payroll::BonusChoice{Yuan(36'000), 12, BonusMode::Best};
  const payroll::YearTax year = Withheld(in);
  ASSERT_TRUE(year.bonus);
  EXPECT_FALSE(year.bonus->aloneInForce);
  EXPECT_EQ(year.bonus->mode, BonusMode::Combined);
  EXPECT_EQ(year.settlement.bonusMode, BonusMode::Combined);
  in.bonus->mode = BonusMode::Separate;
  EXPECT_EQ(payroll::WithholdYear(in).error, WithholdingError::AloneNotInForce);
  in.year = 2027;
  EXPECT_EQ(payroll::WithholdYear(in).result.bonus->mode, BonusMode::Separate);
}

TEST(WithholdingTest, TheSettlementTaxesTheWholeYear) {
  // Half a year's work: 5,000 a month of basic deduction withheld, 60,000 at
  // the settlement; serious illness claimed there only.
  WithholdingInput in;
  in.year = 2024;
  in.months = Months(7, 12, Yuan(20'000));
  const payroll::YearTax half = Withheld(in);
  // 120,000 − 30,000 = 90,000 taxable: 6,480 withheld.
  EXPECT_EQ(half.totalTax, Yuan(6'480));
  EXPECT_EQ(half.settlement.deductions, Yuan(60'000));
  EXPECT_EQ(half.settlement.taxable, Yuan(60'000));
  EXPECT_EQ(half.settlement.due, Yuan(3'480));
  EXPECT_EQ(half.settlement.withheld, Yuan(6'480));
  EXPECT_EQ(half.settlement.balance, -Yuan(3'000));
  in.settlementDeductions = Yuan(35'000);
  const payroll::YearTax ill = Withheld(in);
  EXPECT_EQ(ill.totalTax, Yuan(6'480));  // not withheld month by month
  EXPECT_EQ(ill.settlement.taxable, Yuan(25'000));
  EXPECT_EQ(ill.settlement.balance, Yuan(750) - Yuan(6'480));

  // With a bonus the settlement chooses again: alone was cheaper month by
  // month, with the wages is cheaper on the year's figures.
  in.settlementDeductions = 0;
  in.months = Months(7, 12, Yuan(8'000));
  in.bonus = payroll::BonusChoice{Yuan(30'000), 12, BonusMode::Best};
  const payroll::YearTax bonus = Withheld(in);
  EXPECT_EQ(bonus.bonus->mode, BonusMode::Separate);
  EXPECT_EQ(bonus.totalTax, Yuan(540 + 900));
  EXPECT_EQ(bonus.settlement.bonusMode, BonusMode::Combined);
  EXPECT_EQ(bonus.settlement.due, Yuan(540));  // 78,000 − 60,000 at 3 %
  EXPECT_EQ(bonus.settlement.balance, -Yuan(900));
  // A way chosen outright is kept.
  in.bonus->mode = BonusMode::Separate;
  const payroll::YearTax alone = Withheld(in);
  EXPECT_EQ(alone.settlement.bonusMode, BonusMode::Separate);
  EXPECT_EQ(alone.settlement.due, Yuan(900));
}

TEST(WithholdingTest, RefusesWhatTheRulesDoNotAllow) {
  const auto base = [] {
    WithholdingInput in;
    in.year = 2024;
    in.months = Months(1, 12, Yuan(10'000));
    return in;
  };
  const struct {
    const char* name;
    void (*change)(WithholdingInput&);
    WithholdingError error;
  } cases[] = {
      {"year 2018", [](WithholdingInput& in) { in.year = 2018; }, WithholdingError::YearNotCovered},
      {"thirteen months",
       [](WithholdingInput& in) {
         in.months.push_back({12, 0, 0, 0, 0});
       },
       WithholdingError::TooManyMonths},
      {"month 13", [](WithholdingInput& in) { in.months = Months(13, 13, 0); },
       WithholdingError::MonthOutOfRange},
      {"month 0", [](WithholdingInput& in) { in.months = Months(0, 1, 0); },
       WithholdingError::MonthOutOfRange},
      {"a gap", [](WithholdingInput& in) { in.months.erase(in.months.begin() + 4); },
       WithholdingError::MonthsNotConsecutive},
      {"descending", [](WithholdingInput& in) { std::swap(in.months[0], in.months[1]); },
       WithholdingError::MonthsNotConsecutive},
      {"negative", [](WithholdingInput& in) { in.months[3].special = -1; },
       WithholdingError::BadAmount},
      {"too large", [](WithholdingInput& in) { in.months[3].income = payroll::kMaxAmount + 1; },
       WithholdingError::BadAmount},
      {"first job 2019", [](WithholdingInput& in) { in.year = 2019, in.firstJob = true; },
       WithholdingError::FirstJobNotInForce},
      {"low income 2020", [](WithholdingInput& in) { in.year = 2020, in.lowIncomeLastYear = true; },
       WithholdingError::LowIncomeNotInForce},
      {"both rules", [](WithholdingInput& in) { in.firstJob = in.lowIncomeLastYear = true; },
       WithholdingError::FirstJobAndLowIncome},
      {"low income from March",
       [](WithholdingInput& in) { in.lowIncomeLastYear = true, in.months = Months(3, 12, 0); },
       WithholdingError::LowIncomeNotJanuary},
      {"bonus outside",
       [](WithholdingInput& in) {
         in.months = Months(1, 6, 0);
         in.bonus = payroll::BonusChoice{Yuan(1), 7, BonusMode::Best};
       },
       WithholdingError::BonusMonthNotEmployed},
      {"negative bonus",
       [](WithholdingInput& in) {
         in.bonus = payroll::BonusChoice{-1, 7, BonusMode::Best};
       },
       WithholdingError::BadAmount},
  };
  for (const auto& c : cases) {
    WithholdingInput in = base();
    c.change(in);
    EXPECT_EQ(payroll::WithholdYear(in).error, c.error) << c.name;
  }
  EXPECT_TRUE(payroll::WithholdYear(base()));
}

TEST(LawTest, EveryTableNamesItsNoticesAndTheirDays) {
  for (const payroll::LawTable& table : payroll::LawTables()) {
    SCOPED_TRACE(std::string(table.name));
    EXPECT_FALSE(table.figures.empty());
    ASSERT_FALSE(table.notices.empty());
    for (const payroll::LawNotice& notice : table.notices) {
      EXPECT_FALSE(notice.number.empty());
      EXPECT_FALSE(notice.title.empty());
      EXPECT_LE(notice.from, notice.until);
      EXPECT_GE(notice.from, payroll::LawDateOf(payroll::kFirstTaxYear, 1, 1));
    }
  }
  // The bonus table's notices follow each other without a gap, to 2027-12-31.
  const auto notices = payroll::BonusRateTable().notices;
  for (std::size_t i = 1; i < notices.size(); ++i) {
    EXPECT_EQ(notices[i - 1].until % 10000, 1231);
    EXPECT_EQ(notices[i].from, (notices[i - 1].until / 10000 + 1) * 10000 + 101);
  }
  EXPECT_EQ(payroll::BonusRateTable().Until(), 20271231);
  EXPECT_TRUE(payroll::BonusRateTable().InForceIn(2027));
  EXPECT_FALSE(payroll::BonusRateTable().InForceIn(2028));
  EXPECT_TRUE(payroll::FirstJobRule().InForceOn(20200701));
  EXPECT_FALSE(payroll::FirstJobRule().InForceOn(20200630));
}

}  // namespace
