// Shared pieces of the benchmarks: record files of many entries written in
// one go, dialogs that answer by themselves, and a scratch directory.
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "records/record_book.h"
#include "records/overtime_store.h"

namespace benchmark {
class State;
}  // namespace benchmark

namespace bench {

// Argon2id at its lowest cost: the gate of a benchmark then takes
// microseconds, and the figures are those of the program, not of the
// deliberate key derivation (about 0.6 s with the default cost).
inline constexpr records::KeyCost kCheapKeys{1, 8192};

// The password of every benchmark record file.
inline constexpr char kPassword[] = "bench-pw";

// The main of a benchmark of the window: headless, with the program's fonts,
// style and translations; `registerAll` registers its benchmarks, which then
// run; `afterAll` drops what they kept, and the working directory is the same
// again.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& registerAll,
                        const std::function<void()>& afterAll = nullptr);

// The file's name on disk.
inline const std::filesystem::path kRecordFileName = u8"加班.edb";

// The day that no benchmark record file holds: every year's other days are
// there, so recording 2月29日 of a leap year appends a new entry.
inline constexpr int32_t kFreeYear = 2024;
inline constexpr int32_t kFreeMonth = 2;
inline constexpr int32_t kFreeDay = 29;

// Writes the record file "加班.edb" into `directory`, protected by kPassword
// with kCheapKeys, holding `entries` entries: one per day from 2015-01-01 on,
// 2月29日 left out, so the keys ("1月1日" ...) repeat every 365 entries.
// Each entry has 1 to 10 hours of G1. The file is sealed whole, as the store
// seals it, instead of through `entries` appends that each rewrite it.
void WriteRecordFile(const std::filesystem::path& directory, int32_t entries);

// Answers every password prompt with kPassword and every confirmation with
// OK; messages are counted, not shown. The program's own dialogs are shown,
// painted once as a screen gets them and closed; file choosers and the print
// dialog are cancelled.
class BenchDialogs : public app::Dialogs {
 public:
  bool AskPassword(const QString& caption, QString& entry) override;
  void ShowMessage(app::MessageIcon icon, const QString& text) override;
  bool Confirm(const QString& text) override;
  void ShowFatalError(const QString& text) override;
  int Run(QDialog& dialog) override;
  std::optional<app::SaveChoice> ChooseSaveFile(const QString& caption, const QString& proposedPath,
                                                const QStringList& filters) override;
  std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                        const QStringList& filters) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& folder) override;
  bool ChoosePrinter(QPrinter& printer, int pages) override;

  int messages = 0;
  // Paint events that the views of the dialogs run so far drew (the visible
  // cells of their tables), so that a benchmark sees its first paint happen.
  int viewPaints = 0;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when dropped.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// ---- A window on a large record file (window_benchmarks.cpp) ----

// A window past the gate on a record file of `entries` entries
// (WriteRecordFile), shown, its directory the working one. `prepare`, where
// given, runs on a session of the file's own after the gate (to set up what
// a benchmark opens); its failure leaves the session not ready.
struct WindowSession {
  explicit WindowSession(int32_t entries,
                         const std::function<bool(records::RecordBook&)>& prepare = nullptr);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // The directory's record file, opened in a session of its own.
  [[nodiscard]] records::RecordFile::Opened OpenBook() const;

  int32_t entries;
  ScratchDirectory directory;
  BenchDialogs dialogs;
  std::unique_ptr<app::MainWindow> window;
  bool ready = false;
};

// The one session the benchmarks of a program share, made at the first call
// with these arguments; std::nullptr where it is not ready (the gate or
// `prepare` failed). DropSharedSession ends it (RunWindowBenchmarks'
// `afterAll`).
WindowSession* SharedSession(int32_t entries,
                             const std::function<bool(records::RecordBook&)>& prepare = nullptr);
void DropSharedSession();

// Times the opening of a dialog by the window's action `actionName` (its
// object name), from the trigger to the dialog's close after its first paint,
// one opening per iteration; fails where the session is not ready, the
// action is missing, no table was painted or a message was shown.
void TimeDialogOpening(benchmark::State& state, WindowSession* session, const char* actionName);

// Times the record book's reading of every entry of the session's file, the
// floor of a view of all of them.
void TimeReadingEntries(benchmark::State& state, WindowSession* session);

}  // namespace bench
