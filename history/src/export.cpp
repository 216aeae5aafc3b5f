#include "history/export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "leave/kept.h"
#include "records/durable_file.h"
#include "values/civil.h"
#include "values/gbk.h"
#include "values/numbers.h"

namespace history {

using namespace values::literals;

namespace {

// "2026-03-07"; with `withTime` also " 09:15".
std::string IsoText(const values::CivilDate& date, int32_t secondOfDay, bool withTime) {
  char text[40];
  if (withTime) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                  secondOfDay / 3600, secondOfDay / 60 % 60);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  }
  return text;
}

struct Moment {
  values::CivilDate date;
  int32_t secondOfDay;
};

Moment MomentOf(values::DateTime d) {
  const int64_t seconds = values::SecondsOf(d);
  return {values::CivilOfDayNumber(values::DayNumberOfMoment(seconds)),
          values::SecondOfDayOfMoment(seconds)};
}

// The texts that repeat on every line, converted once.
struct Utf8Words {
  std::array<std::string, kColumnCountWithTimeOff> columns;
  std::array<std::string, 7> weekdays;  // DayOfWeek order
  std::array<std::string, records::kCategoryCount> categories;

  Utf8Words() {
    for (int c = 0; c < kColumnCountWithTimeOff; ++c) {
      columns[static_cast<size_t>(c)] = values::GbkToUtf8(ColumnTitle(static_cast<Column>(c)));
    }
    Row row;
    for (int d = 1; d <= 7; ++d) {
      row.weekday = d;
      weekdays[static_cast<size_t>(d - 1)] = values::GbkToUtf8(CellText(row, Column::Weekday));
    }
    for (int c = 0; c < records::kCategoryCount; ++c) {
      categories[static_cast<size_t>(c)] =
          values::GbkToUtf8(values::HourCategoryName(static_cast<values::HourCategory>(c)));
    }
  }
};

const Utf8Words& U() {
  static const Utf8Words words;
  return words;
}

const std::string& WeekdayUtf8(const Row& row) {
  static const std::string none;
  return row.weekday ? U().weekdays[static_cast<size_t>(row.weekday - 1)] : none;
}

std::string CategoryUtf8(const Row& row) {
  if (row.timeOffTaken) return values::GbkToUtf8(CellText(row, Column::Category));
  return U().categories[static_cast<size_t>(row.entry.category)];
}

// The hours of a row: whole hours of an entry, hundredths of time off taken.
std::string HoursUtf8(const Row& row) {
  if (row.timeOffTaken) return leave::HoursText(*row.timeOffTaken);
  return std::to_string(row.entry.hours);
}

void AppendCsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string CsvField(std::string_view field) {
  std::string out;
  AppendCsvField(out, field);
  return out;
}

Text ExportFileName(values::DateTime day, ExportFormat format) {
  const Moment m = MomentOf(day);
  return values::JoinText("加班记录-"_gbk, IsoText(m.date, 0, false),
                          format == ExportFormat::Workbook ? ".xlsx" : ".csv");
}

ExportTarget ExportTargetOf(std::string path, ExportFormat typeShown) {
  // After the last dot; a dot in a folder's name leaves a "/" in it.
  const size_t dot = path.rfind('.');
  std::string extension;
  if (dot != std::string::npos) {
    for (char c : std::string_view(path).substr(dot + 1)) {
      extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (extension == "csv") return {std::move(path), ExportFormat::Csv};
  if (extension == "xlsx") return {std::move(path), ExportFormat::Workbook};
  path += typeShown == ExportFormat::Csv ? ".csv" : ".xlsx";
  return {std::move(path), typeShown};
}

Text PlainFileNotice() {
  return "导出的文件不加密，任何人都可以打开。"_gbk;
}

Text ExportFailureText(ExportFailure failure) {
  switch (failure) {
    case ExportFailure::None:
      return Text();
    case ExportFailure::CannotCreate:
      return "无法在所选文件夹中创建文件。"_gbk;
    case ExportFailure::CannotWrite:
      return "写入文件失败（磁盘可能已满），没有留下文件。"_gbk;
    case ExportFailure::CannotReplace:
      return "无法以所选的名称保存文件。"_gbk;
  }
  return Text();
}

std::string CsvBytes(const History& history, std::span<const int32_t> shown) {
  const Utf8Words& u = U();
  std::string out = "\xEF\xBB\xBF";
  out.reserve(64 + shown.size() * 48);
  const int columns = history.ColumnCount();
  for (int c = 0; c < columns; ++c) {
    if (c) out += ',';
    out += u.columns[static_cast<size_t>(c)];
  }
  out += "\r\n";
  for (int32_t i : shown) {
    const Row& row = history.RowAt(i);
    if (row.year) {
      out += IsoText(values::CivilOfDayNumber(row.dayNumber), 0, false);
    } else {
      AppendCsvField(out, values::GbkToUtf8(CellText(row, Column::Date)));
    }
    out += ',';
    out += WeekdayUtf8(row);
    out += ',';
    out += CategoryUtf8(row);
    out += ',';
    out += HoursUtf8(row);
    out += ',';
    if (row.entry.recordedAt) {
      const Moment m = MomentOf(*row.entry.recordedAt);
      out += IsoText(m.date, m.secondOfDay, true);
    }
    if (columns > kColumnCount) {
      out += ',';
      out += values::GbkToUtf8(CellText(row, Column::TimeOff));
    }
    out += "\r\n";
  }
  return out;
}

namespace {

// The export's file, written beside its name and put in place whole
// (records::DurableFile), with its failures told as an export's.
class ExportFile {
 public:
  explicit ExportFile(const std::filesystem::path& target) : file_(target) {}
  ExportResult Create() {
    const int error = file_.Create();
    return error ? ExportResult{ExportFailure::CannotCreate, error} : ExportResult{};
  }
  const std::filesystem::path& TemporaryPath() const { return file_.TemporaryPath(); }
  ExportResult Write(std::string_view bytes) {
    const int error = file_.Write(bytes);
    return error ? ExportResult{ExportFailure::CannotWrite, error} : ExportResult{};
  }
  ExportResult PutInPlace() {
    const records::DurableFile::Outcome put = file_.PutInPlace();
    if (put.error == 0) return {};
    return {put.renameFailed ? ExportFailure::CannotReplace : ExportFailure::CannotWrite,
            put.error};
  }

 private:
  records::DurableFile file_;
};

}  // namespace

ExportResult WriteCsv(const std::filesystem::path& file, const History& history,
                      std::span<const int32_t> shown) {
  ExportFile out(file);
  if (ExportResult r = out.Create(); !r.ok()) return r;
  if (ExportResult r = out.Write(CsvBytes(history, shown)); !r.ok()) return r;
  return out.PutInPlace();
}

namespace {

struct WorkbookCloser {
  void operator()(lxw_workbook* w) const {
    if (w) workbook_close(w);
  }
};

// The day numbers (days since 1899-12-30) of 1900-01-01 and 1900-03-01.
// Days before 1900 have no spreadsheet date.
constexpr int64_t kFirstSheetDay = 2;
constexpr int64_t kFirstDayAfterFebruary1900 = 61;

// A day as the workbook's 1900 date system numbers it: 1900-01-01 is 1, and
// the system counts a 29 February 1900 that never was (60), so that from
// 1900-03-01 on its number is the day number, before it one less.
double SheetDay(int64_t dayNumber) {
  return static_cast<double>(dayNumber < kFirstDayAfterFebruary1900 ? dayNumber - 1 : dayNumber);
}

struct Formats {
  lxw_format* header;
  lxw_format* date;
  lxw_format* dateTime;
  lxw_format* totalText;
  lxw_format* totalNumber;
  lxw_format* money;
  lxw_format* totalMoney;
};

Formats MakeFormats(lxw_workbook* book) {
  Formats f{};
  f.header = workbook_add_format(book);
  format_set_bold(f.header);
  f.date = workbook_add_format(book);
  format_set_num_format(f.date, "yyyy-mm-dd");
  f.dateTime = workbook_add_format(book);
  format_set_num_format(f.dateTime, "yyyy-mm-dd hh:mm");
  f.totalText = workbook_add_format(book);
  format_set_bold(f.totalText);
  f.totalNumber = workbook_add_format(book);
  format_set_bold(f.totalNumber);
  f.money = workbook_add_format(book);
  format_set_num_format(f.money, "0.00");
  f.totalMoney = workbook_add_format(book);
  format_set_num_format(f.totalMoney, "0.00");
  format_set_bold(f.totalMoney);
  return f;
}

void WriteHeader(lxw_worksheet* sheet, const std::vector<std::string>& titles, lxw_format* bold,
                 lxw_row_t lastRow) {
  for (size_t c = 0; c < titles.size(); ++c) {
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), titles[c].c_str(), bold);
  }
  worksheet_freeze_panes(sheet, 1, 0);
  worksheet_autofilter(sheet, 0, 0, lastRow, static_cast<lxw_col_t>(titles.size() - 1));
}

// Row by row, each row's cells from left to right: the order the workbook's
// constant-memory mode asks for.
void WriteEntries(lxw_worksheet* sheet, const Formats& f, const History& history,
                  std::span<const int32_t> shown) {
  const Utf8Words& u = U();
  const bool timeOff = history.HasTimeOff();
  WriteHeader(sheet, {u.columns.begin(), u.columns.begin() + history.ColumnCount()}, f.header,
              static_cast<lxw_row_t>(shown.size()));
  if (timeOff) worksheet_set_column(sheet, 5, 5, 10, nullptr);
  worksheet_set_column(sheet, 0, 0, 18, nullptr);  // "年份未知 12月31日"
  worksheet_set_column(sheet, 1, 1, 8, nullptr);
  worksheet_set_column(sheet, 2, 2, 10, nullptr);
  worksheet_set_column(sheet, 3, 3, 6, nullptr);
  worksheet_set_column(sheet, 4, 4, 17, nullptr);

  lxw_row_t r = 1;
  for (int32_t i : shown) {
    const Row& row = history.RowAt(i);
    if (row.year && row.dayNumber >= kFirstSheetDay) {
      worksheet_write_number(sheet, r, 0, SheetDay(row.dayNumber), f.date);
    } else {
      worksheet_write_string(sheet, r, 0, values::GbkToUtf8(CellText(row, Column::Date)).c_str(),
                             nullptr);
    }
    if (row.weekday) worksheet_write_string(sheet, r, 1, WeekdayUtf8(row).c_str(), nullptr);
    worksheet_write_string(sheet, r, 2, CategoryUtf8(row).c_str(), nullptr);
    worksheet_write_number(sheet, r, 3,
                           row.timeOffTaken ? static_cast<double>(*row.timeOffTaken) /
                                                  static_cast<double>(calendar::kHundredthsPerHour)
                                            : row.entry.hours,
                           nullptr);
    if (row.entry.recordedAt) {
      const int64_t seconds = values::SecondsOf(*row.entry.recordedAt);
      const int64_t day = values::DayNumberOfMoment(seconds);
      if (day >= kFirstSheetDay) {
        const double time = static_cast<double>(values::SecondOfDayOfMoment(seconds)) /
                            static_cast<double>(values::kSecondsPerDay);
        worksheet_write_number(sheet, r, 4, SheetDay(day) + time, f.dateTime);
      } else {
        const Moment m = MomentOf(*row.entry.recordedAt);
        worksheet_write_string(sheet, r, 4, IsoText(m.date, m.secondOfDay, true).c_str(), nullptr);
      }
    }
    if (timeOff && (row.timeOffTaken || row.mark != TimeOffMark::None)) {
      worksheet_write_string(sheet, r, 5, values::GbkToUtf8(CellText(row, Column::TimeOff)).c_str(),
                             nullptr);
    }
    ++r;
  }
}

// Overtime and leave each with its own total; no column adds the one to the
// other.
void WriteMonthTotals(lxw_worksheet* sheet, const Formats& f, const Totals& totals, bool timeOff) {
  using records::EntryCategory;
  const auto category = [](EntryCategory c) { return U().categories[static_cast<size_t>(c)]; };
  const std::vector<std::string> titles = {values::GbkToUtf8("年"_gbk),
                                           values::GbkToUtf8("月"_gbk),
                                           category(EntryCategory::G1),
                                           category(EntryCategory::G2),
                                           category(EntryCategory::G3),
                                           values::GbkToUtf8("加班合计"_gbk),
                                           category(EntryCategory::PersonalLeave),
                                           category(EntryCategory::SickLeave),
                                           values::GbkToUtf8("缺勤合计"_gbk),
                                           values::GbkToUtf8("条数"_gbk)};
  std::vector<std::string> all = titles;
  if (timeOff) {
    // Beside the entries' columns: hours of overtime taken as time off, and
    // time off taken.
    all.push_back(values::GbkToUtf8("转调休"_gbk));
    all.push_back(values::GbkToUtf8("已休调休"_gbk));
  }
  WriteHeader(sheet, all, f.header, static_cast<lxw_row_t>(totals.months.size()));
  worksheet_set_column(sheet, 0, 0, 10, nullptr);
  worksheet_set_column(sheet, 1, 1, 5, nullptr);
  worksheet_set_column(sheet, 2, timeOff ? 11 : 9, 9, nullptr);

  const auto writeSums = [&](lxw_row_t r, const HourSums& sums, lxw_format* format) {
    const auto hours = [&](EntryCategory c) {
      return static_cast<double>(sums.hours[static_cast<size_t>(c)]);
    };
    const double cells[] = {hours(EntryCategory::G1),
                            hours(EntryCategory::G2),
                            hours(EntryCategory::G3),
                            static_cast<double>(sums.Overtime()),
                            hours(EntryCategory::PersonalLeave),
                            hours(EntryCategory::SickLeave),
                            static_cast<double>(sums.Leave()),
                            static_cast<double>(sums.entryCount)};
    lxw_col_t c = 2;
    for (double value : cells) worksheet_write_number(sheet, r, c++, value, format);
    if (timeOff) {
      worksheet_write_number(sheet, r, c++, static_cast<double>(sums.turnedToTimeOff), format);
      worksheet_write_number(sheet, r, c++,
                             static_cast<double>(sums.timeOffTaken) /
                                 static_cast<double>(calendar::kHundredthsPerHour),
                             format);
    }
  };
  const std::string unknownYear = values::GbkToUtf8("年份未知"_gbk);
  lxw_row_t r = 1;
  for (const MonthTotal& month : totals.months) {
    if (month.year) {
      worksheet_write_number(sheet, r, 0, *month.year, nullptr);
    } else {
      worksheet_write_string(sheet, r, 0, unknownYear.c_str(), nullptr);
    }
    if (month.month) worksheet_write_number(sheet, r, 1, month.month, nullptr);
    writeSums(r, month.sums, nullptr);
    ++r;
  }
  // Below the filtered range, so that filtering the months leaves it alone.
  worksheet_write_string(sheet, r, 0, values::GbkToUtf8("合计"_gbk).c_str(), f.totalText);
  writeSums(r, totals.all, f.totalNumber);
}

// Another part's sheet of figures: its heads, then its rows in order. An
// amount is written as the number of yuan, fen / 100, which the cell shows
// with its two decimals.
void WriteFigureSheet(lxw_worksheet* sheet, const Formats& f, const FigureSheet& figures) {
  // Each column as wide as its widest text (a Chinese character is two
  // GBK bytes and about two columns wide); numbers take about twelve.
  std::vector<size_t> widths(figures.heads.size(), 6);
  const auto widen = [&](size_t c, size_t width) {
    if (c >= widths.size()) widths.resize(c + 1, 6);
    widths[c] = std::max(widths[c], width);
  };
  for (size_t c = 0; c < figures.heads.size(); ++c) widen(c, figures.heads[c].size());
  for (const SheetRow& row : figures.rows) {
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const SheetCell& cell = row.cells[c];
      widen(c, cell.kind == SheetCell::Kind::Text ? cell.text.size() : 12);
    }
  }
  for (size_t c = 0; c < widths.size(); ++c) {
    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(widths[c] + 2), nullptr);
  }
  for (size_t c = 0; c < figures.heads.size(); ++c) {
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                           values::GbkToUtf8(figures.heads[c]).c_str(), f.header);
  }
  worksheet_freeze_panes(sheet, 1, 0);
  lxw_row_t r = 1;
  for (const SheetRow& row : figures.rows) {
    for (size_t c = 0; c < row.cells.size(); ++c) {
      const SheetCell& cell = row.cells[c];
      const auto col = static_cast<lxw_col_t>(c);
      switch (cell.kind) {
        case SheetCell::Kind::Empty:
          break;
        case SheetCell::Kind::Text:
          worksheet_write_string(sheet, r, col, values::GbkToUtf8(cell.text).c_str(),
                                 row.bold ? f.totalText : nullptr);
          break;
        case SheetCell::Kind::Number:
          worksheet_write_number(sheet, r, col, static_cast<double>(cell.number),
                                 row.bold ? f.totalNumber : nullptr);
          break;
        case SheetCell::Kind::Money:
          worksheet_write_number(sheet, r, col, static_cast<double>(cell.number) / 100.0,
                                 row.bold ? f.totalMoney : f.money);
          break;
      }
    }
    ++r;
  }
}

}  // namespace

ExportResult WriteWorkbook(const std::filesystem::path& file, const History& history,
                           std::span<const int32_t> shown, const FigureSheet* extra) {
  ExportFile out(file);
  if (ExportResult r = out.Create(); !r.ok()) return r;

  // Constant memory: each row goes to a temporary file as soon as the next
  // one begins, so that memory does not grow with the rows. The temporary
  // files go beside the export, which is known to be writable and to have
  // its room, rather than to a /tmp that may live in memory; they are
  // removed from the folder as soon as they are made, and so never outlive
  // the export, whatever becomes of it.
  std::string folder = out.TemporaryPath().parent_path().string();
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = folder.data();
  errno = 0;
  std::unique_ptr<lxw_workbook, WorkbookCloser> book(
      workbook_new_opt(out.TemporaryPath().c_str(), &options));
  if (!book) return ExportResult{ExportFailure::CannotWrite, errno ? errno : ENOMEM};
  const Formats formats = MakeFormats(book.get());
  lxw_worksheet* entries =
      workbook_add_worksheet(book.get(), values::GbkToUtf8("加班明细"_gbk).c_str());
  lxw_worksheet* months =
      workbook_add_worksheet(book.get(), values::GbkToUtf8("月合计"_gbk).c_str());
  lxw_worksheet* figures =
      extra ? workbook_add_worksheet(book.get(), values::GbkToUtf8(extra->name).c_str()) : nullptr;
  if (!entries || !months || (extra && !figures)) {
    return ExportResult{ExportFailure::CannotWrite, errno ? errno : ENOMEM};
  }
  WriteEntries(entries, formats, history, shown);
  WriteMonthTotals(months, formats, history.TotalsOf(shown), history.HasTimeOff());
  if (extra) WriteFigureSheet(figures, formats, *extra);

  errno = 0;
  const lxw_error closed = workbook_close(book.release());
  if (closed != LXW_NO_ERROR) {
    return ExportResult{ExportFailure::CannotWrite, errno ? errno : EIO};
  }
  return out.PutInPlace();
}

}  // namespace history
