#include "calendar/work_calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"
#include "work_arrangements.h"

namespace calendar {
namespace {

const char* KindWord(DayKind kind) {
  switch (kind) {
    case DayKind::Workday:
      return "workday";
    case DayKind::RestDay:
      return "restday";
    case DayKind::Holiday:
      return "holiday";
    case DayKind::Bridge:
      return "bridge";
    case DayKind::MakeUp:
      return "makeup";
  }
  return "?";
}

// "holiday 春节", "restday", or "none" outside the calendar.
std::string Describe(int32_t y, int32_t m, int32_t d) {
  const std::optional<WorkDay> day = WorkDayOf(y, m, d);
  if (!day) return "none";
  std::string text = KindWord(day->kind);
  if (!day->festivals.Empty()) text += " " + values::GbkToUtf8(FestivalNames(day->festivals));
  return text;
}

bool IsWeekend(const values::CivilDate& date) {
  const int32_t weekday = values::DayOfWeek(values::MakeDate(date.year, date.month, date.day));
  return weekday == 1 || weekday == 7;
}

TEST(WorkCalendarTest, DaysOfTheRegulationAndTheNotices) {
  struct Case {
    const char* why;
    int32_t y, m, d;
    const char* expected;
  } cases[] = {
      // 2026 (gov.cn/zhengce/zhengceku/202511/content_7047091.htm): 春节 2-15 to 2-23 off,
      // 2-14 and 2-28 worked.
      {"2026 除夕, statutory from 2025", 2026, 2, 16, "holiday 春节"},
      {"2026 初三", 2026, 2, 19, "holiday 春节"},
      {"2026 bridge Friday", 2026, 2, 20, "bridge 春节"},
      {"2026 bridge Monday", 2026, 2, 23, "bridge 春节"},
      {"2026 Sunday before 除夕, inside the block", 2026, 2, 15, "restday"},
      {"2026 Saturday inside the block", 2026, 2, 21, "restday"},
      {"2026 Saturday worked before 春节", 2026, 2, 14, "makeup 春节"},
      {"2026 Saturday worked after 春节", 2026, 2, 28, "makeup 春节"},
      {"2026 Sunday worked for 国庆节", 2026, 9, 20, "makeup 国庆节"},
      {"2026 Monday in lieu of 10-3, a Saturday (补休)", 2026, 10, 5, "bridge 国庆节"},
      {"2026 清明 on a Sunday", 2026, 4, 5, "holiday 清明节"},
      {"2026 清明 substitute Monday", 2026, 4, 6, "bridge 清明节"},
      {"2026 劳动节 second day, statutory from 2025", 2026, 5, 2, "holiday 劳动节"},
      {"2026 an ordinary Wednesday", 2026, 3, 11, "workday"},
      {"2026 an ordinary Saturday", 2026, 3, 14, "restday"},
      // The versions of the regulation.
      {"2025 除夕", 2025, 1, 28, "holiday 春节"},
      {"2025 劳动节 5-2", 2025, 5, 2, "holiday 劳动节"},
      {"2024 除夕, not statutory 2014-2024, a working day", 2024, 2, 9, "workday"},
      {"2024 劳动节 5-2 a bridge day", 2024, 5, 2, "bridge 劳动节"},
      {"2014 除夕, not statutory", 2014, 1, 30, "workday"},
      {"2014 初三", 2014, 2, 2, "holiday 春节"},
      {"2013 除夕, statutory 2008-2013", 2013, 2, 9, "holiday 春节"},
      {"2013 初三, not statutory 2008-2013", 2013, 2, 12, "bridge 春节"},
      {"2008 除夕", 2008, 2, 6, "holiday 春节"},
      {"2008 清明", 2008, 4, 4, "holiday 清明节"},
      {"2007-05-03, 劳动节 had three days before 2008", 2007, 5, 3, "holiday 劳动节"},
      {"2008-05-02, one day from 2008", 2008, 5, 2, "bridge 劳动节"},
      {"2007 除夕, not statutory before 2008: a worked Saturday", 2007, 2, 17, "makeup 春节"},
      {"2007 初三", 2007, 2, 20, "holiday 春节"},
      {"2006 中秋节, not statutory before 2008", 2006, 10, 6, "bridge 国庆节"},
      {"2004 清明, not statutory before 2008", 2004, 4, 4, "restday"},
      {"2003 端午, no arrangement and no such holiday", 2003, 6, 4, "workday"},
      {"2002 国庆节 without an arrangement", 2002, 10, 3, "holiday 国庆节"},
      {"2002-10-04 without an arrangement", 2002, 10, 4, "workday"},
      {"2009-10-03, 国庆节 and 中秋节 at once", 2009, 10, 3, "holiday 中秋节、国庆节"},
      {"2020-10-01, 国庆节 and 中秋节 at once", 2020, 10, 1, "holiday 中秋节、国庆节"},
      {"2009 端午 of the regular fifth month", 2009, 5, 28, "holiday 端午节"},
      {"2009-06-27, 初五 of the leap fifth month", 2009, 6, 27, "restday"},
      // Days of the notices beyond the regulation.
      {"2015-09-03, a nationwide day off (国发明电〔2015〕1号)", 2015, 9, 3,
       "holiday 抗战胜利纪念日"},
      {"2015-09-04, its bridge day", 2015, 9, 4, "bridge 抗战胜利纪念日"},
      {"2015-09-06, worked for it", 2015, 9, 6, "makeup 抗战胜利纪念日"},
      {"2020-01-31, 春节 extended (2020-01-27 notice)", 2020, 1, 31, "bridge 春节"},
      {"2020-02-01, its working day cancelled by the extension", 2020, 2, 1, "restday"},
      {"2022-01-31, 除夕 given off as a bridge day", 2022, 1, 31, "bridge 春节"},
      {"2022-02-03, 初三 statutory", 2022, 2, 3, "holiday 春节"},
      {"2012-06-23, 端午 on a Saturday", 2012, 6, 23, "holiday 端午节"},
      {"2005-12-31, worked for New Year 2006 (国办发明电〔2005〕35号)", 2005, 12, 31,
       "makeup 元旦"},
      {"2006-01-03, its bridge day", 2006, 1, 3, "bridge 元旦"},
      // After the last published arrangement: statutory days and weekends only.
      {"2027 除夕", 2027, 2, 5, "holiday 春节"},
      {"2027-02-09, a Tuesday after 初三", 2027, 2, 9, "workday"},
      {"2048 中秋节", 2048, 9, 22, "holiday 中秋节"},
      // The span.
      {"first day", 2000, 1, 1, "holiday 元旦"},
      {"last day", 2048, 12, 31, "workday"},
      {"before the span", 1999, 12, 31, "none"},
      {"after the span", 2049, 1, 1, "none"},
      {"no such day", 2026, 2, 29, "none"},
      {"no such month", 2026, 13, 1, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(c.y, c.m, c.d), c.expected) << c.why;
  }
}

TEST(WorkCalendarTest, DateTimesTakeTheirDayRoundedToTheSecond) {
  EXPECT_EQ(WorkDayOf(values::MakeDateTime(2026, 2, 15, 23, 59, 59)), WorkDayOf(2026, 2, 15));
  EXPECT_EQ(WorkDayOf(values::MakeDate(2026, 2, 16) - 0.2 / 86400), WorkDayOf(2026, 2, 16));
  EXPECT_EQ(DayKindOf(values::MakeDateTime(2026, 2, 20, 12, 0, 0)), DayKind::Bridge);
  EXPECT_EQ(DayKindOf(2026, 2, 14), DayKind::MakeUp);
  EXPECT_FALSE(WorkDayOf(values::MakeDate(1999, 12, 31) + 0.99).has_value());
  EXPECT_TRUE(WorkDayOf(values::MakeDate(2048, 12, 31) + 0.99).has_value());
  EXPECT_FALSE(WorkDayOf(values::MakeDate(2049, 1, 1)).has_value());
  EXPECT_FALSE(DayKindOf(std::numeric_limits<double>::quiet_NaN()).has_value());
}

TEST(WorkCalendarTest, PublishedYears) {
  EXPECT_FALSE(IsArrangementPublished(2003));
  EXPECT_TRUE(IsArrangementPublished(2004));
  EXPECT_TRUE(IsArrangementPublished(2026));
  EXPECT_FALSE(IsArrangementPublished(2027));
  EXPECT_TRUE(ArrangedDaysOf(2003).empty());
  EXPECT_TRUE(ArrangedDaysOf(2027).empty());
}

// Every year holds the regulation's number of statutory festival days: a day
// that is two festivals counts for both here, and once as a day.
TEST(WorkCalendarTest, StatutoryDaysOfEveryYear) {
  for (int32_t year = kFirstWorkCalendarYear; year <= kLastWorkCalendarYear; ++year) {
    int32_t festivalDays = 0;
    int32_t days = 0;
    int32_t doubleDays = 0;
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t d = 1; d <= values::DaysInMonth(year, month); ++d) {
        const WorkDay day = WorkDayOf(year, month, d).value();
        if (day.kind != DayKind::Holiday) continue;
        ++days;
        festivalDays += day.festivals.Size();
        if (day.festivals.Size() == 2) {
          ++doubleDays;
          EXPECT_TRUE(day.festivals == FestivalSet(Festival::NationalDay).With(Festival::MidAutumn))
              << year << "-" << month << "-" << d;
        }
      }
    }
    const int32_t expected = year < 2008 ? 10 : year < 2025 ? 11 : 13;
    EXPECT_EQ(festivalDays, expected + (year == 2015 ? 1 : 0)) << year;
    EXPECT_EQ(days, festivalDays - doubleDays) << year;
  }
}

// The statutory days of the rules, computed on the project's lunar calendar,
// against the published arrangements as the package chinese-days gives them.
// Every disagreement is listed with its source.
TEST(WorkCalendarTest, RulesAgreeWithThePublishedArrangements) {
  // Statutory days the package does not give as days off.
  const std::set<std::string> statutoryNotOff = {
      // 端午 on a Saturday; the 2012 notice (gov.cn/zwgk/2011-12/06/content_2012097.htm)
      // gives 6-22 to 6-24 off, the package lists 6-22 and 6-24 only.
      "2012-06-23",
  };
  // In-lieu days of the package that are statutory.
  const std::set<std::string> inLieuStatutory = {
      // The 2022 notice (gov.cn/zhengce/content/2021-10/25/content_5644835.htm) gives
      // 1-31 to 2-6 off with 1-29 and 1-30 worked: the days in lieu are 1-31 (除夕, not
      // statutory in 2022) and 2-4; the package marks 初三 (2-3) and 2-4.
      "2022-02-03",
  };
  // Weekdays off beyond one per statutory festival day and one per worked
  // weekend day, by year of the arrangement.
  const std::map<int32_t, int32_t> extraDaysOff = {
      // The extension of 春节 to 2-2 (gov.cn/zhengce/content/2020-01/27/content_5472352.htm):
      // 1-31 became a day off, and the Saturday 2-1, worked under the first notice, a
      // day off again.
      {2020, 2},
  };

  auto key = [](const values::CivilDate& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return std::string(text);
  };
  std::map<int32_t, int32_t> balance;  // weekdays off - festival days - worked days
  std::set<std::string> seenStatutoryNotOff, seenInLieuStatutory;
  for (int32_t year = kFirstArrangementYear; year <= kLastArrangementYear; ++year) {
    std::map<std::string, ArrangedDay> arranged;
    for (const ArrangedDay& a : ArrangedDaysOf(year)) {
      ASSERT_EQ(a.date.year, year);
      arranged[key(a.date)] = a;
      const WorkDay day = WorkDayOf(a.date.year, a.date.month, a.date.day).value();
      // A New Year block that begins in December belongs to the next year.
      const int32_t season =
          a.date.month == 12 && a.festival == Festival::NewYearsDay ? year + 1 : year;
      switch (a.kind) {
        case ArrangedKind::WorkingDay:
          EXPECT_TRUE(IsWeekend(a.date)) << key(a.date);
          EXPECT_NE(day.kind, DayKind::Holiday) << key(a.date);
          --balance[season];
          break;
        case ArrangedKind::DayOffInLieu:
          EXPECT_FALSE(IsWeekend(a.date)) << key(a.date);
          if (day.kind == DayKind::Holiday) seenInLieuStatutory.insert(key(a.date));
          [[fallthrough]];
        case ArrangedKind::DayOff:
          if (!IsWeekend(a.date)) ++balance[season];
          if (day.kind == DayKind::Holiday) {
            EXPECT_TRUE(day.festivals.Contains(a.festival)) << key(a.date);
          }
          break;
      }
    }
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t d = 1; d <= values::DaysInMonth(year, month); ++d) {
        const WorkDay day = WorkDayOf(year, month, d).value();
        if (day.kind != DayKind::Holiday) continue;
        balance[year] -= day.festivals.Size();
        const std::string k = key({year, month, d});
        const auto found = arranged.find(k);
        if (found == arranged.end() || found->second.kind == ArrangedKind::WorkingDay) {
          seenStatutoryNotOff.insert(k);
        }
      }
    }
  }
  EXPECT_EQ(seenStatutoryNotOff, statutoryNotOff);
  EXPECT_EQ(seenInLieuStatutory, inLieuStatutory);
  for (int32_t year = kFirstArrangementYear; year <= kLastArrangementYear; ++year) {
    const auto extra = extraDaysOff.find(year);
    EXPECT_EQ(balance[year], extra == extraDaysOff.end() ? 0 : extra->second) << year;
  }
}

TEST(WorkCalendarTest, Names) {
  EXPECT_EQ(values::GbkToUtf8(DayKindName(DayKind::Bridge)), "调休休息日");
  EXPECT_EQ(values::GbkToUtf8(DayKindName(DayKind::MakeUp)), "调休上班日");
  EXPECT_EQ(values::GbkToUtf8(FestivalName(Festival::Qingming)), "清明节");
  EXPECT_EQ(values::GbkToUtf8(FestivalNames({})), "");
}

}  // namespace
}  // namespace calendar
