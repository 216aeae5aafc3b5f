// The main of a benchmark of the window (bench_support.h), in a file of its
// own: a probe that links the shared pieces without it loads no benchmark
// library.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "app/start_up.h"
#include "bench_support.h"

namespace bench {

int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& registerAll,
                        const std::function<void()>& afterAll) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  app::ConfigureApplication(application);
  const QString start = QDir::currentPath();

  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  if (afterAll) afterAll();
  QDir::setCurrent(start);
  return 0;
}

}  // namespace bench
