#include "leave/kept.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "leave/annual_leave.h"
#include "values/dates.h"

namespace leave {

namespace {

using values::CivilDate;

constexpr std::string_view kVersion = "1";
constexpr char kSeparator = '\t';

std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(kSeparator, start);
    fields.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// The fields of a payload of this version, or none.
std::optional<std::vector<std::string_view>> FieldsOfVersion(std::string_view payload) {
  std::vector<std::string_view> fields = Fields(payload);
  if (fields.empty() || fields[0] != kVersion) return std::nullopt;
  fields.erase(fields.begin());
  return fields;
}

std::string Join(std::initializer_list<std::string_view> fields) {
  std::string text(kVersion);
  for (std::string_view f : fields) {
    text += kSeparator;
    text += f;
  }
  return text;
}

// A decimal number of plain ASCII digits, no sign.
template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  Int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view PeriodName(calendar::ComprehensivePeriod period) {
  switch (period) {
    case calendar::ComprehensivePeriod::Quarter:
      return "quarter";
    case calendar::ComprehensivePeriod::Year:
      return "year";
    case calendar::ComprehensivePeriod::Month:
      break;
  }
  return "month";
}

// A date, or "-" for none.
std::string OptionalDate(const std::optional<CivilDate>& date) {
  return date ? IsoDateText(*date) : std::string("-");
}

// "-" for none; std::nullopt inside for a field that does not read.
std::optional<std::optional<CivilDate>> ReadOptionalDate(std::string_view field) {
  if (field == "-") return std::optional<CivilDate>{};
  const std::optional<CivilDate> date = ParseIsoDate(field);
  if (!date) return std::nullopt;
  return std::optional<CivilDate>{*date};
}

}  // namespace

std::string AnnualLeaveTakenSetting(int32_t year) {
  return "annual-leave-taken-" + std::to_string(year);
}

std::string IsoDateText(CivilDate date) {
  char text[16];
  const int year = std::clamp(date.year, 0, 9999);
  text[0] = static_cast<char>('0' + year / 1000);
  text[1] = static_cast<char>('0' + year / 100 % 10);
  text[2] = static_cast<char>('0' + year / 10 % 10);
  text[3] = static_cast<char>('0' + year % 10);
  text[4] = '-';
  text[5] = static_cast<char>('0' + std::clamp(date.month, 0, 99) / 10);
  text[6] = static_cast<char>('0' + std::clamp(date.month, 0, 99) % 10);
  text[7] = '-';
  text[8] = static_cast<char>('0' + std::clamp(date.day, 0, 99) / 10);
  text[9] = static_cast<char>('0' + std::clamp(date.day, 0, 99) % 10);
  return std::string(text, 10);
}

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = ParseInteger<int32_t>(text.substr(0, 4));
  const auto month = ParseInteger<int32_t>(text.substr(5, 2));
  const auto day = ParseInteger<int32_t>(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const CivilDate date{*year, *month, *day};
  if (!values::IsDate(date)) return std::nullopt;
  return date;
}

// ---- The schedule ---------------------------------------------------------

std::string EncodeSchedulePeriod(const calendar::SchedulePeriod& period) {
  const std::string from = IsoDateText(period.from);
  const calendar::Schedule& s = period.schedule;
  switch (s.kind) {
    case calendar::ScheduleKind::FiveDay:
      return Join({from, "five-day"});
    case calendar::ScheduleKind::SixDay:
      return Join({from, "six-day"});
    case calendar::ScheduleKind::BigSmallWeek:
      return Join({from, "big-small", IsoDateText(s.first)});
    case calendar::ScheduleKind::Cycle:
      return Join({from, "cycle", std::to_string(s.workDays), std::to_string(s.restDays),
                   IsoDateText(s.first)});
    case calendar::ScheduleKind::Comprehensive:
      return Join({from, "comprehensive", PeriodName(s.period)});
  }
  return {};
}

std::optional<calendar::SchedulePeriod> DecodeSchedulePeriod(std::string_view payload) {
  const auto fields = FieldsOfVersion(payload);
  if (!fields || fields->size() < 2) return std::nullopt;
  const std::vector<std::string_view>& f = *fields;
  const std::optional<CivilDate> from = ParseIsoDate(f[0]);
  if (!from) return std::nullopt;
  std::optional<calendar::Schedule> schedule;
  const std::string_view kind = f[1];
  if (kind == "five-day" && f.size() == 2) {
    schedule = calendar::FiveDaySchedule();
  } else if (kind == "six-day" && f.size() == 2) {
    schedule = calendar::SixDaySchedule();
  } else if (kind == "big-small" && f.size() == 3) {
    if (const auto first = ParseIsoDate(f[2])) schedule = calendar::BigSmallWeekSchedule(*first);
  } else if (kind == "cycle" && f.size() == 5) {
    const auto work = ParseInteger<int32_t>(f[2]);
    const auto rest = ParseInteger<int32_t>(f[3]);
    const auto first = ParseIsoDate(f[4]);
    if (work && rest && first) schedule = calendar::CycleSchedule(*work, *rest, *first);
  } else if (kind == "comprehensive" && f.size() == 3) {
    for (const auto period :
         {calendar::ComprehensivePeriod::Month, calendar::ComprehensivePeriod::Quarter,
          calendar::ComprehensivePeriod::Year}) {
      if (f[2] == PeriodName(period)) schedule = calendar::ComprehensiveSchedule(period);
    }
  }
  if (!schedule || calendar::CheckSchedule(*schedule) != calendar::ScheduleError::None) {
    return std::nullopt;
  }
  return calendar::SchedulePeriod{*from, *schedule};
}

calendar::ScheduleHistory ScheduleOfPayloads(std::span<const std::string> payloads) {
  calendar::ScheduleHistory history;
  for (const std::string& payload : payloads) {
    if (const auto period = DecodeSchedulePeriod(payload)) {
      // A change the schedule refuses (outside the calendar, say) is passed over.
      (void)history.ChangeFrom(period->from, period->schedule);
    }
  }
  return history;
}

std::vector<std::string> PayloadsOfSchedule(const calendar::ScheduleHistory& history,
                                            std::span<const std::string> payloads) {
  std::vector<std::string> kept;
  for (const std::string& payload : payloads) {
    if (!DecodeSchedulePeriod(payload)) kept.push_back(payload);
  }
  for (const calendar::SchedulePeriod& period : history.Periods()) {
    kept.push_back(EncodeSchedulePeriod(period));
  }
  return kept;
}

// ---- The choice of an entry -------------------------------------------------

std::string EncodeEntryChoice(const EntryChoice& choice) {
  return Join(
      {IsoDateText(choice.date), choice.choice == TimeOffChoice::TimeOff ? "time-off" : "pay"});
}

std::optional<EntryChoice> DecodeEntryChoice(std::string_view payload) {
  const auto fields = FieldsOfVersion(payload);
  if (!fields || fields->size() != 2) return std::nullopt;
  const std::optional<CivilDate> date = ParseIsoDate((*fields)[0]);
  if (!date) return std::nullopt;
  if ((*fields)[1] == "time-off") return EntryChoice{*date, TimeOffChoice::TimeOff};
  if ((*fields)[1] == "pay") return EntryChoice{*date, TimeOffChoice::Pay};
  return std::nullopt;
}

std::vector<EntryChoice> ChoicesOfPayloads(std::span<const std::string> payloads) {
  std::vector<EntryChoice> choices;
  for (const std::string& payload : payloads) {
    if (const auto choice = DecodeEntryChoice(payload)) choices.push_back(*choice);
  }
  // By date; of one day's, the last in the file.
  std::stable_sort(choices.begin(), choices.end(), [](const EntryChoice& a, const EntryChoice& b) {
    return values::DayNumberOf(a.date) < values::DayNumberOf(b.date);
  });
  std::vector<EntryChoice> unique;
  for (const EntryChoice& c : choices) {
    if (!unique.empty() && unique.back().date == c.date) {
      unique.back() = c;
    } else {
      unique.push_back(c);
    }
  }
  return unique;
}

TimeOffChoice ChoiceOn(std::span<const EntryChoice> choices, CivilDate date) {
  const int64_t day = values::DayNumberOf(date);
  const auto at =
      std::lower_bound(choices.begin(), choices.end(), day,
                       [](const EntryChoice& c, int64_t d) { return values::DayNumberOf(c.date) < d; });
  if (at == choices.end() || at->date != date) return TimeOffChoice::Default;
  return at->choice;
}

std::vector<std::string> WithChoice(std::vector<std::string> payloads, CivilDate date,
                                    TimeOffChoice choice) {
  std::erase_if(payloads, [&date](const std::string& payload) {
    const auto kept = DecodeEntryChoice(payload);
    return kept && kept->date == date;
  });
  if (choice != TimeOffChoice::Default) payloads.push_back(EncodeEntryChoice({date, choice}));
  return payloads;
}

// ---- Time off taken -------------------------------------------------------

std::string EncodeTimeOffUse(const TimeOffEntry& use) {
  return Join({IsoDateText(use.date), std::to_string(use.hours)});
}

std::optional<TimeOffEntry> DecodeTimeOffUse(std::string_view payload) {
  const auto fields = FieldsOfVersion(payload);
  if (!fields || fields->size() != 2) return std::nullopt;
  const std::optional<CivilDate> date = ParseIsoDate((*fields)[0]);
  const std::optional<HourHundredths> hours = ParseInteger<HourHundredths>((*fields)[1]);
  if (!date || !hours || *hours <= 0 || *hours > kMaxUseHours) return std::nullopt;
  return TimeOffEntry{*date, *hours};
}

std::vector<TimeOffEntry> UsesOfPayloads(std::span<const std::string> payloads) {
  std::vector<TimeOffEntry> uses;
  for (const std::string& payload : payloads) {
    if (const auto use = DecodeTimeOffUse(payload)) uses.push_back(*use);
  }
  return uses;
}

std::vector<std::string> WithoutUse(std::vector<std::string> payloads, const TimeOffEntry& use) {
  const auto at = std::find_if(payloads.begin(), payloads.end(), [&use](const std::string& p) {
    const auto kept = DecodeTimeOffUse(p);
    return kept && kept->date == use.date && kept->hours == use.hours;
  });
  if (at != payloads.end()) payloads.erase(at);
  return payloads;
}

std::optional<HourHundredths> ParseHours(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string_view fraction;
  if (point != std::string_view::npos) {
    fraction = text.substr(point + 1);
    if (fraction.empty() || fraction.size() > 2) return std::nullopt;
  }
  const auto wholeHours = ParseInteger<HourHundredths>(whole);
  if (!wholeHours || *wholeHours > kMaxUseHours) return std::nullopt;
  HourHundredths hundredths = 0;
  if (!fraction.empty()) {
    const auto digits = ParseInteger<HourHundredths>(fraction);
    if (!digits) return std::nullopt;
    hundredths = fraction.size() == 1 ? *digits * 10 : *digits;
  }
  const HourHundredths hours = *wholeHours * calendar::kHundredthsPerHour + hundredths;
  if (hours <= 0 || hours > kMaxUseHours) return std::nullopt;
  return hours;
}

std::string HoursText(HourHundredths hours) {
  std::string text = hours < 0 ? "-" : "";
  // In unsigned arithmetic, so that the most negative number has a magnitude.
  const uint64_t magnitude =
      hours < 0 ? uint64_t{0} - static_cast<uint64_t>(hours) : static_cast<uint64_t>(hours);
  text += std::to_string(magnitude / 100);
  const uint64_t rest = magnitude % 100;
  if (rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text;
}

// ---- Settings -------------------------------------------------------------

std::string EncodeTimeOffSettings(const TimeOffSettings& settings) {
  return Join({settings.timeOffByDefault ? "time-off" : "pay",
               std::to_string(settings.expiryMonths.value_or(0))});
}

std::optional<TimeOffSettings> DecodeTimeOffSettings(std::string_view value) {
  const auto fields = FieldsOfVersion(value);
  if (!fields || fields->size() != 2) return std::nullopt;
  TimeOffSettings settings;
  if ((*fields)[0] == "time-off") {
    settings.timeOffByDefault = true;
  } else if ((*fields)[0] != "pay") {
    return std::nullopt;
  }
  const auto months = ParseInteger<int32_t>((*fields)[1]);
  if (!months || *months > kMaxExpiryMonths) return std::nullopt;
  if (*months > 0) settings.expiryMonths = *months;
  return settings;
}

std::string EncodeLeaveProfile(const LeaveProfile& profile) {
  return Join({OptionalDate(profile.workStart), OptionalDate(profile.joined),
               OptionalDate(profile.left),
               profile.monthlyWage ? std::to_string(*profile.monthlyWage) : std::string("-")});
}

std::optional<LeaveProfile> DecodeLeaveProfile(std::string_view value) {
  const auto fields = FieldsOfVersion(value);
  if (!fields || fields->size() != 4) return std::nullopt;
  const std::vector<std::string_view>& f = *fields;
  const auto workStart = ReadOptionalDate(f[0]);
  const auto joined = ReadOptionalDate(f[1]);
  const auto left = ReadOptionalDate(f[2]);
  if (!workStart || !joined || !left) return std::nullopt;
  LeaveProfile profile{*workStart, *joined, *left, std::nullopt};
  if (f[3] != "-") {
    const auto wage = ParseInteger<payroll::Fen>(f[3]);
    if (!wage || *wage > payroll::kMaxAmount) return std::nullopt;
    profile.monthlyWage = *wage;
  }
  return profile;
}

std::string EncodeTakenDays(int32_t days) {
  return Join({std::to_string(days)});
}

std::optional<int32_t> DecodeTakenDays(std::string_view value) {
  const auto fields = FieldsOfVersion(value);
  if (!fields || fields->size() != 1) return std::nullopt;
  const auto days = ParseInteger<int32_t>((*fields)[0]);
  if (!days || *days > kMaxLeaveDays) return std::nullopt;
  return days;
}

}  // namespace leave
