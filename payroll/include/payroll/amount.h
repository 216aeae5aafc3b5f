// Amounts of money as whole fen (0.01 yuan) in 64-bit integers: every sum is
// exact, and every rounding is a named step (to the fen, jiao or yuan) with a
// named rule. Amounts are read from and shown as yuan with two decimals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace payroll {

// An amount in fen. 12,345.67 yuan is 1234567.
using Fen = int64_t;

inline constexpr Fen kFenPerYuan = 100;

// Yuan as fen: Yuan(5000) is 500000.
constexpr Fen Yuan(int64_t yuan) {
  return yuan * kFenPerYuan;
}

// The largest amount read or accepted in a setting: 999,999,999,999.99 yuan.
// Sums of thirteen such amounts times a rate of 45 % stay far inside 64 bits.
inline constexpr Fen kMaxAmount = 99'999'999'999'999;

// The unit an amount is rounded to.
enum class RoundingStep : uint8_t {
  Fen,   // 0.01
  Jiao,  // 0.10
  Yuan,  // 1.00
};

// How a remainder below the step is settled. Amounts rounded here are never
// negative; for a negative one each rule works on its magnitude.
enum class RoundingRule : uint8_t {
  HalfUp,  // 四舍五入: a half step or more goes up
  Up,      // 见零进整: any remainder goes up
  Down,    // 舍去: any remainder is dropped
};

struct Rounding {
  RoundingStep step = RoundingStep::Fen;
  RoundingRule rule = RoundingRule::HalfUp;
  friend bool operator==(const Rounding&, const Rounding&) = default;
};

// Why a text is not an amount.
enum class AmountError : uint8_t {
  None,
  Empty,            // nothing at all
  NotANumber,       // anything but digits with an optional '.' and decimals
  TooManyDecimals,  // more than two digits after the '.'
  Negative,         // a leading '-' before an otherwise good amount
  TooLarge,         // above kMaxAmount
};

struct [[nodiscard]] ParsedAmount {
  AmountError error = AmountError::None;
  Fen fen = 0;
  explicit operator bool() const { return error == AmountError::None; }
};

// Reads yuan written as ASCII digits, optionally followed by '.' and one or
// two digits: "5000", "0.5", "818.51", "007.10". Nothing else is an amount:
// no sign, space, exponent, grouping, "inf", "nan", hexadecimal, full-width
// digits, "1." or ".5". Exact: no floating point is involved.
ParsedAmount ParseYuan(std::string_view text);

// The amount as yuan with exactly two decimals: "818.51", "0.00", "-3.05"
// (never "-0.00": zero has no sign).
std::string YuanText(Fen amount);

// What an AmountError says, in a few English words ("more than two decimals").
std::string_view AmountErrorText(AmountError error);

}  // namespace payroll
