// Payroll's roundings of rates: exact, in whole fen, as the city rounds.
#include <gtest/gtest.h>

#include "money.h"

namespace {

using payroll::Rounding;
using payroll::RoundingRule;
using payroll::RoundingStep;

TEST(AmountTest, RatesInBasisPointsAreExact) {
  const Rounding fenHalfUp{RoundingStep::Fen, RoundingRule::HalfUp};
  // 0.5 % of 3,333.33 is 16.66665: 16.67 to the fen.
  EXPECT_EQ(payroll::money::ApplyBasisPoints(333333, 50, fenHalfUp), 1667);
  // 7.5 % of 1,000.10 is 75.0075: 75.01.
  EXPECT_EQ(payroll::money::ApplyBasisPoints(100010, 750, fenHalfUp), 7501);
  // A rate rounded as a city rounds: 8 % of 3,333.33 is 266.6664.
  EXPECT_EQ(payroll::money::ApplyBasisPoints(333333, 800, {RoundingStep::Jiao, RoundingRule::HalfUp}),
            26670);
  EXPECT_EQ(payroll::money::ApplyBasisPoints(333333, 800, {RoundingStep::Yuan, RoundingRule::Down}),
            26600);
}

}  // namespace
