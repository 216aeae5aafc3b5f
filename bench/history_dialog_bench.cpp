// 加班明细 opened at 100,000 entries as the user opens it (Ctrl+H): the record
// file read, the history built, the dialog made, shown and painted for the
// first time (the rows in view), and closed. Beside it, the record book's
// reading of the same entries, which any view of them has to do. Headless
// (offscreen); each repetition times one opening.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <chrono>
#include <memory>

#include "app/main_window.h"
#include "app/start_up.h"
#include "bench_support.h"
#include "timed.h"
#include "records/record_book.h"
#include "values/gbk.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kEntries = 100000;

// A window past the gate on a record file of 100,000 entries.
struct Session {
  Session() {
    bench::WriteRecordFile(directory.path(), kEntries);
    QDir::setCurrent(QString::fromStdString(directory.path().string()));
    window = std::make_unique<app::MainWindow>(dialogs);
    ready = app::StartUp(*window, values::Utf8ToGbk(directory.path().string()), bench::kCheapKeys);
    window->show();
    QApplication::processEvents();
  }

  bench::ScratchDirectory directory;
  bench::BenchDialogs dialogs;
  std::unique_ptr<app::MainWindow> window;
  bool ready = false;
};

std::unique_ptr<Session> session;

Session* TheSession() {
  if (!session) session = std::make_unique<Session>();
  return session->ready ? session.get() : nullptr;
}

void OpenHistory(benchmark::State& state) {
  Session* s = TheSession();
  if (!s) return state.SkipWithError("the gate did not open");
  QAction* open = s->window->findChild<QAction*>(QStringLiteral("菜单加班明细"));
  if (!open) return state.SkipWithError("no action 菜单加班明细");
  const int messages = s->dialogs.messages;
  for (auto _ : state) {
    QApplication::processEvents();
    const int paints = s->dialogs.viewPaints;
    const Clock::time_point start = Clock::now();
    open->trigger();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (s->dialogs.viewPaints == paints) return state.SkipWithError("the table was not painted");
  }
  if (s->dialogs.messages != messages) state.SkipWithError("a message was shown");
}

void ReadEntries(benchmark::State& state) {
  Session* s = TheSession();
  if (!s) return state.SkipWithError("the gate did not open");
  records::RecordFile file(values::Utf8ToGbk(s->directory.path().string()), bench::kCheapKeys);
  records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped(bench::kPassword));
  if (!opened.book) return state.SkipWithError("the file did not open");
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::vector<records::Entry> entries = opened.book->Entries();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (entries.size() != size_t(kEntries)) return state.SkipWithError("entries missing");
  }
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
      [] { session.reset(); });
}
