// Time off in lieu (调休, 补休): hours of rest-day overtime that the user takes
// as time off instead of pay, and the ledger of them by month.
//
// The Labour Law (第四十四条) pays work on a rest day 2 times unless time off
// is given for it; work on a statutory holiday is always paid 3 times and
// work beyond a working day's hours 1.5 times: neither becomes time off.
// Which days are rest days is the user's schedule's (calendar/schedule.h);
// under 综合工时 no day is a rest day, so nothing is earned.
//
// The ledger:
//
//   - An overtime entry on a rest day earns its hours as time off where the
//     user chose time off for it, or left the choice to the default and the
//     default is time off. Any other entry is paid.
//   - Time taken is an entry of its own: a day and hours.
//   - Hours taken use the oldest earned hours first. Hours taken beyond what
//     is left make the balance negative (time off taken ahead); hours earned
//     later settle it first.
//   - Expiry is optional: hours earned on a day expire N months later, on the
//     same day of the month (the month's last day where it has no such day),
//     at the start of that day: hours earned on 2026-01-31 with one month's
//     expiry may be taken up to 2026-02-27. A negative balance never expires.
//   - On one day, hours expire first, then hours are earned, then taken.
//   - By month: hours earned, taken and expired in it, and left at its end;
//     each month's left is the previous month's left + earned − taken −
//     expired, and so equals all earned − all taken − all expired so far.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calendar/schedule.h"
#include "values/civil.h"

namespace leave {

using calendar::HourHundredths;

// The user's choice for one overtime entry.
enum class TimeOffChoice : uint8_t {
  Default,  // as the settings say
  Pay,      // paid
  TimeOff,  // taken as time off, where the day allows it
};

// One overtime entry (the hours beyond the day's work, or a rest day's hours).
struct OvertimeEntry {
  values::CivilDate date;
  HourHundredths hours = 0;
  TimeOffChoice choice = TimeOffChoice::Default;
};

// Time off taken.
struct TimeOffEntry {
  values::CivilDate date;
  HourHundredths hours = 0;
};

// The longest expiry, in months.
inline constexpr int32_t kMaxExpiryMonths = 120;

struct TimeOffSettings {
  // The choice for entries left to the default: time off instead of pay.
  bool timeOffByDefault = false;
  // Hours expire this many months after they are earned (1 to
  // kMaxExpiryMonths); std::nullopt: never.
  std::optional<int32_t> expiryMonths;
};

// Why hours chosen as time off stay paid.
enum class TimeOffRefusal : uint8_t {
  None,
  StatutoryHoliday,  // 3x by law, never time off
  WorkingDay,        // 1.5x: a working day of the schedule
  Comprehensive,     // 综合工时: counted into the period, no rest days
  OutsideCalendar,   // a day the work calendar does not hold (before 2000, after 2048)
};

// What becomes of one overtime entry: hours as time off and hours paid. A
// refusal only where the user chose time off for the entry itself.
struct TimeOffOutcome {
  HourHundredths timeOff = 0;
  HourHundredths paid = 0;
  TimeOffRefusal refusal = TimeOffRefusal::None;
};

[[nodiscard]] TimeOffOutcome TimeOffOf(const calendar::ScheduleHistory& schedule,
                                       const OvertimeEntry& entry, const TimeOffSettings& settings);

struct YearMonth {
  int32_t year = 0;
  int32_t month = 0;  // 1 to 12

  constexpr auto operator<=>(const YearMonth&) const = default;
};

// One month of the ledger.
struct LedgerMonth {
  YearMonth month;
  HourHundredths earned = 0;
  HourHundredths taken = 0;
  HourHundredths expired = 0;
  // At the month's end; below 0 where more was taken than earned.
  HourHundredths left = 0;
  // Of the hours left, those that expire in the next month unless taken.
  HourHundredths expiringNextMonth = 0;

  bool operator==(const LedgerMonth&) const = default;
};

// An entry chosen as time off that stays paid.
struct RefusedEntry {
  std::size_t index = 0;  // in the overtime entries given
  TimeOffRefusal refusal = TimeOffRefusal::None;
};

struct TimeOffLedger {
  // Every month from the first entry's to the later of the last entry's and
  // `through`; empty without entries.
  std::vector<LedgerMonth> months;
  std::vector<RefusedEntry> refused;  // in the order given
  HourHundredths earned = 0;          // in all the months
  HourHundredths taken = 0;
  HourHundredths expired = 0;
  HourHundredths left = 0;  // at the end of the last month
};

enum class LedgerError : uint8_t {
  None,
  BadDate,        // an entry's date is not a date
  NegativeHours,  // an entry's hours are below 0
  ExpiryMonths,   // the expiry is outside 1 to kMaxExpiryMonths
  BadMonth,       // `through` is not a month
};

[[nodiscard]] std::string_view LedgerErrorText(LedgerError error);

struct [[nodiscard]] LedgerResult {
  LedgerError error = LedgerError::None;
  // The entry in error: its index among the time-off entries (inTaken) or the
  // overtime entries.
  bool inTaken = false;
  std::size_t index = 0;
  TimeOffLedger ledger;
  explicit operator bool() const { return error == LedgerError::None; }
};

// The ledger of these entries under this schedule and settings, through the
// month `through` at least (the current month, for the hours expired so far).
LedgerResult BuildTimeOffLedger(const calendar::ScheduleHistory& schedule,
                                std::span<const OvertimeEntry> overtime,
                                std::span<const TimeOffEntry> taken,
                                const TimeOffSettings& settings,
                                std::optional<YearMonth> through = std::nullopt);

// The day hours earned on `earned` expire: `months` later, on the same day of
// the month or the month's last day.
[[nodiscard]] values::CivilDate ExpiryDay(values::CivilDate earned, int32_t months);

}  // namespace leave
