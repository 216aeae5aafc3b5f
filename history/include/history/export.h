// 导出记录: the shown rows of the history (or all of them) as a workbook or as
// CSV, for a spreadsheet. Both hold the table's five columns 日期, 星期, 类别,
// 小时, 记录时间 in the shown order:
//   - a known day is a real date, an unknown year the table's text
//     "年份未知 3月7日" in the same column (so that the column is always filled);
//   - hours are numbers, the recording moment a date and time (empty when
//     unknown).
// The workbook's second sheet "月合计" holds the month totals of the same rows
// (TotalsOf), with a last line "合计"; overtime and leave each have their own
// total column, and none adds the one to the other. The CSV holds the rows
// only, no total, so that every line of it is an entry.
//
// A file is written whole beside its final name and then renamed over it, so
// that a failure leaves no half file and any earlier file of that name as it
// was. The exported file is not encrypted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/history.h"
#include "values/dates.h"
#include "values/text.h"

namespace history {

enum class ExportFormat { Workbook, Csv };

// The proposed file name for the export of a day: "加班记录-2026-03-07.xlsx"
// or "加班记录-2026-03-07.csv" (GBK).
Text ExportFileName(values::DateTime day, ExportFormat format);

// A file chosen for an export: its format by its name's extension (.xlsx or
// .csv, in any letter case); a name without either gets the extension of the
// type the chooser showed, and that format.
struct ExportTarget {
  std::string path;
  ExportFormat format = ExportFormat::Workbook;
};
[[nodiscard]] ExportTarget ExportTargetOf(std::string path, ExportFormat typeShown);

// The dialog's one line about the exported file (GBK):
// "导出的文件不加密，任何人都可以打开。"
Text PlainFileNotice();

enum class ExportFailure {
  None,
  CannotCreate,   // no file could be made in the folder
  CannotWrite,    // writing failed (a full disk, say); nothing was left behind
  CannotReplace,  // the file was written but could not take the name
};

struct [[nodiscard]] ExportResult {
  ExportFailure failure = ExportFailure::None;
  int systemError = 0;  // errno of the failing call, where there is one
  bool ok() const { return failure == ExportFailure::None; }
};

// Why an export failed, for a message box (GBK); empty for None.
Text ExportFailureText(ExportFailure failure);

// One CSV field as RFC 4180 writes it: as it is, or within quotes (inner
// quotes doubled) where it holds a comma, a quote or a line break.
std::string CsvField(std::string_view field);

// The CSV bytes: UTF-8 with a byte order mark, the header
// "日期,星期,类别,小时,记录时间", one line per row, CRLF after every line,
// fields quoted as RFC 4180 asks (only where they hold a comma, a quote or a
// line break). A known day reads "2026-03-07", a recording moment
// "2026-03-08 09:15"; an unknown year "年份未知 3月7日".
std::string CsvBytes(const History& history, std::span<const int32_t> shown);

// Writes CsvBytes to `file`.
ExportResult WriteCsv(const std::filesystem::path& file, const History& history,
                      std::span<const int32_t> shown);

// A sheet of figures that another part of the program adds to the workbook
// (工资表 of 年度工资): a bold, frozen row of heads, then rows of cells, each
// empty, a text, a whole number or an amount of money in fen (a number shown
// with two decimals); a bold row (a total) stands out. No autofilter: the
// rows are a table with its totals beneath, not a list.
struct SheetCell {
  enum class Kind : uint8_t { Empty, Text, Number, Money };
  Kind kind = Kind::Empty;
  Text text;           // Text (GBK)
  int64_t number = 0;  // Number: the number; Money: fen

  static SheetCell OfText(Text t) { return {Kind::Text, std::move(t), 0}; }
  static SheetCell OfNumber(int64_t n) { return {Kind::Number, Text(), n}; }
  static SheetCell OfMoney(int64_t fen) { return {Kind::Money, Text(), fen}; }
};
struct SheetRow {
  std::vector<SheetCell> cells;
  bool bold = false;
};
struct FigureSheet {
  Text name;  // GBK, at most 31 characters
  std::vector<Text> heads;
  std::vector<SheetRow> rows;
};

// Writes an .xlsx workbook (libxlsxwriter) to `file`: sheet "加班明细" with
// the rows (dates formatted yyyy-mm-dd, recording moments yyyy-mm-dd hh:mm,
// as numbered by the workbook's 1900 date system; days before 1900 as text),
// sheet "月合计" with the columns 年, 月, G1, G2, G3, 加班合计, 事假旷工, 病假,
// 缺勤合计, 条数 (年 "年份未知" for the unknown year). Both sheets have a bold,
// frozen header row and an autofilter; `extra`, where given, is a third
// sheet after them. Memory stays flat whatever the number of rows: they pass
// through temporary files in the export's folder, which vanish with the
// process.
ExportResult WriteWorkbook(const std::filesystem::path& file, const History& history,
                           std::span<const int32_t> shown, const FigureSheet* extra = nullptr);

}  // namespace history
