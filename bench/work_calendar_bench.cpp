// 工作日历 on a record file of 100,000 entries: opening the dialog on a month
// (the month's entries picked out of all of them, the summary, the grid and
// its first paint), the same with the record file read first, and turning to
// the next month; beside a bare dialog shown and painted, and the same
// opening without entries. Headless (offscreen); each repetition times one
// opening or one click, so the aggregates are per opening: the median and the
// 99th percentile.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/start_up.h"
#include "app/work_calendar_dialog.h"
#include "bench_support.h"
#include "timed.h"
#include "records/record_book.h"
#include "values/gbk.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kEntries = 100000;
// The month shown: the record file's entries run from 2015 on, one a day, so
// this month has one on every day.
constexpr int32_t kYear = 2026;
constexpr int32_t kMonth = 2;
constexpr double kRate = 10.46;

// The record file of 100,000 entries, opened as the gate opens it.
struct Book {
  Book() {
    bench::WriteRecordFile(directory.path(), kEntries);
    records::RecordFile file(values::Utf8ToGbk(directory.path().string()), bench::kCheapKeys);
    records::RecordFile::Opened opened =
        file.Open(records::PasswordKey::FromTyped(bench::kPassword));
    book = std::move(opened.book);
    if (book) entries = book->Entries();
  }
  bench::ScratchDirectory directory;
  std::unique_ptr<records::RecordBook> book;
  std::vector<records::Entry> entries;
};

Book& TheBook() {
  static Book book;
  return book;
}

// Notes when a widget has been painted.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// Runs the event loop until `watched` has been painted; false if it never is.
bool UntilPainted(QWidget* watched, const std::function<void()>& action) {
  PaintWatch watch;
  watched->installEventFilter(&watch);
  action();
  const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
  while (!watch.painted && Clock::now() < limit) QApplication::processEvents();
  watched->removeEventFilter(&watch);
  return watch.painted;
}

QWidget* GridViewport(QDialog& dialog) {
  return dialog.findChild<QTableWidget*>(QStringLiteral("表格工作日历"))->viewport();
}

// Opening the dialog on the month: built, shown, and its grid painted.
void OpenDialog(benchmark::State& state, const std::vector<records::Entry>* entries,
                bool readFile) {
  Book& book = TheBook();
  if (!book.book) return state.SkipWithError("the record file did not open");
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::vector<records::Entry> read;
    if (readFile) read = book.book->Entries();
    const std::vector<records::Entry>& shown = readFile ? read : *entries;
    auto dialog = std::make_unique<app::WorkCalendarDialog>(kYear, kMonth, shown, kRate);
    const bool painted = UntilPainted(GridViewport(*dialog), [&] { dialog->show(); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    dialog.reset();
    QApplication::processEvents();
    if (!painted) return state.SkipWithError("the grid was never painted");
  }
}

// 下月 in an open dialog, until the grid is painted anew; back untimed.
void NextMonth(benchmark::State& state) {
  Book& book = TheBook();
  if (!book.book) return state.SkipWithError("the record file did not open");
  app::WorkCalendarDialog dialog(kYear, kMonth, book.entries, kRate);
  if (!UntilPainted(GridViewport(dialog), [&] { dialog.show(); })) {
    return state.SkipWithError("the grid was never painted");
  }
  auto* next = dialog.findChild<QPushButton*>(QStringLiteral("按钮下月"));
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool painted = UntilPainted(GridViewport(dialog), [&] { next->click(); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    dialog.ShowMonth(kYear, kMonth);
    QApplication::processEvents();
    if (!painted) return state.SkipWithError("the grid was never painted");
  }
}

// The floor: any dialog, built, shown and painted.
void BareDialog(benchmark::State& state) {
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto dialog = std::make_unique<QDialog>();
    auto* layout = new QVBoxLayout(dialog.get());
    auto* label = new QLabel(QStringLiteral("工作日历"), dialog.get());
    layout->addWidget(label);
    const bool painted = UntilPainted(label, [&] { dialog->show(); });
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    dialog.reset();
    QApplication::processEvents();
    if (!painted) return state.SkipWithError("the dialog was never painted");
  }
}

void Register(const char* name, const std::function<void(benchmark::State&)>& run,
              int repetitions) {
  bench::TimedByHand(
      benchmark::RegisterBenchmark(name, [run](benchmark::State& state) { run(state); }),
      repetitions);
}

const std::vector<records::Entry> kNoEntries;

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBenchmarks(argc, argv, [] {
    Register("BM_Floor/BareDialog", BareDialog, 100);
    Register(
        "BM_WorkCalendar/Open/0", [](benchmark::State& s) { OpenDialog(s, &kNoEntries, false); },
        100);
    Register(
        "BM_WorkCalendar/Open/100000",
        [](benchmark::State& s) { OpenDialog(s, &TheBook().entries, false); }, 100);
    Register(
        "BM_WorkCalendar/OpenReadingTheFile/100000",
        [](benchmark::State& s) { OpenDialog(s, nullptr, true); }, 20);
    Register("BM_WorkCalendar/NextMonth/100000", NextMonth, 100);
  });
}
