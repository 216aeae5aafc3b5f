// Prints the work calendar of every day from 2000-01-01 to 2048-12-31, one
// line a day: "YYYY-MM-DD", a tab, the kind (workday, restday, holiday, bridge
// or makeup), a tab, the name of the holiday (for a holiday the day's
// festivals, for a bridge or make-up day the holiday of its arrangement; empty
// otherwise), in UTF-8.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "calendar/work_calendar.h"
#include "values/civil.h"
#include "values/gbk.h"

namespace {

const char* KindWord(calendar::DayKind kind) {
  switch (kind) {
    case calendar::DayKind::Workday:
      return "workday";
    case calendar::DayKind::RestDay:
      return "restday";
    case calendar::DayKind::Holiday:
      return "holiday";
    case calendar::DayKind::Bridge:
      return "bridge";
    case calendar::DayKind::MakeUp:
      return "makeup";
  }
  return "?";
}

}  // namespace

int main() {
  const int64_t first = values::DayNumberOf(calendar::kFirstWorkCalendarYear, 1, 1);
  const int64_t last = values::DayNumberOf(calendar::kLastWorkCalendarYear, 12, 31);
  for (int64_t n = first; n <= last; ++n) {
    const values::CivilDate date = values::CivilOfDayNumber(n);
    const std::optional<calendar::WorkDay> day = calendar::WorkDayOf(static_cast<double>(n));
    if (!day) return 1;
    const std::string name = values::GbkToUtf8(calendar::FestivalNames(day->festivals));
    std::printf("%04d-%02d-%02d\t%s\t%s\n", date.year, date.month, date.day, KindWord(day->kind),
                name.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
