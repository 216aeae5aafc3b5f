// 导出记录: the CSV bytes, the workbook read back (unzip and libxml2), the
// proposed file names, and files that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "history/export.h"
#include "history_fixture.h"
#include "workbook_reader.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

namespace fs = std::filesystem;

// Converts GBK results to UTF-8 so they can be compared with the UTF-8 literals below.
std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// Reads in binary mode, so the byte order mark and the CRLF line ends are compared byte for byte.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder, named by process id and test name, under the test temp dir. It
// also gets a fresh fixture history.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / ("history-export-" + std::to_string(::getpid())) /
           info->name();
    // Clears anything left at this path by an earlier run before the test starts, so Names() sees
    // only what the test writes.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The names in the folder, so that a test sees any file left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  History history_ = FixtureHistory();
  // Declared after history_ so it is built from the history that is already constructed. It holds
  // the indexes of every row, since the empty filter hides nothing.
  std::vector<int32_t> all_ = history_.Shown(Filter{});
};

// ---- CSV --------------------------------------------------------------------

TEST_F(ExportTest, CsvIsTheShownRowsByteForByte) {
  // The archive's 2025 rows come first, although the fixture hands over the record file first.
  // Dates are yyyy-mm-dd here, not the table's 年月日 form. Undated rows leave the weekday and
  // recorded time empty.
  const std::string expected =
      "\xEF\xBB\xBF"
      "日期,星期,类别,小时,记录时间\r\n"
      "2025-12-30,星期二,G1,3,2025-12-30 20:05\r\n"
      "2025-12-31,星期三,G2,8,2026-01-02 09:00\r\n"
      "年份未知 3月7日,,G1,4,\r\n"
      "年份未知 12月31日,,病假,8,\r\n"
      "2026-03-07,星期六,G2,8,2026-03-08 09:15\r\n"
      "2026-03-09,星期一,G1,2,2026-03-09 21:30\r\n"
      "2026-04-06,星期一,事假旷工,4,2026-04-06 08:00\r\n";
  const fs::path file = dir_ / "加班记录-2026-04-06.csv";
  ASSERT_TRUE(WriteCsv(file, history_, all_).ok());
  EXPECT_EQ(ReadFile(file), expected);

  // The shown rows in the shown order: March, sorted by hours, descending.
  std::vector<int32_t> march = history_.Shown(Filter{YearFilter{}, 3});
  history_.Sort(march, Column::Hours, true);
  EXPECT_EQ(CsvBytes(history_, march),
            "\xEF\xBB\xBF"
            "日期,星期,类别,小时,记录时间\r\n"
            "2026-03-07,星期六,G2,8,2026-03-08 09:15\r\n"
            "年份未知 3月7日,,G1,4,\r\n"
            "2026-03-09,星期一,G1,2,2026-03-09 21:30\r\n");
  // Only the exported file is in the folder, so no side file is left after the write.
  EXPECT_EQ(Names(), std::vector<std::string>{"加班记录-2026-04-06.csv"});
}

TEST_F(ExportTest, CsvQuotesAKeyWithCommaOrQuote) {
  std::vector<EntryFile> files(1);
  records::Entry odd = Undated(1, 2, EntryCategory::G3, 1);
  // The undated cell is "年份未知 " plus the day key. A comma forces quotes around the field, and the
  // inner quote is doubled.
  odd.dayKey = "1,\"2";
  files[0].entries = {odd};
  const History h(std::move(files));
  EXPECT_EQ(CsvBytes(h, h.Shown(Filter{})),
            "\xEF\xBB\xBF日期,星期,类别,小时,记录时间\r\n\"年份未知 1,\"\"2\",,G3,1,\r\n");
}

// Quotes only where RFC 4180 asks for them, a field of one such character
// included.
TEST(CsvFieldTest, QuotedOnlyWhereNeeded) {
  struct Case {
    const char* field;
    const char* written;
  } cases[] = {
      {"", ""},
      {"年份未知 3月7日", "年份未知 3月7日"},
      {",", "\",\""},
      {"\"", "\"\"\"\""},
      {"\n", "\"\n\""},
      {"\r", "\"\r\""},
      {"a,b", "\"a,b\""},
      {"1,\"2", "\"1,\"\"2\""},
      {"x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.field), c.written) << c.field;
}

using testing_workbook::Cell;
using testing_workbook::Number;
using testing_workbook::ReadWorkbook;
using testing_workbook::Text;
using testing_workbook::Workbook;

TEST_F(ExportTest, WorkbookReadsBackAsTheHistoryWithRealDates) {
  const fs::path file = dir_ / "加班记录-2026-04-06.xlsx";
  ASSERT_TRUE(WriteWorkbook(file, history_, all_).ok());
  EXPECT_EQ(Names(), std::vector<std::string>{"加班记录-2026-04-06.xlsx"});
  const Workbook book = ReadWorkbook(file);
  ASSERT_EQ(book.sheets.size(), 2u);
  ASSERT_TRUE(book.sheets.count("加班明细"));
  ASSERT_TRUE(book.sheets.count("月合计"));

  const std::string date = "yyyy-mm-dd";
  const std::string moment = "yyyy-mm-dd hh:mm";
  // Day numbers since 1899-12-30, as every spreadsheet counts them.
  const std::map<std::string, Cell> entries = {
      {"A1", Text("日期")}, {"B1", Text("星期")}, {"C1", Text("类别")},
      {"D1", Text("小时")}, {"E1", Text("记录时间")},
      {"A2", Number("46021", date)}, {"B2", Text("星期二")}, {"C2", Text("G1")},
      {"D2", Number("3")}, {"E2", Number("46021.836805555555", moment)},
      {"A3", Number("46022", date)}, {"B3", Text("星期三")}, {"C3", Text("G2")},
      {"D3", Number("8")}, {"E3", Number("46024.375", moment)},
      {"A4", Text("年份未知 3月7日")}, {"C4", Text("G1")}, {"D4", Number("4")},
      {"A5", Text("年份未知 12月31日")}, {"C5", Text("病假")}, {"D5", Number("8")},
      {"A6", Number("46088", date)}, {"B6", Text("星期六")}, {"C6", Text("G2")},
      {"D6", Number("8")}, {"E6", Number("46089.385416666664", moment)},
      {"A7", Number("46090", date)}, {"B7", Text("星期一")}, {"C7", Text("G1")},
      {"D7", Number("2")}, {"E7", Number("46090.895833333336", moment)},
      {"A8", Number("46118", date)}, {"B8", Text("星期一")}, {"C8", Text("事假旷工")},
      {"D8", Number("4")}, {"E8", Number("46118.333333333336", moment)},
  };
  const auto& sheet = book.sheets.at("加班明细");
  for (const auto& [ref, cell] : entries) {
    ASSERT_TRUE(sheet.count(ref)) << ref;
    const Cell& got = sheet.at(ref);
    // Whole numbers are compared exactly, format included. Values with a fraction go through
    // doubles, so they get a tolerance.
    if (cell.number.find('.') != std::string::npos) {
      // Fractions of a day: equal to within a second's hundredth.
      EXPECT_NEAR(std::stod(got.number), std::stod(cell.number), 1e-7) << ref;
      EXPECT_EQ(got.format, cell.format) << ref;
    } else {
      EXPECT_EQ(got, cell) << ref;
    }
  }
  EXPECT_EQ(sheet.size(), entries.size());  // nothing else, no cell of an empty field

  // Overtime and leave totalled apart, each in its own column.
  const std::map<std::string, Cell> totals = {
      {"A1", Text("年")}, {"B1", Text("月")}, {"C1", Text("G1")}, {"D1", Text("G2")},
      {"E1", Text("G3")}, {"F1", Text("加班合计")}, {"G1", Text("事假旷工")},
      {"H1", Text("病假")}, {"I1", Text("缺勤合计")}, {"J1", Text("条数")},
      // 年份未知 3月: G1 4
      {"A2", Text("年份未知")}, {"B2", Number("3")}, {"C2", Number("4")}, {"D2", Number("0")},
      {"E2", Number("0")}, {"F2", Number("4")}, {"G2", Number("0")}, {"H2", Number("0")},
      {"I2", Number("0")}, {"J2", Number("1")},
      // 年份未知 12月: 病假 8
      {"A3", Text("年份未知")}, {"B3", Number("12")}, {"C3", Number("0")}, {"D3", Number("0")},
      {"E3", Number("0")}, {"F3", Number("0")}, {"G3", Number("0")}, {"H3", Number("8")},
      {"I3", Number("8")}, {"J3", Number("1")},
      {"A4", Number("2025")}, {"B4", Number("12")}, {"C4", Number("3")}, {"D4", Number("8")},
      {"E4", Number("0")}, {"F4", Number("11")}, {"G4", Number("0")}, {"H4", Number("0")},
      {"I4", Number("0")}, {"J4", Number("2")},
      {"A5", Number("2026")}, {"B5", Number("3")}, {"C5", Number("2")}, {"D5", Number("8")},
      {"E5", Number("0")}, {"F5", Number("10")}, {"G5", Number("0")}, {"H5", Number("0")},
      {"I5", Number("0")}, {"J5", Number("2")},
      {"A6", Number("2026")}, {"B6", Number("4")}, {"C6", Number("0")}, {"D6", Number("0")},
      {"E6", Number("0")}, {"F6", Number("0")}, {"G6", Number("4")}, {"H6", Number("0")},
      {"I6", Number("4")}, {"J6", Number("1")},
      {"A7", Text("合计")}, {"C7", Number("9")}, {"D7", Number("16")}, {"E7", Number("0")},
      {"F7", Number("25")}, {"G7", Number("4")}, {"H7", Number("8")}, {"I7", Number("12")},
      {"J7", Number("7")},
  };
  // Exact equality also rules out extra cells. 加班合计 is G1+G2+G3, and 缺勤合计 is 事假旷工+病假. Rows with an
  // unknown year come before the years, which are in ascending order. For example, 2025-12 has 3 +
  // 8 = 11 over two entries. The total row leaves B7 empty, and F7 is 4+0+11+10+0 = 25.
  EXPECT_EQ(book.sheets.at("月合计"), totals);
  // Both sheets report A2 as the top-left of the frozen pane, which keeps the header row in view.
  EXPECT_EQ(book.frozenTopLeft.at("加班明细"), "A2");
  EXPECT_EQ(book.frozenTopLeft.at("月合计"), "A2");
}

TEST_F(ExportTest, WorkbookOfFilteredRowsAndOfNone) {
  const fs::path file = dir_ / "march.xlsx";
  std::vector<int32_t> march = history_.Shown(Filter{YearFilter{}, 3});
  // Sorting by date in descending order puts 2026-03-09 (46090) before 2026-03-07 (46088). The
  // undated row comes last.
  history_.Sort(march, Column::Date, true);
  ASSERT_TRUE(WriteWorkbook(file, history_, march).ok());
  Workbook book = ReadWorkbook(file);
  const auto& sheet = book.sheets.at("加班明细");
  EXPECT_EQ(sheet.at("A2").number, "46090");
  EXPECT_EQ(sheet.at("A3").number, "46088");
  EXPECT_EQ(sheet.at("A4").text, "年份未知 3月7日");
  EXPECT_FALSE(sheet.count("A5"));
  EXPECT_EQ(book.sheets.at("月合计").at("A4").text, "合计");
  // The totals have one row for unknown-year March and one for 2026-03, then the total row: 4 + 10
  // = 14. The absence total is 0 because March has no leave.
  EXPECT_EQ(book.sheets.at("月合计").at("F4").number, "14");
  EXPECT_EQ(book.sheets.at("月合计").at("I4").number, "0");

  // No rows: the headers and a zero total.
  ASSERT_TRUE(WriteWorkbook(file, history_, {}).ok());
  book = ReadWorkbook(file);
  EXPECT_EQ(book.sheets.at("加班明细").size(), 5u);
  EXPECT_EQ(book.sheets.at("月合计").at("A2").text, "合计");
  EXPECT_EQ(book.sheets.at("月合计").at("J2").number, "0");
}

// Another part's sheet of figures follows the two: its heads, texts, whole
// numbers, amounts as yuan shown with two decimals, a bold total, empty
// cells left out.
TEST_F(ExportTest, AFigureSheetAfterTheEntriesAndTheirTotals) {
  using values::literals::operator""_gbk;
  FigureSheet figures;
  figures.name = "工资表"_gbk;
  figures.heads = {"月份"_gbk, "应发"_gbk, "税率(%)"_gbk};
  figures.rows = {
      {{SheetCell::OfText("2026年1月"_gbk), SheetCell::OfMoney(1594943), SheetCell::OfNumber(3)},
       false},
      {{SheetCell::OfText("2026年2月"_gbk), SheetCell{}, SheetCell::OfNumber(10)}, false},
      {{SheetCell::OfText("合计"_gbk), SheetCell::OfMoney(-5)}, true},
  };
  const fs::path file = dir_ / "pay.xlsx";
  ASSERT_TRUE(WriteWorkbook(file, history_, all_, &figures).ok());
  const Workbook book = ReadWorkbook(file);
  // The figure sheet is added after the two entry sheets.
  ASSERT_EQ(book.sheets.size(), 3u);
  const std::map<std::string, Cell> expected = {
      {"A1", Text("月份")},          {"B1", Text("应发")},
      {"C1", Text("税率(%)")},       {"A2", Text("2026年1月")},
      {"B2", Number("15949.43", "0.00")}, {"C2", Number("3")},
      {"A3", Text("2026年2月")},     {"C3", Number("10")},
      {"A4", Text("合计")},          {"B4", Number("-0.05", "0.00")},
  };
  EXPECT_EQ(book.sheets.at("工资表"), expected);
  EXPECT_EQ(book.frozenTopLeft.at("工资表"), "A2");
  // The sheets of the entries are those of an export without it.
  const fs::path plain = dir_ / "plain.xlsx";
  ASSERT_TRUE(WriteWorkbook(plain, history_, all_).ok());
  const Workbook without = ReadWorkbook(plain);
  EXPECT_EQ(book.sheets.at("加班明细"), without.sheets.at("加班明细"));
  EXPECT_EQ(book.sheets.at("月合计"), without.sheets.at("月合计"));
}

// Days before 1900 are text; the first days of 1900 have the numbers of the
// workbook's 1900 date system, which counts a 29 February 1900: 1 for
// 1900-01-01, 59 for 02-28, 61 for 03-01.
TEST_F(ExportTest, DaysAroundTheStartOf1900InTheWorkbook) {
  std::vector<EntryFile> files(1);
  files[0].entries = {Dated(1899, 12, 31, EntryCategory::G1, 1, At(1899, 12, 31, 8, 0)),
                      Dated(1900, 1, 1, EntryCategory::G1, 1, At(1900, 1, 1, 12, 0)),
                      Dated(1900, 2, 28, EntryCategory::G1, 1, At(1900, 2, 28, 6, 0)),
                      Dated(1900, 3, 1, EntryCategory::G1, 1, At(1900, 3, 1, 18, 0))};
  const History h(std::move(files));
  const fs::path file = dir_ / "old.xlsx";
  ASSERT_TRUE(WriteWorkbook(file, h, h.Shown(Filter{})).ok());
  const Workbook book = ReadWorkbook(file);
  const auto& sheet = book.sheets.at("加班明细");
  // A day before 1900 has no serial number, so the date is text in the 年月日 form. The recorded time
  // is text in the dash form.
  EXPECT_EQ(sheet.at("A2").text, "1899年12月31日");
  EXPECT_EQ(sheet.at("E2").text, "1899-12-31 08:00");
  const std::string date = "yyyy-mm-dd";
  const std::string moment = "yyyy-mm-dd hh:mm";
  // Counting from 1899-12-30 would give 1900-01-01 the number 2 and 1900-02-28 the number 60. Both
  // are one lower here, and the count matches again from 1900-03-01 (61). Times add a fraction of
  // the day: 12:00 adds .5, 06:00 adds .25 and 18:00 adds .75.
  EXPECT_EQ(sheet.at("A3"), Number("1", date));
  EXPECT_EQ(sheet.at("E3"), Number("1.5", moment));
  EXPECT_EQ(sheet.at("A4"), Number("59", date));
  EXPECT_EQ(sheet.at("E4"), Number("59.25", moment));
  EXPECT_EQ(sheet.at("A5"), Number("61", date));
  EXPECT_EQ(sheet.at("E5"), Number("61.75", moment));
}

// ---- Names and failures -----------------------------------------------------

TEST(ExportNamesTest, ProposedFileNames) {
  // A time late in the day still gives that day's date in the name.
  const values::DateTime day = values::MakeDateTime(2026, 3, 7, 23, 59, 0);
  EXPECT_EQ(Utf8(ExportFileName(day, ExportFormat::Workbook)), "加班记录-2026-03-07.xlsx");
  EXPECT_EQ(Utf8(ExportFileName(day, ExportFormat::Csv)), "加班记录-2026-03-07.csv");
  EXPECT_EQ(Utf8(PlainFileNotice()), "导出的文件不加密，任何人都可以打开。");
}

// A chosen file's format comes from its extension in any letter case; a
// name without .xlsx or .csv gets the extension of the type the chooser
// showed. A dot in a folder's name is no extension.
TEST(ExportNamesTest, TheFormatOfAChosenFile) {
  struct Case {
    const char* chosen;
    ExportFormat shown;
    const char* path;
    ExportFormat format;
  };
  // Each case lists the chosen name, the type the chooser showed, the path expected and the format
  // expected. A known extension wins over the shown type. An unknown one such as .txt is kept and
  // the shown type's extension is appended.
  const Case cases[] = {
      {"/home/u/加班.xlsx", ExportFormat::Csv, "/home/u/加班.xlsx", ExportFormat::Workbook},
      {"/home/u/加班.CSV", ExportFormat::Workbook, "/home/u/加班.CSV", ExportFormat::Csv},
      {"/home/u/加班.Xlsx", ExportFormat::Csv, "/home/u/加班.Xlsx", ExportFormat::Workbook},
      {"/home/u/加班", ExportFormat::Workbook, "/home/u/加班.xlsx", ExportFormat::Workbook},
      {"/home/u/加班", ExportFormat::Csv, "/home/u/加班.csv", ExportFormat::Csv},
      {"/home/u/加班.txt", ExportFormat::Csv, "/home/u/加班.txt.csv", ExportFormat::Csv},
      {"/home/u.csv/加班", ExportFormat::Workbook, "/home/u.csv/加班.xlsx", ExportFormat::Workbook},
      {"加班.csv", ExportFormat::Workbook, "加班.csv", ExportFormat::Csv},
  };
  for (const Case& c : cases) {
    const ExportTarget target = ExportTargetOf(c.chosen, c.shown);
    EXPECT_EQ(target.path, c.path) << c.chosen;
    EXPECT_EQ(target.format, c.format) << c.chosen;
  }
}

// Runs `write` in a child whose files may not grow beyond `limit` bytes; the
// child's exit status is the failure it met.
ExportFailure FailureUnderSizeLimit(rlim_t limit, const std::function<ExportResult()>& write) {
  // The size limit and signal setting apply only in the forked child, so the test process keeps
  // writing without a limit.
  const pid_t child = ::fork();
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process, so the export code sees the failure and reports it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &r);
    ::_exit(static_cast<int>(write().failure));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal counts as None, so the caller's CannotWrite check fails.
  if (!WIFEXITED(status)) return ExportFailure::None;
  return static_cast<ExportFailure>(WEXITSTATUS(status));
}

TEST_F(ExportTest, AFailedWriteLeavesTheEarlierFileAndNoPart) {
  const fs::path csv = dir_ / "out.csv";
  const fs::path xlsx = dir_ / "out.xlsx";
  { std::ofstream(csv) << "earlier"; }
  { std::ofstream(xlsx) << "earlier"; }

  // The full CSV runs well past 100 bytes, so each write hits the file size limit partway through.
  EXPECT_EQ(FailureUnderSizeLimit(100, [&] { return WriteCsv(csv, history_, all_); }),
            ExportFailure::CannotWrite);
  EXPECT_EQ(FailureUnderSizeLimit(100, [&] { return WriteWorkbook(xlsx, history_, all_); }),
            ExportFailure::CannotWrite);
  // The earlier contents survive and no extra file remains. The export must therefore not have
  // written into the target in place.
  EXPECT_EQ(ReadFile(csv), "earlier");
  EXPECT_EQ(ReadFile(xlsx), "earlier");
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.csv", "out.xlsx"}));

  // A folder that does not exist, and a name taken by a folder.
  ExportResult r = WriteCsv(dir_ / "missing" / "out.csv", history_, all_);
  EXPECT_EQ(r.failure, ExportFailure::CannotCreate);
  EXPECT_NE(r.systemError, 0);
  fs::create_directory(dir_ / "taken.xlsx");
  // A folder already holding the target name gives CannotReplace, and the folder stays.
  r = WriteWorkbook(dir_ / "taken.xlsx", history_, all_);
  EXPECT_EQ(r.failure, ExportFailure::CannotReplace);
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.csv", "out.xlsx", "taken.xlsx"}));
  // The failure comes with a non-empty message.
  EXPECT_FALSE(ExportFailureText(r.failure).empty());

  // Written whole, the new file replaces the earlier one.
  ASSERT_TRUE(WriteCsv(csv, history_, all_).ok());
  // A successful write leaves exactly the bytes CsvBytes returns.
  EXPECT_EQ(ReadFile(csv), CsvBytes(history_, all_));
}

// An export over a link replaces the link's target and leaves the link; the
// file replaced keeps its permission bits.
TEST_F(ExportTest, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
  fs::create_directory(dir_ / "elsewhere");
  const fs::path target = dir_ / "elsewhere" / "real.csv";
  { std::ofstream(target) << "earlier"; }
  // The mode is set to 0640 before the export, and the check after it must find 0640 again.
  fs::permissions(target, fs::perms(0640));
  // Relative link targets are resolved from dir_, where the links are.
  fs::create_symlink("elsewhere/real.csv", dir_ / "link.csv");
  fs::create_symlink("elsewhere/real.xlsx", dir_ / "link.xlsx");  // a target still to be made

  ASSERT_TRUE(WriteCsv(dir_ / "link.csv", history_, all_).ok());
  ASSERT_TRUE(WriteWorkbook(dir_ / "link.xlsx", history_, all_).ok());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xlsx"));
  EXPECT_EQ(ReadFile(target), CsvBytes(history_, all_));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640));
  // The dangling link's target gets created as a regular file in the other folder.
  EXPECT_TRUE(fs::is_regular_file(dir_ / "elsewhere" / "real.xlsx"));
  // Nothing new appears beside the links; the written files are in elsewhere.
  EXPECT_EQ(Names(), (std::vector<std::string>{"elsewhere", "link.csv", "link.xlsx"}));
}

}  // namespace
}  // namespace history::testing
