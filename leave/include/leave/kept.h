// What the record file keeps for the user's schedule, time off in lieu and
// annual leave, as the payloads of its items (records/items.h) and the values
// of its named settings, and the reading of them back.
//
// Every payload and value is ASCII text whose first field is its version
// ("1"), the fields separated by one TAB; dates are "YYYY-MM-DD", hours whole
// hundredths ("350" is 3.5 hours), money whole fen. A payload that does not
// read (of a later version, say) is passed over by the reading and kept as it
// is by every change (the changes below take the payloads the file holds and
// give the new ones).
//
//   WorkSchedule  one change of schedule:  1 <from> <kind> [<fields>]
//                 kinds: five-day, six-day, big-small <Monday of a big week>,
//                 cycle <N> <M> <first working day>,
//                 comprehensive month|quarter|year
//   EntryTimeOff  the user's choice for the overtime of one day (an entry is
//                 known by its whole date: a day is recorded once):
//                 1 <date> time-off|pay
//   TimeOffUse    time off taken:  1 <date> <hours in hundredths>
//   Setting "time-off"      1 <default: pay|time-off> <expiry months, 0: never>
//   Setting "annual-leave"  1 <first day of work|-> <joined|-> <left|-> <monthly wage in fen|->
//   Setting "annual-leave-taken-YYYY"  1 <days taken in that year>
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/schedule.h"
#include "leave/time_off.h"
#include "payroll/amount.h"
#include "values/civil.h"

namespace leave {

// The names of the settings.
inline constexpr std::string_view kTimeOffSetting = "time-off";
inline constexpr std::string_view kAnnualLeaveSetting = "annual-leave";
// "annual-leave-taken-2026".
[[nodiscard]] std::string AnnualLeaveTakenSetting(int32_t year);

// A date as "2026-03-07" and back (std::nullopt for anything but a date of
// that form).
[[nodiscard]] std::string IsoDateText(values::CivilDate date);
[[nodiscard]] std::optional<values::CivilDate> ParseIsoDate(std::string_view text);

// ---- The schedule ---------------------------------------------------------

[[nodiscard]] std::string EncodeSchedulePeriod(const calendar::SchedulePeriod& period);
[[nodiscard]] std::optional<calendar::SchedulePeriod> DecodeSchedulePeriod(
    std::string_view payload);

// The schedule of the payloads: the periods that read (a malformed one, or
// two on one day, are passed over: the later of two on one day wins).
[[nodiscard]] calendar::ScheduleHistory ScheduleOfPayloads(std::span<const std::string> payloads);
// The payloads of `history`, after those of `payloads` that do not read.
[[nodiscard]] std::vector<std::string> PayloadsOfSchedule(const calendar::ScheduleHistory& history,
                                                          std::span<const std::string> payloads);

// ---- The choice of an entry -------------------------------------------------

struct EntryChoice {
  values::CivilDate date{2000, 1, 1};
  TimeOffChoice choice = TimeOffChoice::Default;  // TimeOff or Pay; Default is never kept

  bool operator==(const EntryChoice&) const = default;
};

[[nodiscard]] std::string EncodeEntryChoice(const EntryChoice& choice);
[[nodiscard]] std::optional<EntryChoice> DecodeEntryChoice(std::string_view payload);

// The choices of the payloads, by date ascending; of two for one day the
// later in the file wins.
[[nodiscard]] std::vector<EntryChoice> ChoicesOfPayloads(std::span<const std::string> payloads);
// The choice for a day among choices in date order (ChoicesOfPayloads).
[[nodiscard]] TimeOffChoice ChoiceOn(std::span<const EntryChoice> choices, values::CivilDate date);
// The payloads with the choice for `date` set: Default removes it. Other
// days' payloads, and payloads that do not read, stay as they are.
[[nodiscard]] std::vector<std::string> WithChoice(std::vector<std::string> payloads,
                                                  values::CivilDate date, TimeOffChoice choice);

// ---- Time off taken -------------------------------------------------------

[[nodiscard]] std::string EncodeTimeOffUse(const TimeOffEntry& use);
[[nodiscard]] std::optional<TimeOffEntry> DecodeTimeOffUse(std::string_view payload);
// The uses of the payloads in file order.
[[nodiscard]] std::vector<TimeOffEntry> UsesOfPayloads(std::span<const std::string> payloads);
// The payloads without the first use of that day and those hours; as they
// are where there is none.
[[nodiscard]] std::vector<std::string> WithoutUse(std::vector<std::string> payloads,
                                                  const TimeOffEntry& use);

// The longest time off taken in one entry: a day and its night.
inline constexpr HourHundredths kMaxUseHours = 24 * calendar::kHundredthsPerHour;

// Hours as the user types them: "4", "3.5", "0.25" (digits, at most two
// decimals, more than 0 and at most 24 hours); std::nullopt for anything
// else.
[[nodiscard]] std::optional<HourHundredths> ParseHours(std::string_view text);
// Hundredths as text: 400 → "4", 350 → "3.5", 25 → "0.25", -50 → "-0.5".
[[nodiscard]] std::string HoursText(HourHundredths hours);

// ---- Settings -------------------------------------------------------------

[[nodiscard]] std::string EncodeTimeOffSettings(const TimeOffSettings& settings);
// std::nullopt for a value that does not read (the defaults then hold).
[[nodiscard]] std::optional<TimeOffSettings> DecodeTimeOffSettings(std::string_view value);

// What the user told of their work for annual leave.
struct LeaveProfile {
  std::optional<values::CivilDate> workStart;  // the first day of work, with any employer
  std::optional<values::CivilDate> joined;     // the first day with this employer
  std::optional<values::CivilDate> left;       // the last day with this employer
  std::optional<payroll::Fen> monthlyWage;

  bool operator==(const LeaveProfile&) const = default;
};

[[nodiscard]] std::string EncodeLeaveProfile(const LeaveProfile& profile);
[[nodiscard]] std::optional<LeaveProfile> DecodeLeaveProfile(std::string_view value);

[[nodiscard]] std::string EncodeTakenDays(int32_t days);
[[nodiscard]] std::optional<int32_t> DecodeTakenDays(std::string_view value);

}  // namespace leave
