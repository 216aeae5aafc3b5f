// The holiday texts of all months 1901 to 2049 from the table-driven calendar,
// beside ICU's Chinese calendar doing the day-by-day lunar conversions the
// holiday rules need (the lunar date of every day, and the length of the
// twelfth month on its last days). Compare the two times per iteration.
//
// The work calendar's kind of every day 2000-2048, beside a plain lookup of a
// byte per day in a table over the same days: its floor.
#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calendar/holidays.h"
#include "calendar/work_calendar.h"
#include "values/dates.h"

namespace {

constexpr int32_t kFirstYear = 1901;
constexpr int32_t kLastYear = 2049;

void BM_ListMonthHolidays(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t year = kFirstYear; year <= kLastYear; ++year) {
      for (int32_t month = 1; month <= 12; ++month) {
        benchmark::DoNotOptimize(calendar::ListMonthHolidays(values::MakeDate(year, month, 1)));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1) * 12);
}
BENCHMARK(BM_ListMonthHolidays)->Unit(benchmark::kMillisecond);

void BM_IcuLunarConversions(benchmark::State& state) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> chinese(icu::Calendar::createInstance(
      icu::TimeZone::createTimeZone("GMT+08:00"), icu::Locale("zh_CN@calendar=chinese"), status));
  if (U_FAILURE(status)) {
    state.SkipWithError("no ICU Chinese calendar");
    return;
  }
  constexpr double kDaysTo1970 = 25569;
  for (auto _ : state) {
    for (int32_t year = kFirstYear; year <= kLastYear; ++year) {
      for (int32_t month = 1; month <= 12; ++month) {
        const values::DateTime first = values::MakeDate(year, month, 1);
        const int32_t days = values::DaysInMonth(year, month);
        int32_t matches = 0;
        for (int32_t day = 0; day < days; ++day) {
          chinese->setTime(((first + day - kDaysTo1970) * 24 + 4) * 3600000.0, status);
          const int32_t lunarMonth = chinese->get(UCAL_MONTH, status) + 1;
          const int32_t lunarDay = chinese->get(UCAL_DATE, status);
          benchmark::DoNotOptimize(chinese->get(UCAL_EXTENDED_YEAR, status));
          benchmark::DoNotOptimize(chinese->get(UCAL_IS_LEAP_MONTH, status));
          if (lunarMonth == 12 && lunarDay >= 29 &&
              lunarDay == chinese->getActualMaximum(UCAL_DATE, status)) {
            ++matches;
          }
          if ((lunarMonth == 1 && lunarDay <= 2) || (lunarMonth == 5 && lunarDay == 5) ||
              (lunarMonth == 8 && lunarDay == 15)) {
            ++matches;
          }
        }
        benchmark::DoNotOptimize(matches);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * (kLastYear - kFirstYear + 1) * 12);
}
BENCHMARK(BM_IcuLunarConversions)->Unit(benchmark::kMillisecond);

// Every day of the work calendar, as the dialog and the tool ask for it.
const values::DateTime kFirstWorkDay = values::MakeDate(calendar::kFirstWorkCalendarYear, 1, 1);
const values::DateTime kLastWorkDay = values::MakeDate(calendar::kLastWorkCalendarYear, 12, 31);
const int64_t kWorkDays = static_cast<int64_t>(kLastWorkDay - kFirstWorkDay) + 1;

void BM_DayKindOf(benchmark::State& state) {
  benchmark::DoNotOptimize(calendar::DayKindOf(kFirstWorkDay));  // the table is built once
  for (auto _ : state) {
    uint32_t sum = 0;
    for (values::DateTime date = kFirstWorkDay; date <= kLastWorkDay; date += 1) {
      const std::optional<calendar::DayKind> kind = calendar::DayKindOf(date);
      sum += static_cast<uint32_t>(kind.value_or(calendar::DayKind::Workday));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWorkDays);
}
BENCHMARK(BM_DayKindOf)->Unit(benchmark::kMicrosecond);

// The floor: one byte per day, indexed by the day's number.
void BM_PlainDayTable(benchmark::State& state) {
  std::vector<uint8_t> table(static_cast<size_t>(kWorkDays));
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i % 7 >= 5);
  benchmark::DoNotOptimize(table.data());
  const int32_t first = static_cast<int32_t>(kFirstWorkDay);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (values::DateTime date = kFirstWorkDay; date <= kLastWorkDay; date += 1) {
      sum += table[static_cast<size_t>(static_cast<int32_t>(date) - first)];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kWorkDays);
}
BENCHMARK(BM_PlainDayTable)->Unit(benchmark::kMicrosecond);

}  // namespace
