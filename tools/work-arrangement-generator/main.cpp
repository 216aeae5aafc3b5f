// Makes calendar/src/work_arrangements.inc, the State Council's yearly holiday
// arrangements behind calendar::WorkDayOf: for every published year, each day
// that the year's notice gives off or makes a working day, with the holiday it
// belongs to.
//
// Input: tools/chinese-days/chinese-days.json, the data file of the npm package
// chinese-days 1.5.7 (MIT License), read as it is. Its three maps, keyed by ISO
// date with the value "English name,中文名,days":
//   holidays    every day off of a holiday block (statutory, bridge and
//               substitute days, and the weekends inside the block);
//   inLieuDays  the working days given off in exchange for worked weekend days
//               (a subset of holidays);
//   workdays    the weekend days made working days.
// The maps are checked for consistency (known names, in-lieu days among the
// days off, no day both off and worked, every year from the first to the last
// present); any fault stops the generator.
//
// Corrections: days that a notice gives and the package lacks, each with its
// notice, applied after reading and named in the table's header.
//
// Usage: work-arrangement-generator INPUT.json [OUTPUT]. Writes the table to
// OUTPUT, or to standard output without it.

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "values/civil.h"

namespace {

// What an arrangement makes of a day; the codes of the table.
enum Kind : int { kOff = 0, kOffInLieu = 1, kWork = 2 };

// The holidays, numbered as calendar::Festival numbers them.
struct Holiday {
  const char* packageName;  // the Chinese name in the package
  const char* shownName;    // the name in the table's comments
};
constexpr Holiday kHolidays[] = {
    {"元旦", "元旦"},                                                          // 0
    {"春节", "春节"},                                                          // 1
    {"清明", "清明节"},                                                        // 2
    {"劳动节", "劳动节"},                                                      // 3
    {"端午", "端午节"},                                                        // 4
    {"中秋", "中秋节"},                                                        // 5
    {"国庆节", "国庆节"},                                                      // 6
    {"中国人民抗日战争暨世界反法西斯战争胜利70周年纪念日", "抗战胜利纪念日"},  // 7
};
constexpr int kHolidayCount = sizeof kHolidays / sizeof kHolidays[0];

struct Correction {
  int32_t year, month, day;
  Kind kind;
  int holiday;
  const char* source;
};
// The package leaves out the Saturday worked for New Year 2006.
constexpr Correction kCorrections[] = {
    {2005, 12, 31, kWork, 0,
     "2005-12-31 (Saturday) a working day for New Year 2006: 国务院办公厅关于2006年部分节假日"
     "安排的通知, 国办发明电〔2005〕35号"},
};

struct Day {
  Kind kind;
  int holiday;
};
using Date = std::tuple<int32_t, int32_t, int32_t>;

[[noreturn]] void Fail(const QString& message) {
  std::fprintf(stderr, "work-arrangement-generator: %s\n", message.toUtf8().constData());
  std::exit(1);
}

Date ParseDate(const QString& key) {
  const QStringList parts = key.split(QLatin1Char('-'));
  bool ok[3] = {false, false, false};
  if (parts.size() != 3) Fail("not a date: " + key);
  const Date date{parts[0].toInt(&ok[0]), parts[1].toInt(&ok[1]), parts[2].toInt(&ok[2])};
  const auto [y, m, d] = date;
  const values::CivilDate civil = values::CivilFromDays(values::DaysFromCivil(y, m, d));
  if (!ok[0] || !ok[1] || !ok[2] || civil != values::CivilDate{y, m, d}) {
    Fail("not a date: " + key);
  }
  return date;
}

int HolidayOf(const QString& key, const QString& value) {
  const QStringList parts = value.split(QLatin1Char(','));
  if (parts.size() != 3) Fail("unexpected value of " + key + ": " + value);
  for (int i = 0; i < kHolidayCount; ++i) {
    if (parts[1] == QString::fromUtf8(kHolidays[i].packageName)) return i;
  }
  Fail("unknown holiday of " + key + ": " + value);
}

QJsonObject Map(const QJsonObject& root, const char* name) {
  const QJsonValue value = root.value(QString::fromLatin1(name));
  if (!value.isObject()) Fail(QString::fromLatin1("no map ") + name);
  return value.toObject();
}

std::map<Date, Day> Read(const char* path) {
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly)) Fail(QString::fromLocal8Bit(path) + ": cannot read");
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (document.isNull()) Fail(QString::fromLocal8Bit(path) + ": " + error.errorString());
  const QJsonObject root = document.object();

  std::map<Date, Day> days;
  const QJsonObject off = Map(root, "holidays");
  const QJsonObject inLieu = Map(root, "inLieuDays");
  const QJsonObject work = Map(root, "workdays");
  for (auto it = off.begin(); it != off.end(); ++it) {
    days[ParseDate(it.key())] = {kOff, HolidayOf(it.key(), it.value().toString())};
  }
  for (auto it = inLieu.begin(); it != inLieu.end(); ++it) {
    const auto found = days.find(ParseDate(it.key()));
    if (found == days.end()) Fail("an in-lieu day that is not a day off: " + it.key());
    if (found->second.holiday != HolidayOf(it.key(), it.value().toString())) {
      Fail("an in-lieu day of another holiday than its day off: " + it.key());
    }
    found->second.kind = kOffInLieu;
  }
  for (auto it = work.begin(); it != work.end(); ++it) {
    const Date date = ParseDate(it.key());
    if (days.count(date)) Fail("a day both off and worked: " + it.key());
    days[date] = {kWork, HolidayOf(it.key(), it.value().toString())};
  }
  for (const Correction& c : kCorrections) {
    const Date date{c.year, c.month, c.day};
    if (days.count(date))
      Fail(QString::fromUtf8("a correction the package already has: ") +
           QString::fromUtf8(c.source));
    days[date] = {c.kind, c.holiday};
  }
  if (days.empty()) Fail("no days");
  return days;
}

int32_t DayOfYear(const Date& date) {
  const auto [y, m, d] = date;
  return static_cast<int32_t>(values::DaysFromCivil(y, m, d) - values::DaysFromCivil(y, 1, 1));
}

// The days of `year` with that kind, as runs of consecutive days: " 02-15..02-19 02-23".
std::string Runs(const std::map<Date, Day>& days, int32_t year, Kind kind) {
  std::string text;
  char buffer[32];
  int64_t runStart = 0, runEnd = -2;
  auto close = [&] {
    if (runEnd < runStart) return;
    const values::CivilDate a = values::CivilFromDays(runStart);
    const values::CivilDate b = values::CivilFromDays(runEnd);
    if (runStart == runEnd) {
      std::snprintf(buffer, sizeof buffer, " %02d-%02d", a.month, a.day);
    } else {
      std::snprintf(buffer, sizeof buffer, " %02d-%02d..%02d-%02d", a.month, a.day, b.month, b.day);
    }
    text += buffer;
  };
  for (const auto& [date, day] : days) {
    const auto [y, m, d] = date;
    if (y != year || day.kind != kind) continue;
    const int64_t n = values::DaysFromCivil(y, m, d);
    if (n != runEnd + 1) {
      close();
      runStart = n;
    }
    runEnd = n;
  }
  close();
  return text.empty() ? " none" : text;
}

std::string Write(const std::map<Date, Day>& days) {
  const int32_t firstYear = std::get<0>(days.begin()->first);
  const int32_t lastYear = std::get<0>(days.rbegin()->first);
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  char buffer[160];

  line("// Generated by tools/work-arrangement-generator: do not edit. The build target");
  line("// regenerate-work-arrangements writes it anew.");
  line("//");
  line("// Source: tools/chinese-days/chinese-days.json, the file dist/chinese-days.json of the");
  line("// npm package chinese-days 1.5.7 (https://github.com/vsme/chinese-days), MIT License,");
  line("// Copyright (c) 2024 Yawei sun; the licence is tools/chinese-days/LICENSE. It holds the");
  line("// State Council's yearly holiday arrangements (调休安排).");
  line("// Corrections, from the notices:");
  for (const Correction& c : kCorrections) line(std::string("//   ") + c.source);
  line("// clang-format off");
  line("");
  std::snprintf(buffer, sizeof buffer, "inline constexpr int32_t kFirstArrangementYear = %d;",
                firstYear);
  line(buffer);
  std::snprintf(buffer, sizeof buffer, "inline constexpr int32_t kLastArrangementYear = %d;",
                lastYear);
  line(buffer);
  line("");
  line("// Every day that an arrangement names, in date order, one entry each: bits 0 to 8 the");
  line("// day of the year (0 on 1 January); bits 9 and 10 what the arrangement makes of it");
  line("// (0 a day off, 1 a working day given off in lieu of a worked weekend day, 2 a weekend");
  line("// day made a working day); bits 11 to 13 the holiday it belongs to:");
  std::string names = "//";
  for (int i = 0; i < kHolidayCount; ++i) {
    names += " " + std::to_string(i) + " " + kHolidays[i].shownName +
             (i + 1 < kHolidayCount ? "," : ".");
  }
  line(names);
  line("inline constexpr uint16_t kArrangedDays[] = {");
  std::map<int32_t, int32_t> yearStarts;
  int32_t index = 0;
  int32_t year = 0;
  std::string row;
  auto flush = [&] {
    if (!row.empty()) line(row);
    row.clear();
  };
  for (const auto& [date, day] : days) {
    if (std::get<0>(date) != year) {
      flush();
      year = std::get<0>(date);
      yearStarts[year] = index;
      // A summary of the year: its days off, in-lieu days and working days.
      std::string summary[3];
      for (int kind = kOff; kind <= kWork; ++kind) summary[kind] = Runs(days, year, Kind(kind));
      line("    // " + std::to_string(year) + " off:" + summary[kOff]);
      line("    //      in lieu:" + summary[kOffInLieu]);
      line("    //      worked:" + summary[kWork]);
    }
    if (row.size() > 80) flush();
    if (row.empty()) row = "   ";
    const int32_t code = DayOfYear(date) | day.kind << 9 | day.holiday << 11;
    std::snprintf(buffer, sizeof buffer, " 0x%04X,", code);
    row += buffer;
    ++index;
  }
  flush();
  line("};");
  line("");
  line("// The index in kArrangedDays of the first day of each year from kFirstArrangementYear,");
  line("// and after the last year the number of entries.");
  line("inline constexpr uint16_t kArrangedYearStarts[] = {");
  row = "   ";
  for (int32_t y = firstYear; y <= lastYear; ++y) {
    if (!yearStarts.count(y)) {
      std::fprintf(stderr, "work-arrangement-generator: no arrangement for %d\n", y);
      std::exit(1);
    }
    std::snprintf(buffer, sizeof buffer, " %d,", yearStarts[y]);
    row += buffer;
    if (row.size() > 80) {
      line(row);
      row = "   ";
    }
  }
  std::snprintf(buffer, sizeof buffer, " %d,", index);
  row += buffer;
  line(row);
  line("};");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: work-arrangement-generator INPUT.json [OUTPUT]\n");
    return 2;
  }
  const std::string table = Write(Read(argv[1]));
  if (argc == 2) {
    std::fputs(table.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::fprintf(stderr, "work-arrangement-generator: cannot write %s\n", argv[2]);
    return 1;
  }
  const bool written = std::fwrite(table.data(), 1, table.size(), out) == table.size();
  return std::fclose(out) == 0 && written ? 0 : 1;
}
