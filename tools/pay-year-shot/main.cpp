// Shows the 年度工资 dialog for a sample year, as the program draws it, and
// saves a picture of it; or, with --show, leaves it on the screen until it
// is closed (for a screenshot of the whole screen).
//
//   pay-year-shot OUT.png|--show [PAGE]
//
// The year is 2026, in a record file of a scratch folder: overtime and leave
// recorded in most months (G1 on weekdays, G2 on Saturdays, G3 on the
// holidays of May and October, a day of sick leave in March); January's
// settings from the window's boxes (W 6800, A1 1200, A2 500, N 300, S 200,
// K 500, M 300), insurance on the gross pay with the housing fund at 7 %, one
// child's education; a raise to 7300 from July; a bonus of 30,000 paid in
// December, taxed the better way. The dialog shows July's settings, on the
// page PAGE of them (0 工资, 1 五险一金, 2 专项附加扣除, 3 其他扣除).
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/dialogs.h"
#include "app/pay_year_dialog.h"
#include "app/start_up.h"
#include "payyear/book.h"
#include "records/record_book.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

constexpr int32_t kYear = 2026;
constexpr records::KeyCost kCheapKeys{1, 8192};

struct Entry {
  int month;
  int day;
  records::EntryCategory category;
  const char* hours;
};

// Fails loudly: a picture of a half-made year is worse than none.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "pay-year-shot: %s\n", what);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: pay-year-shot OUT.png|--show [PAGE]\n");
    return 2;
  }
  QApplication application(argc, argv);
  app::ConfigureApplication(application);
  const QString out = QString::fromLocal8Bit(argv[1]);

  char folder[] = "/tmp/pay-year-shot-XXXXXX";
  Check(::mkdtemp(folder) != nullptr, "no scratch folder");
  records::RecordFile file(values::Utf8ToGbk(folder), kCheapKeys);
  Check(file.Create([] {
    return records::RecordFile::PasswordPair{records::PasswordKey::FromTyped("shot"),
                                             records::PasswordKey::FromTyped("shot")};
  }) == records::RecordFile::CreateOutcome::Created,
        "cannot make the record file");
  records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped("shot"));
  Check(opened.book != nullptr, "cannot open the record file");
  records::RecordBook& book = *opened.book;

  using records::EntryCategory;
  const Entry entries[] = {
      {1, 7, EntryCategory::G1, "2"},   {1, 10, EntryCategory::G2, "8"},
      {1, 21, EntryCategory::G1, "3"},  {2, 11, EntryCategory::G1, "2"},
      {3, 4, EntryCategory::G1, "3"},   {3, 12, EntryCategory::SickLeave, "8"},
      {3, 21, EntryCategory::G2, "8"},  {4, 8, EntryCategory::G1, "2"},
      {5, 2, EntryCategory::G3, "8"},   {5, 16, EntryCategory::G2, "6"},
      {6, 10, EntryCategory::G1, "3"},  {7, 8, EntryCategory::G1, "2"},
      {7, 18, EntryCategory::G2, "8"},  {8, 12, EntryCategory::G1, "2"},
      {9, 9, EntryCategory::G1, "3"},   {10, 2, EntryCategory::G3, "8"},
      {10, 3, EntryCategory::G3, "8"},  {10, 24, EntryCategory::G2, "4"},
      {11, 11, EntryCategory::G1, "2"}, {11, 18, EntryCategory::PersonalLeave, "4"},
      {12, 9, EntryCategory::G1, "3"},  {12, 19, EntryCategory::G2, "8"},
  };
  for (const Entry& e : entries) {
    Check(book.Record(values::MakeDate(kYear, e.month, e.day), e.hours, e.category).outcome ==
              records::RecordOutcome::Recorded,
          "cannot record an entry");
  }

  payyear::YearEditor editor = payyear::OpenYear(book, kYear);
  pay::PayInputs boxes;
  boxes.wage = "6800";
  boxes.postAllowance = "1200";
  boxes.positionAllowance = "500";
  boxes.regionalAllowance = "0";
  boxes.nightShiftAllowance = "300";
  boxes.specialPostAllowance = "200";
  boxes.skillAllowance = "500";
  boxes.housingFund = "0";
  boxes.meals = "300";
  boxes.lodging = "0";
  (void)editor.CopyFromWindow(1, boxes);
  payyear::MonthForm january = editor.MonthFormOf(1);
  january.housingFund.rate = "7";
  january.children = 1;
  Check(editor.ApplyMonth(1, january).empty(), "January's settings do not read");
  payyear::MonthForm july = editor.MonthFormOf(7);
  july.wage = "7300";
  Check(editor.ApplyMonth(7, july).empty(), "July's settings do not read");
  payyear::YearForm options = editor.YearFormOf();
  options.bonus = "30000";
  options.bonusMonth = 12;
  Check(editor.ApplyYear(options).empty(), "the year's options do not read");
  Check(static_cast<bool>(payyear::SavePlan(book, editor.Plan(), editor.Saved())),
        "cannot save the year");

  app::QtDialogs dialogs;
  app::PayYearDialog dialog(book, kYear, boxes, dialogs);
  dialog.findChild<QComboBox*>(QStringLiteral("下拉框设置月份"))->setCurrentIndex(6);
  if (argc == 3) {
    dialog.findChild<QTabWidget*>(QStringLiteral("标签页各月设置"))
        ->setCurrentIndex(std::atoi(argv[2]));
  }
  dialog.move(20, 20);
  dialog.show();
  int status = 0;
  if (out == QStringLiteral("--show")) {
    dialog.exec();
  } else {
    QApplication::processEvents();
    if (!dialog.grab().toImage().save(out)) {
      std::fprintf(stderr, "pay-year-shot: cannot write %s\n", argv[1]);
      status = 1;
    }
  }
  opened.book.reset();
  std::filesystem::remove_all(folder);
  return status;
}
