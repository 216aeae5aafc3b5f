// Shows the 调休与年假 dialog on a record file of sample entries in a
// temporary folder, as the program draws it, and saves a picture of it; with
// --history, 加班明细 of the same sample beside the archive of 2025.
//
//   time-off-shot OUT.png [TAB]
//   time-off-shot --history OUT.png
//
// TAB (1 to 4) picks the page shown; the first, the ledger, by default.
//
// The sample: 大小周 from 2026-01-05, rest-day overtime taken as time off by
// default with a three months' expiry; overtime on the rest days of 2026 (one
// of them paid by choice), on a working day, on 清明 (never time off), time off taken
// in February and April; annual leave of 2026 for work started on 2016-07-01,
// 2 days taken, a monthly wage of 8000. Today is 2026-05-20. For 加班明细,
// entries of 2025 recorded and archived first (加班-2025.edb).
#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/dialogs.h"
#include "app/start_up.h"
#include "dialogs/history_dialog.h"
#include "dialogs/time_off_dialog.h"
#include "history/reading.h"
#include "history/time_off_desk.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

// Nothing is asked while the picture is taken.
class NoDialogs : public app::Dialogs {
 public:
  bool AskPassword(const QString&, QString&) override { return false; }
  void ShowMessage(app::MessageIcon, const QString&) override {}
  bool Confirm(const QString&) override { return false; }
  void ShowFatalError(const QString&) override {}
  int Run(QDialog&) override { return 0; }
  std::optional<app::SaveChoice> ChooseSaveFile(const QString&, const QString&,
                                                const QStringList&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseOpenFile(const QString&, const QString&,
                                        const QStringList&) override {
    return std::nullopt;
  }
  std::optional<QString> ChooseFolder(const QString&, const QString&) override {
    return std::nullopt;
  }
  bool ChoosePrinter(QPrinter&, int) override { return false; }
};

// Shows the dialog at a fixed place and saves its picture.
bool Save(QDialog& dialog, const char* path) {
  dialog.move(20, 20);
  dialog.show();
  QApplication::processEvents();
  return dialog.grab().toImage().save(QString::fromLocal8Bit(path));
}

}  // namespace

int main(int argc, char** argv) {
  const bool ofHistory = argc == 3 && std::string_view(argv[1]) == "--history";
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: time-off-shot OUT.png [TAB]\n       time-off-shot --history OUT.png\n");
    return 2;
  }
  const char* out = ofHistory ? argv[2] : argv[1];
  QApplication application(argc, argv);
  app::ConfigureApplication(application);
  QTemporaryDir directory;
  records::RecordFile file(values::Utf8ToGbk(directory.path().toStdString()),
                           records::KeyCost{1, 8192});
  const auto key = [] { return records::PasswordKey::FromTyped("sample"); };
  if (file.Create([&] {
        return records::RecordFile::PasswordPair{key(), key()};
      }) != records::RecordFile::CreateOutcome::Created) {
    std::fprintf(stderr, "time-off-shot: cannot make a record file\n");
    return 1;
  }
  records::RecordFile::Opened opened = file.Open(key());
  if (!opened.book) return 1;
  records::RecordBook& book = *opened.book;

  values::DateTime now = 0;
  values::SetClock([&now] { return now; });
  using records::EntryCategory;
  if (ofHistory) {
    const struct {
      int month, day;
      EntryCategory category;
      const char* hours;
    } earlier[] = {{3, 10, EntryCategory::G1, "2"},
                   {6, 21, EntryCategory::G2, "8"},
                   {10, 8, EntryCategory::G3, "8"},
                   {12, 30, EntryCategory::SickLeave, "4"}};
    for (const auto& e : earlier) {
      now = values::MakeDateTime(2025, e.month, e.day, 20, 5, 0);
      (void)book.Record(values::MakeDate(2025, e.month, e.day), e.hours, e.category);
    }
    now = values::MakeDateTime(2026, 1, 2, 9, 0, 0);
    (void)book.ArchiveYearsBefore(2026);
  }
  const struct {
    int month, day;
    EntryCategory category;
    const char* hours;
  } entries[] = {
      {1, 17, EntryCategory::G2, "8"}, {1, 25, EntryCategory::G2, "6"},
      {2, 14, EntryCategory::G2, "4"}, {3, 14, EntryCategory::G2, "8"},
      {3, 15, EntryCategory::G2, "5"}, {3, 24, EntryCategory::G1, "2"},
      {4, 5, EntryCategory::G3, "8"},  {4, 25, EntryCategory::G2, "8"},
      {5, 9, EntryCategory::G2, "6"},
  };
  for (const auto& e : entries) {
    now = values::MakeDateTime(2026, e.month, e.day, 19, 0, 0);
    (void)book.Record(values::MakeDate(2026, e.month, e.day), e.hours, e.category);
  }
  now = values::MakeDateTime(2026, 5, 20, 9, 0, 0);
  {
    history::TimeOffDesk desk(book, {2026, 5, 20});
    (void)desk.ChangeSchedule({2026, 1, 5}, calendar::BigSmallWeekSchedule({2026, 1, 5}));
    (void)desk.SetSettings({true, 3});
    (void)desk.SetChoice({2026, 3, 15}, leave::TimeOffChoice::Pay);
    (void)desk.SetChoice({2026, 4, 5}, leave::TimeOffChoice::TimeOff);
    (void)desk.TakeTimeOff({2026, 2, 13}, "8");
    (void)desk.TakeTimeOff({2026, 4, 3}, "4");
    (void)desk.TakeTimeOff({2026, 5, 6}, "3.5");
    (void)desk.SetLeave({2026, {2016, 7, 1}, {2019, 3, 1}, std::nullopt, "2", "8000"});
  }

  NoDialogs dialogs;
  bool saved = false;
  if (ofHistory) {
    app::HistoryDialog dialog(history::ReadHistory(book), dialogs);
    saved = Save(dialog, out);
  } else {
    app::TimeOffDialog dialog(book, {2026, 5, 20}, dialogs);
    if (argc == 3) {
      if (auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("选项卡调休与年假"))) {
        tabs->setCurrentIndex(std::atoi(argv[2]) - 1);
      }
    }
    saved = Save(dialog, out);
  }
  values::SetClock(nullptr);
  if (!saved) {
    std::fprintf(stderr, "time-off-shot: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
