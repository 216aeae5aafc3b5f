// 加班明细 opened at 100,000 entries as the user opens it (Ctrl+H): the record
// file read, the history built, the dialog made, shown and painted for the
// first time (the rows in view), and closed. Beside it, the record book's
// reading of the same entries, which any view of them has to do. Headless
// (offscreen); each repetition times one opening.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "timed.h"

namespace {

constexpr int32_t kEntries = 100000;

void OpenHistory(benchmark::State& state) {
  bench::TimeDialogOpening(state, bench::SharedSession(kEntries), "菜单加班明细");
}

void ReadEntries(benchmark::State& state) {
  bench::TimeReadingEntries(state, bench::SharedSession(kEntries));
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBenchmarks(
      argc, argv,
      [] {
        const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
            {"BM_Dialog/History/100000", OpenHistory},
            {"BM_Floor/ReadEntries/100000", ReadEntries},
        };
        for (const auto& [name, run] : all) {
          bench::TimedByHand(benchmark::RegisterBenchmark(name, run), 20, benchmark::kMillisecond);
        }
      },
      bench::DropSharedSession);
}
