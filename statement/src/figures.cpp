#include "statement/figures.h"

#include "values/gbk.h"
#include "values/numbers.h"

namespace statement {

using namespace values::literals;

PayFactor PayFactorOf(LawClass lawClass) {
  switch (lawClass) {
    case LawClass::Statutory:
      return {3, 1};
    case LawClass::Rest:
      return {2, 1};
    case LawClass::Working:
      break;
  }
  return {3, 2};
}

values::Text LawClassName(LawClass lawClass) {
  static const values::Text names[kLawClassCount] = {"3倍"_gbk, "2倍"_gbk, "1.5倍"_gbk};
  return names[static_cast<int>(lawClass)];
}

values::Money PayOf(HourHundredths hours, values::Money rate, LawClass lawClass) {
  const PayFactor factor = PayFactorOf(lawClass);
  return values::RoundToFen(hours, rate, factor.numerator, factor.denominator * kHundredthsPerHour);
}

Figures& Figures::operator+=(const Figures& other) {
  overtime += other.overtime;
  paidHours += other.paidHours;
  pay += other.pay;
  timeOff += other.timeOff;
  withinStandard += other.withinStandard;
  personalLeave += other.personalLeave;
  sickLeave += other.sickLeave;
  entries += other.entries;
  return *this;
}

values::Text MonthName(YearMonth month) {
  static const values::Text year = "年"_gbk;
  static const values::Text monthSuffix = "月"_gbk;
  return values::JoinText(values::NumberToText(month.year), year, values::NumberToText(month.month),
                          monthSuffix);
}

}  // namespace statement
