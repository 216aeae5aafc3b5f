#include "leave/paid_hours.h"

#include <algorithm>
#include <vector>

#include "values/dates.h"

namespace leave {

namespace {

using values::CivilDate;

int64_t DayNumber(const CivilDate& date) {
  return values::DayNumberOf(date.year, date.month, date.day);
}

bool IsDate(const CivilDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= values::DaysInMonth(date.year, date.month);
}

// `hours` hundredths at `rate` times numerator / denominator, to the fen.
values::Money PayOf(HourHundredths hours, values::Money rate, int64_t numerator,
                    int64_t denominator) {
  return values::RoundToFen(hours, rate, numerator, denominator * calendar::kHundredthsPerHour);
}

}  // namespace

PaidMonth PaidHoursOfMonth(const calendar::ScheduleHistory& schedule,
                           std::span<const OvertimeEntry> entries, const TimeOffSettings& settings,
                           YearMonth month, std::optional<values::Money> hourlyRate) {
  PaidMonth result;
  result.month = month;
  if (month.month < 1 || month.month > 12) return result;
  const CivilDate first{month.year, month.month, 1};
  const CivilDate last{month.year, month.month, values::DaysInMonth(month.year, month.month)};
  // A 综合工时 period that began before the month counts its earlier hours.
  CivilDate from = first;
  if (const auto span = calendar::ComprehensiveSpanOf(schedule, first)) from = span->first;
  const int64_t fromDay = DayNumber(from);
  const int64_t firstDay = DayNumber(first);
  const int64_t lastDay = DayNumber(last);

  std::vector<const OvertimeEntry*> picked;
  for (const OvertimeEntry& e : entries) {
    if (!IsDate(e.date) || e.hours < 0) continue;
    const int64_t day = DayNumber(e.date);
    if (day >= fromDay && day <= lastDay) picked.push_back(&e);
  }
  std::stable_sort(picked.begin(), picked.end(),
                   [](const OvertimeEntry* a, const OvertimeEntry* b) {
                     return DayNumber(a->date) < DayNumber(b->date);
                   });
  std::vector<calendar::DayHours> dayHours;
  dayHours.reserve(picked.size());
  for (const OvertimeEntry* e : picked) dayHours.push_back({e->date, e->hours});
  const calendar::HoursClassing classing = calendar::ClassifyHours(schedule, dayHours);

  ClassPay pay;
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const OvertimeEntry& e = *picked[i];
    const calendar::ClassedEntry& classed = classing.entries[i];
    if (DayNumber(e.date) < firstDay || !classed.classed) continue;
    calendar::ClassedHours paid = classed.hours;
    if (paid.rest > 0) {
      const HourHundredths timeOff = std::min(paid.rest, TimeOffOf(schedule, e, settings).timeOff);
      paid.rest -= timeOff;
      result.timeOff += timeOff;
    }
    result.worked += classed.hours;
    result.paid += paid;
    if (hourlyRate) {
      pay.working += PayOf(paid.working, *hourlyRate, 3, 2);
      pay.rest += PayOf(paid.rest, *hourlyRate, 2, 1);
      pay.statutory += PayOf(paid.statutory, *hourlyRate, 3, 1);
    }
  }
  if (hourlyRate) result.pay = pay;
  return result;
}

}  // namespace leave
