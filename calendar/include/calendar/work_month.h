// One month of the work calendar (work_calendar.h) with the hours recorded in
// it: what the work-calendar dialog shows, computed without any widget, and
// the tooltip text of the main window's holiday label.
//
// Overtime is classed by the kind of the day it was worked on, as the Labour
// Law pays it (第四十四条): 3 times the hourly rate on a statutory holiday,
// 2 times on a rest day or bridge day, 1.5 times on a working day or make-up
// day. The recorded category (G1, G2, G3) says what the user meant; where it
// disagrees with the day's kind (G1 on a statutory holiday, say), the month
// carries a warning. The law limits overtime to 36 hours a month (第四十一条).
//
// The days and classes follow the user's schedule (schedule.h) where one is
// given: its rest and working days, 3 times on a statutory holiday under
// every schedule, and under 综合工时 the hours of a period counted from its
// first day, those beyond its standard 1.5 times and those within it paid by
// the wage. Rest-day hours marked as time off in lieu are not paid. Without
// a schedule the month is the 双休 one of the work calendar as it is.
//
// Hours are whole, as the record file keeps them. Pay is money to the fen
// (values/money.h): each entry's pay rounded once, a class's pay and the
// total the sums of the rounded entries, as every statement of the program
// adds them. Overtime (G1, G2, G3) and leave (事假旷工, 病假) are
// totalled apart; no figure adds the one to the other.
//
// All texts are GBK.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "calendar/schedule.h"
#include "calendar/work_calendar.h"
#include "values/categories.h"
#include "values/dates.h"
#include "values/money.h"
#include "values/text.h"

namespace calendar {

// The categories of recorded hours and their names (values/categories.h).
using values::HourCategory;
using values::HourCategoryName;
using values::IsOvertime;
using values::kHourCategoryCount;

// The overtime classes of the law.
enum class OvertimeClass : uint8_t {
  Working,    // 1.5x: a working day or a make-up day
  Rest,       // 2x: a rest day or a bridge day
  Statutory,  // 3x: a statutory holiday
};

[[nodiscard]] OvertimeClass OvertimeClassOf(DayKind kind);
// The factor of the hourly rate as a fraction: 3/2, 2/1 or 3/1.
struct PayFactor {
  int64_t numerator = 1;
  int64_t denominator = 1;
};
[[nodiscard]] PayFactor PayFactorOf(OvertimeClass overtimeClass);
// The overtime category that fits a day of that kind: G1 on working and
// make-up days, G2 on rest and bridge days, G3 on statutory holidays.
[[nodiscard]] HourCategory OvertimeCategoryFor(DayKind kind);
// Whether hours of a category fit a day of that kind: leave fits any day,
// overtime the day's own category (OvertimeCategoryFor) only.
[[nodiscard]] bool FitsDay(HourCategory category, DayKind kind);

// The legal limit of overtime in a month, in hours.
inline constexpr int32_t kMonthlyOvertimeLimit = 36;

// One recorded entry whose date is known.
struct RecordedHours {
  values::DateTime date;  // only the day counts
  HourCategory category;
  int32_t hours;
  // Overtime taken as time off in lieu instead of pay: on a rest day of the
  // schedule its hours are not paid; on any other day the mark is ignored.
  bool timeOff = false;
};

// The entries that know their day, as a month counts them, from entries of
// any source that carry an optional date, a category in the order of
// HourCategory and whole hours (records::Entry does); entries without a date
// are left out.
// `timeOff`, where given, tells whether the overtime of a day is taken as
// time off.
template <typename Entries>
[[nodiscard]] std::vector<RecordedHours> RecordedHoursOf(
    const Entries& entries, const std::function<bool(values::CivilDate)>& timeOff = {}) {
  std::vector<RecordedHours> recorded;
  recorded.reserve(std::size(entries));
  for (const auto& e : entries) {
    if (!e.date) continue;
    const auto category = static_cast<HourCategory>(static_cast<int>(e.category));
    const bool marked =
        timeOff && IsOvertime(category) &&
        timeOff({values::YearOf(*e.date), values::MonthOf(*e.date), values::DayOf(*e.date)});
    recorded.push_back({*e.date, category, static_cast<int32_t>(e.hours), marked});
  }
  return recorded;
}

// Hours by category.
struct CategoryHours {
  int32_t g1 = 0;
  int32_t g2 = 0;
  int32_t g3 = 0;
  int32_t personalLeave = 0;
  int32_t sickLeave = 0;

  [[nodiscard]] int32_t Of(HourCategory category) const;
  [[nodiscard]] int32_t& Of(HourCategory category);
  // G1 + G2 + G3.
  [[nodiscard]] int32_t Overtime() const { return g1 + g2 + g3; }
  // 事假旷工 + 病假.
  [[nodiscard]] int32_t Leave() const { return personalLeave + sickLeave; }
};

// Days by kind.
struct DayKindCounts {
  int32_t workday = 0;
  int32_t restDay = 0;
  int32_t holiday = 0;  // days: a day of two festivals counts once
  int32_t bridge = 0;
  int32_t makeUp = 0;

  [[nodiscard]] int32_t Of(DayKind kind) const;
  [[nodiscard]] int32_t& Of(DayKind kind);
};

// An amount (hours, or pay to the fen) for each overtime class.
template <typename Amount>
struct ClassAmounts {
  Amount working{};    // 1.5x
  Amount rest{};       // 2x
  Amount statutory{};  // 3x

  [[nodiscard]] Amount Of(OvertimeClass overtimeClass) const {
    return const_cast<ClassAmounts*>(this)->Of(overtimeClass);
  }
  [[nodiscard]] Amount& Of(OvertimeClass overtimeClass) {
    switch (overtimeClass) {
      case OvertimeClass::Rest:
        return rest;
      case OvertimeClass::Statutory:
        return statutory;
      case OvertimeClass::Working:
        break;
    }
    return working;
  }
  // For pay, the sum of the classes as rounded.
  [[nodiscard]] Amount Total() const { return working + rest + statutory; }
};
using ClassHours = ClassAmounts<int32_t>;
using ClassPay = ClassAmounts<values::Money>;

// The hours of one category on a day, as the fourth line of the day's cell
// shows them: "G3 8"; where the category does not fit the day, the fitting
// one after an arrow: "G1 3→G3".
struct HourPart {
  HourCategory category = HourCategory::G1;
  values::Text text;
  bool fits = true;  // FitsDay
};

// One day of the month, as a cell of the grid shows it.
struct WorkMonthDay {
  int32_t day = 0;      // 1 to 31
  values::DateTime date = 0;
  int32_t weekday = 0;  // 1 = Monday ... 7 = Sunday: the column of a grid that starts on Monday
  WorkDay work;
  values::Text lunarText;  // LunarDayText of the day
  // The kind's short word: the festivals' names (FestivalNames) on a statutory
  // holiday, "休" on a rest or bridge day, "班" on a make-up day, empty on a
  // working day.
  values::Text word;
  // The text of the day's grid cell: the day number, the lunar text and the
  // word on separate lines ("16\n廿九\n春节"); without the word's line on a
  // working day ("24\n初八").
  values::Text cellText;
  CategoryHours hours;              // recorded on this day
  int32_t timeOff = 0;              // of its overtime, the rest-day hours taken as time off
  std::vector<HourPart> hourParts;  // the categories with hours, in category order
  // The day spelt out, as its cell's tooltip and a screen reader give it:
  // "2026年2月17日 星期二，农历正月，法定节假日（春节），已记录：G1 3小时（应记为G3）";
  // without a lunar text or hours, those parts are left out.
  values::Text description;
};

// An overtime entry whose category does not fit its day.
struct CategoryWarning {
  int32_t day = 0;
  HourCategory recorded = HourCategory::G1;
  double hours = 0;
  WorkDay work;
  HourCategory fitting = HourCategory::G1;  // OvertimeCategoryFor(work.kind)
  // "2月17日是法定节假日（春节），记录的G1 3小时应记为G3"
  values::Text line;
};

// A 综合工时 period that the month reaches into.
struct MonthPeriod {
  ComprehensiveSpan span;
  HourHundredths counted = 0;  // hours counted into it up to the month's end (3x days apart)
  HourHundredths beyond = 0;   // of them, beyond the standard: 1.5x
};

struct WorkMonth {
  int32_t year = 0;
  int32_t month = 0;
  values::Text title;  // "2026年2月"
  // The schedule over the month: "工作制：大小周", or with a change inside it
  // "工作制：双休；6月15日起单休".
  values::Text scheduleText;
  bool arrangementPublished = false;
  std::vector<WorkMonthDay> days;  // day 1 first
  DayKindCounts dayCounts;
  CategoryHours hours;       // recorded in the month
  ClassHours overtimeHours;  // the G1, G2 and G3 hours by the class of their day
  // 综合工时: the month's hours within a period's standard (paid by the
  // wage) and beyond it (1.5x), in hundredths (a period's standard is
  // 165.36 hours, say), apart from overtimeHours; and the periods.
  HourHundredths withinStandard = 0;
  HourHundredths beyondStandard = 0;
  std::vector<MonthPeriod> periods;
  // Of overtimeHours.rest, the hours taken as time off: not paid.
  int32_t timeOff = 0;
  int32_t overtime = 0;    // hours.Overtime(), to compare with the limit
  bool overLimit = false;  // overtime > kMonthlyOvertimeLimit
  std::optional<values::Money> hourlyRate;
  // With a rate: rate × paid hours × factor for each entry, rounded to the
  // fen, added by class (the hours beyond a 综合工时 standard in `working`).
  std::optional<ClassPay> pay;
  std::vector<CategoryWarning> warnings;  // by day; within a day in the order given
  // The summary beneath the grid, lines separated by "\n": the day counts, the
  // recorded hours (overtime and leave each with its own total), the overtime
  // by class, the pay to the fen (or how to get a rate), the limit, and for a
  // year without a published arrangement a note saying so.
  values::Text summaryText;
  // The warnings' lines separated by "\n"; empty without warnings.
  values::Text warningText;
};

// The month `month` of `year` with the entries that fall in it (others are
// ignored) and, when results have been shown, the hourly rate (rounded to two
// places, as the pay gives it; one that is not a finite amount counts as none).
// std::nullopt for a month outside 2000-01 to 2048-12.
[[nodiscard]] std::optional<WorkMonth> SummarizeWorkMonth(int32_t year, int32_t month,
                                                          std::span<const RecordedHours> entries,
                                                          std::optional<double> hourlyRate);
// The same under the user's schedule. The entries of a 综合工时 period that
// began before the month count into it.
[[nodiscard]] std::optional<WorkMonth> SummarizeWorkMonth(int32_t year, int32_t month,
                                                          std::span<const RecordedHours> entries,
                                                          std::optional<double> hourlyRate,
                                                          const ScheduleHistory& schedule);

// A day of the weeks that a month's grid shows before the month's first day
// or after its last, spelt out: "2026年1月26日 星期一（上月）",
// "2026年3月1日 星期日（下月）".
[[nodiscard]] values::Text NeighbourDayDescription(values::DateTime date, bool previousMonth);

// A month of the work calendar's span, 2000-01 to 2048-12.
struct CalendarMonth {
  int32_t year = kFirstWorkCalendarYear;
  int32_t month = 1;

  // The month asked for; beyond the span, its nearer end. A month number
  // outside 1 to 12 counts as the nearer of them.
  [[nodiscard]] static CalendarMonth Clamped(int32_t year, int32_t month);
  // The month before and after; the span's ends stay where they are.
  [[nodiscard]] CalendarMonth Previous() const;
  [[nodiscard]] CalendarMonth Next() const;
  [[nodiscard]] bool IsFirst() const;
  [[nodiscard]] bool IsLast() const;
  bool operator==(const CalendarMonth&) const = default;
};

// The months of the work calendar as a view shows them one at a time, with
// the entries given and those kept apart by year (the archives of earlier
// years): a year's are read, once, the first time one of its months is
// shown, so that an archive is read only when its year is looked at.
class WorkMonths {
 public:
  // A year's entries kept apart; empty for a year without any. It must not
  // throw.
  using ReadYear = std::function<std::vector<RecordedHours>(int32_t year)>;

  // `hourlyRate` as SummarizeWorkMonth takes it; the months under `schedule`.
  WorkMonths(std::vector<RecordedHours> recorded, std::optional<double> hourlyRate,
             ReadYear readYear = {}, ScheduleHistory schedule = {});

  // The month with the entries that fall in it.
  [[nodiscard]] WorkMonth Month(CalendarMonth month);

 private:
  std::vector<RecordedHours> recorded_;
  std::optional<double> hourlyRate_;
  ReadYear readYear_;
  ScheduleHistory schedule_;
  std::set<int32_t> yearsRead_;
};

// The lunar text of a day for a calendar cell: the name of the solar term that
// begins on it ("清明"); else on the first day of a lunar month the month's
// name ("正月", "二月", …, "十月", "冬月", "腊月", a leap month "闰四月"); else
// the lunar day ("初二" … "初十", "十一" … "二十", "廿一" … "廿九", "三十").
// Empty outside 1901-02-19 to 2048-12-31.
[[nodiscard]] values::Text LunarDayText(values::DateTime date);

// The tooltip of the main window's holiday label for the month holding `date`:
// its statutory days and make-up days under the regulation in force for the
// year, then a line that Ctrl+L opens the work calendar. For February 2026:
//   按现行规定：2月16日—19日 春节；2月14日、28日 调休上班
//   按 Ctrl+L 打开工作日历
// "按现行规定" from 2025, "按当年规定" before. Consecutive days of a festival
// form one run ("10月1日—3日 国庆节"), festivals in the order of their first
// day; make-up days are listed one by one. A month without statutory days says
// "本月没有法定节假日". A year without a published arrangement adds the line
// "2027年的调休安排尚未公布" (after 2026) or "2003年的调休安排未收录" (before
// 2004). Outside 2000 to 2048 the first line is "工作日历只含2000年至2048年".
[[nodiscard]] values::Text WorkCalendarTooltip(values::DateTime date);

}  // namespace calendar
