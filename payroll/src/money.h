// The one place where payroll rounds, reads and shows money (with
// amount.h): every other file calls these.
#pragma once

#include <cstdint>

#include "payroll/amount.h"

namespace payroll::money {

// The fen in a step: 1, 10 or 100.
int64_t StepFen(RoundingStep step);

// numerator / denominator fen (denominator > 0), rounded to a whole number of
// `rounding.step` by `rounding.rule`. Exact for any 64-bit numerator.
Fen RoundQuotient(int64_t numerator, int64_t denominator, Rounding rounding);

// numerator / denominator fen rounded to the fen, halves away from zero.
inline Fen RoundToFen(int64_t numerator, int64_t denominator) {
  return RoundQuotient(numerator, denominator, Rounding{});
}

// amount × rate / 10,000 (a rate in basis points) under `rounding`.
Fen ApplyBasisPoints(Fen amount, int32_t basisPoints, Rounding rounding);

// amount × percent / 100, rounded to the fen, halves away from zero.
Fen ApplyPercent(Fen amount, int32_t percent);

}  // namespace payroll::money
