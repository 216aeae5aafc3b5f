// The overtime of one month as the pay counts it: the hours worked by the
// class the user's schedule gives them (calendar/schedule.h), less the
// rest-day hours taken as time off in lieu (time_off.h), and their pay.
//
//   - Each overtime entry is classed under the schedule in force on its day:
//     a statutory holiday 3 times, a rest day 2 times, a working day 1.5
//     times; under 综合工时 the hours of a period count into it from its first
//     day (entries of earlier months of a quarter or a year included), those
//     within the period's standard are paid by the wage and those beyond it
//     1.5 times.
//   - Rest-day hours taken as time off (chosen for the entry, or left to the
//     default where the default is time off) are not paid; no other hours
//     become time off.
//   - With an hourly rate, each entry's paid hours × rate × factor is rounded
//     once to the fen; a class's pay and the total are the sums of the
//     rounded entries.
#pragma once

#include <optional>
#include <span>

#include "calendar/schedule.h"
#include "leave/time_off.h"
#include "values/money.h"

namespace leave {

// Money for each overtime class.
struct ClassPay {
  values::Money working;    // 1.5x
  values::Money rest;       // 2x
  values::Money statutory;  // 3x

  [[nodiscard]] values::Money Total() const { return working + rest + statutory; }
  bool operator==(const ClassPay&) const = default;
};

struct PaidMonth {
  YearMonth month;
  // The hours worked in the month by class, the hours taken as time off
  // included (in `worked.rest`).
  calendar::ClassedHours worked;
  // Of `worked.rest`, the hours taken as time off: not paid.
  HourHundredths timeOff = 0;
  // The hours paid: `worked` less the time off.
  calendar::ClassedHours paid;
  // With a rate: the pay of the paid hours (ordinary hours are the wage's).
  std::optional<ClassPay> pay;
};

// The month `month` of the overtime entries (of any months and in any order;
// those outside the work calendar or with negative hours are passed over).
[[nodiscard]] PaidMonth PaidHoursOfMonth(const calendar::ScheduleHistory& schedule,
                                         std::span<const OvertimeEntry> entries,
                                         const TimeOffSettings& settings, YearMonth month,
                                         std::optional<values::Money> hourlyRate = std::nullopt);

}  // namespace leave
