// Prints the one table of bench/run (Markdown) from the JSON reports of the
// benchmarks: each figure beside its floor from the same run, their ratio,
// the goal and whether it is met.
//
//   bench_table calendar.json numbers.json actions.json startup.json history.json
//               work_calendar.json history_dialog.json statement.json pay_year.json
//               statement_output.json
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<QJsonObject> entries;

bool Load(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  for (const QJsonValue& v : document.object().value(QStringLiteral("benchmarks")).toArray()) {
    entries.push_back(v.toObject());
  }
  return true;
}

// The entry whose name starts with `prefix`: the aggregate of that name, or
// with none given the plain run.
const QJsonObject* Find(const QString& prefix, const QString& aggregate = {}) {
  for (const QJsonObject& e : entries) {
    if (!e.value(QStringLiteral("name")).toString().startsWith(prefix)) continue;
    if (e.contains(QStringLiteral("error_occurred"))) return nullptr;
    const bool isAggregate = e.value(QStringLiteral("run_type")).toString() == "aggregate";
    if (aggregate.isEmpty()
            ? !isAggregate
            : isAggregate && e.value(QStringLiteral("aggregate_name")) == aggregate) {
      return &e;
    }
  }
  return nullptr;
}

double UnitSeconds(const QJsonObject& e) {
  const QString unit = e.value(QStringLiteral("time_unit")).toString();
  if (unit == "ns") return 1e-9;
  if (unit == "us") return 1e-6;
  if (unit == "ms") return 1e-3;
  return 1.0;
}

// Wall-clock seconds of one click or start.
std::optional<double> RealSeconds(const QString& prefix, const QString& aggregate) {
  const QJsonObject* e = Find(prefix, aggregate);
  if (!e) return std::nullopt;
  return e->value(QStringLiteral("real_time")).toDouble() * UnitSeconds(*e);
}

std::optional<double> Counter(const QString& prefix, const QString& aggregate,
                              const QString& counter) {
  const QJsonObject* e = Find(prefix, aggregate);
  if (!e || !e->contains(counter)) return std::nullopt;
  return e->value(counter).toDouble();
}

// Processor seconds of one item (one conversion, one month): the median of
// repeated runs, or the one run.
std::optional<double> CpuSecondsPerItem(const QString& prefix) {
  const QJsonObject* e = Find(prefix, QStringLiteral("median"));
  if (!e) e = Find(prefix);
  if (!e) return std::nullopt;
  const double perSecond = e->value(QStringLiteral("items_per_second")).toDouble();
  if (perSecond <= 0) return std::nullopt;
  return 1.0 / perSecond;
}

std::string Time(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.1f µs", seconds * 1e6);
  } else if (seconds < 1) {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.2f s", seconds);
  }
  return text;
}

std::string Memory(double kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024);
  return text;
}

std::string Fixed(double value, const char* suffix = "") {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%s", value, suffix);
  return text;
}

// A ratio with two places, or three significant digits below 0.1.
std::string Ratio(double value) {
  char text[32];
  std::snprintf(text, sizeof text, value < 0.1 ? "%.3g×" : "%.2f×", value);
  return text;
}

void Row(const std::string& figure, const std::string& value, const std::string& floor,
         const std::string& ratio, const std::string& goal, const std::string& met) {
  std::printf("| %s | %s | %s | %s | %s | %s |\n", figure.c_str(), value.c_str(), floor.c_str(),
              ratio.c_str(), goal.c_str(), met.c_str());
}

// "yes", or how far the figure is from its limit.
std::string Met(double figure, double limit) {
  if (figure <= limit) return "yes";
  return "no: " + Fixed(figure / limit, "× the goal");
}

void Missing(const std::string& figure) {
  Row(figure, "—", "—", "—", "—", "not measured");
}

// Buttons and the date box, as the window names them.
struct ActionName {
  const char* id;
  const char* shown;
};
const ActionName kActions[] = {
    {"ReadTotals", "按钮读取数据库"},
    {"Refresh", "按钮刷新"},
    {"ShowResults", "按钮结果输出"},
    {"Record", "按钮加班记录 (a real append)"},
    {"DeleteLast", "按钮删除 (confirm, delete, refresh)"},
    {"ChangeDate", "日期框1 (another month)"},
    {"Quit", "按钮退出"},
};

constexpr double kFrame = 0.016;
// Every click on a record file of ten years' entries.
constexpr double kClick = 0.002;
constexpr double kSmall = 3650;
constexpr double kLarge = 100000;

void ActionRows() {
  const double linear = kLarge / kSmall;
  // Each action at 3,650 entries beside the empty file, with 2 ms as its
  // goal; at 100,000 beside 3,650, with linear growth as its goal.
  struct Scale {
    int entries;
    int floorEntries;
    const char* entriesText;
    const char* floorText;
  };
  const Scale scales[] = {{3650, 0, ", 3,650 entries, ", " (empty file)"},
                          {100000, 3650, ", 100,000 entries, ", " (3,650)"}};
  for (const ActionName& a : kActions) {
    auto at = [&](int entries, const char* aggregate) {
      return RealSeconds(QStringLiteral("BM_Click/%1/%2/").arg(a.id).arg(entries), aggregate);
    };
    for (const Scale& scale : scales) {
      for (const char* aggregate : {"median", "p99"}) {
        const std::string figure = std::string(a.shown) + scale.entriesText + aggregate;
        const auto value = at(scale.entries, aggregate);
        const auto floor = at(scale.floorEntries, aggregate);
        if (!value || !floor) {
          Missing(figure);
          continue;
        }
        const double ratio = *value / *floor;
        const std::string floorText = Time(*floor) + scale.floorText;
        if (scale.floorEntries == 0) {
          Row(figure, Time(*value), floorText, Ratio(ratio), "< 2 ms", Met(*value, kClick));
        } else {
          Row(figure, Time(*value), floorText, Ratio(ratio),
              "≤ " + Fixed(linear, "×") + " (linear)", Met(ratio, linear));
        }
      }
    }
  }
}

// A figure beside its floor, each the wall-clock time of a named benchmark,
// for the aggregates given: its goal is a ratio to the floor, a time, or none
// (a comparison only).
struct Beside {
  enum class Goal { Ratio, Time, None };
  const char* figure;
  const char* value;
  const char* floor;
  const char* floorText;
  Goal goal;
  double limit;  // the ratio, or seconds
};

void BesideRows(std::initializer_list<Beside> rows,
                std::initializer_list<const char*> aggregates = {"median"}) {
  for (const Beside& b : rows) {
    for (const char* aggregate : aggregates) {
      const std::string figure = std::string(b.figure) + ", " + aggregate;
      const auto value = RealSeconds(QString::fromUtf8(b.value), QString::fromLatin1(aggregate));
      const auto floor = RealSeconds(QString::fromUtf8(b.floor), QString::fromLatin1(aggregate));
      if (!value || !floor) {
        Missing(figure);
        continue;
      }
      const double ratio = *value / *floor;
      const std::string floorText = Time(*floor) + b.floorText;
      switch (b.goal) {
        case Beside::Goal::Ratio:
          Row(figure, Time(*value), floorText, Ratio(ratio), "≤ " + Fixed(b.limit, "×"),
              Met(ratio, b.limit));
          break;
        case Beside::Goal::Time:
          Row(figure, Time(*value), floorText, Ratio(ratio), "< " + Time(b.limit),
              Met(*value, b.limit));
          break;
        case Beside::Goal::None:
          Row(figure, Time(*value), floorText, Ratio(ratio), "— (comparison)", "—");
          break;
      }
    }
  }
}

// The record file at 100,000 entries: reading within 1.2 times a plain scan
// summing the same entries in memory (and beside a bare read and decryption
// of the file), recording within 1.5 times a bare durable replace of a file
// of its size, and the gate's first opening within 5 ms beyond its key
// derivation.
void RecordFileRows() {
  using Goal = Beside::Goal;
  BesideRows({
      {"按钮读取数据库, 100,000 entries", "BM_Click/ReadTotals/100000/",
       "BM_Floor/ScanAndSum/100000", " (scan and sum the entries in memory)", Goal::Ratio, 1.2},
      {"按钮读取数据库, 100,000 entries", "BM_Click/ReadTotals/100000/",
       "BM_Floor/ReadAndDecrypt/100000", " (read and decrypt the file)", Goal::None, 0},
      {"按钮加班记录, 100,000 entries", "BM_Click/Record/100000/",
       "BM_Floor/DurableReplace/100000", " (durable replace, same size)", Goal::Ratio, 1.5},
  });
  const std::string figure = "Gate, first opening at 100,000 entries, beyond the key derivation, median";
  const auto opening = RealSeconds(QStringLiteral("BM_Gate/FirstOpening/100000"), "median");
  const auto derivation = RealSeconds(QStringLiteral("BM_Floor/KeyDerivation/100000"), "median");
  if (!opening || !derivation) return Missing(figure);
  const double beyond = *opening - *derivation;
  Row(figure, Time(beyond) + " (" + Time(*opening) + " in all)",
      Time(*derivation) + " (key derivation, cheapest cost)", "—", "≤ 5 ms", Met(beyond, 0.005));
}

// The start against its fair floor (a bare Qt program showing 40 labels of
// Chinese text in the same face) and, as before, against a bare QWidget.
void StartUpRows() {
  const QString name = QStringLiteral("BM_StartUp");
  struct Floor {
    const char* counter;
    const char* what;
    double goal;
  };
  const Floor floors[] = {
      {"floor", " (bare Qt, 40 labels of Chinese text, same face)", 1.25},
      {"bare", " (bare QWidget)", 1.30},
  };
  for (const Floor& floor : floors) {
    for (const char* aggregate : {"median", "p99"}) {
      const std::string figure = std::string("Start-up to the first shown window, ") + aggregate;
      const auto app = Counter(name, aggregate, QStringLiteral("app_ms"));
      const auto base =
          Counter(name, aggregate, QString::fromLatin1(floor.counter) + QStringLiteral("_ms"));
      if (!app || !base) {
        Missing(figure);
        continue;
      }
      const double ratio = *app / *base;
      Row(figure, Time(*app / 1e3), Time(*base / 1e3) + floor.what, Fixed(ratio, "×"),
          "≤ " + Fixed(floor.goal, "×"), Met(ratio, floor.goal));
    }
  }
  const std::string figure = "Start-up peak memory (max RSS), median";
  const auto app = Counter(name, "median", QStringLiteral("app_peak_kib"));
  for (const Floor& floor : floors) {
    const auto base = Counter(name, "median",
                              QString::fromLatin1(floor.counter) + QStringLiteral("_peak_kib"));
    if (!app || !base) {
      Missing(figure);
      continue;
    }
    Row(figure, Memory(*app), Memory(*base) + floor.what, Ratio(*app / *base), "≤ 1.30×",
        Met(*app / *base, 1.3));
  }
}

void NumberRows() {
  struct Pair {
    const char* figure;
    const char* value;
    const char* floor;
    const char* floorName;
  };
  const Pair pairs[] = {
      {"TextToReal, ASCII box texts and %.17g doubles", "BM_TextToReal/ascii", "BM_Strtod/ascii",
       "strtod"},
      {"TextToReal, full-width box texts (GBK)", "BM_TextToReal/box_full_width",
       "BM_Strtod/box_ascii", "strtod, same in ASCII"},
      {"NumberToText(double)", "BM_NumberToText", "BM_Snprintf", "snprintf %.17g"},
  };
  for (const Pair& p : pairs) {
    const auto value = CpuSecondsPerItem(QString::fromLatin1(p.value));
    const auto floor = CpuSecondsPerItem(QString::fromLatin1(p.floor));
    if (!value || !floor) {
      Missing(p.figure);
      continue;
    }
    Row(p.figure, Time(*value) + " per number", Time(*floor) + " (" + p.floorName + ")",
        Ratio(*value / *floor), "≤ 2.00×", Met(*value / *floor, 2.0));
  }
}

void CalendarRow() {
  const std::string figure = "Holidays of a month, 1901–2049 (tables)";
  const auto value = CpuSecondsPerItem(QStringLiteral("BM_ListMonthHolidays"));
  const auto floor = CpuSecondsPerItem(QStringLiteral("BM_IcuLunarConversions"));
  if (!value || !floor) return Missing(figure);
  Row(figure, Time(*value) + " per month", Time(*floor) + " (ICU lunar conversions)",
      Ratio(*value / *floor), "— (comparison)", "—");
}

void WorkCalendarRow() {
  const std::string figure = "Kind of a day in the work calendar, 2000–2048";
  const auto value = CpuSecondsPerItem(QStringLiteral("BM_DayKindOf"));
  const auto floor = CpuSecondsPerItem(QStringLiteral("BM_PlainDayTable"));
  if (!value || !floor) return Missing(figure);
  Row(figure, Time(*value) + " per day", Time(*floor) + " (a byte per day in a table)",
      Ratio(*value / *floor), "≤ 20.00×", Met(*value / *floor, 20.0));
}

// The workbook export beside a bare libxlsxwriter writer of the same cells in
// constant-memory mode, timed in turns in the same repetitions: within 1.2
// times its time; and its peak resident memory while writing, each in a
// fresh process holding what it writes (the history's rows, or the bare
// writer's cells), under 30 MiB; in brackets what the writing added.
void ExportRows() {
  const QString timed = QStringLiteral("BM_Export/Workbook/100000");
  {
    const std::string figure = "导出记录 .xlsx, 100,000 entries, median";
    const auto value = Counter(timed, "median", QStringLiteral("export_ms"));
    const auto floor = Counter(timed, "median", QStringLiteral("floor_ms"));
    if (!value || !floor) {
      Missing(figure);
    } else {
      Row(figure, Time(*value / 1e3),
          Time(*floor / 1e3) + " (bare libxlsxwriter, constant memory, same cells)",
          Ratio(*value / *floor), "≤ 1.20×", Met(*value / *floor, 1.2));
    }
  }
  const std::string figure =
      "导出记录 .xlsx, 100,000 entries, peak memory while writing (fresh process), median";
  const QString name = QStringLiteral("BM_Export/PeakMemory/100000");
  const auto value = Counter(name, "median", QStringLiteral("export_peak_kib"));
  const auto added = Counter(name, "median", QStringLiteral("export_added_kib"));
  const auto floor = Counter(name, "median", QStringLiteral("floor_peak_kib"));
  const auto floorAdded = Counter(name, "median", QStringLiteral("floor_added_kib"));
  if (!value || !added || !floor || !floorAdded) return Missing(figure);
  constexpr double kLimitKib = 30 * 1024;
  Row(figure, Memory(*value) + " (+" + Memory(*added) + ")",
      Memory(*floor) + " (+" + Memory(*floorAdded) + ") (bare libxlsxwriter)",
      Ratio(*value / *floor), "< 30.0 MiB", Met(*value, kLimitKib));
}

// 加班明细 at 100,000 entries, the logic under the dialog: opening within
// 100 ms, a filter and a sort within a frame; the dialog opened by its
// shortcut within 100 ms; the workbook export beside the CSV export for
// comparison, then beside its floor.
void HistoryRows() {
  using Goal = Beside::Goal;
  BesideRows({
      {"加班明细, logic for 100,000 entries (rows, year choices, totals, first screen)",
       "BM_History/Open/100000", "BM_Floor/CopyEntries/100000", " (copy of the entries)",
       Goal::Time, 0.1},
      {"加班明细, another month filter with its totals, 100,000 entries",
       "BM_History/Filter/100000", "BM_Floor/CopyEntries/100000", " (copy of the entries)",
       Goal::Time, kFrame},
      {"加班明细, sort 100,000 rows by a column", "BM_History/Sort/100000",
       "BM_Floor/SortKeys/100000", " (std::sort of 100,000 integers)", Goal::Time, kFrame},
      {"加班明细 opened by Ctrl+H (file, rows, first paint), 100,000 entries",
       "BM_Dialog/History/100000", "BM_Floor/ReadEntries/100000",
       " (the record book reads the entries)", Goal::Time, 0.1},
      {"导出记录 .xlsx beside .csv, 100,000 entries", "BM_Export/Workbook/100000",
       "BM_Export/Csv/100000", " (CSV of the same rows)", Goal::None, 0},
  });
  ExportRows();
}

// 工作日历 at 100,000 entries: opening the dialog on a month within 50 ms,
// beside a bare dialog shown and painted; the same with the record file read
// first, and without entries, for comparison; the next month within a frame.
void WorkCalendarDialogRows() {
  using Goal = Beside::Goal;
  const char* const bare = "BM_Floor/BareDialog";
  const char* const bareText = " (bare dialog shown and painted)";
  BesideRows(
      {
          {"工作日历 opened on a month, 100,000 entries (month's entries, summary, grid, first "
           "paint)",
           "BM_WorkCalendar/Open/100000", bare, bareText, Goal::Time, 0.05},
          {"工作日历 opened, with the record file read first, 100,000 entries",
           "BM_WorkCalendar/OpenReadingTheFile/100000", bare, bareText, Goal::Time, 0.05},
          {"工作日历 opened on a month without entries", "BM_WorkCalendar/Open/0", bare, bareText,
           Goal::None, 0},
          {"工作日历 下月, 100,000 entries", "BM_WorkCalendar/NextMonth/100000", bare, bareText,
           Goal::Time, kFrame},
      },
      {"median", "p99"});
}

// 加班费明细单 and 统计, the logic under the painter and the charts: a year's
// statement of 3,650 entries far within the second that writing its PDF may
// take, and the figures of 24 months from 100,000 entries far within the
// 100 ms that opening 统计 may take. Then as the user gets them: the PDF of
// that year written within the second, beside a bare PDF writer of the same
// cells; 统计 opened within 100 ms, beside the reading of the entries.
void StatementRows() {
  using Goal = Beside::Goal;
  BesideRows({
      {"加班费明细单, logic of a one-year statement of 3,650 entries", "BM_Statement/Year/3650",
       "BM_Floor/SortStatementEntries/3650", " (copy and sort of the entries by day)", Goal::Time,
       1.0},
      {"统计, figures of the last 24 months from 100,000 entries", "BM_Charts/Last24/100000",
       "BM_Floor/CopyStatementEntries/100000", " (copy of the entries)", Goal::Time, 0.1},
      {"加班费明细单 written as a PDF, one year of 3,650 entries (statement, pages, file)",
       "BM_Pdf/Year/3650", "BM_Floor/BarePdf/3650",
       " (bare QPdfWriter, the same cells, no layout)", Goal::Time, 1.0},
      {"统计 opened from the menu (file, figures, charts, first paint), 100,000 entries",
       "BM_Dialog/Charts/100000", "BM_Floor/ReadStatementEntries/100000",
       " (the record book reads the entries)", Goal::Time, 0.1},
  });
}

// 年度工资 opened by Ctrl+Y at 100,000 entries within 50 ms, beside the
// record book's reading of the year's entries out of them.
void PayYearRows() {
  using Goal = Beside::Goal;
  BesideRows(
      {
          {"年度工资 opened by Ctrl+Y (file, year, dialog, first paint), 100,000 entries",
           "BM_Dialog/PayYear/100000", "BM_Floor/PayYearEntries/100000",
           " (the record book reads the year's entries)", Goal::Time, 0.05},
      },
      {"median", "p99"});
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!Load(argv[i])) std::fprintf(stderr, "bench_table: cannot read %s\n", argv[i]);
  }
  Row("figure", "value", "floor", "ratio", "goal", "met?");
  Row("---", "---:", "---:", "---:", "---", "---");
  ActionRows();
  RecordFileRows();
  StartUpRows();
  NumberRows();
  CalendarRow();
  WorkCalendarRow();
  HistoryRows();
  WorkCalendarDialogRows();
  StatementRows();
  PayYearRows();
  std::printf(
      "\nClicks and starts: wall-clock time; numbers, holidays and days: processor time per item.\n"
      "p99: nearest rank of 200 clicks (20 at 100,000 entries, where it is the slowest click).\n"
      "Start-up: offscreen, fresh process each start, record file of 3,650 entries with the\n"
      "cheapest key cost; a real start also pays the deliberate key derivation (about 0.6 s).\n");
  return 0;
}
