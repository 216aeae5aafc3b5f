// The one classing of entries that the statement and the charts share: the
// entries of a span of days in the listing order, each with its day, class,
// time off and hours, and the months' figures with their amounts.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "calendar/schedule.h"
#include "leave/time_off.h"
#include "statement/entries.h"
#include "statement/figures.h"
#include "statement/statement.h"
#include "values/civil.h"

namespace statement::detail {

// One entry of the span as classed.
struct Classed {
  ListedEntry listed;
  // The overtime category that fits the day (G1 on a working day, G2 on a
  // rest day, G3 on a statutory holiday; under 综合工时 the recorded one,
  // save G3 off a statutory holiday, which should be G1).
  Category fitting = Category::G1;
  // Why hours marked as time off stay paid.
  leave::TimeOffRefusal refusal = leave::TimeOffRefusal::None;
};

// A 综合工时 period that the span reaches into.
struct Period {
  calendar::PeriodHours hours;       // as ClassifyHours counted it, up to the span's last day
  HourHundredths countedBefore = 0;  // of `hours.counted`, on days before the span's first
};

struct Classing {
  std::vector<Classed> entries;  // the entries of the span, in the listing order
  std::vector<Period> periods;   // in date order
};

// The entries of `entries` dated `first` to `last` (both inside the work
// calendar), and the entries before `first` in the 综合工时 period holding
// `first`, which count into it.
[[nodiscard]] Classing ClassEntries(const calendar::ScheduleHistory& schedule,
                                    std::span<const Entry> entries, values::CivilDate first,
                                    values::CivilDate last);

// The first and last day of a span of months.
[[nodiscard]] values::CivilDate FirstDayOf(YearMonth month);
[[nodiscard]] values::CivilDate LastDayOf(YearMonth month);

// Puts each entry of `classing` into its month of `span` (which holds every
// one of them): its rate, amount and month index; and returns the months'
// figures, every month of the span.
[[nodiscard]] std::vector<MonthFigures> FigureMonths(Classing& classing, const MonthSpan& span,
                                                     const RateOfMonth& rate);

// Whether a month lies in the work calendar (2000-01 to 2048-12).
[[nodiscard]] bool InWorkCalendar(YearMonth month);

// The checks of a span shared by the statement and the charts.
[[nodiscard]] SpanError CheckSpan(const MonthSpan& span, int32_t maxMonths);

}  // namespace statement::detail
