// 加班明细 and 导出记录 with time off in lieu, read from a real record file:
// the entries marked as time off (or refused it), the time off taken as rows
// of their own, the totals beside the unchanged overtime and leave, and the
// same in the CSV and the workbook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "history/export.h"
#include "history/reading.h"
#include "history/time_off_desk.h"
#include "time_off_book.h"
#include "values/gbk.h"
#include "workbook_reader.h"

namespace history::testing {
namespace {

using records::EntryCategory;
using testing_workbook::Number;
using testing_workbook::Text;

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

class TimeOffHistoryTest : public TimeOffBook {
 protected:
  void SetUp() override {
    TimeOffBook::SetUp();
    Record(2026, 3, 7, EntryCategory::G2, "8");   // Saturday: time off
    Record(2026, 3, 8, EntryCategory::G2, "4");   // Sunday: paid
    Record(2026, 3, 10, EntryCategory::G1, "2");  // Tuesday
    Record(2026, 3, 11, EntryCategory::PersonalLeave, "3");
    Record(2026, 4, 5, EntryCategory::G3, "8");  // 清明: chosen, refused
    now_ = values::MakeDateTime(2026, 4, 20, 9, 0, 0);
    TimeOffDesk desk(*book_, {2026, 4, 20});
    ASSERT_TRUE(desk.SetChoice({2026, 3, 7}, leave::TimeOffChoice::TimeOff));
    ASSERT_TRUE(desk.SetChoice({2026, 4, 5}, leave::TimeOffChoice::TimeOff));
    ASSERT_TRUE(desk.TakeTimeOff({2026, 3, 20}, "3.5"));
  }

  static std::vector<std::string> Cells(const History& h, int32_t row) {
    std::vector<std::string> cells;
    for (int c = 0; c < h.ColumnCount(); ++c) {
      cells.push_back(Utf8(CellText(h.RowAt(row), static_cast<Column>(c))));
    }
    return cells;
  }
};

TEST_F(TimeOffHistoryTest, RowsAndTotalsShowTheTimeOffBesideTheEntries) {
  const History h = ReadHistory(*book_).history;
  ASSERT_TRUE(h.HasTimeOff());
  ASSERT_EQ(h.ColumnCount(), kColumnCountWithTimeOff);
  EXPECT_EQ(Utf8(ColumnTitle(Column::TimeOff)), "调休");
  ASSERT_EQ(h.RowCount(), 6);
  using V = std::vector<std::string>;
  EXPECT_EQ(Cells(h, 0), (V{"2026年3月7日", "星期六", "G2", "8", "2026年3月7日 20:00", "转调休"}));
  EXPECT_EQ(Cells(h, 1), (V{"2026年3月8日", "星期日", "G2", "4", "2026年3月8日 20:00", ""}));
  EXPECT_EQ(Cells(h, 4),
            (V{"2026年4月5日", "星期日", "G3", "8", "2026年4月5日 20:00", "不能调休"}));
  EXPECT_EQ(Cells(h, 5), (V{"2026年3月20日", "星期五", "调休", "3.5", "", "已休调休"}));

  // Overtime and leave total as they always did; the time off beside them.
  const std::vector<int32_t> all = h.Shown(Filter{});
  EXPECT_EQ(Utf8(TotalsText(h.TotalsOf(all))),
            "合计 5条：加班22小时（G1 2，G2 12，G3 8）；缺勤3小时（事假旷工 3，病假 0）\n"
            "调休：加班转调休8小时，已休调休3.5小时\n"
            "2026年3月：G1 2小时，G2 12小时，事假旷工 3小时，转调休 8小时，已休调休 3.5小时\n"
            "2026年4月：G3 8小时");
  // The month filter takes the time off taken in its month.
  EXPECT_EQ(h.Shown(Filter{YearFilter{YearFilter::Kind::Known, 2026}, 3}).size(), 5u);
  // By date, the day of time off stands among the entries; by hours, 3.5
  // between 2 and 4.
  std::vector<int32_t> byDate = all;
  h.Sort(byDate, Column::Date);
  EXPECT_EQ(byDate, (std::vector<int32_t>{0, 1, 2, 3, 5, 4}));
  std::vector<int32_t> byHours = all;
  h.Sort(byHours, Column::Hours);
  EXPECT_EQ(byHours, (std::vector<int32_t>{2, 3, 5, 1, 0, 4}));
}

TEST_F(TimeOffHistoryTest, TheExportCarriesTheTimeOffColumnAndTotals) {
  const History h = ReadHistory(*book_).history;
  const std::vector<int32_t> all = h.Shown(Filter{});
  EXPECT_EQ(CsvBytes(h, all),
            "\xEF\xBB\xBF日期,星期,类别,小时,记录时间,调休\r\n"
            "2026-03-07,星期六,G2,8,2026-03-07 20:00,转调休\r\n"
            "2026-03-08,星期日,G2,4,2026-03-08 20:00,\r\n"
            "2026-03-10,星期二,G1,2,2026-03-10 20:00,\r\n"
            "2026-03-11,星期三,事假旷工,3,2026-03-11 20:00,\r\n"
            "2026-04-05,星期日,G3,8,2026-04-05 20:00,不能调休\r\n"
            "2026-03-20,星期五,调休,3.5,,已休调休\r\n");

  const std::filesystem::path file = directory_ / "export.xlsx";
  ASSERT_TRUE(WriteWorkbook(file, h, all).ok());
  const testing_workbook::Workbook book = testing_workbook::ReadWorkbook(file);
  const auto& entries = book.sheets.at("加班明细");
  EXPECT_EQ(entries.at("F1"), Text("调休"));
  EXPECT_EQ(entries.at("F2"), Text("转调休"));
  EXPECT_FALSE(entries.count("F3"));
  EXPECT_EQ(entries.at("C7"), Text("调休"));
  EXPECT_EQ(entries.at("D7"), Number("3.5"));
  EXPECT_EQ(entries.at("F7"), Text("已休调休"));
  const auto& totals = book.sheets.at("月合计");
  EXPECT_EQ(totals.at("K1"), Text("转调休"));
  EXPECT_EQ(totals.at("L1"), Text("已休调休"));
  EXPECT_EQ(totals.at("F2"), Number("14"));  // 加班合计 of March: the time off still overtime
  EXPECT_EQ(totals.at("J2"), Number("4"));   // 条数: entries only
  EXPECT_EQ(totals.at("K2"), Number("8"));
  EXPECT_EQ(totals.at("L2"), Number("3.5"));
  EXPECT_EQ(totals.at("A4"), Text("合计"));
  EXPECT_EQ(totals.at("L4").number, "3.5");
}

// A record file without time off reads and exports as it always did.
TEST_F(TimeOffHistoryTest, WithoutTimeOffTheHistoryKeepsItsFiveColumns) {
  ASSERT_TRUE(book_->ReplaceItems(records::ItemKind::EntryTimeOff, {}));
  ASSERT_TRUE(book_->ReplaceItems(records::ItemKind::TimeOffUse, {}));
  const History h = ReadHistory(*book_).history;
  EXPECT_FALSE(h.HasTimeOff());
  EXPECT_EQ(h.ColumnCount(), kColumnCount);
  EXPECT_EQ(h.RowCount(), 5);
  const std::string csv = CsvBytes(h, h.Shown(Filter{}));
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF日期,星期,类别,小时,记录时间\r\n2026-03-07,星期六,G2,8,"
                      "2026-03-07 20:00\r\n",
                      0),
            0u)
      << csv;
}

}  // namespace
}  // namespace history::testing
