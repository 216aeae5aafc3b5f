// The one place where leave/ rounds money.
#pragma once

#include <cstdint>

#include "payroll/amount.h"

namespace leave {

// numerator / denominator fen, rounded to the fen, halves up; numerator >= 0,
// denominator > 0. Exact: the quotient is taken in 128 bits.
inline payroll::Fen RoundToFenHalfUp(__int128 numerator, int64_t denominator) {
  const __int128 whole = numerator / denominator;
  const __int128 remainder = numerator % denominator;
  return static_cast<payroll::Fen>(2 * remainder >= denominator ? whole + 1 : whole);
}

}  // namespace leave
