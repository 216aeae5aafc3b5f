// 加班费明细单 and 统计, the logic under the PDF painter and the charts:
//   - the statement of a year holding 3,650 entries (ten a day): every entry
//     classed and priced, the rows with their texts, the totals, the notes,
//     the law and the digest; beside it a plain copy and sort of the same
//     entries by day;
//   - the figures of 统计 for the last 24 months from 100,000 entries (ten a
//     day back from 2026-12-31), with the time-off ledger; beside it a plain
//     copy of the entries, which the caller's reading hands over anyway.
// Entries: bench/statement_sample.h.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "statement/charts.h"
#include "statement/statement.h"
#include "statement_sample.h"
#include "values/civil.h"
#include "values/dates.h"

namespace {

constexpr int32_t kYearEntries = 3650;
constexpr int32_t kManyEntries = 100000;
const std::vector<statement::Entry>& YearEntries() {
  static const std::vector<statement::Entry> entries =
      bench::StatementEntries(kYearEntries, values::DayNumberOf(2025, 12, 31));
  return entries;
}

const std::vector<statement::Entry>& ManyEntries() {
  static const std::vector<statement::Entry> entries =
      bench::StatementEntries(kManyEntries, values::DayNumberOf(2026, 12, 31));
  return entries;
}

void BM_StatementYear(benchmark::State& state) {
  statement::StatementRequest request;
  request.span = {{2025, 1}, {2025, 12}};
  request.rate = statement::SameRate({2345});
  request.madeAt = values::MakeDateTime(2026, 1, 5, 9, 0, 0);
  for (auto _ : state) {
    const statement::StatementResult result = statement::BuildStatement(request, YearEntries());
    benchmark::DoNotOptimize(result.statement.rows.data());
  }
}

void BM_FloorSortEntries(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<statement::Entry> entries = YearEntries();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return values::DayNumberOf(a.date.year, a.date.month, a.date.day) <
             values::DayNumberOf(b.date.year, b.date.month, b.date.day);
    });
    benchmark::DoNotOptimize(entries.data());
  }
}

void BM_ChartsLast24(benchmark::State& state) {
  statement::ChartRequest request;
  request.span = statement::LastMonths(24, {2026, 12});
  request.rate = statement::SameRate({2345});
  request.timeOffInUse = true;
  const std::vector<leave::TimeOffEntry> taken = {{{2025, 3, 3}, 800}, {{2026, 5, 6}, 400}};
  for (auto _ : state) {
    const statement::ChartsResult result = statement::BuildCharts(request, ManyEntries(), taken);
    benchmark::DoNotOptimize(result.charts.months.data());
  }
}

void BM_FloorCopyStatementEntries(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<statement::Entry> entries = ManyEntries();
    benchmark::DoNotOptimize(entries.data());
  }
}

void Timed(benchmark::internal::Benchmark* b) {
  b->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  YearEntries();
  ManyEntries();
  Timed(benchmark::RegisterBenchmark("BM_Statement/Year/3650", BM_StatementYear));
  Timed(benchmark::RegisterBenchmark("BM_Floor/SortStatementEntries/3650", BM_FloorSortEntries));
  Timed(benchmark::RegisterBenchmark("BM_Charts/Last24/100000", BM_ChartsLast24));
  Timed(benchmark::RegisterBenchmark("BM_Floor/CopyStatementEntries/100000",
                                     BM_FloorCopyStatementEntries));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
