#include "calendar/work_calendar.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <mutex>

#include "calendar/lunar_calendar.h"
#include "values/civil.h"
#include "values/gbk.h"
#include "work_arrangements.h"

namespace calendar {
namespace table {
#include "work_arrangements.inc"
}  // namespace table

namespace {

using namespace values::literals;

static_assert(table::kFirstArrangementYear == kFirstArrangementYear);
static_assert(table::kLastArrangementYear == kLastArrangementYear);
static_assert(std::size(table::kArrangedYearStarts) ==
              kLastArrangementYear - kFirstArrangementYear + 2);
static_assert(table::kArrangedYearStarts[std::size(table::kArrangedYearStarts) - 1] ==
              std::size(table::kArrangedDays));
// The generator numbers the holidays as Festival does.
static_assert(static_cast<int>(Festival::NationalDay) == 6 &&
              static_cast<int>(Festival::VictoryDay) == 7);

constexpr int32_t DayNumber(int32_t y, int32_t m, int32_t d) {
  return static_cast<int32_t>(values::DayNumberOf(y, m, d));
}

constexpr int32_t kFirstDay = DayNumber(kFirstWorkCalendarYear, 1, 1);
constexpr int32_t kLastDay = DayNumber(kLastWorkCalendarYear, 12, 31);
constexpr int32_t kDayCount = kLastDay - kFirstDay + 1;
static_assert(kDayCount == 17898);

constexpr int32_t kQingmingTerm = 5;

// The versions of the regulation on national holidays, by the year from which
// each applies.
enum class Regulation { Of1999, Of2008, Of2014, Of2025 };

constexpr Regulation RegulationOf(int32_t year) {
  if (year >= 2025) return Regulation::Of2025;
  if (year >= 2014) return Regulation::Of2014;
  if (year >= 2008) return Regulation::Of2008;
  return Regulation::Of1999;
}

// A day's statutory festivals under the regulation of its year.
struct DayFacts {
  int32_t year, month, day;
  int32_t lunarMonth, lunarDay;
  bool leap;
  bool newYearsEve;  // the last day of the twelfth month
  bool qingming;     // the solar term 清明 begins on it
};

FestivalSet StatutoryFestivals(const DayFacts& f) {
  const Regulation regulation = RegulationOf(f.year);
  const bool since2008 = regulation != Regulation::Of1999;
  FestivalSet set;
  if (f.month == 1 && f.day == 1) set = set.With(Festival::NewYearsDay);

  // A leap month holds no festival.
  const bool regularMonth = !f.leap;
  const bool eveCounts = regulation == Regulation::Of2008 || regulation == Regulation::Of2025;
  const int32_t firstMonthDays = regulation == Regulation::Of2008 ? 2 : 3;
  if (regularMonth &&
      ((eveCounts && f.newYearsEve) || (f.lunarMonth == 1 && f.lunarDay <= firstMonthDays))) {
    set = set.With(Festival::SpringFestival);
  }
  if (since2008 && f.qingming) set = set.With(Festival::Qingming);

  const int32_t labourDays = regulation == Regulation::Of1999   ? 3
                             : regulation == Regulation::Of2025 ? 2
                                                                : 1;
  if (f.month == 5 && f.day <= labourDays) set = set.With(Festival::LabourDay);
  if (since2008 && regularMonth && f.lunarMonth == 5 && f.lunarDay == 5) {
    set = set.With(Festival::DragonBoat);
  }
  if (since2008 && regularMonth && f.lunarMonth == 8 && f.lunarDay == 15) {
    set = set.With(Festival::MidAutumn);
  }
  if (f.month == 10 && f.day <= 3) set = set.With(Festival::NationalDay);
  return set;
}

// Whether the regulation knows the festival at all; a day off of any other
// holiday is a statutory day given by its own notice.
constexpr bool IsRegulated(Festival festival) {
  return festival != Festival::VictoryDay;
}

bool IsWeekend(int32_t dayNumber) {
  const int32_t weekday = values::DayOfWeek(dayNumber);  // 1 = Sunday ... 7 = Saturday
  return weekday == 1 || weekday == 7;
}

using DayTable = std::array<WorkDay, kDayCount>;

// The days of one year into their places in the table.
void BuildYear(int32_t year, DayTable& days) {
  const int32_t first = DayNumber(year, 1, 1);
  const int32_t last = DayNumber(year, 12, 31);
  // The rules: weekends and statutory days.
  for (int32_t n = first; n <= last; ++n) {
    const values::CivilDate civil = values::CivilOfDayNumber(n);
    int32_t lunarYear = 0, lunarMonth = 0, lunarDay = 0, term = 0;
    bool leap = false;
    LunarCalendar::LunarDateOf(n, lunarYear, lunarMonth, lunarDay, leap);
    // 清明 begins between 4 and 6 April.
    if (civil.month == 4 && civil.day <= 7) {
      LunarCalendar::SolarTermOfLunarDate(lunarYear, lunarMonth, lunarDay, leap, term);
    }
    DayFacts facts{};
    facts.year = civil.year;
    facts.month = civil.month;
    facts.day = civil.day;
    facts.lunarMonth = lunarMonth;
    facts.lunarDay = lunarDay;
    facts.leap = leap;
    facts.newYearsEve = lunarMonth == 12 && !leap &&
                        lunarDay == LunarCalendar::DaysInLunarMonth(lunarYear, lunarMonth, leap);
    facts.qingming = term == kQingmingTerm;
    WorkDay& day = days[n - kFirstDay];
    day.festivals = StatutoryFestivals(facts);
    if (!day.festivals.Empty()) {
      day.kind = DayKind::Holiday;
    } else if (IsWeekend(n)) {
      day.kind = DayKind::RestDay;
    }
  }
  // The arrangements: the days they move, in the order of the years that
  // published them (a year's notice may reach into its neighbours). A
  // statutory day stays one.
  for (int32_t published = year - 1; published <= year + 1; ++published) {
    for (const ArrangedDay& arranged : ArrangedDaysOf(published)) {
      const int32_t n = DayNumber(arranged.date.year, arranged.date.month, arranged.date.day);
      if (n < first || n > last) continue;
      WorkDay& day = days[n - kFirstDay];
      if (day.kind == DayKind::Holiday) continue;
      const FestivalSet festival(arranged.festival);
      switch (arranged.kind) {
        case ArrangedKind::DayOff:
        case ArrangedKind::DayOffInLieu:
          if (IsWeekend(n)) break;  // an ordinary weekend inside the block
          if (arranged.kind == ArrangedKind::DayOff && !IsRegulated(arranged.festival)) {
            day = {DayKind::Holiday, festival};
          } else {
            day = {DayKind::Bridge, festival};
          }
          break;
        case ArrangedKind::WorkingDay:
          day = {DayKind::MakeUp, festival};
          break;
      }
    }
  }
}

// The day at an index of the table. Each year is built the first time one
// of its days is asked for, so that a start that shows one month pays for
// its year and not for the whole calendar.
const WorkDay& DayAt(int32_t index) {
  static DayTable days{};
  static std::array<std::once_flag, kLastWorkCalendarYear - kFirstWorkCalendarYear + 1> built;
  const int32_t year = values::CivilOfDayNumber(kFirstDay + index).year;
  std::call_once(built[static_cast<size_t>(year - kFirstWorkCalendarYear)],
                 [year] { BuildYear(year, days); });
  return days[static_cast<size_t>(index)];
}

// The index of the day holding `date`, or -1 outside the calendar. The day is
// rounded to the second as values::DayOf does.
int32_t IndexOf(values::DateTime date) {
  // The comparison also refuses a NaN.
  if (!(date >= kFirstDay - 1 && date < kLastDay + 2)) return -1;
  const auto n = static_cast<int32_t>(values::DayNumberOfDateTime(date));
  if (n < kFirstDay || n > kLastDay) return -1;
  return n - kFirstDay;
}

int32_t IndexOf(int32_t year, int32_t month, int32_t day) {
  if (year < kFirstWorkCalendarYear || year > kLastWorkCalendarYear || month < 1 || month > 12 ||
      day < 1 || day > values::DaysInMonth(year, month)) {
    return -1;
  }
  return DayNumber(year, month, day) - kFirstDay;
}

}  // namespace

std::vector<ArrangedDay> ArrangedDaysOf(int32_t year) {
  std::vector<ArrangedDay> days;
  if (!IsArrangementPublished(year)) return days;
  const int32_t i = year - kFirstArrangementYear;
  const int64_t january1 = values::DaysFromCivil(year, 1, 1);
  for (int32_t k = table::kArrangedYearStarts[i]; k < table::kArrangedYearStarts[i + 1]; ++k) {
    const uint16_t entry = table::kArrangedDays[k];
    days.push_back({values::CivilFromDays(january1 + (entry & 0x1FF)),
                    static_cast<ArrangedKind>(entry >> 9 & 0x3),
                    static_cast<Festival>(entry >> 11 & 0x7)});
  }
  return days;
}

values::Text DayKindName(DayKind kind) {
  static const values::Text names[kDayKindCount] = {"工作日"_gbk, "休息日"_gbk, "法定节假日"_gbk,
                                                    "调休休息日"_gbk, "调休上班日"_gbk};
  return names[static_cast<int>(kind)];
}

values::Text FestivalName(Festival festival) {
  static const values::Text names[kFestivalCount] = {
      "元旦"_gbk,   "春节"_gbk,   "清明节"_gbk, "劳动节"_gbk,
      "端午节"_gbk, "中秋节"_gbk, "国庆节"_gbk, "抗战胜利纪念日"_gbk};
  return names[static_cast<int>(festival)];
}

values::Text FestivalNames(FestivalSet festivals) {
  static const values::Text separator = "、"_gbk;
  values::Text names;
  for (int i = 0; i < kFestivalCount; ++i) {
    const auto festival = static_cast<Festival>(i);
    if (!festivals.Contains(festival)) continue;
    if (!names.empty()) names += separator;
    names += FestivalName(festival);
  }
  return names;
}

std::optional<WorkDay> WorkDayOf(values::DateTime date) {
  const int32_t i = IndexOf(date);
  if (i < 0) return std::nullopt;
  return DayAt(i);
}

std::optional<WorkDay> WorkDayOf(int32_t year, int32_t month, int32_t day) {
  const int32_t i = IndexOf(year, month, day);
  if (i < 0) return std::nullopt;
  return DayAt(i);
}

std::optional<DayKind> DayKindOf(values::DateTime date) {
  const int32_t i = IndexOf(date);
  if (i < 0) return std::nullopt;
  return DayAt(i).kind;
}

std::optional<DayKind> DayKindOf(int32_t year, int32_t month, int32_t day) {
  const int32_t i = IndexOf(year, month, day);
  if (i < 0) return std::nullopt;
  return DayAt(i).kind;
}

}  // namespace calendar
