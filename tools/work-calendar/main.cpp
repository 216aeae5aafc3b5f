// Prints the work calendar of every day from 2000-01-01 to 2048-12-31, one
// line a day: "YYYY-MM-DD", a tab, the kind (workday, restday, holiday, bridge
// or makeup), a tab, the name of the holiday (for a holiday the day's
// festivals, for a bridge or make-up day the holiday of its arrangement; empty
// otherwise), in UTF-8.
//
//   work-calendar [--schedule 5x8|6x8|big-small:YYYY-MM-DD|cycle:N-M:YYYY-MM-DD]
//
// With --schedule, each day's kind under that schedule (calendar/schedule.h):
// 5x8 is 双休 (the national calendar as it is), 6x8 单休, big-small 大小周 with
// the week holding the date working six days, cycle 做N休M with the date its
// first working day. Under the schedules other than 5x8 a day is a holiday, a
// workday or a restday. A malformed option prints one line on standard error,
// nothing on standard output, and exits with status 2.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/schedule.h"
#include "calendar/work_calendar.h"
#include "leave/kept.h"
#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace {

constexpr int kBadInput = 2;

struct BadInput {
  std::string message;
};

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

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

calendar::Schedule ParseSchedule(std::string_view text) {
  const std::string where = "--schedule " + std::string(text);
  const auto date = [&where](std::string_view part) {
    const std::optional<values::CivilDate> parsed = leave::ParseIsoDate(part);
    if (!parsed) throw BadInput{where + ": not a date YYYY-MM-DD: \"" + std::string(part) + "\""};
    return *parsed;
  };
  calendar::Schedule schedule;
  if (text == "5x8") {
    schedule = calendar::FiveDaySchedule();
  } else if (text == "6x8") {
    schedule = calendar::SixDaySchedule();
  } else if (text.rfind("big-small:", 0) == 0) {
    schedule = calendar::BigSmallWeekSchedule(date(text.substr(10)));
  } else if (text.rfind("cycle:", 0) == 0) {
    const std::string_view rest = text.substr(6);
    const std::size_t dash = rest.find('-');
    const std::size_t colon = rest.find(':');
    if (dash == std::string_view::npos || colon == std::string_view::npos || colon < dash) {
      throw BadInput{where + ": not cycle:N-M:YYYY-MM-DD"};
    }
    const std::string_view n = rest.substr(0, dash), m = rest.substr(dash + 1, colon - dash - 1);
    if (!AllDigits(n) || !AllDigits(m) || n.size() > 2 || m.size() > 2) {
      throw BadInput{where + ": N and M are numbers of days, 1 to 99"};
    }
    schedule = calendar::CycleSchedule(Number(n), Number(m), date(rest.substr(colon + 1)));
  } else {
    throw BadInput{"--schedule: unknown schedule \"" + std::string(text) +
                   "\" (5x8, 6x8, big-small:YYYY-MM-DD or cycle:N-M:YYYY-MM-DD)"};
  }
  const calendar::ScheduleError error = calendar::CheckSchedule(schedule);
  if (error != calendar::ScheduleError::None) {
    throw BadInput{where + ": " + std::string(calendar::ScheduleErrorText(error))};
  }
  return schedule;
}

std::optional<calendar::Schedule> ParseOptions(int argc, char** argv) {
  std::optional<calendar::Schedule> schedule;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    if (arg != "--schedule") {
      if (arg.rfind("-", 0) == 0) throw BadInput{"unknown option: " + std::string(argv[i])};
      throw BadInput{"unexpected argument: " + arg};
    }
    if (schedule) throw BadInput{"--schedule given twice"};
    if (!value) {
      if (i + 1 >= argc) throw BadInput{"--schedule needs a value"};
      value = argv[++i];
    }
    schedule = ParseSchedule(*value);
  }
  return schedule;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<calendar::Schedule> schedule;
  try {
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--help") {
        std::fputs(
            "usage: work-calendar [--schedule 5x8|6x8|big-small:YYYY-MM-DD|"
            "cycle:N-M:YYYY-MM-DD]\n",
            stdout);
        return 0;
      }
    }
    schedule = ParseOptions(argc, argv);
  } catch (const BadInput& bad) {
    std::fprintf(stderr, "work-calendar: %s\n", bad.message.c_str());
    return kBadInput;
  }
  const int64_t first = values::DayNumberOf(calendar::kFirstWorkCalendarYear, 1, 1);
  const int64_t last = values::DayNumberOf(calendar::kLastWorkCalendarYear, 12, 31);
  for (int64_t n = first; n <= last; ++n) {
    const values::CivilDate date = values::CivilOfDayNumber(n);
    const std::optional<calendar::WorkDay> day =
        schedule ? calendar::ScheduledDayOf(*schedule, date.year, date.month, date.day)
                 : calendar::WorkDayOf(static_cast<double>(n));
    if (!day) return 1;
    const std::string name = values::GbkToUtf8(calendar::FestivalNames(day->festivals));
    std::printf("%04d-%02d-%02d\t%s\t%s\n", date.year, date.month, date.day, KindWord(day->kind),
                name.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
