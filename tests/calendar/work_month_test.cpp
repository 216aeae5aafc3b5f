#include "calendar/work_month.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "values/dates.h"
#include "values/gbk.h"

namespace calendar {
namespace {

std::string U(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// February 2026: 春节 2-16 to 2-19 statutory, 2-20 and 2-23 bridge days, 2-14
// and 2-28 worked; entries on days of every kind, three in a category that
// does not fit the day, one of leave, one of another month.
const std::vector<RecordedHours> kFebruary2026 = {
    {values::MakeDate(2026, 2, 21), HourCategory::G3, 5},                // rest day: G2
    {values::MakeDate(2026, 2, 14), HourCategory::G1, 2},                // make-up day
    {values::MakeDate(2026, 2, 17), HourCategory::G1, 3},                // statutory: G3
    {values::MakeDateTime(2026, 2, 18, 20, 0, 0), HourCategory::G3, 8},  // in the evening
    {values::MakeDate(2026, 2, 20), HourCategory::G2, 4},                // bridge day
    {values::MakeDate(2026, 2, 24), HourCategory::G1, 1},                // working day
    {values::MakeDate(2026, 2, 25), HourCategory::PersonalLeave, 8},
    {values::MakeDate(2026, 2, 28), HourCategory::G2, 2},  // make-up day: G1
    {values::MakeDate(2026, 3, 1), HourCategory::G1, 10},  // another month
};

TEST(WorkMonthTest, FebruaryOf2026WithEntries) {
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 2, kFebruary2026, 30.0);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(U(m->title), "2026年2月");
  EXPECT_TRUE(m->arrangementPublished);

  EXPECT_EQ(m->dayCounts.holiday, 4);
  EXPECT_EQ(m->dayCounts.bridge, 2);
  EXPECT_EQ(m->dayCounts.makeUp, 2);
  EXPECT_EQ(m->dayCounts.restDay, 6);
  EXPECT_EQ(m->dayCounts.workday, 14);

  EXPECT_EQ(m->hours.g1, 6);
  EXPECT_EQ(m->hours.g2, 6);
  EXPECT_EQ(m->hours.g3, 13);
  EXPECT_EQ(m->hours.personalLeave, 8);
  EXPECT_EQ(m->hours.sickLeave, 0);
  // By the day's kind, not by the category recorded.
  EXPECT_EQ(m->overtimeHours.statutory, 11);
  EXPECT_EQ(m->overtimeHours.rest, 9);
  EXPECT_EQ(m->overtimeHours.working, 5);
  EXPECT_EQ(m->overtime, 25);
  EXPECT_FALSE(m->overLimit);
  ASSERT_TRUE(m->pay.has_value());
  EXPECT_EQ(m->pay->statutory, values::Money{99000});
  EXPECT_EQ(m->pay->rest, values::Money{54000});
  EXPECT_EQ(m->pay->working, values::Money{22500});
  EXPECT_EQ(m->pay->Total(), values::Money{175500});

  // Overtime and leave each with its own total, never added together.
  EXPECT_EQ(U(m->summaryText),
            "本月：法定节假日4天，调休休息日2天，调休上班日2天，休息日6天，工作日14天\n"
            "已记录：加班25小时（G1 6，G2 6，G3 13）；缺勤8小时（事假旷工 8，病假 0）\n"
            "加班按当天：3倍（法定节假日）11小时，2倍（休息日、调休休息日）9小时，"
            "1.5倍（工作日、调休上班日）5小时\n"
            "加班工资（时薪 30.00）：3倍 990.00，2倍 540.00，1.5倍 225.00，合计 1755.00\n"
            "法定上限：每月加班不超过36小时；本月记录的加班25小时，未超出");

  // One warning per overtime entry in a category that does not fit its day,
  // by day.
  ASSERT_EQ(m->warnings.size(), 3u);
  EXPECT_EQ(m->warnings[0].day, 17);
  EXPECT_EQ(m->warnings[0].recorded, HourCategory::G1);
  EXPECT_EQ(m->warnings[0].fitting, HourCategory::G3);
  EXPECT_EQ(m->warnings[1].fitting, HourCategory::G2);
  EXPECT_EQ(m->warnings[2].fitting, HourCategory::G1);
  EXPECT_EQ(U(m->warningText),
            "2月17日是法定节假日（春节），记录的G1 3小时应记为G3\n"
            "2月21日是休息日，记录的G3 5小时应记为G2\n"
            "2月28日是调休上班日（春节），记录的G2 2小时应记为G1");
}

TEST(WorkMonthTest, CellsOfTheGrid) {
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 2, kFebruary2026, std::nullopt);
  ASSERT_TRUE(m.has_value());
  ASSERT_EQ(m->days.size(), 28u);
  struct Case {
    int32_t day;
    int32_t weekday;
    DayKind kind;
    const char* lunar;
    const char* word;
  } cases[] = {
      {1, 7, DayKind::RestDay, "十四", "休"},     // a Sunday: the last column
      {2, 1, DayKind::Workday, "十五", ""},       // a Monday
      {4, 3, DayKind::Workday, "立春", ""},       // a solar term begins
      {14, 6, DayKind::MakeUp, "廿七", "班"},     // a Saturday worked
      {16, 1, DayKind::Holiday, "廿九", "春节"},  // 除夕: the twelfth month has 29 days
      {17, 2, DayKind::Holiday, "正月", "春节"},  // the first day of the first month
      {20, 5, DayKind::Bridge, "初四", "休"},     // a Friday given off
      {22, 7, DayKind::RestDay, "初六", "休"},    // a Sunday inside the block
  };
  for (const Case& c : cases) {
    const WorkMonthDay& day = m->days[c.day - 1];
    EXPECT_EQ(day.day, c.day);
    EXPECT_EQ(day.weekday, c.weekday) << c.day;
    EXPECT_EQ(day.work.kind, c.kind) << c.day;
    EXPECT_EQ(U(day.lunarText), c.lunar) << c.day;
    EXPECT_EQ(U(day.word), c.word) << c.day;
  }
  EXPECT_EQ(U(m->days[15].cellText), "16\n廿九\n春节");
  EXPECT_EQ(U(m->days[13].cellText), "14\n廿七\n班");
  EXPECT_EQ(U(m->days[23].cellText), "24\n初八");
  EXPECT_EQ(m->days[17].hours.g3, 8);  // 2-18, recorded at 20:00
  EXPECT_EQ(m->days[24].hours.personalLeave, 8);
  EXPECT_EQ(m->days[0].hours.Overtime(), 0);
}

// February of a leap year has its 29th, and an entry on it counts there.
TEST(WorkMonthTest, TheTwentyNinthOfALeapFebruary) {
  for (const int32_t year : {2024, 2000}) {
    const std::vector<RecordedHours> entries = {
        {values::MakeDate(year, 2, 29), HourCategory::G1, 3},
        {values::MakeDate(year, 2, 28), HourCategory::SickLeave, 8},
    };
    const std::optional<WorkMonth> m = SummarizeWorkMonth(year, 2, entries, std::nullopt);
    ASSERT_TRUE(m.has_value()) << year;
    ASSERT_EQ(m->days.size(), 29u) << year;
    EXPECT_EQ(m->days[28].day, 29) << year;
    EXPECT_EQ(m->days[28].hours.g1, 3) << year;
    EXPECT_EQ(m->days[27].hours.sickLeave, 8) << year;
    EXPECT_EQ(m->hours.g1, 3) << year;
    EXPECT_EQ(m->overtimeHours.Total(), 3) << year;
  }
}

// Pay is money to the fen, halves up, each class rounded and the total the
// sum of the rounded classes: 47 hours at 1.5 × 11.61 are 818.505.
TEST(WorkMonthTest, PayToTheFen) {
  std::vector<RecordedHours> entries;
  for (int32_t day = 2; day <= 5; ++day) {  // Monday to Thursday
    entries.push_back({values::MakeDate(2026, 3, day), HourCategory::G1, 10});
  }
  entries.push_back({values::MakeDate(2026, 3, 6), HourCategory::G1, 7});
  entries.push_back({values::MakeDate(2026, 3, 7), HourCategory::G2, 2});  // a Saturday
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 3, entries, 11.61);
  ASSERT_TRUE(m.has_value());
  ASSERT_TRUE(m->pay.has_value());
  EXPECT_EQ(m->pay->working, values::Money{81851});
  EXPECT_EQ(m->pay->rest, values::Money{4644});
  EXPECT_EQ(m->pay->Total(), values::Money{86495});
  const std::string summary = U(m->summaryText);
  EXPECT_NE(
      summary.find("\n加班工资（时薪 11.61）：3倍 0.00，2倍 46.44，1.5倍 818.51，合计 864.95\n"),
      std::string::npos)
      << summary;

  // Each entry is paid to the fen and the class adds them: two single hours
  // at 1.5 × 11.61 are 17.42 each, 34.84, as a statement lists them (the two
  // hours paid at once would be 34.83).
  const std::vector<RecordedHours> twoHours = {
      {values::MakeDate(2026, 3, 2), HourCategory::G1, 1},
      {values::MakeDate(2026, 3, 3), HourCategory::G1, 1}};
  const std::optional<WorkMonth> split = SummarizeWorkMonth(2026, 3, twoHours, 11.61);
  ASSERT_TRUE(split.has_value() && split->pay.has_value());
  EXPECT_EQ(split->pay->working, values::Money{3484});
}

TEST(WorkMonthTest, WithoutARateThePayWaitsForTheResults) {
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 2, kFebruary2026, std::nullopt);
  ASSERT_TRUE(m.has_value());
  EXPECT_FALSE(m->pay.has_value());
  EXPECT_NE(U(m->summaryText).find("\n加班工资：先按“结果输出”得出时薪\n"), std::string::npos);
}

TEST(WorkMonthTest, TheLimitOf36HoursAMonth) {
  struct Case {
    int32_t hours;
    bool over;
    const char* line;
  } cases[] = {
      {36, false, "法定上限：每月加班不超过36小时；本月记录的加班36小时，未超出"},
      {37, true, "法定上限：每月加班不超过36小时；本月记录的加班37小时，超出1小时"},
  };
  for (const Case& c : cases) {
    // Overtime on two days of different kinds; leave does not count.
    const std::vector<RecordedHours> entries = {
        {values::MakeDate(2026, 3, 2), HourCategory::G1, c.hours - 10},
        {values::MakeDate(2026, 3, 7), HourCategory::G2, 10},
        {values::MakeDate(2026, 3, 9), HourCategory::SickLeave, 8},
    };
    const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 3, entries, 20.0);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->overLimit, c.over) << c.hours;
    EXPECT_TRUE(m->warnings.empty());
    const std::string summary = U(m->summaryText);
    EXPECT_EQ(summary.substr(summary.rfind('\n') + 1), c.line);
  }
}

TEST(WorkMonthTest, DaysOfTwoFestivalsCountOnce) {
  // 2009-10-03 was 国庆节 and 中秋节; G3 on it is one class of 3x.
  const std::vector<RecordedHours> entries = {{values::MakeDate(2009, 10, 3), HourCategory::G3, 4}};
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2009, 10, entries, 10.0);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->dayCounts.holiday, 3);
  EXPECT_EQ(m->dayCounts.bridge, 4);
  EXPECT_EQ(U(m->days[2].word), "中秋节、国庆节");
  EXPECT_EQ(m->pay->statutory, values::Money{12000});
  EXPECT_TRUE(m->warnings.empty());
}

TEST(WorkMonthTest, YearsWithoutAPublishedArrangement) {
  const std::optional<WorkMonth> after = SummarizeWorkMonth(2027, 2, {}, std::nullopt);
  ASSERT_TRUE(after.has_value());
  EXPECT_FALSE(after->arrangementPublished);
  EXPECT_EQ(after->dayCounts.holiday, 4);  // 除夕 and 初一 to 初三
  EXPECT_EQ(after->dayCounts.bridge + after->dayCounts.makeUp, 0);
  const std::string text = U(after->summaryText);
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "2027年的调休安排尚未公布，只按法定节假日和周末计");

  const std::optional<WorkMonth> before = SummarizeWorkMonth(2003, 10, {}, std::nullopt);
  ASSERT_TRUE(before.has_value());
  const std::string note = U(before->summaryText);
  EXPECT_EQ(note.substr(note.rfind('\n') + 1), "2003年的调休安排未收录，只按法定节假日和周末计");

  EXPECT_FALSE(SummarizeWorkMonth(1999, 12, {}, std::nullopt).has_value());
  EXPECT_FALSE(SummarizeWorkMonth(2049, 1, {}, std::nullopt).has_value());
  EXPECT_FALSE(SummarizeWorkMonth(2026, 13, {}, std::nullopt).has_value());
}

TEST(WorkMonthTest, LunarDayTexts) {
  struct Case {
    int32_t y, m, d;
    const char* text;
  } cases[] = {
      {2026, 2, 19, "初三"},    // the third day
      {2026, 2, 27, "十一"},    // the eleventh
      {2026, 3, 8, "二十"},     // the twentieth
      {2026, 3, 9, "廿一"},     // the twenty-first
      {2025, 1, 28, "廿九"},    // 除夕 of a 29-day twelfth month
      {2024, 2, 9, "三十"},     // 除夕 of a 30-day twelfth month
      {2024, 1, 11, "腊月"},    // the first day of the twelfth month
      {2023, 12, 13, "冬月"},   // of the eleventh
      {2023, 3, 22, "闰二月"},  // of the leap second month
      {2020, 5, 23, "闰四月"},  // of the leap fourth month
      {2024, 4, 4, "清明"},     // a solar term wins over the lunar day
      {2024, 12, 21, "冬至"},   // the winter solstice
      {1901, 2, 19, "雨水"},    // the first day of the calendar, 正月初一, is a term day
      {1901, 2, 18, ""},        // before the lunar calendar
      {2049, 1, 1, ""},         // after it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(LunarDayText(values::MakeDate(c.y, c.m, c.d))), c.text)
        << c.y << "-" << c.m << "-" << c.d;
  }
}

// Each day spelt out as its cell's tooltip gives it, and the hours of its
// cell's fourth line: a category that does not fit the day names the one that
// does; leave fits any day.
TEST(WorkMonthTest, DaysSpeltOutWithTheirHours) {
  std::vector<RecordedHours> entries = kFebruary2026;
  entries.push_back({values::MakeDate(2026, 2, 17), HourCategory::SickLeave, 4});
  const std::optional<WorkMonth> m = SummarizeWorkMonth(2026, 2, entries, std::nullopt);
  ASSERT_TRUE(m.has_value());
  struct Case {
    int32_t day;
    const char* description;
    std::vector<std::pair<std::string, bool>> parts;
  } cases[] = {
      {17,
       "2026年2月17日 星期二，农历正月，法定节假日（春节），已记录：G1 3小时（应记为G3），病假 "
       "4小时",
       {{"G1 3→G3", false}, {"病假 4", true}}},
      {20,
       "2026年2月20日 星期五，农历初四，调休休息日（春节），已记录：G2 4小时",
       {{"G2 4", true}}},
      {21,
       "2026年2月21日 星期六，农历初五，休息日，已记录：G3 5小时（应记为G2）",
       {{"G3 5→G2", false}}},
      {28,
       "2026年2月28日 星期六，农历十二，调休上班日（春节），已记录：G2 2小时（应记为G1）",
       {{"G2 2→G1", false}}},
      {25,
       "2026年2月25日 星期三，农历初九，工作日，已记录：事假旷工 8小时",
       {{"事假旷工 8", true}}},
      {24, "2026年2月24日 星期二，农历初八，工作日，已记录：G1 1小时", {{"G1 1", true}}},
      {26, "2026年2月26日 星期四，农历初十，工作日", {}},
      {4, "2026年2月4日 星期三，农历立春，工作日", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    const WorkMonthDay& day = m->days[static_cast<size_t>(c.day - 1)];
    EXPECT_EQ(day.date, values::MakeDate(2026, 2, c.day));
    EXPECT_EQ(U(day.description), c.description);
    std::vector<std::pair<std::string, bool>> parts;
    for (const HourPart& part : day.hourParts) parts.emplace_back(U(part.text), part.fits);
    EXPECT_EQ(parts, c.parts);
  }
  // Beyond the lunar tables a day has no lunar text to spell out.
  const std::optional<WorkMonth> early = SummarizeWorkMonth(2000, 1, {}, std::nullopt);
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(U(early->days[0].description), "2000年1月1日 星期六，农历廿五，法定节假日（元旦）");
  EXPECT_EQ(U(NeighbourDayDescription(values::MakeDate(2026, 1, 26), true)),
            "2026年1月26日 星期一（上月）");
  EXPECT_EQ(U(NeighbourDayDescription(values::MakeDate(2026, 3, 1), false)),
            "2026年3月1日 星期日（下月）");
}

// Leave fits every day; each overtime category fits the days of its class.
TEST(WorkMonthTest, WhichCategoryFitsWhichDay) {
  const DayKind kinds[] = {DayKind::Workday, DayKind::MakeUp, DayKind::RestDay, DayKind::Bridge,
                           DayKind::Holiday};
  const HourCategory fitting[] = {HourCategory::G1, HourCategory::G1, HourCategory::G2,
                                  HourCategory::G2, HourCategory::G3};
  for (size_t k = 0; k < std::size(kinds); ++k) {
    for (int c = 0; c < kHourCategoryCount; ++c) {
      const auto category = static_cast<HourCategory>(c);
      EXPECT_EQ(FitsDay(category, kinds[k]), !IsOvertime(category) || category == fitting[k])
          << "kind " << static_cast<int>(kinds[k]) << ", category " << c;
    }
    EXPECT_EQ(OvertimeCategoryFor(kinds[k]), fitting[k]);
  }
}

// The months a view can show: one asked for beyond the span opens on its
// nearer end; moving stops at the ends and crosses years.
TEST(CalendarMonthTest, ClampedAndMovedWithinTheSpan) {
  const struct {
    int32_t year, month;
    CalendarMonth shown;
  } clamped[] = {
      {2026, 2, {2026, 2}}, {1999, 7, {2000, 1}},   {2049, 3, {2048, 12}}, {2100, 1, {2048, 12}},
      {2026, 0, {2026, 1}}, {2026, 13, {2026, 12}}, {-5, 40, {2000, 1}},
  };
  for (const auto& c : clamped) {
    EXPECT_EQ(CalendarMonth::Clamped(c.year, c.month), c.shown) << c.year << "-" << c.month;
  }
  EXPECT_EQ((CalendarMonth{2026, 1}.Previous()), (CalendarMonth{2025, 12}));
  EXPECT_EQ((CalendarMonth{2026, 12}.Next()), (CalendarMonth{2027, 1}));
  EXPECT_EQ((CalendarMonth{2026, 5}.Next()), (CalendarMonth{2026, 6}));
  const CalendarMonth first{2000, 1};
  const CalendarMonth last{2048, 12};
  EXPECT_TRUE(first.IsFirst());
  EXPECT_FALSE(first.IsLast());
  EXPECT_EQ(first.Previous(), first);
  EXPECT_TRUE(last.IsLast());
  EXPECT_EQ(last.Next(), last);
  EXPECT_FALSE((CalendarMonth{2000, 2}.IsFirst()));
}

// A year's entries kept apart are read the first time one of its months is
// shown, and once only; they count in their months like any other.
TEST(WorkMonthsTest, AYearKeptApartIsReadWhenItsMonthsAreShown) {
  std::vector<int32_t> asked;
  WorkMonths months(kFebruary2026, 20.0, [&asked](int32_t year) {
    asked.push_back(year);
    std::vector<RecordedHours> kept;
    if (year == 2025) kept.push_back({values::MakeDate(2025, 12, 31), HourCategory::G2, 5});
    return kept;
  });
  EXPECT_EQ(months.Month({2026, 2}).hours.Overtime(), 25);
  EXPECT_EQ(asked, std::vector<int32_t>{2026});
  const WorkMonth december = months.Month({2025, 12});
  EXPECT_EQ(asked, (std::vector<int32_t>{2026, 2025}));
  EXPECT_EQ(december.hours.g2, 5);
  EXPECT_EQ(U(december.warningText), "12月31日是工作日，记录的G2 5小时应记为G1");
  EXPECT_EQ(months.Month({2025, 11}).hours.Overtime(), 0);
  EXPECT_EQ(months.Month({2025, 12}).hours.g2, 5);  // not counted twice
  EXPECT_EQ(months.Month({2026, 3}).hours.g1, 10);
  EXPECT_EQ(asked, (std::vector<int32_t>{2026, 2025}));
  // A month beyond the span is its nearer end.
  EXPECT_EQ(U(months.Month({2100, 1}).title), "2048年12月");
}

// Entries of any source with an optional date, a category and hours: those
// without a date are left out, the others keep their category and hours.
TEST(WorkMonthsTest, RecordedHoursOfEntriesWithADate) {
  enum class Category { G1, G2, G3, PersonalLeave, SickLeave };
  struct Entry {
    std::optional<values::DateTime> date;
    Category category;
    int32_t hours;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < kHourCategoryCount; ++i) {
    entries.push_back({values::MakeDate(2026, 2, 10 + i), static_cast<Category>(i), i + 1});
  }
  entries.insert(entries.begin() + 2, Entry{std::nullopt, Category::G3, 9});
  const std::vector<RecordedHours> recorded = RecordedHoursOf(entries);
  ASSERT_EQ(recorded.size(), 5u);
  const HourCategory expected[] = {HourCategory::G1, HourCategory::G2, HourCategory::G3,
                                   HourCategory::PersonalLeave, HourCategory::SickLeave};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(recorded[i].category, expected[i]) << i;
    EXPECT_EQ(recorded[i].date, values::MakeDate(2026, 2, 10 + i)) << i;
    EXPECT_EQ(recorded[i].hours, i + 1) << i;
  }
}

TEST(WorkMonthTest, Tooltips) {
  struct Case {
    int32_t y, m;
    const char* text;
  } cases[] = {
      {2026, 2, "按现行规定：2月16日—19日 春节；2月14日、28日 调休上班\n按 Ctrl+L 打开工作日历"},
      {2026, 5, "按现行规定：5月1日—2日 劳动节；5月9日 调休上班\n按 Ctrl+L 打开工作日历"},
      {2026, 9, "按现行规定：9月25日 中秋节；9月20日 调休上班\n按 Ctrl+L 打开工作日历"},
      {2026, 3, "按现行规定：本月没有法定节假日\n按 Ctrl+L 打开工作日历"},
      {2025, 9, "按现行规定：本月没有法定节假日；9月28日 调休上班\n按 Ctrl+L 打开工作日历"},
      // Before 2025 the regulation of the year: 除夕 of 2023 was a working day.
      {2023, 1,
       "按当年规定：1月1日 元旦；1月22日—24日 春节；1月28日、29日 调休上班\n"
       "按 Ctrl+L 打开工作日历"},
      // Festivals in the order of their first day.
      {2009, 10,
       "按当年规定：10月1日—3日 国庆节；10月3日 中秋节；10月10日 调休上班\n"
       "按 Ctrl+L 打开工作日历"},
      {2027, 2, "按现行规定：2月5日—8日 春节\n2027年的调休安排尚未公布\n按 Ctrl+L 打开工作日历"},
      {2001, 10, "按当年规定：10月1日—3日 国庆节\n2001年的调休安排未收录\n按 Ctrl+L 打开工作日历"},
      {2049, 1, "工作日历只含2000年至2048年\n按 Ctrl+L 打开工作日历"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(WorkCalendarTooltip(values::MakeDate(c.y, c.m, 15))), c.text) << c.y << "-" << c.m;
  }
}

}  // namespace
}  // namespace calendar
