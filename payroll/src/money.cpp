#include "money.h"

#include <cstdlib>

namespace payroll {

namespace money {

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

Fen RoundQuotient(int64_t numerator, int64_t denominator, Rounding rounding) {
  const int64_t step = StepFen(rounding.step);
  // The products stay exact in 128 bits.
  const __int128 unit = static_cast<__int128>(denominator) * step;
  const bool negative = numerator < 0;
  const __int128 magnitude = negative ? -static_cast<__int128>(numerator) : numerator;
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
  const __int128 fen = steps * step;
  return static_cast<Fen>(negative ? -fen : fen);
}

Fen ApplyBasisPoints(Fen amount, int32_t basisPoints, Rounding rounding) {
  return RoundQuotient(amount * basisPoints, 10'000, rounding);
}

Fen ApplyPercent(Fen amount, int32_t percent) {
  return RoundToFen(amount * percent, 100);
}

}  // namespace money

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

ParsedAmount ParseYuan(std::string_view text) {
  if (text.empty()) return {AmountError::Empty};
  if (text.front() == '-') {
    const ParsedAmount magnitude = ParseYuan(text.substr(1));
    if (magnitude) return {AmountError::Negative};
    // "-", "--5": no amount follows the sign.
    if (magnitude.error == AmountError::Empty || magnitude.error == AmountError::Negative) {
      return {AmountError::NotANumber};
    }
    return magnitude;
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty()) return {AmountError::NotANumber};
  for (char c : whole) {
    if (!IsDigit(c)) return {AmountError::NotANumber};
  }
  if (point != std::string_view::npos && decimals.empty()) return {AmountError::NotANumber};
  for (char c : decimals) {
    if (!IsDigit(c)) return {AmountError::NotANumber};
  }
  if (decimals.size() > 2) return {AmountError::TooManyDecimals};
  // Leading zeros do not count towards the size.
  std::size_t first = 0;
  while (first + 1 < whole.size() && whole[first] == '0') ++first;
  if (whole.size() - first > 12) return {AmountError::TooLarge};
  Fen fen = 0;
  for (char c : whole.substr(first)) fen = fen * 10 + (c - '0');
  fen *= kFenPerYuan;
  if (!decimals.empty()) fen += (decimals[0] - '0') * 10;
  if (decimals.size() == 2) fen += decimals[1] - '0';
  return {AmountError::None, fen};
}

std::string YuanText(Fen amount) {
  const bool negative = amount < 0;
  // The magnitude of the most negative value does not fit: go through unsigned.
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
  std::string text = std::to_string(magnitude / 100);
  const unsigned cents = static_cast<unsigned>(magnitude % 100);
  text += '.';
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return negative ? "-" + text : text;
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

}  // namespace payroll
