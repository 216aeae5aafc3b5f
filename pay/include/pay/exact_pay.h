// The window's pay formula in exact money, for a month's figures beyond the
// window (年度工资): amounts in whole fen, whole hours, and the program's one
// money rounding (values/money.h). The window's own labels (pay.h) stay as
// they are, in doubles.
//
//   B   the base wage          W + A1 + A2 + A3
//   R   the hourly rate        B / 174, rounded to the fen, halves up, as the
//                              window rounds it to two places
//   an overtime entry          hours × R × its category's factor (G1 1.5,
//                              G2 2, G3 3), rounded to the fen
//   P1, P2, P3                 the sums of the rounded entries of G1, G2, G3
//   T   the overtime pay       P1 + P2 + P3
//   X   the leave deduction    L1 × R + L2 × 0.70 (exact for whole hours)
//   G   the gross pay (应发)   T + B + N + S + K − X
//   P   the net pay            G − F − M − D
//
// Each entry is rounded once and every figure above it is the sum of rounded
// amounts, as a statement adds them. With one entry per category (the
// window's boxes hold one figure each) every figure is the window's label
// wherever that label shows at most two decimals; where it shows more (one
// G1 hour at 11.61 is 17.415), the figure is its rounding to the fen.
#pragma once

#include <cstdint>
#include <span>

#include "values/categories.h"
#include "values/money.h"

namespace pay {

using values::HourCategory;
using values::Money;

// What the gross pay is made of: the window's wage and allowance boxes.
struct Earnings {
  Money wage;                  // W, 正常工作时间工资
  Money postAllowance;         // A1, 考核岗位津贴
  Money positionAllowance;     // A2, 职务津贴
  Money regionalAllowance;     // A3, 地区津贴
  Money nightShiftAllowance;   // N, 夜班津贴
  Money specialPostAllowance;  // S, 特殊岗位津贴
  Money skillAllowance;        // K, 技能津贴
  friend bool operator==(const Earnings&, const Earnings&) = default;
};

// What the window withholds from the gross pay.
struct Withholdings {
  Money housingFund;  // F, 住房公积金代扣
  Money meals;        // M, 伙食代扣
  Money lodging;      // D, 住宿费代扣
  friend bool operator==(const Withholdings&, const Withholdings&) = default;
};

// One entry's hours: overtime of G1, G2 or G3, or leave (事假旷工, 病假).
struct HoursEntry {
  HourCategory category = HourCategory::G1;
  int32_t hours = 0;
};

// The month's figures, each to the fen.
struct ExactPay {
  Money base;            // B
  Money hourlyRate;      // R
  Money g1Pay;           // P1
  Money g2Pay;           // P2
  Money g3Pay;           // P3
  Money overtimePay;     // T
  Money leaveDeduction;  // X
  Money grossPay;        // G, 应发
  Money netPay;          // P
};

// The base wage B of these earnings, and its hourly rate R.
[[nodiscard]] Money BaseWageOf(const Earnings& earnings);
[[nodiscard]] Money HourlyRateOf(const Earnings& earnings);

// The pay of a month of these earnings and entries, less the withholdings.
[[nodiscard]] ExactPay ComputeExactPay(const Earnings& earnings,
                                       std::span<const HoursEntry> entries,
                                       const Withholdings& withholdings = {});

}  // namespace pay
