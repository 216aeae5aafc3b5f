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
#include <string_view>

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

// The unit an amount is rounded to.
enum class RoundingStep : uint8_t {
  Fen,   // 0.01
  Jiao,  // 0.10
  Yuan,  // 1.00
};

// How a remainder below the step is settled, on the amount's magnitude.
enum class RoundingRule : uint8_t {
  HalfUp,  // 四舍五入: a half step or more goes up (away from zero)
  Up,      // 见零进整: any remainder goes up
  Down,    // 舍去: any remainder is dropped
};

struct Rounding {
  RoundingStep step = RoundingStep::Fen;
  RoundingRule rule = RoundingRule::HalfUp;
  friend bool operator==(const Rounding&, const Rounding&) = default;
};

// `numerator` / `denominator` fen (denominator positive), rounded to a whole
// number of `rounding.step` by its rule: by default to the fen, halves away
// from zero. Exact for any 64-bit numerator. This and RoundToFen are the one
// rounding of money beyond the main window.
[[nodiscard]] Money RoundQuotient(int64_t numerator, int64_t denominator, Rounding rounding = {});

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

// "818.51", "0.00", "-0.05": yuan with always two places, no grouping, never
// "-0.00".
[[nodiscard]] Text MoneyText(Money amount);

// The largest amount read from a text: 999,999,999,999.99 yuan. Sums of
// thirteen such amounts times a rate of 45 % stay far inside 64 bits.
inline constexpr int64_t kMaxReadFen = 99'999'999'999'999;

// Why a text is not an amount.
enum class AmountError : uint8_t {
  None,
  Empty,            // nothing at all
  NotANumber,       // anything but digits with an optional '.' and decimals
  TooManyDecimals,  // more than two digits after the '.'
  Negative,         // a leading '-' before an otherwise good amount
  TooLarge,         // above kMaxReadFen
};

struct [[nodiscard]] ParsedAmount {
  AmountError error = AmountError::None;
  Money amount;
  explicit operator bool() const { return error == AmountError::None; }
};

// Reads yuan written as ASCII digits, optionally followed by '.' and one or
// two digits: "5000", "0.5", "818.51", "007.10". Nothing else is an amount:
// no sign, space, exponent, grouping, "inf", "nan", hexadecimal, full-width
// digits, "1." or ".5". Exact: no floating point is involved.
ParsedAmount ParseYuan(std::string_view text);

// What an AmountError says, in a few English words ("more than two
// decimals"), for the command-line tools.
std::string_view AmountErrorText(AmountError error);

// MoneyText, for messages of tests and tools.
std::ostream& operator<<(std::ostream& out, Money amount);

}  // namespace values
