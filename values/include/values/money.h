// Money as the program keeps and shows it beyond the main window's labels:
// whole fen (0.01 yuan) in integers, exact.
//
// An amount that comes out finer than a fen (hours × rate × 1.5) is rounded
// once, by RoundToFen, halves away from zero (half up for the amounts paid).
// A total is the sum of its rounded parts, never the rounding of an unrounded
// sum: every line of a summary, an export or a statement shows a part to the
// fen, and the total under them is what they add up to.
//
// The main window's result labels keep their own display of unrounded reals
// (pay/pay.h); nothing here changes them.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "values/text.h"

namespace values {

// An amount of money in fen.
struct Money {
  int64_t fen = 0;

  friend Money operator+(Money a, Money b) { return Money{a.fen + b.fen}; }
  Money& operator+=(Money other) {
    fen += other.fen;
    return *this;
  }
  friend auto operator<=>(const Money&, const Money&) = default;
};

// An amount already rounded to two places (the hourly rate, which the pay
// rounds with RoundToPlaces(…, 2)), in fen: the nearest fen, exact for every
// such amount. std::nullopt for an amount that is not finite or beyond
// ±10^13 yuan.
[[nodiscard]] std::optional<Money> MoneyOfTwoPlaces(double amount);

// `count` units (whole hours) at `price` each, times the factor
// `numerator` / `denominator` (1.5 is 3 / 2; 0.7 is 7 / 10): the exact
// product, rounded to the fen, halves away from zero. `denominator` is
// positive; products beyond the range of Money saturate.
[[nodiscard]] Money RoundToFen(int64_t count, Money price, int64_t numerator = 1,
                               int64_t denominator = 1);

// "818.51", "0.00", "-0.05": yuan with always two places, no grouping.
[[nodiscard]] Text MoneyText(Money amount);

// MoneyText, for messages of tests and tools.
std::ostream& operator<<(std::ostream& out, Money amount);

}  // namespace values
