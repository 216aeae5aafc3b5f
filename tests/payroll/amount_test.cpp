// Reading, showing and rounding amounts of money: exact, in whole fen.
#include "payroll/amount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "money.h"

namespace {

using payroll::AmountError;
using payroll::Fen;
using payroll::ParseYuan;
using payroll::Rounding;
using payroll::RoundingRule;
using payroll::RoundingStep;
using payroll::YuanText;

TEST(AmountTest, ReadsYuanWithUpToTwoDecimalsExactly) {
  const struct {
    const char* text;
    Fen fen;
  } cases[] = {
      {"0", 0},
      {"5000", 500000},
      {"0.5", 50},
      {"0.05", 5},
      {"818.51", 81851},
      {"007.10", 710},
      // Decimal fractions that binary floating point cannot hold.
      {"0.29", 29},
      {"4.35", 435},
      {"1234567.89", 123456789},
      {"999999999999.99", payroll::kMaxAmount},
      {"000000000000999999999999.99", payroll::kMaxAmount},
  };
  for (const auto& c : cases) {
    const payroll::ParsedAmount parsed = ParseYuan(c.text);
    EXPECT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed.fen, c.fen) << c.text;
  }
}

TEST(AmountTest, RefusesAnythingElseSayingWhy) {
  const struct {
    const char* text;
    AmountError error;
  } cases[] = {
      {"", AmountError::Empty},
      {"1.234", AmountError::TooManyDecimals},
      {"0.001", AmountError::TooManyDecimals},
      {"-1", AmountError::Negative},
      {"-0.01", AmountError::Negative},
      {"1000000000000", AmountError::TooLarge},
      {"-", AmountError::NotANumber},
      {"--1", AmountError::NotANumber},
      {"+1", AmountError::NotANumber},
      {"1.", AmountError::NotANumber},
      {".5", AmountError::NotANumber},
      {"1..5", AmountError::NotANumber},
      {" 1", AmountError::NotANumber},
      {"1 ", AmountError::NotANumber},
      {"1e3", AmountError::NotANumber},
      {"inf", AmountError::NotANumber},
      {"nan", AmountError::NotANumber},
      {"NaN", AmountError::NotANumber},
      {"0x10", AmountError::NotANumber},
      {"1,000", AmountError::NotANumber},
      {"\xEF\xBC\x91\xEF\xBC\x92", AmountError::NotANumber},  // full-width "１２"
      {"12\xE3\x80\x82"
       "5",
       AmountError::NotANumber},              // the ideographic full stop
      {"\xD9\xA1", AmountError::NotANumber},  // Arabic-Indic one
  };
  for (const auto& c : cases) {
    const payroll::ParsedAmount parsed = ParseYuan(c.text);
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

TEST(AmountTest, ShowsTwoDecimalsAndNeverNegativeZero) {
  EXPECT_EQ(YuanText(0), "0.00");
  EXPECT_EQ(YuanText(5), "0.05");
  EXPECT_EQ(YuanText(50), "0.50");
  EXPECT_EQ(YuanText(81851), "818.51");
  EXPECT_EQ(YuanText(-5), "-0.05");
  EXPECT_EQ(YuanText(-100), "-1.00");
  EXPECT_EQ(YuanText(payroll::kMaxAmount), "999999999999.99");
  EXPECT_EQ(YuanText(std::numeric_limits<Fen>::min()), "-92233720368547758.08");
  // Every amount read back is the amount.
  for (Fen fen : {Fen{0}, Fen{1}, Fen{10}, Fen{99}, Fen{100}, Fen{123456789}}) {
    EXPECT_EQ(ParseYuan(YuanText(fen)).fen, fen);
  }
}

TEST(AmountTest, RoundsByStepAndRule) {
  using payroll::money::RoundQuotient;
  const Rounding fenHalfUp{RoundingStep::Fen, RoundingRule::HalfUp};
  const Rounding jiaoHalfUp{RoundingStep::Jiao, RoundingRule::HalfUp};
  const Rounding yuanHalfUp{RoundingStep::Yuan, RoundingRule::HalfUp};
  const Rounding jiaoUp{RoundingStep::Jiao, RoundingRule::Up};
  const Rounding yuanDown{RoundingStep::Yuan, RoundingRule::Down};
  const struct {
    int64_t numerator;
    int64_t denominator;
    Rounding rounding;
    Fen expected;
  } cases[] = {
      {1234, 10, fenHalfUp, 123},    // 123.4 fen
      {1235, 10, fenHalfUp, 124},    // 123.5: the half goes up
      {-1235, 10, fenHalfUp, -124},  // and away from zero below it
      {-1234, 10, fenHalfUp, -123},
      {1249, 1, jiaoHalfUp, 1250},  // 12.49 yuan to 12.5
      {1244, 1, jiaoHalfUp, 1240},
      {1245, 1, jiaoHalfUp, 1250},
      {1249, 1, yuanHalfUp, 1200},
      {1250, 1, yuanHalfUp, 1300},
      {1241, 1, jiaoUp, 1250},  // any remainder goes up
      {1240, 1, jiaoUp, 1240},
      {1299, 1, yuanDown, 1200},  // any remainder dropped
      // Products beyond 64 bits are still exact.
      {std::numeric_limits<int64_t>::max(), 3, fenHalfUp, 3074457345618258602},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundQuotient(c.numerator, c.denominator, c.rounding), c.expected)
        << c.numerator << "/" << c.denominator;
  }
  // 0.5 % of 3,333.33 is 16.66665: 16.67 to the fen.
  EXPECT_EQ(payroll::money::ApplyBasisPoints(333333, 50, fenHalfUp), 1667);
  // 7.5 % of 1,000.10 is 75.0075: 75.01.
  EXPECT_EQ(payroll::money::ApplyBasisPoints(100010, 750, fenHalfUp), 7501);
}

}  // namespace
