// The main of a benchmark of the window and its session on a large record
// file (bench_support.h), in a file of their own: a probe that links the
// shared pieces without them loads no benchmark library.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <chrono>

#include "app/start_up.h"
#include "bench_support.h"
#include "values/gbk.h"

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

using Clock = std::chrono::steady_clock;

WindowSession::WindowSession(int32_t entries,
                             const std::function<bool(records::RecordBook&)>& prepare)
    : entries(entries) {
  WriteRecordFile(directory.path(), entries);
  QDir::setCurrent(QString::fromStdString(directory.path().string()));
  window = std::make_unique<app::MainWindow>(dialogs);
  ready = app::StartUp(*window, values::Utf8ToGbk(directory.path().string()), kCheapKeys);
  if (ready && prepare) {
    records::RecordFile::Opened opened = OpenBook();
    ready = opened.book && prepare(*opened.book);
  }
  window->show();
  QApplication::processEvents();
}

WindowSession::~WindowSession() = default;

records::RecordFile::Opened WindowSession::OpenBook() const {
  records::RecordFile file(values::Utf8ToGbk(directory.path().string()), kCheapKeys);
  return file.Open(records::PasswordKey::FromTyped(kPassword));
}

namespace {
std::unique_ptr<WindowSession> shared;
}  // namespace

WindowSession* SharedSession(int32_t entries,
                             const std::function<bool(records::RecordBook&)>& prepare) {
  if (!shared) shared = std::make_unique<WindowSession>(entries, prepare);
  return shared->ready ? shared.get() : nullptr;
}

void DropSharedSession() {
  shared.reset();
}

void TimeDialogOpening(benchmark::State& state, WindowSession* session, const char* actionName) {
  if (!session) return state.SkipWithError("the gate or the session's set-up failed");
  QAction* open = session->window->findChild<QAction*>(QString::fromUtf8(actionName));
  if (!open) return state.SkipWithError("no such action");
  const int messages = session->dialogs.messages;
  for (auto _ : state) {
    QApplication::processEvents();
    const int paints = session->dialogs.viewPaints;
    const Clock::time_point start = Clock::now();
    open->trigger();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (session->dialogs.viewPaints == paints) return state.SkipWithError("no table was painted");
  }
  if (session->dialogs.messages != messages) state.SkipWithError("a message was shown");
}

void TimeReadingEntries(benchmark::State& state, WindowSession* session) {
  if (!session) return state.SkipWithError("the gate did not open");
  records::RecordFile::Opened opened = session->OpenBook();
  if (!opened.book) return state.SkipWithError("the file did not open");
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::vector<records::Entry> entries = opened.book->Entries();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (entries.size() != static_cast<size_t>(session->entries)) {
      return state.SkipWithError("entries missing");
    }
  }
}

}  // namespace bench
