// Amounts of money as whole fen (0.01 yuan) in 64-bit integers (the fen of
// values::Money): every sum is exact, and every rounding is a named step (to
// the fen, jiao or yuan) with a named rule. Amounts are read from and shown
// as yuan with two decimals, by the program's money rules (values/money.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "values/money.h"

namespace payroll {

// An amount in fen (values::Money's count). 12,345.67 yuan is 1234567.
using Fen = int64_t;

inline constexpr Fen kFenPerYuan = 100;

// Yuan as fen: Yuan(5000) is 500000.
constexpr Fen Yuan(int64_t yuan) {
  return yuan * kFenPerYuan;
}

// The largest amount read or accepted in a setting: 999,999,999,999.99 yuan.
inline constexpr Fen kMaxAmount = values::kMaxReadFen;

// Rounding, reading and showing are the program's one money rules
// (values/money.h).
using values::AmountError;
using values::AmountErrorText;
using values::ParseYuan;
using values::Rounding;
using values::RoundingRule;
using values::RoundingStep;

// The amount as yuan with exactly two decimals: "818.51", "0.00", "-3.05"
// (never "-0.00": zero has no sign).
inline std::string YuanText(Fen amount) {
  return values::MoneyText(values::Money{amount});
}

}  // namespace payroll
