// The employee's part of social insurance and the housing fund (五险一金):
// 养老 (pension), 医疗 (medical), 失业 (unemployment) and 住房公积金 (the
// housing fund); the employer pays 工伤 and 生育 alone.
//
// Each is the base times its rate, rounded as the user's city rounds it (to
// the fen, jiao or yuan; half up unless set otherwise), plus a fixed amount
// where the city adds one (a monthly 大额医疗 amount, say). The social
// insurance base is clamped to the city's lower and upper limits, the housing
// fund's base to its own. Every figure is the user's to set; the defaults are
// the national rates (8 %, 2 %, 0.5 %) and the lowest housing fund rate (5 %).
// No city's figures are built in.
#pragma once

#include <cstdint>
#include <optional>

#include "payroll/amount.h"

namespace payroll {

// A rate in basis points (万分之): 800 is 8 %, 50 is 0.5 %, 750 is 7.5 %.
using BasisPoints = int32_t;
inline constexpr BasisPoints kHundredPercent = 10'000;
// The housing fund's rate: 0 (none) or from 5 % to 12 %.
inline constexpr BasisPoints kLowestFundRate = 500;
inline constexpr BasisPoints kHighestFundRate = 1'200;

struct Contribution {
  BasisPoints rate = 0;
  Fen fixed = 0;  // added to the rounded product
  Rounding rounding{};
  friend bool operator==(const Contribution&, const Contribution&) = default;
};

// A base's limits; an upper limit of 0 means none.
struct BaseLimits {
  Fen lower = 0;
  Fen upper = 0;
  friend bool operator==(const BaseLimits&, const BaseLimits&) = default;
};

struct InsuranceSettings {
  // 缴费基数 as declared (usually last year's average monthly wage); none:
  // the month's gross pay.
  std::optional<Fen> base;
  BaseLimits baseLimits;
  // The housing fund's base; none: the same declared base (or gross pay).
  std::optional<Fen> fundBase;
  BaseLimits fundBaseLimits;

  Contribution pension{800};
  Contribution medical{200};
  Contribution unemployment{50};
  Contribution housingFund{kLowestFundRate};

  friend bool operator==(const InsuranceSettings&, const InsuranceSettings&) = default;
};

struct InsuranceAmounts {
  Fen base = 0;      // the social insurance base after clamping
  Fen fundBase = 0;  // the housing fund's base after clamping
  Fen pension = 0;
  Fen medical = 0;
  Fen unemployment = 0;
  Fen housingFund = 0;

  // 专项扣除: the four together.
  [[nodiscard]] Fen Total() const { return pension + medical + unemployment + housingFund; }
};

enum class InsuranceError : uint8_t {
  None,
  BadAmount,       // a base, limit or fixed amount below 0 or above kMaxAmount
  LimitsReversed,  // a lower limit above its upper limit
  BadRate,         // a rate below 0 or above 100 %
  BadFundRate,     // a housing fund rate neither 0 nor from 5 % to 12 %
};

struct [[nodiscard]] InsuranceOutcome {
  InsuranceError error = InsuranceError::None;
  InsuranceAmounts amounts;
  explicit operator bool() const { return error == InsuranceError::None; }
};

// The month's contributions for a month of this gross pay.
InsuranceOutcome ComputeInsurance(const InsuranceSettings& settings, Fen grossPay);

}  // namespace payroll
