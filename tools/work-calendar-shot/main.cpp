// Shows the 工作日历 dialog for a month with a few sample entries, as the
// program draws it, and saves a picture of it; or, with --show, leaves it on
// the screen until it is closed (for a screenshot of the whole screen).
//
//   work-calendar-shot [--big-small YYYY-MM-DD] OUT.png [YEAR MONTH [RATE]]
//   work-calendar-shot [--big-small YYYY-MM-DD] --show [YEAR MONTH [RATE]]
//
// With --big-small the month is shown under 大小周 whose six-day week holds
// that day, from that day on, with rest-day overtime taken as time off by
// default.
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
#include <string_view>
#include <vector>

#include "app/start_up.h"
#include "app/work_calendar_dialog.h"
#include "history/reading.h"
#include "leave/kept.h"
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
  history::TimeOffRecords timeOff;
  if (argc > 2 && std::string_view(argv[1]) == "--big-small") {
    const std::optional<values::CivilDate> from = leave::ParseIsoDate(argv[2]);
    if (!from || timeOff.schedule.ChangeFrom(*from, calendar::BigSmallWeekSchedule(*from)) !=
                     calendar::ScheduleError::None) {
      std::fprintf(stderr, "work-calendar-shot: not a day of the calendar: %s\n", argv[2]);
      return 2;
    }
    timeOff.settings.timeOffByDefault = true;
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: work-calendar-shot [--big-small YYYY-MM-DD] OUT.png|--show "
                 "[YEAR MONTH [RATE]]\n");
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
                                 rate > 0 ? std::optional<double>(rate) : std::nullopt, timeOff);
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
