// Money in whole fen.
#include "values/money.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace values {

namespace {

constexpr double kLargestYuan = 1e13;

}  // namespace

std::optional<Money> MoneyOfTwoPlaces(double amount) {
  if (!std::isfinite(amount) || std::fabs(amount) > kLargestYuan) return std::nullopt;
  // The double nearest to k / 100 lies within a few units in the last place
  // of it, so amount × 100 lies far within half a fen of k below 10^15 fen:
  // the nearest integer is k itself.
  return Money{std::llround(amount * 100)};
}

Money RoundToFen(int64_t count, Money price, int64_t numerator, int64_t denominator) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Exact in 128 bits; a product beyond them is far beyond Money as well.
  __int128 product = 0;
  if (__builtin_mul_overflow(static_cast<__int128>(count), static_cast<__int128>(price.fen),
                             &product) ||
      __builtin_mul_overflow(product, static_cast<__int128>(numerator), &product)) {
    const bool negative = ((count < 0) != (price.fen < 0)) != (numerator < 0);
    return Money{negative ? kMin : kMax};
  }
  const __int128 d = denominator;
  __int128 quotient = product / d;
  const __int128 remainder = product % d;
  // Halves away from zero: twice the remainder reaches the denominator.
  const __int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  if (twice >= d) quotient += product < 0 ? -1 : 1;
  if (quotient > kMax) return Money{kMax};
  if (quotient < kMin) return Money{kMin};
  return Money{static_cast<int64_t>(quotient)};
}

Text MoneyText(Money amount) {
  // The magnitude as unsigned, so that the most negative amount has one too.
  const bool negative = amount.fen < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(amount.fen) : static_cast<uint64_t>(amount.fen);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return text;
}

std::ostream& operator<<(std::ostream& out, Money amount) {
  return out << MoneyText(amount);
}

}  // namespace values
