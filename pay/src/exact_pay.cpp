#include "pay/exact_pay.h"

namespace pay {
namespace {

// The hours of the window's rate: B / 174.
constexpr int64_t kHoursPerMonth = 174;
// 病假 costs 0.70 a hour, whatever the rate.
constexpr Money kSickLeavePerHour{70};

// An overtime category's factor, as the window applies it: G1 1.5, G2 2, G3 3.
struct Factor {
  int64_t numerator;
  int64_t denominator;
};
constexpr Factor FactorOf(HourCategory category) {
  switch (category) {
    case HourCategory::G2:
      return {2, 1};
    case HourCategory::G3:
      return {3, 1};
    default:
      return {3, 2};
  }
}

}  // namespace

Money BaseWageOf(const Earnings& earnings) {
  return earnings.wage + earnings.postAllowance + earnings.positionAllowance +
         earnings.regionalAllowance;
}

Money HourlyRateOf(const Earnings& earnings) {
  return values::RoundQuotient(BaseWageOf(earnings).fen, kHoursPerMonth);
}

ExactPay ComputeExactPay(const Earnings& earnings, std::span<const HoursEntry> entries,
                         const Withholdings& withholdings) {
  ExactPay out;
  out.base = BaseWageOf(earnings);
  out.hourlyRate = HourlyRateOf(earnings);
  for (const HoursEntry& e : entries) {
    switch (e.category) {
      case HourCategory::G1:
      case HourCategory::G2:
      case HourCategory::G3: {
        const Factor f = FactorOf(e.category);
        const Money paid = values::RoundToFen(e.hours, out.hourlyRate, f.numerator, f.denominator);
        (e.category == HourCategory::G1   ? out.g1Pay
         : e.category == HourCategory::G2 ? out.g2Pay
                                          : out.g3Pay) += paid;
        break;
      }
      case HourCategory::PersonalLeave:
        out.leaveDeduction += values::RoundToFen(e.hours, out.hourlyRate);
        break;
      case HourCategory::SickLeave:
        out.leaveDeduction += values::RoundToFen(e.hours, kSickLeavePerHour);
        break;
    }
  }
  out.overtimePay = out.g1Pay + out.g2Pay + out.g3Pay;
  out.grossPay = Money{(out.overtimePay + out.base + earnings.nightShiftAllowance +
                        earnings.specialPostAllowance + earnings.skillAllowance)
                           .fen -
                       out.leaveDeduction.fen};
  out.netPay = Money{out.grossPay.fen - withholdings.housingFund.fen - withholdings.meals.fen -
                     withholdings.lodging.fen};
  return out;
}

}  // namespace pay
