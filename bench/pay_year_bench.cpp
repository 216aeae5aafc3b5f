// 年度工资 opened at 100,000 entries as the user opens it (Ctrl+Y): the year's
// settings and the record file's entries read, each month's pay and the tax
// year computed, the dialog made, shown and painted for the first time, and
// closed. Beside it, the record book's reading of the year's entries out of
// all of them, which the dialog has to do. The year is the current one, with settings from January
// and from July and a bonus, and a day of overtime in every day of the year
// (the benchmark file's entries run one a day from 2015 on). Headless
// (offscreen); each repetition times one opening.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_support.h"
#include "payyear/book.h"
#include "records/record_book.h"
#include "timed.h"
#include "values/dates.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kEntries = 100000;

// The current year set up in 年度工资: settings from January and from July,
// and a bonus.
bool SetUpYear(records::RecordBook& book) {
  const int32_t year = values::YearOf(values::CurrentDateTime());
  payyear::YearEditor editor = payyear::OpenYear(book, year);
  pay::PayInputs boxes;
  boxes.wage = "6800";
  boxes.postAllowance = "1200";
  boxes.skillAllowance = "500";
  boxes.meals = "300";
  (void)editor.CopyFromWindow(1, boxes);
  payyear::MonthForm july = editor.MonthFormOf(7);
  july.wage = "7300";
  july.housingFund.rate = "7";
  july.children = 1;
  payyear::YearForm options = editor.YearFormOf();
  options.bonus = "30000";
  return editor.ApplyMonth(7, july).empty() && editor.ApplyYear(options).empty() &&
         payyear::SavePlan(book, editor.Plan(), editor.Saved());
}

bench::WindowSession* TheSession() {
  return bench::SharedSession(kEntries, SetUpYear);
}

void OpenPayYear(benchmark::State& state) {
  bench::TimeDialogOpening(state, TheSession(), "菜单年度工资");
}

void ReadYearEntries(benchmark::State& state) {
  bench::WindowSession* s = TheSession();
  if (!s) return state.SkipWithError("the gate did not open");
  records::RecordFile::Opened opened = s->OpenBook();
  if (!opened.book) return state.SkipWithError("the file did not open");
  const int32_t year = values::YearOf(values::CurrentDateTime());
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const records::RecordBook::YearEntries entries = opened.book->EntriesOfYear(year);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (entries.entries.size() < 365) return state.SkipWithError("entries missing");
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBenchmarks(
      argc, argv,
      [] {
        bench::TimedByHand(benchmark::RegisterBenchmark("BM_Dialog/PayYear/100000", OpenPayYear),
                           50, benchmark::kMillisecond);
        bench::TimedByHand(
            benchmark::RegisterBenchmark("BM_Floor/PayYearEntries/100000", ReadYearEntries), 20,
            benchmark::kMillisecond);
      },
      bench::DropSharedSession);
}
