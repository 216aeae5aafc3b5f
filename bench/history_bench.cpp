// 加班明细 and 导出记录 at 100,000 entries, the logic part of the dialogs:
//   - opening: the entries handed over, the rows built, the year choices, all
//     rows shown, their totals and the line under the table, and the cells
//     of a first screen of rows; beside it a plain copy of the same entries,
//     which the record book's reading hands over anyway;
//   - another filter (a month of every year) with its totals;
//   - sorting every row by a column, beside a plain sort of as many keys;
//   - the exports of every row to .xlsx and to CSV; beside the workbook its
//     floor, a bare libxlsxwriter writer of the same cells in its
//     constant-memory mode (as the export uses it), and the peak memory of
//     both while they write, each in a fresh process of this program.
// Entries: one per day up to 2026-12-31, the oldest 3,650 of unknown year as
// in a file from before entries kept their year; 1 to 10 hours in a category
// that cycles, each recorded the evening of its day.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/export.h"
#include "history/history.h"
#include "records/record_types.h"
#include "timed.h"
#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

constexpr int32_t kEntries = 100000;
constexpr int32_t kUndated = 3650;
constexpr int32_t kFirstScreenRows = 40;

std::vector<records::Entry> MakeEntries() {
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
}

const std::vector<records::Entry>& Entries() {
  static const std::vector<records::Entry> entries = MakeEntries();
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

void BM_ExportCsv(benchmark::State& state) {
  const history::History& h = Built();
  const std::vector<int32_t> all = h.Shown(history::Filter{});
  const std::filesystem::path file = ScratchFile("entries.csv");
  for (auto _ : state) {
    if (!history::WriteCsv(file, h, all).ok()) return state.SkipWithError("not written");
  }
  std::filesystem::remove(file);
}

// ---- The workbook's floor ----------------------------------------------------

// The cells of the export, made beforehand: what a bare writer is handed.
// Days from 1900 on are the workbook's day numbers (one less than the day
// number before 1900-03-01); the days before 1900 and those of unknown year
// are texts.
struct PlainRow {
  std::optional<double> day;  // the workbook's day number
  std::string dayText;        // where there is none: "1890年2月6日", "年份未知 3月7日"
  const char* weekday;        // "" where unknown
  const char* category;
  double hours;
  std::optional<double> recordedAt;
  std::string recordedText;  // a moment before 1900: "1890-02-07 03:30"
};

struct PlainMonth {
  std::optional<double> year;
  double month;
  double sums[8];  // G1, G2, G3, 加班合计, 事假旷工, 病假, 缺勤合计, 条数
};

struct PlainCells {
  std::vector<PlainRow> rows;
  std::vector<PlainMonth> months;  // the last one is the whole
};

PlainCells MakePlainCells(const std::vector<records::Entry>& entries) {
  static const char* const weekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                         "星期四", "星期五", "星期六"};
  static const char* const categories[] = {"G1", "G2", "G3", "事假旷工", "病假"};
  const auto sheetDay = [](int64_t day) { return static_cast<double>(day < 61 ? day - 1 : day); };
  const history::History h({history::EntryFile{entries, std::nullopt}});
  PlainCells cells;
  cells.rows.reserve(entries.size());
  for (const history::Row& r : h.Rows()) {
    const records::Entry& e = r.entry;
    PlainRow row{};
    row.category = categories[static_cast<int>(e.category)];
    row.hours = e.hours;
    row.weekday = r.weekday ? weekdays[r.weekday - 1] : "";
    if (r.year && r.dayNumber >= 2) {
      row.day = sheetDay(r.dayNumber);
    } else {
      row.dayText = values::GbkToUtf8(history::CellText(r, history::Column::Date));
    }
    if (e.recordedAt) {
      const int64_t seconds = values::SecondsOf(*e.recordedAt);
      const int64_t day = values::DayNumberOfMoment(seconds);
      const int64_t second = values::SecondOfDayOfMoment(seconds);
      if (day >= 2) {
        row.recordedAt = sheetDay(day) +
                         static_cast<double>(second) / static_cast<double>(values::kSecondsPerDay);
      } else {
        const values::CivilDate civil = values::CivilOfDayNumber(day);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", civil.year, civil.month,
                      civil.day, static_cast<int>(second / 3600),
                      static_cast<int>(second / 60 % 60));
        row.recordedText = text;
      }
    }
    cells.rows.push_back(std::move(row));
  }
  const history::Totals totals = h.TotalsOf(h.Shown(history::Filter{}));
  const auto plain = [](std::optional<double> year, double month, const history::HourSums& s) {
    return PlainMonth{
        year,
        month,
        {double(s.hours[0]), double(s.hours[1]), double(s.hours[2]), double(s.Overtime()),
         double(s.hours[3]), double(s.hours[4]), double(s.Leave()), double(s.entryCount)}};
  };
  for (const history::MonthTotal& m : totals.months) {
    cells.months.push_back(plain(m.year, m.month, m.sums));
  }
  cells.months.push_back(plain(std::nullopt, 0, totals.all));
  return cells;
}

// The same cells written by libxlsxwriter alone, in constant-memory mode
// with its temporary files beside the file: no conversion, no check, no
// rename. The floor of the export's time and memory.
bool WriteBareWorkbook(const std::filesystem::path& file, const PlainCells& cells) {
  std::string folder = file.parent_path().string();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = folder.data();
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  if (!book) return false;
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format* date = workbook_add_format(book);
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_format* moment = workbook_add_format(book);
  format_set_num_format(moment, "yyyy-mm-dd hh:mm");
  lxw_format* totalText = workbook_add_format(book);
  format_set_bold(totalText);
  lxw_format* totalNumber = workbook_add_format(book);
  format_set_bold(totalNumber);
  lxw_worksheet* sheet = workbook_add_worksheet(book, "加班明细");
  lxw_worksheet* months = workbook_add_worksheet(book, "月合计");

  const char* const titles[] = {"日期", "星期", "类别", "小时", "记录时间"};
  for (lxw_col_t c = 0; c < 5; ++c) worksheet_write_string(sheet, 0, c, titles[c], bold);
  worksheet_freeze_panes(sheet, 1, 0);
  worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(cells.rows.size()), 4);
  const double widths[] = {18, 8, 10, 6, 17};
  for (lxw_col_t c = 0; c < 5; ++c) worksheet_set_column(sheet, c, c, widths[c], nullptr);
  lxw_row_t r = 1;
  for (const PlainRow& row : cells.rows) {
    if (row.day) {
      worksheet_write_number(sheet, r, 0, *row.day, date);
    } else {
      worksheet_write_string(sheet, r, 0, row.dayText.c_str(), nullptr);
    }
    if (*row.weekday) worksheet_write_string(sheet, r, 1, row.weekday, nullptr);
    worksheet_write_string(sheet, r, 2, row.category, nullptr);
    worksheet_write_number(sheet, r, 3, row.hours, nullptr);
    if (row.recordedAt) {
      worksheet_write_number(sheet, r, 4, *row.recordedAt, moment);
    } else if (!row.recordedText.empty()) {
      worksheet_write_string(sheet, r, 4, row.recordedText.c_str(), nullptr);
    }
    ++r;
  }

  const char* const monthTitles[] = {"年",       "月",       "G1",   "G2",       "G3",
                                     "加班合计", "事假旷工", "病假", "缺勤合计", "条数"};
  for (lxw_col_t c = 0; c < 10; ++c) worksheet_write_string(months, 0, c, monthTitles[c], bold);
  worksheet_freeze_panes(months, 1, 0);
  worksheet_autofilter(months, 0, 0, static_cast<lxw_row_t>(cells.months.size() - 1), 9);
  worksheet_set_column(months, 0, 0, 10, nullptr);
  worksheet_set_column(months, 1, 1, 5, nullptr);
  worksheet_set_column(months, 2, 9, 9, nullptr);
  r = 1;
  for (size_t i = 0; i < cells.months.size(); ++i) {
    const PlainMonth& m = cells.months[i];
    const bool whole = i + 1 == cells.months.size();
    if (whole) {
      worksheet_write_string(months, r, 0, "合计", totalText);
    } else if (m.year) {
      worksheet_write_number(months, r, 0, *m.year, nullptr);
    } else {
      worksheet_write_string(months, r, 0, "年份未知", nullptr);
    }
    if (m.month) worksheet_write_number(months, r, 1, m.month, nullptr);
    for (lxw_col_t c = 0; c < 8; ++c) {
      worksheet_write_number(months, r, c + 2, m.sums[c], whole ? totalNumber : nullptr);
    }
    ++r;
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

// Every row to .xlsx beside its floor, the bare writer of the same cells: one
// of each per repetition, in turns, so that a burst of load on the machine
// does not land on one of them only. The time is the export's; the counters
// hold both.
void BM_ExportWorkbook(benchmark::State& state) {
  const history::History& h = Built();
  const std::vector<int32_t> all = h.Shown(history::Filter{});
  const PlainCells cells = MakePlainCells(Entries());
  const std::filesystem::path file = ScratchFile("entries.xlsx");
  const std::filesystem::path bare = ScratchFile("bare.xlsx");
  static int turn = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    double exportSeconds = 0, floorSeconds = 0;
    bool written = true;
    const auto exportOnce = [&] {
      const Clock::time_point start = Clock::now();
      written = history::WriteWorkbook(file, h, all).ok() && written;
      exportSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto floorOnce = [&] {
      const Clock::time_point start = Clock::now();
      written = WriteBareWorkbook(bare, cells) && written;
      floorSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    };
    if (turn++ % 2 == 0) {
      exportOnce();
      floorOnce();
    } else {
      floorOnce();
      exportOnce();
    }
    if (!written) return state.SkipWithError("not written");
    state.SetIterationTime(exportSeconds);
    state.counters["export_ms"] = exportSeconds * 1e3;
    state.counters["floor_ms"] = floorSeconds * 1e3;
  }
  std::filesystem::remove(file);
  std::filesystem::remove(bare);
}

// ---- Peak memory while writing ---------------------------------------------

// The process's resident memory and its peak, from /proc/self/status.
long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::stol(line.substr(length));
  }
  return -1;
}

// In a fresh process of this program (`--peak=export` or `--peak=floor`):
// the data held as the dialog holds it (the history's rows, or the plain
// cells), then the peak reset and the workbook written. Prints the peak
// while writing and what the writing added to the memory held before it.
int MeasurePeak(std::string_view what) {
  const std::filesystem::path file = ScratchFile(what == "export" ? "peak.xlsx" : "peak-bare.xlsx");
  std::optional<history::History> h;
  std::optional<PlainCells> cells;
  std::vector<int32_t> all;
  if (what == "export") {
    std::vector<history::EntryFile> files(1);
    files[0].entries = MakeEntries();
    h.emplace(std::move(files));
    all = h->Shown(history::Filter{});
  } else {
    cells = MakePlainCells(MakeEntries());
  }
  // From here the peak is that of the writing.
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long before = StatusKib("VmRSS:");
  const bool written =
      h ? history::WriteWorkbook(file, *h, all).ok() : WriteBareWorkbook(file, *cells);
  const long peak = StatusKib("VmHWM:");
  std::filesystem::remove(file);
  if (!written || before < 0 || peak < 0) return 1;
  std::printf("%ld %ld\n", peak, peak - before);
  return 0;
}

struct Peak {
  long kib = -1;    // the peak while writing
  long added = -1;  // beyond the memory held before
};

Peak RunPeak(const char* what) {
  Peak peak;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return peak;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string argument = std::string("--peak=") + what;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execl(self.c_str(), self.c_str(), argument.c_str(), static_cast<char*>(nullptr));
    ::_exit(5);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return peak;
  }
  char buffer[64] = {};
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      got <= 0 || std::sscanf(buffer, "%ld %ld", &peak.kib, &peak.added) != 2) {
    return Peak{};
  }
  return peak;
}

// One repetition measures the export and its floor, in turns.
void BM_ExportPeakMemory(benchmark::State& state) {
  static int turn = 0;
  for (auto _ : state) {
    Peak exported, floor;
    if (turn++ % 2 == 0) {
      exported = RunPeak("export");
      floor = RunPeak("floor");
    } else {
      floor = RunPeak("floor");
      exported = RunPeak("export");
    }
    if (exported.kib < 0 || floor.kib < 0) return state.SkipWithError("a writer failed");
    state.counters["export_peak_kib"] = static_cast<double>(exported.kib);
    state.counters["export_added_kib"] = static_cast<double>(exported.added);
    state.counters["floor_peak_kib"] = static_cast<double>(floor.kib);
    state.counters["floor_added_kib"] = static_cast<double>(floor.added);
  }
}

void Timed(benchmark::internal::Benchmark* b, int repetitions) {
  b->UseRealTime()
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]).starts_with("--peak=")) {
    return MeasurePeak(std::string_view(argv[1]).substr(7));
  }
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
      {"BM_Export/Csv/100000", BM_ExportCsv, 3},
  };
  for (const Registered& r : all) Timed(benchmark::RegisterBenchmark(r.name, r.run), r.repetitions);
  bench::TimedByHand(benchmark::RegisterBenchmark("BM_Export/Workbook/100000", BM_ExportWorkbook),
                     9, benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Export/PeakMemory/100000", BM_ExportPeakMemory)
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
