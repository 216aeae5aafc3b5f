#include "classing.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "calendar/work_calendar.h"
#include "listing.h"
#include "values/dates.h"

namespace statement::detail {

namespace {

using values::CivilDate;

Category FittingCategory(const calendar::WorkDay& day, bool comprehensive, Category recorded) {
  if (day.kind == calendar::DayKind::Holiday) return Category::G3;
  if (comprehensive) return recorded == Category::G3 ? Category::G1 : recorded;
  switch (day.kind) {
    case calendar::DayKind::RestDay:
    case calendar::DayKind::Bridge:
      return Category::G2;
    case calendar::DayKind::Workday:
    case calendar::DayKind::MakeUp:
    case calendar::DayKind::Holiday:
      break;
  }
  return Category::G1;
}

std::optional<LawClass> LawClassOf(calendar::HoursClass hoursClass,
                                   const calendar::ClassedHours& hours) {
  switch (hoursClass) {
    case calendar::HoursClass::Statutory:
      return LawClass::Statutory;
    case calendar::HoursClass::Rest:
      return LawClass::Rest;
    case calendar::HoursClass::Working:
      return LawClass::Working;
    case calendar::HoursClass::Period:
      break;
  }
  if (hours.working > 0) return LawClass::Working;
  return std::nullopt;
}

}  // namespace

CivilDate FirstDayOf(YearMonth month) {
  return {month.year, month.month, 1};
}

CivilDate LastDayOf(YearMonth month) {
  return {month.year, month.month, values::DaysInMonth(month.year, month.month)};
}

bool InWorkCalendar(YearMonth month) {
  return month.month >= 1 && month.month <= 12 && month.year >= calendar::kFirstWorkCalendarYear &&
         month.year <= calendar::kLastWorkCalendarYear;
}

SpanError CheckSpan(const MonthSpan& span, int32_t maxMonths) {
  const auto isMonth = [](YearMonth m) { return m.month >= 1 && m.month <= 12; };
  if (!isMonth(span.first) || !isMonth(span.last)) return SpanError::NotAMonth;
  if (span.last < span.first) return SpanError::Reversed;
  if (!InWorkCalendar(span.first) || !InWorkCalendar(span.last)) return SpanError::OutsideCalendar;
  if (span.Months() > maxMonths) return SpanError::TooLong;
  return SpanError::None;
}

Classing ClassEntries(const calendar::ScheduleHistory& schedule, std::span<const Entry> entries,
                      CivilDate first, CivilDate last) {
  // A 综合工时 period that began before `first` counts its earlier hours too.
  CivilDate from = first;
  if (const auto span = calendar::ComprehensiveSpanOf(schedule, first)) from = span->first;
  const int64_t fromDay = values::DayNumberOf(from);
  const int64_t firstDay = values::DayNumberOf(first);
  const int64_t lastDay = values::DayNumberOf(last);

  std::vector<std::pair<ListingKey, const Entry*>> keyed;
  for (const Entry& e : entries) {
    if (!values::IsDate(e.date)) continue;
    const int64_t day = values::DayNumberOf(e.date);
    if (day >= fromDay && day <= lastDay) keyed.emplace_back(ListingKeyOf(e), &e);
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const Entry*> picked;
  picked.reserve(keyed.size());
  for (const auto& [key, e] : keyed) picked.push_back(e);

  // The overtime hours, in the listing order: one day's entries count into
  // a period in the order they are listed.
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<calendar::DayHours> dayHours;
  std::vector<std::size_t> hoursIndex(picked.size(), kNone);
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const Entry& e = *picked[i];
    if (!IsOvertime(e.category) || e.hours < 0) continue;
    hoursIndex[i] = dayHours.size();
    dayHours.push_back({e.date, int64_t{e.hours} * kHundredthsPerHour});
  }
  const calendar::HoursClassing classing = calendar::ClassifyHours(schedule, dayHours);

  Classing result;
  for (const calendar::PeriodHours& period : classing.periods) {
    result.periods.push_back({period, 0});
  }
  const auto periodOf = [&result](const CivilDate& date) -> Period* {
    const int64_t day = values::DayNumberOf(date);
    for (Period& p : result.periods) {
      if (values::DayNumberOf(p.hours.span.first) <= day && day <= values::DayNumberOf(p.hours.span.last)) return &p;
    }
    return nullptr;
  };

  result.entries.reserve(picked.size());
  for (std::size_t i = 0; i < picked.size(); ++i) {
    const Entry& e = *picked[i];
    const int64_t dayNumber = values::DayNumberOf(e.date);
    const std::optional<calendar::WorkDay> day =
        calendar::ScheduledDayOf(schedule, e.date.year, e.date.month, e.date.day);
    const bool comprehensive =
        schedule.InForceOn(e.date).kind == calendar::ScheduleKind::Comprehensive;
    if (dayNumber < firstDay) {
      // Before the span: counted into its period, not listed.
      if (hoursIndex[i] != kNone && comprehensive) {
        const calendar::ClassedHours& hours = classing.entries[hoursIndex[i]].hours;
        if (Period* p = periodOf(e.date)) p->countedBefore += hours.ordinary + hours.working;
      }
      continue;
    }
    Classed classed;
    ListedEntry& listed = classed.listed;
    listed.entry = e;
    listed.day = day.value_or(calendar::WorkDay{});
    listed.comprehensive = comprehensive;
    if (e.hours < 0) {
      listed.treatment = Treatment::NotCounted;
    } else if (!IsOvertime(e.category)) {
      listed.treatment = Treatment::Leave;
    } else {
      const calendar::ClassedHours& hours = classing.entries[hoursIndex[i]].hours;
      const std::optional<calendar::HoursClass> hoursClass =
          calendar::HoursClassOf(schedule, e.date.year, e.date.month, e.date.day);
      listed.lawClass = hoursClass ? LawClassOf(*hoursClass, hours) : std::nullopt;
      listed.overtime = hours.Overtime();
      listed.withinStandard = hours.ordinary;
      listed.treatment = listed.lawClass ? Treatment::Paid : Treatment::WithinStandard;
      if (e.timeOff) {
        const leave::TimeOffOutcome outcome = leave::TimeOffOf(
            schedule,
            {e.date, int64_t{e.hours} * kHundredthsPerHour, leave::TimeOffChoice::TimeOff}, {});
        classed.refusal = outcome.refusal;
        if (outcome.refusal == leave::TimeOffRefusal::None && listed.lawClass == LawClass::Rest) {
          listed.timeOff = outcome.timeOff;
          listed.treatment = Treatment::TimeOff;
        }
      }
      listed.paid = listed.overtime - listed.timeOff;
      classed.fitting = FittingCategory(listed.day, comprehensive, e.category);
      listed.warned = classed.fitting != e.category;
    }
    result.entries.push_back(std::move(classed));
  }
  return result;
}

std::vector<MonthFigures> FigureMonths(Classing& classing, const MonthSpan& span,
                                       const RateOfMonth& rate) {
  std::vector<MonthFigures> months;
  months.reserve(static_cast<std::size_t>(std::max(span.Months(), 0)));
  for (YearMonth m = span.first; m <= span.last; m = NextMonth(m)) {
    MonthFigures figures;
    figures.month = m;
    if (rate) figures.rate = rate(m);
    months.push_back(figures);
  }
  for (Classed& classed : classing.entries) {
    ListedEntry& listed = classed.listed;
    const YearMonth month{listed.entry.date.year, listed.entry.date.month};
    listed.month = static_cast<std::size_t>(MonthsFromTo(span.first, month) - 1);
    MonthFigures& m = months[listed.month];
    Figures& f = m.figures;
    ++f.entries;
    switch (listed.treatment) {
      case Treatment::NotCounted:
        continue;
      case Treatment::Leave:
        (listed.entry.category == Category::PersonalLeave ? f.personalLeave : f.sickLeave) +=
            listed.entry.hours;
        continue;
      case Treatment::Paid:
      case Treatment::TimeOff:
      case Treatment::WithinStandard:
        break;
    }
    listed.rate = m.rate;
    f.withinStandard += listed.withinStandard;
    if (listed.rate) listed.amount = values::Money{};
    if (!listed.lawClass) continue;
    const LawClass c = *listed.lawClass;
    f.overtime.Of(c) += listed.overtime;
    f.paidHours.Of(c) += listed.paid;
    f.timeOff += listed.timeOff;
    if (listed.rate) {
      listed.amount = PayOf(listed.paid, *listed.rate, c);
      f.pay.Of(c) += *listed.amount;
    }
  }
  return months;
}

}  // namespace statement::detail
