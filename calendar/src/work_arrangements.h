// The yearly arrangements as the calendar holds them (src/work_arrangements.inc),
// decoded: for the work calendar and for the tests that compare them with the
// statutory rules.
#pragma once

#include <cstdint>
#include <vector>

#include "calendar/work_calendar.h"
#include "values/civil.h"

namespace calendar {

// What an arrangement makes of a day.
enum class ArrangedKind : uint8_t {
  DayOff,        // a day off of a holiday block (statutory, substitute, weekend, added)
  DayOffInLieu,  // a working day given off in lieu of a worked weekend day
  WorkingDay,    // a Saturday or Sunday made a working day
};

struct ArrangedDay {
  values::CivilDate date;
  ArrangedKind kind;
  Festival festival;  // the holiday the day belongs to
};

// The days that the arrangement of `year` names, in date order; empty for a
// year without a published arrangement.
[[nodiscard]] std::vector<ArrangedDay> ArrangedDaysOf(int32_t year);

}  // namespace calendar
