// Start-up to the first shown window (offscreen), each start a fresh process
// of startup_probe: the program with a record file of 3,650 entries, beside
// its fair floor (startup_floor_probe: a bare Qt program showing a window of
// 40 labels of Chinese text in the program's face) and a bare window. Time
// runs from before the fork to the probe's "shown"; the peak resident memory
// of each probe comes from wait4.
//
// The record file has the cheapest key cost, so the gate's key derivation
// takes microseconds; the program's own files carry a cost of about 0.6 s,
// paid on purpose at every start and not counted here.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "timed.h"

namespace {

using Clock = std::chrono::steady_clock;

std::filesystem::path ProbePath(const char* name) {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// A record file of ten years of entries, written once.
const bench::ScratchDirectory& RecordDirectory() {
  static const auto directory = [] {
    auto d = std::make_unique<bench::ScratchDirectory>();
    bench::WriteRecordFile(d->path(), 3650);
    return d;
  }();
  return *directory;
}

struct ProbeRun {
  bool ok = false;
  double seconds = 0;
  long peakKib = 0;
};

// Runs a probe once in the record file's directory.
ProbeRun RunProbe(const char* name, const char* mode) {
  ProbeRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  const std::string probe = ProbePath(name).string();
  const std::string directory = RecordDirectory().path().string();
  const Clock::time_point start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (::chdir(directory.c_str()) != 0) ::_exit(4);
    ::execl(probe.c_str(), probe.c_str(), mode, static_cast<char*>(nullptr));
    ::_exit(5);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return run;
  }
  char buffer[16] = {};
  const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  const Clock::time_point shown = Clock::now();
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return run;
  run.ok = got > 0 && std::string(buffer).starts_with("shown") && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  run.seconds = std::chrono::duration<double>(shown - start).count();
  run.peakKib = usage.ru_maxrss;
  return run;
}

// One repetition starts the program, its fair floor and a bare window, in
// turns, so that a burst of load on the machine does not land on one of
// them only. The real time is the program's; the counters hold all three.
void BM_StartUp(benchmark::State& state) {
  struct Probe {
    const char* name;
    const char* mode;
    const char* counter;
  };
  static const Probe probes[] = {{"startup_probe", "app", "app"},
                                 {"startup_floor_probe", "", "floor"},
                                 {"startup_probe", "bare", "bare"}};
  constexpr size_t kProbes = std::size(probes);
  static size_t turn = 0;
  for (auto _ : state) {
    ProbeRun runs[kProbes];
    for (size_t i = 0; i < kProbes; ++i) {
      const size_t p = (turn + i) % kProbes;
      runs[p] = RunProbe(probes[p].name, probes[p].mode);
    }
    ++turn;
    for (const ProbeRun& run : runs) {
      if (!run.ok) {
        state.SkipWithError("a probe did not show its window");
        return;
      }
    }
    state.SetIterationTime(runs[0].seconds);
    for (size_t p = 0; p < kProbes; ++p) {
      const std::string counter = probes[p].counter;
      state.counters[counter + "_ms"] = runs[p].seconds * 1e3;
      state.counters[counter + "_peak_kib"] = static_cast<double>(runs[p].peakKib);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bench::TimedByHand(benchmark::RegisterBenchmark("BM_StartUp", BM_StartUp), 20,
                     benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
