#include "money.h"

namespace payroll::money {

Fen ApplyBasisPoints(Fen amount, int32_t basisPoints, Rounding rounding) {
  return values::RoundQuotient(amount * basisPoints, 10'000, rounding).fen;
}

Fen ApplyPercent(Fen amount, int32_t percent) {
  return values::RoundQuotient(amount * percent, 100).fen;
}

}  // namespace payroll::money
