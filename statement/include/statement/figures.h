// The classes the law gives overtime, and a month's figures by class, as the
// statement's subtotals and the charts of 统计 both show them.
//
// The Labour Law (第四十四条) pays overtime at 3 times the hourly rate on a
// statutory holiday, 2 times on a rest day (unless time off is given for it)
// and 1.5 times beyond a working day's hours. Which days are which is the
// user's schedule's (calendar/schedule.h): under 综合工时 the hours of a
// period beyond its standard are the 1.5 class, and those within it are paid
// by the wage.
//
// Money is whole fen: each entry's amount is rounded once (values/money.h),
// and every subtotal and total is the sum of the rounded amounts under it.
#pragma once

#include <cstdint>
#include <optional>

#include "statement/entries.h"
#include "values/money.h"
#include "values/text.h"

namespace statement {

// The classes, in the order a statement shows them.
enum class LawClass : uint8_t {
  Statutory,  // 3x: a statutory holiday
  Rest,       // 2x: a rest day of the schedule (a bridge day under 双休)
  Working,    // 1.5x: beyond a working day's hours; 综合工时 beyond the standard
};
inline constexpr int kLawClassCount = 3;
inline constexpr LawClass kLawClasses[kLawClassCount] = {LawClass::Statutory, LawClass::Rest,
                                                         LawClass::Working};

// The factor of the hourly rate as a fraction: 3/1, 2/1, 3/2.
struct PayFactor {
  int64_t numerator = 1;
  int64_t denominator = 1;
};
[[nodiscard]] PayFactor PayFactorOf(LawClass lawClass);

// "3倍", "2倍", "1.5倍" (GBK).
[[nodiscard]] values::Text LawClassName(LawClass lawClass);

// `hours` at `rate` times the class's factor, rounded to the fen.
[[nodiscard]] values::Money PayOf(HourHundredths hours, values::Money rate, LawClass lawClass);

// An amount for each class.
template <typename Amount>
struct ByClass {
  Amount statutory{};
  Amount rest{};
  Amount working{};

  [[nodiscard]] const Amount& Of(LawClass lawClass) const {
    switch (lawClass) {
      case LawClass::Statutory:
        return statutory;
      case LawClass::Rest:
        return rest;
      case LawClass::Working:
        break;
    }
    return working;
  }
  [[nodiscard]] Amount& Of(LawClass lawClass) {
    return const_cast<Amount&>(static_cast<const ByClass&>(*this).Of(lawClass));
  }
  [[nodiscard]] Amount Total() const { return statutory + rest + working; }
  ByClass& operator+=(const ByClass& other) {
    statutory += other.statutory;
    rest += other.rest;
    working += other.working;
    return *this;
  }
  bool operator==(const ByClass&) const = default;
};

// The legal limit of overtime in a month (劳动法第四十一条), in hours.
inline constexpr int32_t kMonthlyOvertimeLimit = 36;
inline constexpr HourHundredths kMonthlyOvertimeLimitHundredths =
    int64_t{kMonthlyOvertimeLimit} * kHundredthsPerHour;

// The figures of one month, or of a span of months added up.
struct Figures {
  // Overtime worked, by class: the hours taken as time off included, the
  // hours of 综合工时 within the standard not.
  ByClass<HourHundredths> overtime;
  // Of them, the hours paid, and the pay: each entry's amount rounded to the
  // fen, added up. Zero where the month has no rate.
  ByClass<HourHundredths> paidHours;
  ByClass<values::Money> pay;
  HourHundredths timeOff = 0;         // rest-day hours taken as time off: no pay
  HourHundredths withinStandard = 0;  // 综合工时 within the standard: paid by the wage
  int32_t personalLeave = 0;          // 事假旷工, hours
  int32_t sickLeave = 0;              // 病假, hours
  int32_t entries = 0;                // listed entries

  [[nodiscard]] HourHundredths Overtime() const { return overtime.Total(); }
  [[nodiscard]] int32_t Leave() const { return personalLeave + sickLeave; }
  Figures& operator+=(const Figures& other);
  bool operator==(const Figures&) const = default;
};

struct MonthFigures {
  YearMonth month;
  std::optional<values::Money> rate;  // none: the pay stays zero and is not shown
  Figures figures;

  // Over the limit of 36 hours.
  [[nodiscard]] bool OverLimit() const {
    return figures.Overtime() > kMonthlyOvertimeLimitHundredths;
  }
  // The month's overtime pay; std::nullopt without a rate.
  [[nodiscard]] std::optional<values::Money> Pay() const {
    if (!rate) return std::nullopt;
    return figures.pay.Total();
  }
};

// "2026年3月" (GBK).
[[nodiscard]] values::Text MonthName(YearMonth month);

}  // namespace statement
