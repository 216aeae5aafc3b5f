// The entries a statement lists and the charts of 统计 count, as the caller
// hands them over (read from the record file and its archives), the hourly
// rate of each month, and the digest that tells two copies of a statement
// apart.
//
// One entry is a day with its year, a category (G1, G2, G3, 事假旷工, 病假),
// whole hours, the moment it was recorded where the record knows it, and
// whether its hours were taken as time off in lieu (调休) instead of pay.
//
// The digest is SHA-256 (libsodium) over the canonical text of the entries,
// which is ASCII and can be rebuilt from any copy of a statement:
//
//   line 1   "VandrelQuorvin statement entries 1"
//   line 2   the number of entries, in decimal
//   then one line per entry, in the listing order (ListsBefore), its five
//   fields separated by one TAB:
//     date         "2026-03-07"
//     category     "G1", "G2", "G3", "PL" (事假旷工) or "SL" (病假)
//     hours        decimal, "-" before a negative number: "8"
//     recorded at  local time to the second, "2026-03-07T18:02:05", or "-"
//                  where the moment is unknown
//     time off     "1" where the hours were taken as time off, else "0"
//
// Every line ends in one LF, the last one too. The digest is the 64 lowercase
// hexadecimal digits of the hash: `sha256sum` of the text gives the same. Two
// sets of the same entries give the same text whatever order they come in;
// a changed day, category, hour, moment or time-off mark changes it.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "calendar/schedule.h"
#include "leave/time_off.h"
#include "values/categories.h"
#include "values/civil.h"
#include "values/dates.h"
#include "values/money.h"
#include "values/text.h"

namespace statement {

using calendar::HourHundredths;
using calendar::kHundredthsPerHour;
using leave::YearMonth;

// The categories of recorded hours (values/categories.h).
using Category = values::HourCategory;
inline constexpr int kCategoryCount = values::kHourCategoryCount;
using values::IsOvertime;

// "G1", "G2", "G3", "事假旷工", "病假" (GBK).
[[nodiscard]] inline const values::Text& CategoryName(Category category) {
  return values::HourCategoryName(category);
}

struct Entry {
  values::CivilDate date{2000, 1, 1};
  Category category = Category::G1;
  int32_t hours = 0;  // whole hours
  // The moment it was recorded (local time), where the record knows it.
  std::optional<values::DateTime> recordedAt;
  // Overtime hours taken as time off in lieu instead of pay. Only hours of a
  // rest day can be: the law pays a statutory holiday 3 times and a working
  // day 1.5 times whatever was agreed (leave/time_off.h).
  bool timeOff = false;

  bool operator==(const Entry&) const = default;
};

// The order in which a statement lists entries: by day, then by the moment
// recorded to the second (unknown first), category, hours and the time-off
// mark. Entries equal in all of these list alike and digest alike.
[[nodiscard]] bool ListsBefore(const Entry& a, const Entry& b);

// The canonical text above (any order given; listed in the listing order).
[[nodiscard]] std::string CanonicalEntriesText(std::span<const Entry> entries);
// Its SHA-256, as 64 lowercase hexadecimal digits.
[[nodiscard]] std::string EntriesDigest(std::span<const Entry> entries);

// The hourly rate of a month (rounded to the fen, as the pay gives it), or
// std::nullopt where the user has none for it: that month shows its hours and
// says that it has no rate instead of amounts.
using RateOfMonth = std::function<std::optional<values::Money>(YearMonth)>;

struct MonthRate {
  YearMonth month;
  values::Money rate;
};
// The rates of a table; a month not in it has none. A month given twice
// takes the later one.
[[nodiscard]] RateOfMonth RatesFromTable(std::vector<MonthRate> table);
// One rate for every month.
[[nodiscard]] RateOfMonth SameRate(values::Money rate);

// The month after and before.
[[nodiscard]] YearMonth NextMonth(YearMonth month);
[[nodiscard]] YearMonth PreviousMonth(YearMonth month);
// Months from `from` to `to` counted inclusively: 1 for the same month, 0 and
// below where `to` comes first.
[[nodiscard]] int32_t MonthsFromTo(YearMonth from, YearMonth to);

// Whole hours as hundredths and back to a text: 800 → "8", 664 → "6.64",
// 650 → "6.5", -50 → "-0.5".
[[nodiscard]] values::Text HoursText(HourHundredths hours);

}  // namespace statement
