// The rates payroll applies to amounts, each rounded by the program's one
// money rounding (values::RoundQuotient).
#pragma once

#include <cstdint>

#include "payroll/amount.h"

namespace payroll::money {

// amount × rate / 10,000 (a rate in basis points) under `rounding`.
Fen ApplyBasisPoints(Fen amount, int32_t basisPoints, Rounding rounding);

// amount × percent / 100, rounded to the fen, halves away from zero.
Fen ApplyPercent(Fen amount, int32_t percent);

}  // namespace payroll::money
