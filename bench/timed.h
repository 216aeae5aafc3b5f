// Benchmarks that time one run per repetition by hand (a click, a start, an
// opening): their aggregates are per run, the median and the 99th
// percentile among them.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// The nearest-rank 99th percentile, a statistic of repeated benchmarks.
inline double Percentile99(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
  return sorted[std::max<size_t>(rank, 1) - 1];
}

// Makes a registered benchmark one of those: each repetition one run that
// the benchmark times itself (State::SetIterationTime).
inline benchmark::internal::Benchmark* TimedByHand(benchmark::internal::Benchmark* b,
                                                   int repetitions,
                                                   benchmark::TimeUnit unit = benchmark::kMicrosecond) {
  return b->UseManualTime()
      ->Iterations(1)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("p99", Percentile99)
      ->Unit(unit);
}

}  // namespace bench
