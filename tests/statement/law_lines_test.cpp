// The lines of law cited: each in GBK, the versions of the holidays' article
// following one another without a gap, and each version agreeing with the
// work calendar on the days it gives.
#include "statement/law_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "calendar/work_calendar.h"
#include "values/civil.h"
#include "values/gbk.h"

namespace statement {
namespace {

TEST(LawLines, EveryLineIsAGbkText) {
  for (const LawLine& line : LawLines()) {
    for (std::string_view text : {line.instrument, line.source, line.article, line.text}) {
      EXPECT_TRUE(values::Utf8ToGbkStrict(text).has_value()) << text;
    }
    EXPECT_LE(line.from, line.until) << line.source;
  }
}

int64_t DayNumber(LawDate d) {
  return values::DayNumberOf(d / 10000, d / 100 % 100, d % 100);
}

TEST(LawLines, TheHolidayVersionsFollowOneAnotherToTheOneInForce) {
  const LawLine* previous = nullptr;
  for (const LawLine& line : LawLines()) {
    if (line.topic != LawTopic::Holidays) continue;
    if (previous) {
      EXPECT_EQ(DayNumber(previous->until) + 1, DayNumber(line.from)) << line.source;
    }
    previous = &line;
  }
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->until, kNoEndSet);
  EXPECT_EQ(previous->from, LawDateOf(calendar::kCurrentRegulationYear, 1, 1));

  const auto holidays = [](LawDate first, LawDate last) {
    std::string sources;
    for (const LawLine* line : LawLinesFor(first, last)) {
      if (line->topic == LawTopic::Holidays) {
        sources += std::string(
            line->source.substr(0, line->source.find("号") + std::string_view("号").size()));
      }
    }
    return sources;
  };
  EXPECT_EQ(holidays(20240101, 20241231), "国务院令第644号");
  EXPECT_EQ(holidays(20241231, 20250101), "国务院令第644号国务院令第795号");
  EXPECT_EQ(holidays(20000101, 20000131), "国务院令第270号");
  EXPECT_EQ(holidays(20080101, 20131231), "国务院令第513号");
}

// The days off of a festival in the year, counted in the work calendar.
int FestivalDays(int32_t year, calendar::Festival festival) {
  int days = 0;
  for (int32_t m = 1; m <= 12; ++m) {
    for (int32_t d = 1; d <= values::DaysInMonth(year, m); ++d) {
      const calendar::WorkDay day = calendar::WorkDayOf(year, m, d).value();
      days += day.kind == calendar::DayKind::Holiday && day.festivals.Contains(festival);
    }
  }
  return days;
}

// "春节，放假4天": the number of days the cited article gives a festival.
int CitedDays(std::string_view text, std::string_view festival) {
  const std::string key = std::string(festival) + "，放假";
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return 0;
  return text[at + key.size()] - '0';
}

TEST(LawLines, EachVersionGivesTheDaysTheWorkCalendarHolds) {
  const struct { int32_t year; } years[] = {{2005}, {2010}, {2020}, {2026}};
  const struct {
    calendar::Festival festival;
    const char* name;
  } festivals[] = {
      {calendar::Festival::SpringFestival, "春节"}, {calendar::Festival::LabourDay, "劳动节"},
      {calendar::Festival::Qingming, "清明节"},     {calendar::Festival::NationalDay, "国庆节"},
      {calendar::Festival::DragonBoat, "端午节"},   {calendar::Festival::MidAutumn, "中秋节"},
  };
  for (const auto& y : years) {
    const LawDate day = LawDateOf(y.year, 6, 1);
    const LawLine* cited = nullptr;
    for (const LawLine& line : LawLines()) {
      if (line.topic == LawTopic::Holidays && line.InForceOn(day)) cited = &line;
    }
    ASSERT_NE(cited, nullptr) << y.year;
    for (const auto& f : festivals) {
      EXPECT_EQ(FestivalDays(y.year, f.festival), CitedDays(cited->text, f.name))
          << y.year << " " << f.name;
    }
  }
}

}  // namespace
}  // namespace statement
