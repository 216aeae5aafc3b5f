// Money in whole fen.
#include "values/money.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

namespace values {

namespace {

constexpr double kLargestYuan = 1e13;
constexpr int64_t kFenPerYuan = 100;

int64_t StepFen(RoundingStep step) {
  switch (step) {
    case RoundingStep::Fen:
      return 1;
    case RoundingStep::Jiao:
      return 10;
    case RoundingStep::Yuan:
      return 100;
  }
  return 1;
}

// n / d fen (d positive) as a whole number of `rounding.step` steps, in fen.
__int128 RoundedQuotient(__int128 n, __int128 d, Rounding rounding) {
  const __int128 unit = d * StepFen(rounding.step);
  const bool negative = n < 0;
  const __int128 magnitude = negative ? -n : n;
  __int128 steps = magnitude / unit;
  const __int128 remainder = magnitude % unit;
  switch (rounding.rule) {
    case RoundingRule::HalfUp:
      if (2 * remainder >= unit) ++steps;
      break;
    case RoundingRule::Up:
      if (remainder != 0) ++steps;
      break;
    case RoundingRule::Down:
      break;
  }
  const __int128 fen = steps * StepFen(rounding.step);
  return negative ? -fen : fen;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

Money RoundQuotient(int64_t numerator, int64_t denominator, Rounding rounding) {
  // |numerator| / denominator rounded up by at most one step fits in 64 bits.
  return Money{static_cast<int64_t>(RoundedQuotient(numerator, denominator, rounding))};
}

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
  const __int128 fen = RoundedQuotient(product, denominator, Rounding{});
  if (fen > kMax) return Money{kMax};
  if (fen < kMin) return Money{kMin};
  return Money{static_cast<int64_t>(fen)};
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

ParsedAmount ParseYuan(std::string_view text) {
  if (text.empty()) return {AmountError::Empty, {}};
  if (text.front() == '-') {
    const ParsedAmount magnitude = ParseYuan(text.substr(1));
    if (magnitude) return {AmountError::Negative, {}};
    // "-", "--5": no amount follows the sign.
    if (magnitude.error == AmountError::Empty || magnitude.error == AmountError::Negative) {
      return {AmountError::NotANumber, {}};
    }
    return magnitude;
  }
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty()) return {AmountError::NotANumber, {}};
  for (char c : whole) {
    if (!IsDigit(c)) return {AmountError::NotANumber, {}};
  }
  if (point != std::string_view::npos && decimals.empty()) return {AmountError::NotANumber, {}};
  for (char c : decimals) {
    if (!IsDigit(c)) return {AmountError::NotANumber, {}};
  }
  if (decimals.size() > 2) return {AmountError::TooManyDecimals, {}};
  // Leading zeros do not count towards the size.
  size_t first = 0;
  while (first + 1 < whole.size() && whole[first] == '0') ++first;
  if (whole.size() - first > 12) return {AmountError::TooLarge, {}};
  int64_t fen = 0;
  for (char c : whole.substr(first)) fen = fen * 10 + (c - '0');
  fen *= kFenPerYuan;
  if (!decimals.empty()) fen += (decimals[0] - '0') * 10;
  if (decimals.size() == 2) fen += decimals[1] - '0';
  return {AmountError::None, Money{fen}};
}

std::string_view AmountErrorText(AmountError error) {
  switch (error) {
    case AmountError::None:
      return "an amount";
    case AmountError::Empty:
      return "empty";
    case AmountError::NotANumber:
      return "not an amount of yuan";
    case AmountError::TooManyDecimals:
      return "more than two decimals";
    case AmountError::Negative:
      return "negative amount";
    case AmountError::TooLarge:
      return "amount too large";
  }
  return "?";
}

std::ostream& operator<<(std::ostream& out, Money amount) {
  return out << MoneyText(amount);
}

}  // namespace values
