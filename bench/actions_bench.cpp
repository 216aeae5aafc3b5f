// Every action of the window, from the click to the last label written, on a
// record file of ten years of entries (3,650) and of 100,000 entries, beside
// the same actions on an empty record file. Headless (offscreen); each
// repetition times one click, so the aggregates are per click: the median
// and the 99th percentile.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <filesystem>

#include "app/main_window.h"
#include "app/start_up.h"
#include "bench_support.h"
#include "timed.h"
#include "file_access.h"
#include "key_cache.h"
#include "records/record_book.h"
#include "store_format.h"
#include "values/gbk.h"
#include "values/text.h"

namespace {

using Clock = std::chrono::steady_clock;

// A window past the gate on a record file of `entries` entries, in a
// directory of its own that is the working directory while it lives.
struct Session {
  explicit Session(int32_t entries) : entries(entries) {
    bench::WriteRecordFile(directory.path(), entries);
    QDir::setCurrent(QString::fromStdString(directory.path().string()));
    // Every date change counts as a new one for the date box's gate.
    window = std::make_unique<app::MainWindow>(
        dialogs, app::WindowHooks{[this] { return fakeMs += 1000; }, nullptr});
    ready = app::StartUp(*window, values::Utf8ToGbk(directory.path().string()), bench::kCheapKeys);
    window->show();
    QApplication::processEvents();
    PickFreeDay();
    Find<QLineEdit>("编辑框加班小时")->setText(QStringLiteral("2"));
    Find<QRadioButton>("单选框G1")->setChecked(true);
  }

  void PickFreeDay() {
    Find<QDateEdit>("日期框1")->setDate(
        QDate(bench::kFreeYear, bench::kFreeMonth, bench::kFreeDay));
  }

  // A control of the window, by its object name.
  template <typename T = QPushButton>
  T* Find(const char* name) const {
    return window->findChild<T*>(QString::fromUtf8(name));
  }

  int32_t entries;
  bench::ScratchDirectory directory;
  bench::BenchDialogs dialogs;
  std::unique_ptr<app::MainWindow> window;
  int64_t fakeMs = 0;
  bool ready = false;
};

std::unique_ptr<Session> current;

Session* SessionFor(int32_t entries) {
  if (!current || current->entries != entries) {
    current.reset();
    current = std::make_unique<Session>(entries);
  }
  return current->ready ? current.get() : nullptr;
}

// One timed step of a repetition, with untimed steps before and after.
struct Action {
  const char* name;
  std::function<void(Session&)> before;
  std::function<void(Session&)> timed;
  std::function<void(Session&)> after;
};

void Click(QPushButton* button) {
  button->click();
}

const std::vector<Action>& Actions() {
  static const std::vector<Action> actions = {
      {"ReadTotals", nullptr, [](Session& s) { Click(s.Find("按钮读取数据库")); }, nullptr},
      {"Refresh", nullptr, [](Session& s) { Click(s.Find("按钮刷新")); }, nullptr},
      {"ShowResults", nullptr, [](Session& s) { Click(s.Find("按钮结果输出")); }, nullptr},
      // A real append of the day the file lacks; the delete after it brings
      // the file back to its size.
      {"Record", nullptr, [](Session& s) { Click(s.Find("按钮加班记录")); },
       [](Session& s) { Click(s.Find("按钮删除")); }},
      {"DeleteLast", [](Session& s) { Click(s.Find("按钮加班记录")); },
       [](Session& s) { Click(s.Find("按钮删除")); }, nullptr},
      {"ChangeDate", nullptr,
       [](Session& s) { s.Find<QDateEdit>("日期框1")->setDate(QDate(bench::kFreeYear, 3, 1)); },
       [](Session& s) { s.PickFreeDay(); }},
      {"Quit", nullptr, [](Session& s) { Click(s.Find("按钮退出")); },
       [](Session& s) { s.window->show(); }},
  };
  return actions;
}

void RunAction(benchmark::State& state, const Action& action, int32_t entries) {
  Session* session = SessionFor(entries);
  if (session == nullptr) {
    state.SkipWithError("the gate did not open");
    return;
  }
  const int messagesBefore = session->dialogs.messages;
  for (auto _ : state) {
    if (action.before) action.before(*session);
    QApplication::processEvents();
    const Clock::time_point start = Clock::now();
    action.timed(*session);
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (action.after) action.after(*session);
    QApplication::processEvents();
  }
  // A message box means the action did not do what it is timed for (the day
  // already recorded, bad hours, a fatal error).
  if (session->dialogs.messages != messagesBefore) state.SkipWithError("a message was shown");
}

// ---- The record file at 100,000 entries beside its floors -------------------

// What any reading of the file must do: read it whole and decrypt it.
void ReadAndDecrypt(benchmark::State& state, Session& session) {
  namespace format = records::format;
  const std::filesystem::path file = session.directory.path() / bench::kRecordFileName;
  const auto first = records::ReadFile(AT_FDCWD, file.string(), format::kMaxFileSize);
  const std::optional<format::Envelope> header = format::ParseEnvelope(first.bytes);
  if (!header) return state.SkipWithError("not a record file");
  const auto key = records::DeriveKey(bench::kPassword, header->protection.salt,
                                      header->protection.cost);
  format::Bytes plain;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const auto read = records::ReadFile(AT_FDCWD, file.string(), format::kMaxFileSize);
    const std::optional<format::Envelope> e = format::ParseEnvelope(read.bytes);
    const bool ok = e && format::Unseal(*e, key->key.data(), plain);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) return state.SkipWithError("does not decrypt");
  }
}

// What 读取数据库 must do at the least: the same entries, in memory, scanned
// once and summed for the picked month.
void ScanAndSum(benchmark::State& state, Session& session) {
  namespace format = records::format;
  struct Plain {
    std::string key;
    std::array<int32_t, records::kCategoryCount> hours;
  };
  const auto read = records::ReadFile(
      AT_FDCWD, (session.directory.path() / bench::kRecordFileName).string(), format::kMaxFileSize);
  const std::optional<format::Envelope> e = format::ParseEnvelope(read.bytes);
  if (!e) return state.SkipWithError("not a record file");
  const auto key = records::DeriveKey(bench::kPassword, e->protection.salt, e->protection.cost);
  const std::optional<format::Body> body = format::OpenProtected(*e, key->key.data());
  if (!body) return state.SkipWithError("does not decrypt");
  std::vector<Plain> entries;
  for (size_t r = 0; r < body->record_count(); ++r) {
    Plain& p = entries.emplace_back(Plain{std::string(body->TextField(r, 0)), {}});
    body->IntegerFields(r, 1, p.hours);
  }
  const std::string month = std::to_string(bench::kFreeMonth);
  const std::string mark = values::Utf8ToGbk("月");
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::array<uint32_t, records::kCategoryCount> sums{};
    for (const Plain& p : entries) {
      const std::optional<std::string_view> part = values::FirstPiece(p.key, mark);
      if (part && *part == month) {
        for (int c = 0; c < records::kCategoryCount; ++c) sums[c] += static_cast<uint32_t>(p.hours[c]);
      }
    }
    benchmark::DoNotOptimize(sums);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

// What any change of the file must do: write a file of its size, flush it,
// rename it into place and flush the directory.
void DurableReplace(benchmark::State& state, Session& session) {
  const std::filesystem::path directory = session.directory.path();
  const auto bytes =
      records::ReadFile(AT_FDCWD, (directory / bench::kRecordFileName).string(), SIZE_MAX).bytes;
  records::Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY));
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const int fd = ::openat(dir.get(), "floor.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int error = 0;
    const bool ok = fd >= 0 && records::WriteAll(fd, bytes, error) && ::fsync(fd) == 0 &&
                    ::close(fd) == 0 && ::renameat(dir.get(), "floor.tmp", dir.get(), "floor") == 0 &&
                    ::fsync(dir.get()) == 0;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (!ok) return state.SkipWithError("cannot write");
  }
}

// The first opening at the gate: a fresh file object and key, as a start has.
void GateOpening(benchmark::State& state, Session& session) {
  const values::Text directory = values::Utf8ToGbk(session.directory.path().string());
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    records::RecordFile file(directory, bench::kCheapKeys);
    const records::RecordFile::Opened opened =
        file.Open(records::PasswordKey::FromTyped(bench::kPassword));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (opened.status != records::RecordFile::OpenStatus::Opened) {
      return state.SkipWithError("the gate did not open");
    }
  }
}

// The key derivation of that opening alone.
void KeyDerivation(benchmark::State& state, Session& session) {
  namespace format = records::format;
  const auto read = records::ReadFile(
      AT_FDCWD, (session.directory.path() / bench::kRecordFileName).string(), format::kMaxFileSize);
  const std::optional<format::Envelope> header = format::ParseEnvelope(read.bytes);
  if (!header) return state.SkipWithError("not a record file");
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const auto key = records::DeriveKey(bench::kPassword, header->protection.salt,
                                        header->protection.cost);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    if (key == nullptr) return state.SkipWithError("no key");
  }
}

void RegisterFloors() {
  const std::pair<const char*, void (*)(benchmark::State&, Session&)> floors[] = {
      {"BM_Floor/ReadAndDecrypt/100000", ReadAndDecrypt},
      {"BM_Floor/ScanAndSum/100000", ScanAndSum},
      {"BM_Floor/DurableReplace/100000", DurableReplace},
      {"BM_Gate/FirstOpening/100000", GateOpening},
      {"BM_Floor/KeyDerivation/100000", KeyDerivation},
  };
  for (const auto& [name, run] : floors) {
    bench::TimedByHand(benchmark::RegisterBenchmark(name,
                                                    [run = run](benchmark::State& state) {
                                                      Session* session = SessionFor(100000);
                                                      if (session == nullptr) {
                                                        return state.SkipWithError(
                                                            "the gate did not open");
                                                      }
                                                      run(state, *session);
                                                    }),
                       20);
  }
}

void RegisterAll() {
  // Clicks per figure; fewer on the large file, whose clicks take longest.
  const std::pair<int32_t, int> sizes[] = {{0, 200}, {3650, 200}, {100000, 20}};
  for (const auto& [entries, repetitions] : sizes) {
    for (const Action& action : Actions()) {
      const std::string name =
          std::string("BM_Click/") + action.name + "/" + std::to_string(entries);
      bench::TimedByHand(benchmark::RegisterBenchmark(
                             name.c_str(),
                             [&action, entries = entries](benchmark::State& state) {
                               RunAction(state, action, entries);
                             }),
                         repetitions);
    }
  }
  RegisterFloors();
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBenchmarks(argc, argv, RegisterAll, [] { current.reset(); });
}
