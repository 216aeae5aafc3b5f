#include "leave/time_off.h"

#include <algorithm>
#include <deque>
#include <limits>

#include "values/dates.h"

namespace leave {

namespace {

using values::CivilDate;

YearMonth MonthOf(const CivilDate& date) {
  return {date.year, date.month};
}

YearMonth NextMonth(YearMonth month) {
  return month.month == 12 ? YearMonth{month.year + 1, 1} : YearMonth{month.year, month.month + 1};
}

int64_t LastDayOf(YearMonth month) {
  return values::DayNumberOf(month.year, month.month, values::DaysInMonth(month.year, month.month));
}

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Hours earned on one day, as far as they are not used yet.
struct Lot {
  int64_t expires;  // the day number they expire on; kNever: never
  HourHundredths hours;
};

enum class EventKind : uint8_t { Earn, Take };

struct Event {
  int64_t day;
  EventKind kind;
  std::size_t order;  // in the entries given
  HourHundredths hours;
};

}  // namespace

CivilDate ExpiryDay(CivilDate earned, int32_t months) {
  const int64_t monthIndex = int64_t{earned.year} * 12 + (earned.month - 1) + months;
  const int32_t year = static_cast<int32_t>(monthIndex / 12);
  const int32_t month = static_cast<int32_t>(monthIndex % 12) + 1;
  return {year, month, std::min(earned.day, values::DaysInMonth(year, month))};
}

TimeOffOutcome TimeOffOf(const calendar::ScheduleHistory& schedule, const OvertimeEntry& entry,
                         const TimeOffSettings& settings) {
  TimeOffOutcome outcome;
  outcome.paid = entry.hours;
  const bool chosen = entry.choice == TimeOffChoice::TimeOff ||
                      (entry.choice == TimeOffChoice::Default && settings.timeOffByDefault);
  if (!chosen) return outcome;
  const CivilDate& d = entry.date;
  const std::optional<calendar::HoursClass> hoursClass =
      calendar::HoursClassOf(schedule, d.year, d.month, d.day);
  TimeOffRefusal refusal = TimeOffRefusal::None;
  if (!hoursClass) {
    refusal = TimeOffRefusal::OutsideCalendar;
  } else {
    switch (*hoursClass) {
      case calendar::HoursClass::Rest:
        outcome.timeOff = entry.hours;
        outcome.paid = 0;
        return outcome;
      case calendar::HoursClass::Statutory:
        refusal = TimeOffRefusal::StatutoryHoliday;
        break;
      case calendar::HoursClass::Working:
        refusal = TimeOffRefusal::WorkingDay;
        break;
      case calendar::HoursClass::Period:
        refusal = TimeOffRefusal::Comprehensive;
        break;
    }
  }
  // The default covers rest-day hours only; a choice made for the entry itself
  // is answered.
  if (entry.choice == TimeOffChoice::TimeOff) outcome.refusal = refusal;
  return outcome;
}

std::string_view LedgerErrorText(LedgerError error) {
  switch (error) {
    case LedgerError::None:
      return "a ledger";
    case LedgerError::BadDate:
      return "not a date";
    case LedgerError::NegativeHours:
      return "negative hours";
    case LedgerError::ExpiryMonths:
      return "expiry must be 1 to 120 months";
    case LedgerError::BadMonth:
      return "not a month";
  }
  return "?";
}

LedgerResult BuildTimeOffLedger(const calendar::ScheduleHistory& schedule,
                                std::span<const OvertimeEntry> overtime,
                                std::span<const TimeOffEntry> taken,
                                const TimeOffSettings& settings, std::optional<YearMonth> through) {
  LedgerResult result;
  const auto fail = [&result](LedgerError error, bool inTaken, std::size_t index) {
    result.error = error;
    result.inTaken = inTaken;
    result.index = index;
    result.ledger = {};
    return result;
  };
  if (settings.expiryMonths &&
      (*settings.expiryMonths < 1 || *settings.expiryMonths > kMaxExpiryMonths)) {
    return fail(LedgerError::ExpiryMonths, false, 0);
  }
  if (through &&
      (through->month < 1 || through->month > 12 || through->year < 100 || through->year > 9999)) {
    return fail(LedgerError::BadMonth, false, 0);
  }
  std::vector<Event> events;
  std::optional<YearMonth> first, last;
  const auto see = [&first, &last](const CivilDate& date) {
    const YearMonth month = MonthOf(date);
    if (!first || month < *first) first = month;
    if (!last || *last < month) last = month;
  };
  TimeOffLedger& ledger = result.ledger;
  for (std::size_t i = 0; i < overtime.size(); ++i) {
    const OvertimeEntry& entry = overtime[i];
    if (!values::IsDate(entry.date)) return fail(LedgerError::BadDate, false, i);
    if (entry.hours < 0) return fail(LedgerError::NegativeHours, false, i);
    const TimeOffOutcome outcome = TimeOffOf(schedule, entry, settings);
    if (outcome.refusal != TimeOffRefusal::None) ledger.refused.push_back({i, outcome.refusal});
    see(entry.date);
    if (outcome.timeOff > 0) {
      events.push_back({values::DayNumberOf(entry.date), EventKind::Earn, i, outcome.timeOff});
    }
  }
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const TimeOffEntry& entry = taken[i];
    if (!values::IsDate(entry.date)) return fail(LedgerError::BadDate, true, i);
    if (entry.hours < 0) return fail(LedgerError::NegativeHours, true, i);
    see(entry.date);
    if (entry.hours > 0) events.push_back({values::DayNumberOf(entry.date), EventKind::Take, i, entry.hours});
  }
  if (!first) return result;
  if (through && *last < *through) last = *through;
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.day != b.day) return a.day < b.day;
    return a.kind < b.kind;  // earned before taken on one day
  });

  std::deque<Lot> lots;     // oldest first; their expiry days ascend with their earning days
  HourHundredths owed = 0;  // taken ahead of earning
  auto next = events.begin();
  for (YearMonth month = *first;; month = NextMonth(month)) {
    LedgerMonth& row = ledger.months.emplace_back();
    row.month = month;
    // Hours whose expiry day is on or before `day` expire.
    const auto expireUpTo = [&lots, &row](int64_t day) {
      while (!lots.empty() && lots.front().expires <= day) {
        row.expired += lots.front().hours;
        lots.pop_front();
      }
    };
    const int64_t monthEnd = LastDayOf(month);
    for (; next != events.end() && next->day <= monthEnd; ++next) {
      expireUpTo(next->day);
      HourHundredths hours = next->hours;
      if (next->kind == EventKind::Earn) {
        row.earned += hours;
        const HourHundredths settled = std::min(owed, hours);
        owed -= settled;
        hours -= settled;
        if (hours > 0) {
          const CivilDate earnedOn = values::CivilOfDayNumber(next->day);
          const int64_t expires = settings.expiryMonths
                                      ? values::DayNumberOf(ExpiryDay(earnedOn, *settings.expiryMonths))
                                      : kNever;
          lots.push_back({expires, hours});
        }
      } else {
        row.taken += hours;
        while (hours > 0 && !lots.empty()) {
          const HourHundredths used = std::min(hours, lots.front().hours);
          lots.front().hours -= used;
          hours -= used;
          if (lots.front().hours == 0) lots.pop_front();
        }
        owed += hours;
      }
    }
    expireUpTo(monthEnd);
    row.left = -owed;
    for (const Lot& lot : lots) row.left += lot.hours;
    const int64_t nextMonthEnd = LastDayOf(NextMonth(month));
    for (const Lot& lot : lots) {
      if (lot.expires > nextMonthEnd) break;
      row.expiringNextMonth += lot.hours;
    }
    ledger.earned += row.earned;
    ledger.taken += row.taken;
    ledger.expired += row.expired;
    if (month == *last) break;
  }
  ledger.left = ledger.months.back().left;
  return result;
}

}  // namespace leave
