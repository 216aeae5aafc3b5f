// 加班明细 and 导出记录 at 100,000 entries, the logic part of the dialogs:
//   - opening: the entries handed over, the rows built, the year choices, all
//     rows shown, their totals and the line under the table, and the cells
//     of a first screen of rows; beside it a plain copy of the same entries,
//     which the record book's reading hands over anyway;
//   - another filter (a month of every year) with its totals;
//   - sorting every row by a column, beside a plain sort of as many keys;
//   - the exports of every row to .xlsx and to CSV.
// Entries: one per day up to 2026-12-31, the oldest 3,650 of unknown year as
// in a file from before entries kept their year; 1 to 10 hours in a category
// that cycles, each recorded the evening of its day.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "history/export.h"
#include "history/history.h"
#include "records/record_actions.h"
#include "values/civil.h"
#include "values/dates.h"

namespace {

constexpr int32_t kEntries = 100000;
constexpr int32_t kUndated = 3650;
constexpr int32_t kFirstScreenRows = 40;

const std::vector<records::Entry>& Entries() {
  static const std::vector<records::Entry> entries = [] {
    std::vector<records::Entry> out;
    out.reserve(kEntries);
    const int64_t last = values::DayNumberOf(2026, 12, 31);
    for (int32_t i = 0; i < kEntries; ++i) {
      const auto day = static_cast<values::DateTime>(last - (kEntries - 1) + i);
      records::Entry e;
      e.dayKey = records::DayKey(day);
      e.month = values::MonthOf(day);
      e.day = values::DayOf(day);
      e.category = static_cast<records::EntryCategory>(i % records::kCategoryCount);
      e.hours = 1 + i % 10;
      if (i >= kUndated) {
        e.date = day;
        e.recordedAt = day + 20.5 / 24;
      }
      out.push_back(std::move(e));
    }
    return out;
  }();
  return entries;
}

std::vector<history::EntryFile> Files() {
  std::vector<history::EntryFile> files(1);
  files[0].entries = Entries();
  return files;
}

void BM_HistoryOpen(benchmark::State& state) {
  for (auto _ : state) {
    const history::History h(Files());
    const std::vector<history::YearChoice> years = h.YearChoices();
    const std::vector<int32_t> shown = h.Shown(history::Filter{});
    const values::Text line = history::TotalsText(h.TotalsOf(shown));
    size_t bytes = 0;
    for (int32_t r = 0; r < kFirstScreenRows; ++r) {
      for (int c = 0; c < history::kColumnCount; ++c) {
        bytes += history::CellText(h.RowAt(shown[static_cast<size_t>(r)]),
                                   static_cast<history::Column>(c))
                     .size();
      }
    }
    benchmark::DoNotOptimize(years.data());
    benchmark::DoNotOptimize(line.data());
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_FloorCopyEntries(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<history::EntryFile> files = Files();
    benchmark::DoNotOptimize(files.data());
  }
}

const history::History& Built() {
  static const history::History h(Files());
  return h;
}

void BM_HistoryFilter(benchmark::State& state) {
  const history::History& h = Built();
  for (auto _ : state) {
    const std::vector<int32_t> shown = h.Shown(history::Filter{history::YearFilter{}, 3});
    const values::Text line = history::TotalsText(h.TotalsOf(shown));
    benchmark::DoNotOptimize(line.data());
  }
}

void BM_HistorySort(benchmark::State& state) {
  const history::History& h = Built();
  const std::vector<int32_t> all = h.Shown(history::Filter{});
  for (auto _ : state) {
    std::vector<int32_t> shown = all;
    h.Sort(shown, history::Column::Hours, true);
    benchmark::DoNotOptimize(shown.data());
  }
}

void BM_FloorSortKeys(benchmark::State& state) {
  std::vector<int64_t> keys(kEntries);
  for (int32_t i = 0; i < kEntries; ++i) keys[static_cast<size_t>(i)] = 1 + i % 10;
  for (auto _ : state) {
    std::vector<int64_t> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}

std::filesystem::path ScratchFile(const char* name) {
  return std::filesystem::temp_directory_path() /
         ("history-bench-" + std::to_string(::getpid()) + "-" + name);
}

void BM_ExportWorkbook(benchmark::State& state) {
  const history::History& h = Built();
  const std::vector<int32_t> all = h.Shown(history::Filter{});
  const std::filesystem::path file = ScratchFile("entries.xlsx");
  for (auto _ : state) {
    if (!history::WriteWorkbook(file, h, all).ok()) return state.SkipWithError("not written");
  }
  std::filesystem::remove(file);
}

void BM_ExportCsv(benchmark::State& state) {
  const history::History& h = Built();
  const std::vector<int32_t> all = h.Shown(history::Filter{});
  const std::filesystem::path file = ScratchFile("entries.csv");
  for (auto _ : state) {
    if (!history::WriteCsv(file, h, all).ok()) return state.SkipWithError("not written");
  }
  std::filesystem::remove(file);
}

void Timed(benchmark::internal::Benchmark* b, int repetitions) {
  b->UseRealTime()
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Registered {
    const char* name;
    void (*run)(benchmark::State&);
    int repetitions;
  };
  const Registered all[] = {
      {"BM_History/Open/100000", BM_HistoryOpen, 10},
      {"BM_Floor/CopyEntries/100000", BM_FloorCopyEntries, 10},
      {"BM_History/Filter/100000", BM_HistoryFilter, 10},
      {"BM_History/Sort/100000", BM_HistorySort, 10},
      {"BM_Floor/SortKeys/100000", BM_FloorSortKeys, 10},
      {"BM_Export/Workbook/100000", BM_ExportWorkbook, 3},
      {"BM_Export/Csv/100000", BM_ExportCsv, 3},
  };
  for (const Registered& r : all) Timed(benchmark::RegisterBenchmark(r.name, r.run), r.repetitions);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
