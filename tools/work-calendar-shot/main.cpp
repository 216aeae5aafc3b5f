// Shows the 工作日历 dialog for a month with a few sample entries, as the
// program draws it, and saves a picture of it; or, with --show, leaves it on
// the screen until it is closed (for a screenshot of the whole screen).
//
//   work-calendar-shot OUT.png [YEAR MONTH [RATE]]
//   work-calendar-shot --show [YEAR MONTH [RATE]]
//
// The entries: G1 3 hours on the 17th, G2 4 on the 20th, G1 2 on the 14th,
// G3 8 on the 18th, G1 2 on the 24th, sick leave 8 on the 25th, and one entry
// of unknown year (which the calendar leaves out). Without RATE the hourly
// rate is 10.46 (1820 / 174); a RATE of 0 shows the month before results.
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/start_up.h"
#include "app/work_calendar_dialog.h"
#include "records/record_book.h"
#include "values/dates.h"

namespace {

records::Entry EntryOn(int32_t year, int32_t month, int32_t day, records::EntryCategory category,
                       int32_t hours) {
  records::Entry e;
  e.month = month;
  e.day = day;
  e.date = values::MakeDate(year, month, day);
  e.category = category;
  e.hours = hours;
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: work-calendar-shot OUT.png|--show [YEAR MONTH [RATE]]\n");
    return 2;
  }
  QApplication application(argc, argv);
  app::ConfigureApplication(application);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int32_t year = argc > 3 ? std::atoi(argv[2]) : 2026;
  const int32_t month = argc > 3 ? std::atoi(argv[3]) : 2;
  const double rate = argc > 4 ? std::atof(argv[4]) : 10.46;

  using records::EntryCategory;
  std::vector<records::Entry> entries = {
      EntryOn(year, month, 17, EntryCategory::G1, 3),
      EntryOn(year, month, 20, EntryCategory::G2, 4),
      EntryOn(year, month, 14, EntryCategory::G1, 2),
      EntryOn(year, month, 18, EntryCategory::G3, 8),
      EntryOn(year, month, 24, EntryCategory::G1, 2),
      EntryOn(year, month, 25, EntryCategory::SickLeave, 8),
  };
  records::Entry unknownYear = EntryOn(year, month, 3, EntryCategory::G3, 9);
  unknownYear.date.reset();
  entries.push_back(unknownYear);

  app::WorkCalendarDialog dialog(year, month, entries,
                                 rate > 0 ? std::optional<double>(rate) : std::nullopt);
  dialog.move(20, 20);
  dialog.show();
  if (out == QStringLiteral("--show")) {
    dialog.exec();
    return 0;
  }
  QApplication::processEvents();
  if (!dialog.grab().toImage().save(out)) {
    std::fprintf(stderr, "work-calendar-shot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
