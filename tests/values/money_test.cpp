// Money in whole fen: the rate taken over from the pay, pay rounded to the
// fen, and its display.
#include "values/money.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "values/numbers.h"

namespace {

using values::Money;
using values::MoneyOfTwoPlaces;
using values::MoneyText;
using values::AmountError;
using values::ParseYuan;
using values::RoundQuotient;
using values::RoundToFen;
using values::Rounding;
using values::RoundingRule;
using values::RoundingStep;

TEST(MoneyTest, TwoPlaceAmountsBecomeFenExactly) {
  struct Case {
    double amount;
    int64_t fen;
  } cases[] = {
      {11.61, 1161},
      {0.29, 29},  // 0.29 × 100 is 28.999999999999996 in binary
      {1.15, 115},
      {4.35, 435},  // 434.99999999999994
      {10.46, 1046},
      {0, 0},
      {-3.05, -305},
      {123456789.01, 12345678901},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoneyOfTwoPlaces(c.amount), Money{c.fen}) << c.amount;
  }
  // Every two-place rate the pay can give, from its own rounding.
  for (int64_t fen = 0; fen <= 100000; ++fen) {
    const double rate = values::RoundToPlaces(static_cast<double>(fen) / 100, 2);
    ASSERT_EQ(MoneyOfTwoPlaces(rate), Money{fen}) << fen;
  }
  EXPECT_EQ(MoneyOfTwoPlaces(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(MoneyOfTwoPlaces(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(MoneyOfTwoPlaces(1e14), std::nullopt);
}

TEST(MoneyTest, ProductsRoundToTheFenHalvesAwayFromZero) {
  struct Case {
    int64_t count;
    int64_t priceFen;
    int64_t numerator, denominator;
    int64_t fen;
  } cases[] = {
      {47, 1161, 3, 2, 81851},   // 818.505 -> 818.51
      {1, 1161, 3, 2, 1742},     // 17.415 -> 17.42
      {2, 1161, 3, 2, 3483},     // 34.83 exactly
      {1, 1, 3, 2, 2},           // 0.015 -> 0.02
      {1, 1, 1, 2, 1},           // half a fen -> 0.01
      {1, 1, 1, 3, 0},           // a third of a fen -> 0
      {2, 1, 1, 3, 1},           // two thirds -> 0.01
      {-47, 1161, 3, 2, -81851}, // away from zero below it too
      {1, -1, 1, 2, -1},
      {8, 100, 7, 10, 560},      // sick leave: 0.7 a hour
      {10, 1161, 3, 1, 34830},   // a whole factor
      {0, 1161, 3, 2, 0},
      {4, 1161, 1, 1, 4644},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToFen(c.count, Money{c.priceFen}, c.numerator, c.denominator), Money{c.fen})
        << c.count << " × " << c.priceFen << " × " << c.numerator << "/" << c.denominator;
  }
  // Beyond the range of Money: the nearest end.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(RoundToFen(kMax, Money{kMax}, 3, 2), Money{kMax});
  EXPECT_EQ(RoundToFen(kMax, Money{kMax}, -3, 2), Money{kMin});
  EXPECT_EQ(RoundToFen(kMax, Money{2}, 1, 1), Money{kMax});
}

TEST(MoneyTest, TextHasAlwaysTwoPlaces) {
  struct Case {
    int64_t fen;
    const char* text;
  } cases[] = {
      {81851, "818.51"}, {0, "0.00"},        {5, "0.05"},       {-5, "-0.05"},
      {100, "1.00"},     {-12345, "-123.45"}, {99, "0.99"},
      {std::numeric_limits<int64_t>::min(), "-92233720368547758.08"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoneyText(Money{c.fen}), c.text) << c.fen;
}

TEST(MoneyTest, ReadsYuanWithUpToTwoDecimalsExactly) {
  const struct {
    const char* text;
    int64_t fen;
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
      {"999999999999.99", values::kMaxReadFen},
      {"000000000000999999999999.99", values::kMaxReadFen},
  };
  for (const auto& c : cases) {
    const values::ParsedAmount parsed = ParseYuan(c.text);
    EXPECT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed.amount.fen, c.fen) << c.text;
  }
}

TEST(MoneyTest, RefusesAnythingElseSayingWhy) {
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
    const values::ParsedAmount parsed = ParseYuan(c.text);
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error, c.error) << c.text;
  }
}

TEST(MoneyTest, EveryAmountShownReadsBackAsItself) {
  for (int64_t fen : {int64_t{0}, int64_t{1}, int64_t{10}, int64_t{99}, int64_t{100},
                      int64_t{123456789}, values::kMaxReadFen}) {
    EXPECT_EQ(ParseYuan(MoneyText(Money{fen})).amount, Money{fen});
  }
}

TEST(MoneyTest, RoundsByStepAndRule) {
  const Rounding fenHalfUp{RoundingStep::Fen, RoundingRule::HalfUp};
  const Rounding jiaoHalfUp{RoundingStep::Jiao, RoundingRule::HalfUp};
  const Rounding yuanHalfUp{RoundingStep::Yuan, RoundingRule::HalfUp};
  const Rounding jiaoUp{RoundingStep::Jiao, RoundingRule::Up};
  const Rounding yuanDown{RoundingStep::Yuan, RoundingRule::Down};
  const struct {
    int64_t numerator;
    int64_t denominator;
    Rounding rounding;
    int64_t expected;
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
    EXPECT_EQ(RoundQuotient(c.numerator, c.denominator, c.rounding), Money{c.expected})
        << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
