#include "calendar/work_month.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "calendar/lunar_calendar.h"
#include "values/gbk.h"
#include "values/money.h"
#include "values/numbers.h"

namespace calendar {
namespace {

using namespace values::literals;

using values::JoinText;
using values::MoneyText;
using values::NumberToText;
using values::Text;

constexpr DayKind kKindsShown[] = {DayKind::Holiday, DayKind::Bridge, DayKind::MakeUp,
                                   DayKind::RestDay, DayKind::Workday};
constexpr OvertimeClass kClassesShown[] = {OvertimeClass::Statutory, OvertimeClass::Rest,
                                           OvertimeClass::Working};

Text LunarDayName(int32_t day) {
  static const Text names[30] = {"初一"_gbk, "初二"_gbk, "初三"_gbk, "初四"_gbk, "初五"_gbk,
                                 "初六"_gbk, "初七"_gbk, "初八"_gbk, "初九"_gbk, "初十"_gbk,
                                 "十一"_gbk, "十二"_gbk, "十三"_gbk, "十四"_gbk, "十五"_gbk,
                                 "十六"_gbk, "十七"_gbk, "十八"_gbk, "十九"_gbk, "二十"_gbk,
                                 "廿一"_gbk, "廿二"_gbk, "廿三"_gbk, "廿四"_gbk, "廿五"_gbk,
                                 "廿六"_gbk, "廿七"_gbk, "廿八"_gbk, "廿九"_gbk, "三十"_gbk};
  return names[day - 1];
}

Text LunarMonthName(int32_t month, bool leap) {
  static const Text names[12] = {"正月"_gbk, "二月"_gbk, "三月"_gbk, "四月"_gbk,
                                 "五月"_gbk, "六月"_gbk, "七月"_gbk, "八月"_gbk,
                                 "九月"_gbk, "十月"_gbk, "冬月"_gbk, "腊月"_gbk};
  static const Text leapMark = "闰"_gbk;
  return leap ? JoinText(leapMark, names[month - 1]) : names[month - 1];
}

Text SolarTermName(int32_t term) {
  static const Text names[24] = {"立春"_gbk, "雨水"_gbk, "惊蛰"_gbk, "春分"_gbk, "清明"_gbk,
                                 "谷雨"_gbk, "立夏"_gbk, "小满"_gbk, "芒种"_gbk, "夏至"_gbk,
                                 "小暑"_gbk, "大暑"_gbk, "立秋"_gbk, "处暑"_gbk, "白露"_gbk,
                                 "秋分"_gbk, "寒露"_gbk, "霜降"_gbk, "立冬"_gbk, "小雪"_gbk,
                                 "大雪"_gbk, "冬至"_gbk, "小寒"_gbk, "大寒"_gbk};
  return names[term - 1];
}

// "2月" and "16日".
Text MonthText(int32_t month) {
  static const Text suffix = "月"_gbk;
  return JoinText(NumberToText(month), suffix);
}
Text DayText(int32_t day) {
  static const Text suffix = "日"_gbk;
  return JoinText(NumberToText(day), suffix);
}

// The short word of a day's kind in a grid cell.
Text KindWord(const WorkDay& day) {
  static const Text rest = "休"_gbk;
  static const Text work = "班"_gbk;
  switch (day.kind) {
    case DayKind::Holiday:
      return FestivalNames(day.festivals);
    case DayKind::RestDay:
    case DayKind::Bridge:
      return rest;
    case DayKind::MakeUp:
      return work;
    case DayKind::Workday:
      break;
  }
  return {};
}

// "法定节假日（春节）", "休息日".
Text KindWithFestivals(const WorkDay& day) {
  static const Text open = "（"_gbk;
  static const Text close = "）"_gbk;
  if (day.festivals.Empty()) return DayKindName(day.kind);
  return JoinText(DayKindName(day.kind), open, FestivalNames(day.festivals), close);
}

// "星期一" … "星期日" for 1 = Monday … 7 = Sunday.
Text WeekdayName(int32_t mondayFirst) {
  static const Text names[7] = {"星期一"_gbk, "星期二"_gbk, "星期三"_gbk, "星期四"_gbk,
                                "星期五"_gbk, "星期六"_gbk, "星期日"_gbk};
  return names[mondayFirst - 1];
}

// 1 = Monday … 7 = Sunday.
int32_t MondayFirstWeekday(values::DateTime date) {
  const int32_t sundayFirst = values::DayOfWeek(date);  // 1 = Sunday ... 7 = Saturday
  return sundayFirst == 1 ? 7 : sundayFirst - 1;
}

// "2026年2月17日 星期二".
Text DateAndWeekday(values::DateTime date) {
  static const Text space = " ";
  return JoinText(values::DateText(date), space, WeekdayName(MondayFirstWeekday(date)));
}

// The overtime category that fits a day: G1 on a working day, G2 on a rest
// day, G3 on a statutory holiday; within a 综合工时 period G1 and G2 alike
// (the period, not the day, decides), G3 there should be G1.
HourCategory FittingCategory(HourCategory recorded, DayKind kind, bool inPeriod) {
  if (!IsOvertime(recorded)) return recorded;
  if (inPeriod) return recorded == HourCategory::G3 ? HourCategory::G1 : recorded;
  return OvertimeCategoryFor(kind);
}

std::vector<HourPart> HourPartsOf(const WorkMonthDay& d, bool inPeriod) {
  static const Text space = " ";
  static const Text arrow = "→"_gbk;
  static const Text timeOffMark = "调"_gbk;
  std::vector<HourPart> parts;
  for (int i = 0; i < kHourCategoryCount; ++i) {
    const auto c = static_cast<HourCategory>(i);
    if (d.hours.Of(c) == 0) continue;
    const HourCategory fitting = FittingCategory(c, d.work.kind, inPeriod);
    HourPart part{c, JoinText(HourCategoryName(c), space, NumberToText(d.hours.Of(c))),
                  fitting == c};
    if (!part.fits) part.text += JoinText(arrow, HourCategoryName(fitting));
    if (IsOvertime(c) && d.timeOff > 0) part.text += timeOffMark;
    parts.push_back(std::move(part));
  }
  return parts;
}

Text DescriptionOf(const WorkMonthDay& d, bool inPeriod) {
  static const Text comma = "，"_gbk;
  static const Text space = " ";
  static const Text lunar = "农历"_gbk;
  static const Text recorded = "已记录："_gbk;
  static const Text hoursUnit = "小时"_gbk;
  static const Text shouldBe = "（应记为"_gbk;
  static const Text close = "）"_gbk;
  static const Text period = "，综合工时"_gbk;
  static const Text timeOff = "，其中调休"_gbk;
  Text text = DateAndWeekday(d.date);
  if (!d.lunarText.empty()) text += JoinText(comma, lunar, d.lunarText);
  text += JoinText(comma, KindWithFestivals(d.work));
  if (inPeriod) text += period;
  bool first = true;
  for (const HourPart& part : d.hourParts) {
    text += first ? JoinText(comma, recorded) : comma;
    first = false;
    text += JoinText(HourCategoryName(part.category), space,
                     NumberToText(d.hours.Of(part.category)), hoursUnit);
    if (!part.fits) {
      text += JoinText(
          shouldBe, HourCategoryName(FittingCategory(part.category, d.work.kind, inPeriod)), close);
    }
  }
  if (d.timeOff > 0) text += JoinText(timeOff, NumberToText(d.timeOff), hoursUnit);
  return text;
}

// "工作制：大小周"; with changes inside the month "工作制：双休；6月15日起单休".
Text ScheduleText(const ScheduleHistory& schedule, int32_t year, int32_t month) {
  static const Text title = "工作制："_gbk;
  static const Text separator = "；"_gbk;
  static const Text since = "起"_gbk;
  Text text = JoinText(title, ScheduleName(schedule.InForceOn({year, month, 1})));
  for (const SchedulePeriod& p : schedule.Periods()) {
    if (p.from.year != year || p.from.month != month || p.from.day == 1) continue;
    text +=
        JoinText(separator, MonthText(month), DayText(p.from.day), since, ScheduleName(p.schedule));
  }
  return text;
}

Text WarningLine(int32_t month, const CategoryWarning& w) {
  static const Text is = "是"_gbk;
  static const Text recorded = "，记录的"_gbk;
  static const Text hours = "小时应记为"_gbk;
  static const Text space = " ";
  return JoinText(MonthText(month), DayText(w.day), is, KindWithFestivals(w.work), recorded,
                  HourCategoryName(w.recorded), space, NumberToText(w.hours), hours,
                  HourCategoryName(w.fitting));
}

// The arrangement's days are named under 双休 alone.
Text ClassLabel(OvertimeClass overtimeClass, bool arrangementKinds) {
  static const Text labels[3] = {"1.5倍（工作日、调休上班日）"_gbk, "2倍（休息日、调休休息日）"_gbk,
                                 "3倍（法定节假日）"_gbk};
  static const Text scheduleLabels[3] = {"1.5倍（工作日）"_gbk, "2倍（休息日）"_gbk,
                                         "3倍（法定节假日）"_gbk};
  return (arrangementKinds ? labels : scheduleLabels)[static_cast<int>(overtimeClass)];
}
Text ClassFactorText(OvertimeClass overtimeClass) {
  static const Text factors[3] = {"1.5倍"_gbk, "2倍"_gbk, "3倍"_gbk};
  return factors[static_cast<int>(overtimeClass)];
}

// The note of a year without a published arrangement, or empty.
Text ArrangementNote(int32_t year, bool forTooltip) {
  if (IsArrangementPublished(year)) return {};
  static const Text notYet = "年的调休安排尚未公布"_gbk;
  static const Text notIncluded = "年的调休安排未收录"_gbk;
  static const Text onlyStatutory = "，只按法定节假日和周末计"_gbk;
  return JoinText(NumberToText(year), year > kLastArrangementYear ? notYet : notIncluded,
                  forTooltip ? Text() : onlyStatutory);
}

// Hundredths of an hour as text: 16536 → "165.36", 800 → "8".
Text HundredthsText(HourHundredths hours) {
  Text text = NumberToText(static_cast<int32_t>(hours / kHundredthsPerHour));
  const int64_t rest = hours % kHundredthsPerHour;
  if (rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text;
}

// "综合工时（季）2026年1月1日—3月31日：标准496小时，已计500小时，超出4小时按1.5倍".
Text PeriodLine(const MonthPeriod& p) {
  static const Text title = "综合工时周期 "_gbk;
  static const Text dash = "—"_gbk;
  static const Text standard = "：标准"_gbk;
  static const Text counted = "小时，至本月底已计"_gbk;
  static const Text beyond = "小时，超出"_gbk;
  static const Text end = "小时按1.5倍"_gbk;
  const ComprehensiveSpan& span = p.span;
  const Text first =
      values::DateText(values::MakeDate(span.first.year, span.first.month, span.first.day));
  const Text last =
      values::DateText(values::MakeDate(span.last.year, span.last.month, span.last.day));
  return JoinText(title, first, dash, last, standard, HundredthsText(span.standard), counted,
                  HundredthsText(p.counted), beyond, HundredthsText(p.beyond), end);
}

Text Summary(const WorkMonth& m, bool arrangementKinds) {
  static const Text newline = "\n";
  static const Text comma = "，"_gbk;
  static const Text space = " ";
  static const Text daysUnit = "天"_gbk;
  static const Text hoursUnit = "小时"_gbk;
  static const Text countsTitle = "本月："_gbk;
  static const Text hoursTitle = "已记录：加班"_gbk;
  static const Text leaveTitle = "；缺勤"_gbk;
  static const Text open = "（"_gbk;
  static const Text close = "）"_gbk;
  static const Text classTitle = "加班按当天："_gbk;
  static const Text payTitle = "加班工资（时薪 "_gbk;
  static const Text payTitleEnd = "）："_gbk;
  static const Text payTotal = "合计 "_gbk;
  static const Text noRate = "加班工资：先按“结果输出”得出时薪"_gbk;
  static const Text limitTitle = "法定上限：每月加班不超过"_gbk;
  static const Text limitMiddle = "小时；本月记录的加班"_gbk;
  static const Text within = "小时，未超出"_gbk;
  static const Text beyond = "小时，超出"_gbk;

  Text text = countsTitle;
  bool firstKind = true;
  for (DayKind kind : kKindsShown) {
    // The arrangement's bridge and make-up days belong to 双休 alone.
    if (!arrangementKinds && (kind == DayKind::Bridge || kind == DayKind::MakeUp)) continue;
    if (!firstKind) text += comma;
    firstKind = false;
    text += JoinText(DayKindName(kind), NumberToText(m.dayCounts.Of(kind)), daysUnit);
  }
  // Overtime and leave each with its own total: "加班25小时（G1 6，G2 6，G3 13）".
  const auto categories = [&](std::initializer_list<HourCategory> shown) {
    Text part = open;
    for (HourCategory category : shown) {
      if (category != *shown.begin()) part += comma;
      part += JoinText(HourCategoryName(category), space, NumberToText(m.hours.Of(category)));
    }
    return JoinText(part, close);
  };
  text += JoinText(newline, hoursTitle, NumberToText(m.hours.Overtime()), hoursUnit,
                   categories({HourCategory::G1, HourCategory::G2, HourCategory::G3}));
  text += JoinText(leaveTitle, NumberToText(m.hours.Leave()), hoursUnit,
                   categories({HourCategory::PersonalLeave, HourCategory::SickLeave}));
  text += JoinText(newline, classTitle);
  for (OvertimeClass c : kClassesShown) {
    if (c != kClassesShown[0]) text += comma;
    text +=
        JoinText(ClassLabel(c, arrangementKinds), NumberToText(m.overtimeHours.Of(c)), hoursUnit);
  }
  if (m.timeOff > 0) {
    static const Text timeOffTitle = "；其中调休"_gbk;
    static const Text timeOffEnd = "小时（不计加班费）"_gbk;
    text += JoinText(timeOffTitle, NumberToText(m.timeOff), timeOffEnd);
  }
  for (const MonthPeriod& p : m.periods) text += JoinText(newline, PeriodLine(p));
  text += newline;
  if (m.pay && m.hourlyRate) {
    text += JoinText(payTitle, MoneyText(*m.hourlyRate), payTitleEnd);
    for (OvertimeClass c : kClassesShown) {
      text += JoinText(ClassFactorText(c), space, MoneyText(m.pay->Of(c)), comma);
    }
    text += JoinText(payTotal, MoneyText(m.pay->Total()));
  } else {
    text += noRate;
  }
  text += JoinText(newline, limitTitle, NumberToText(kMonthlyOvertimeLimit), limitMiddle,
                   NumberToText(m.overtime));
  if (m.overLimit) {
    text += JoinText(beyond, NumberToText(m.overtime - kMonthlyOvertimeLimit), hoursUnit);
  } else {
    text += within;
  }
  const Text note = ArrangementNote(m.year, false);
  if (!note.empty()) text += JoinText(newline, note);
  return text;
}

bool InCalendar(int32_t year, int32_t month) {
  return year >= kFirstWorkCalendarYear && year <= kLastWorkCalendarYear && month >= 1 &&
         month <= 12;
}

}  // namespace

OvertimeClass OvertimeClassOf(DayKind kind) {
  switch (kind) {
    case DayKind::Holiday:
      return OvertimeClass::Statutory;
    case DayKind::RestDay:
    case DayKind::Bridge:
      return OvertimeClass::Rest;
    case DayKind::Workday:
    case DayKind::MakeUp:
      break;
  }
  return OvertimeClass::Working;
}

PayFactor PayFactorOf(OvertimeClass overtimeClass) {
  switch (overtimeClass) {
    case OvertimeClass::Statutory:
      return {3, 1};
    case OvertimeClass::Rest:
      return {2, 1};
    case OvertimeClass::Working:
      break;
  }
  return {3, 2};
}

bool FitsDay(HourCategory category, DayKind kind) {
  return !IsOvertime(category) || category == OvertimeCategoryFor(kind);
}

HourCategory OvertimeCategoryFor(DayKind kind) {
  switch (OvertimeClassOf(kind)) {
    case OvertimeClass::Statutory:
      return HourCategory::G3;
    case OvertimeClass::Rest:
      return HourCategory::G2;
    case OvertimeClass::Working:
      break;
  }
  return HourCategory::G1;
}

int32_t CategoryHours::Of(HourCategory category) const {
  return const_cast<CategoryHours*>(this)->Of(category);
}
int32_t& CategoryHours::Of(HourCategory category) {
  switch (category) {
    case HourCategory::G1:
      return g1;
    case HourCategory::G2:
      return g2;
    case HourCategory::G3:
      return g3;
    case HourCategory::PersonalLeave:
      return personalLeave;
    case HourCategory::SickLeave:
      break;
  }
  return sickLeave;
}

int32_t DayKindCounts::Of(DayKind kind) const {
  return const_cast<DayKindCounts*>(this)->Of(kind);
}
int32_t& DayKindCounts::Of(DayKind kind) {
  switch (kind) {
    case DayKind::RestDay:
      return restDay;
    case DayKind::Holiday:
      return holiday;
    case DayKind::Bridge:
      return bridge;
    case DayKind::MakeUp:
      return makeUp;
    case DayKind::Workday:
      break;
  }
  return workday;
}

values::Text LunarDayText(values::DateTime date) {
  int32_t year = 0, month = 0, day = 0, term = 0;
  bool leap = false;
  if (!LunarCalendar::LunarDateOf(date, year, month, day, leap)) return {};
  LunarCalendar::SolarTermOfLunarDate(year, month, day, leap, term);
  if (term != 0) return SolarTermName(term);
  if (day == 1) return LunarMonthName(month, leap);
  return LunarDayName(day);
}

std::optional<WorkMonth> SummarizeWorkMonth(int32_t year, int32_t month,
                                            std::span<const RecordedHours> entries,
                                            std::optional<double> hourlyRate) {
  return SummarizeWorkMonth(year, month, entries, hourlyRate, ScheduleHistory{});
}

std::optional<WorkMonth> SummarizeWorkMonth(int32_t year, int32_t month,
                                            std::span<const RecordedHours> entries,
                                            std::optional<double> hourlyRate,
                                            const ScheduleHistory& schedule) {
  if (!InCalendar(year, month)) return std::nullopt;
  static const Text yearSuffix = "年"_gbk;

  WorkMonth m;
  m.year = year;
  m.month = month;
  m.title = JoinText(NumberToText(year), yearSuffix, MonthText(month));
  m.arrangementPublished = IsArrangementPublished(year);
  if (hourlyRate) m.hourlyRate = values::MoneyOfTwoPlaces(*hourlyRate);

  const int32_t length = values::DaysInMonth(year, month);
  // Whether every day of the month is under 双休, whose days are the work
  // calendar's as they are.
  bool allFiveDay = true;
  std::vector<bool> comprehensive(static_cast<size_t>(length), false);
  m.days.reserve(length);
  for (int32_t d = 1; d <= length; ++d) {
    const values::DateTime date = values::MakeDate(year, month, d);
    WorkMonthDay cell;
    cell.day = d;
    cell.date = date;
    cell.weekday = MondayFirstWeekday(date);
    cell.work = ScheduledDayOf(schedule, year, month, d).value();
    const ScheduleKind kind = schedule.InForceOn({year, month, d}).kind;
    allFiveDay = allFiveDay && kind == ScheduleKind::FiveDay;
    comprehensive[static_cast<size_t>(d - 1)] = kind == ScheduleKind::Comprehensive;
    cell.lunarText = LunarDayText(date);
    cell.word = KindWord(cell.work);
    cell.cellText = JoinText(NumberToText(d), "\n", cell.lunarText);
    if (!cell.word.empty()) cell.cellText += JoinText("\n", cell.word);
    ++m.dayCounts.Of(cell.work.kind);
    m.days.push_back(std::move(cell));
  }
  m.scheduleText = ScheduleText(schedule, year, month);

  // The hours of a 综合工时 period that began before the month count into it:
  // every overtime entry from the period's first day to the month's end is
  // classed, in date order (one day's in the order given).
  const values::CivilDate firstDay{year, month, 1};
  values::DateTime from = values::MakeDate(year, month, 1);
  if (const auto span = ComprehensiveSpanOf(schedule, firstDay)) {
    from = values::MakeDate(span->first.year, span->first.month, span->first.day);
  }
  const values::DateTime end = values::MakeDate(year, month, 1) + length;
  std::vector<const RecordedHours*> counted;
  for (const RecordedHours& entry : entries) {
    if (!IsOvertime(entry.category) || entry.hours < 0) continue;
    const int64_t day = values::DayNumberOfDateTime(entry.date);
    if (day >= values::DayNumberOfDateTime(from) && day < values::DayNumberOfDateTime(end)) {
      counted.push_back(&entry);
    }
  }
  std::stable_sort(
      counted.begin(), counted.end(), [](const RecordedHours* a, const RecordedHours* b) {
        return values::DayNumberOfDateTime(a->date) < values::DayNumberOfDateTime(b->date);
      });
  std::vector<DayHours> dayHours;
  dayHours.reserve(counted.size());
  for (const RecordedHours* e : counted) {
    dayHours.push_back({{values::YearOf(e->date), values::MonthOf(e->date), values::DayOf(e->date)},
                        HourHundredths{e->hours} * kHundredthsPerHour});
  }
  const HoursClassing classing = ClassifyHours(schedule, dayHours);
  // Every period classed reaches into the month: `from` is the first day of
  // the one holding the month's first day, or that day.
  for (const PeriodHours& p : classing.periods) m.periods.push_back({p.span, p.counted, p.beyond});
  auto classedOf = [&](const RecordedHours& entry) -> const ClassedHours* {
    for (size_t i = 0; i < counted.size(); ++i) {
      if (counted[i] == &entry)
        return classing.entries[i].classed ? &classing.entries[i].hours : nullptr;
    }
    return nullptr;
  };

  // Each entry's pay rounded to the fen; a class's pay and the total add the
  // rounded entries.
  ClassPay pay;
  for (const RecordedHours& entry : entries) {
    if (values::YearOf(entry.date) != year || values::MonthOf(entry.date) != month) continue;
    const int32_t day = values::DayOf(entry.date);
    if (day < 1 || day > length) continue;  // not reached: the month has every day of its dates
    WorkMonthDay& cell = m.days[static_cast<size_t>(day - 1)];
    cell.hours.Of(entry.category) += entry.hours;
    m.hours.Of(entry.category) += entry.hours;
    if (!IsOvertime(entry.category)) continue;
    const bool inPeriod =
        comprehensive[static_cast<size_t>(day - 1)] && cell.work.kind != DayKind::Holiday;
    if (inPeriod) {
      if (const ClassedHours* hours = classedOf(entry)) {
        m.withinStandard += hours->ordinary;
        m.beyondStandard += hours->working;
        if (m.hourlyRate && hours->working > 0) {
          pay.working +=
              values::RoundToFen(hours->working, *m.hourlyRate, 3, 2 * kHundredthsPerHour);
        }
      }
    } else {
      const OvertimeClass overtimeClass = OvertimeClassOf(cell.work.kind);
      m.overtimeHours.Of(overtimeClass) += entry.hours;
      int32_t paid = entry.hours;
      if (entry.timeOff && overtimeClass == OvertimeClass::Rest) {
        m.timeOff += entry.hours;
        cell.timeOff += entry.hours;
        paid = 0;
      }
      if (m.hourlyRate) {
        const PayFactor factor = PayFactorOf(overtimeClass);
        pay.Of(overtimeClass) +=
            values::RoundToFen(paid, *m.hourlyRate, factor.numerator, factor.denominator);
      }
    }
    const HourCategory fitting = FittingCategory(entry.category, cell.work.kind, inPeriod);
    if (fitting != entry.category) {
      CategoryWarning warning;
      warning.day = cell.day;
      warning.recorded = entry.category;
      warning.hours = entry.hours;
      warning.work = cell.work;
      warning.fitting = fitting;
      warning.line = WarningLine(month, warning);
      m.warnings.push_back(std::move(warning));
    }
  }
  std::stable_sort(
      m.warnings.begin(), m.warnings.end(),
      [](const CategoryWarning& a, const CategoryWarning& b) { return a.day < b.day; });

  m.overtime = m.hours.Overtime();
  m.overLimit = m.overtime > kMonthlyOvertimeLimit;
  if (m.hourlyRate) m.pay = pay;
  for (size_t i = 0; i < m.days.size(); ++i) {
    WorkMonthDay& cell = m.days[i];
    const bool inPeriod = comprehensive[i] && cell.work.kind != DayKind::Holiday;
    cell.hourParts = HourPartsOf(cell, inPeriod);
    cell.description = DescriptionOf(cell, inPeriod);
  }
  m.summaryText = Summary(m, allFiveDay);
  for (const CategoryWarning& w : m.warnings) {
    if (!m.warningText.empty()) m.warningText += '\n';
    m.warningText += w.line;
  }
  return m;
}

values::Text NeighbourDayDescription(values::DateTime date, bool previousMonth) {
  static const Text before = "（上月）"_gbk;
  static const Text after = "（下月）"_gbk;
  return JoinText(DateAndWeekday(date), previousMonth ? before : after);
}

CalendarMonth CalendarMonth::Clamped(int32_t year, int32_t month) {
  if (year < kFirstWorkCalendarYear) return {kFirstWorkCalendarYear, 1};
  if (year > kLastWorkCalendarYear) return {kLastWorkCalendarYear, 12};
  return {year, std::clamp(month, 1, 12)};
}

CalendarMonth CalendarMonth::Previous() const {
  return month == 1 ? Clamped(year - 1, 12) : Clamped(year, month - 1);
}

CalendarMonth CalendarMonth::Next() const {
  return month == 12 ? Clamped(year + 1, 1) : Clamped(year, month + 1);
}

bool CalendarMonth::IsFirst() const {
  return year == kFirstWorkCalendarYear && month == 1;
}

bool CalendarMonth::IsLast() const {
  return year == kLastWorkCalendarYear && month == 12;
}

WorkMonths::WorkMonths(std::vector<RecordedHours> recorded, std::optional<double> hourlyRate,
                       ReadYear readYear, ScheduleHistory schedule)
    : recorded_(std::move(recorded)),
      hourlyRate_(hourlyRate),
      readYear_(std::move(readYear)),
      schedule_(std::move(schedule)) {}

WorkMonth WorkMonths::Month(CalendarMonth month) {
  month = CalendarMonth::Clamped(month.year, month.month);
  if (readYear_ && yearsRead_.insert(month.year).second) {
    const std::vector<RecordedHours> more = readYear_(month.year);
    recorded_.insert(recorded_.end(), more.begin(), more.end());
  }
  // The month's entries only, and those of a 综合工时 period that began
  // before it: the summary looks at no other.
  values::DateTime first = values::MakeDate(month.year, month.month, 1);
  if (const auto span = ComprehensiveSpanOf(schedule_, {month.year, month.month, 1})) {
    first = values::MakeDate(span->first.year, span->first.month, span->first.day);
  }
  const values::DateTime end =
      values::MakeDate(month.year, month.month, 1) + values::DaysInMonth(month.year, month.month);
  std::vector<RecordedHours> inMonth;
  for (const RecordedHours& r : recorded_) {
    if (r.date >= first && r.date < end) inMonth.push_back(r);
  }
  // Within the span, a month always has its summary.
  return SummarizeWorkMonth(month.year, month.month, inMonth, hourlyRate_, schedule_).value();
}

values::Text WorkCalendarTooltip(values::DateTime date) {
  static const Text newline = "\n";
  static const Text current = "按现行规定："_gbk;
  static const Text ofTheYear = "按当年规定："_gbk;
  static const Text none = "本月没有法定节假日"_gbk;
  static const Text separator = "；"_gbk;
  static const Text listSeparator = "、"_gbk;
  static const Text runDash = "—"_gbk;
  static const Text space = " ";
  static const Text makeUp = "调休上班"_gbk;
  static const Text outside = "工作日历只含2000年至2048年"_gbk;
  static const Text shortcut = "按 Ctrl+L 打开工作日历"_gbk;

  const int32_t year = values::YearOf(date);
  const int32_t month = values::MonthOf(date);
  if (!InCalendar(year, month)) return JoinText(outside, newline, shortcut);

  const int32_t length = values::DaysInMonth(year, month);
  std::vector<WorkDay> days;
  days.reserve(length);
  for (int32_t d = 1; d <= length; ++d) days.push_back(WorkDayOf(year, month, d).value());

  // "2月16日—19日" for the days of the month on which `has` holds: runs of
  // consecutive days, the month named once.
  auto runs = [&](auto has) {
    Text text;
    for (int32_t d = 1; d <= length; ++d) {
      if (!has(days[d - 1])) continue;
      int32_t end = d;
      while (end < length && has(days[end])) ++end;
      text += text.empty() ? JoinText(MonthText(month), DayText(d))
                           : JoinText(listSeparator, DayText(d));
      if (end > d) text += JoinText(runDash, DayText(end));
      d = end;
    }
    return text;
  };

  // Festivals in the order of their first statutory day in the month.
  std::vector<std::pair<int32_t, Festival>> festivals;
  for (int i = 0; i < kFestivalCount; ++i) {
    const auto festival = static_cast<Festival>(i);
    for (int32_t d = 1; d <= length; ++d) {
      const WorkDay& day = days[d - 1];
      if (day.kind == DayKind::Holiday && day.festivals.Contains(festival)) {
        festivals.emplace_back(d, festival);
        break;
      }
    }
  }
  std::sort(festivals.begin(), festivals.end());

  std::vector<Text> parts;
  for (const auto& [first, festival] : festivals) {
    const Festival f = festival;
    parts.push_back(JoinText(runs([f](const WorkDay& day) {
                               return day.kind == DayKind::Holiday && day.festivals.Contains(f);
                             }),
                             space, FestivalName(f)));
  }
  if (parts.empty()) parts.push_back(none);
  Text makeUpDays;
  for (int32_t d = 1; d <= length; ++d) {
    if (days[d - 1].kind != DayKind::MakeUp) continue;
    makeUpDays += makeUpDays.empty() ? JoinText(MonthText(month), DayText(d))
                                     : JoinText(listSeparator, DayText(d));
  }
  if (!makeUpDays.empty()) parts.push_back(JoinText(makeUpDays, space, makeUp));

  Text text = year >= kCurrentRegulationYear ? current : ofTheYear;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += separator;
    text += parts[i];
  }
  const Text note = ArrangementNote(year, true);
  if (!note.empty()) text += JoinText(newline, note);
  text += JoinText(newline, shortcut);
  return text;
}

}  // namespace calendar
