// 加班明细 and 归档往年记录 as the user meets them: the rows of every entry
// with its year (or none), the filters, the order by a column, the totals of
// what is shown, and an archive of two earlier years that loses nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <algorithm>
#include <cerrno>

#include "file_access.h"
#include "session_fixture.h"

namespace {

using namespace values::literals;
using testing_app::InDialog;
using testing_app::Spoken;
using testing_app::TableRows;

class HistoryDialogTest : public testing_app::SessionTest {
 protected:
  // The table and the totals of 加班明细 as it opens, and after `use` (run
  // on the open dialog).
  struct Seen {
    QStringList rows;
    QString totals;
  };
  Seen OpenHistory(const std::function<void(QDialog&)>& use = nullptr) {
    Seen seen;
    dialogs_.onDialog = [&](QDialog& dialog) {
      EXPECT_EQ(dialog.objectName(), QStringLiteral("对话框加班明细"));
      EXPECT_EQ(dialog.windowTitle(), QStringLiteral("加班明细"));
      seen.rows = TableRows(InDialog<QTableView>(dialog, "表格加班明细"));
      seen.totals = Spoken(InDialog<QLabel>(dialog, "标签明细合计"));
      if (use) use(dialog);
      dialog.reject();
    };
    Action("菜单加班明细")->trigger();
    dialogs_.onDialog = nullptr;
    return seen;
  }
};

const QStringList kAllRows = {
    "年份未知 1月3日||G1|4|",
    "年份未知 10月1日||病假|8|",
    "2024年5月1日|星期三|G3|5|2024年5月1日 19:00",
    "2025年3月10日|星期一|G1|6|2025年3月10日 20:00",
    "2025年12月30日|星期二|G1|3|2025年12月30日 20:05",
    "2026年3月2日|星期一|G2|8|2026年3月2日 09:15",
    "2026年3月5日|星期四|事假旷工|2|2026年3月5日 18:00",
};

TEST_F(HistoryDialogTest, ShowsEveryEntryWithItsYearAndTheTotalsOfWhatIsShown) {
  QStringList years, months, columns;
  QStringList of2026, ofMarch, ofUnknown;
  QString totals2026, totalsMarch;
  const Seen seen = OpenHistory([&](QDialog& dialog) {
    auto* year = InDialog<QComboBox>(dialog, "下拉框年份");
    auto* month = InDialog<QComboBox>(dialog, "下拉框月份");
    auto* table = InDialog<QTableView>(dialog, "表格加班明细");
    for (int i = 0; i < year->count(); ++i) years << year->itemText(i);
    for (int i = 0; i < month->count(); ++i) months << month->itemText(i);
    for (int c = 0; c < table->model()->columnCount(); ++c) {
      columns << table->model()->headerData(c, Qt::Horizontal).toString();
    }
    // Every entry is read-only; none belongs to an archive yet.
    EXPECT_FALSE(table->model()->flags(table->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(InDialog<QLabel>(dialog, "标签归档说明")->isVisibleTo(&dialog));

    year->setCurrentIndex(3);  // 2026年
    of2026 = TableRows(table);
    totals2026 = Spoken(InDialog<QLabel>(dialog, "标签明细合计"));
    year->setCurrentIndex(0);
    month->setCurrentIndex(3);  // 3月, of every year and of unknown year
    ofMarch = TableRows(table);
    totalsMarch = Spoken(InDialog<QLabel>(dialog, "标签明细合计"));
    month->setCurrentIndex(0);
    year->setCurrentIndex(4);  // 年份未知
    ofUnknown = TableRows(table);
  });

  EXPECT_EQ(columns, (QStringList{"日期", "星期", "类别", "小时", "记录时间"}));
  EXPECT_EQ(years, (QStringList{"全部", "2024年", "2025年", "2026年", "年份未知"}));
  ASSERT_EQ(months.size(), 13);
  EXPECT_EQ(months.front(), QStringLiteral("全部"));
  EXPECT_EQ(months.back(), QStringLiteral("12月"));

  EXPECT_EQ(seen.rows, kAllRows);
  EXPECT_EQ(seen.totals,
            "合计 7条：加班26小时（G1 13，G2 8，G3 5）；缺勤10小时（事假旷工 2，病假 8）\n"
            "年份未知 1月：G1 4小时\n"
            "年份未知 10月：病假 8小时\n"
            "2024年5月：G3 5小时\n"
            "2025年3月：G1 6小时\n"
            "2025年12月：G1 3小时\n"
            "2026年3月：G2 8小时，事假旷工 2小时");

  EXPECT_EQ(of2026, kAllRows.mid(5));
  EXPECT_EQ(totals2026,
            "合计 2条：加班8小时（G1 0，G2 8，G3 0）；缺勤2小时（事假旷工 2，病假 0）\n"
            "2026年3月：G2 8小时，事假旷工 2小时");
  EXPECT_EQ(ofMarch, (QStringList{kAllRows[3], kAllRows[5], kAllRows[6]}));
  EXPECT_EQ(totalsMarch,
            "合计 3条：加班14小时（G1 6，G2 8，G3 0）；缺勤2小时（事假旷工 2，病假 0）\n"
            "2025年3月：G1 6小时\n"
            "2026年3月：G2 8小时，事假旷工 2小时");
  EXPECT_EQ(ofUnknown, kAllRows.mid(0, 2));
}

// A click on a header sorts by its column, the second click reverses the
// order and the third brings back the file's order; the filter keeps the
// order.
TEST_F(HistoryDialogTest, AClickOnAHeaderSortsByItsColumn) {
  QList<QStringList> orders;
  OpenHistory([&](QDialog& dialog) {
    dialog.show();
    auto* table = InDialog<QTableView>(dialog, "表格加班明细");
    QHeaderView* header = table->horizontalHeader();
    const auto clickHeader = [&](int column) {
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
      orders << TableRows(table);
    };
    clickHeader(3);                                                 // 小时, ascending
    clickHeader(3);                                                 // descending
    InDialog<QComboBox>(dialog, "下拉框年份")->setCurrentIndex(2);  // 2025年
    orders << TableRows(table);
    InDialog<QComboBox>(dialog, "下拉框年份")->setCurrentIndex(0);
    clickHeader(3);  // file order again
    clickHeader(0);  // 日期: unknown years first, then by day
  });
  ASSERT_EQ(orders.size(), 5);
  const QStringList& r = kAllRows;
  EXPECT_EQ(orders[0], (QStringList{r[6], r[4], r[0], r[2], r[3], r[1], r[5]}));
  // Rows of equal hours keep their file order either way.
  EXPECT_EQ(orders[1], (QStringList{r[1], r[5], r[3], r[2], r[0], r[4], r[6]}));
  EXPECT_EQ(orders[2], (QStringList{r[3], r[4]}));
  EXPECT_EQ(orders[3], kAllRows);
  EXPECT_EQ(orders[4], kAllRows);
}

// 归档往年记录 moves 2024 and 2025 into their archives after a question
// that names the counts; nothing is lost (the history shows every entry,
// the archives' read-only and muted), and the month totals and the check
// for a recorded day see this year's entries and those of unknown year only.
TEST_F(HistoryDialogTest, ArchivingTwoEarlierYearsLosesNothing) {
  // Before: 3月 sums 2025's 3月10日 too, and 3月10日 counts as recorded.
  EXPECT_EQ(MonthTotals(3), (QStringList{"6", "8", "0", "2", "0"}));
  Record(2026, 3, 10, "1");
  EXPECT_EQ(dialogs_.shown, QStringList{"info 今天已经记录过了。"});
  dialogs_.shown.clear();

  const QString question =
      "confirm 将把2024年的1条记录移到“加班-2024.edb”，\n2025年的2条记录移到“加班-2025.edb”，"
      "与“加班.edb”用同一密码。\n本年及年份未知的4条记录留在“加班.edb”。\n"
      "先写好归档文件，再从“加班.edb”删去这些记录；归档的记录仍可在加班明细中查看和导出。\n"
      "是否继续？";
  // Cancel changes nothing.
  dialogs_.confirmAnswers = {false};
  Action("菜单归档往年记录")->trigger();
  EXPECT_EQ(dialogs_.shown, QStringList{question});
  EXPECT_FALSE(QFile::exists(directory_.file("加班-2024.edb")));

  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {true};
  Action("菜单归档往年记录")->trigger();
  EXPECT_EQ(
      dialogs_.shown,
      (QStringList{question,
                   "info 归档完成：2024年的1条记录移到了“加班-2024.edb”，"
                   "2025年的2条记录移到了“加班-2025.edb”。\n\n"
                   "这些记录仍可在“加班明细”中查看和导出。请按“读取数据库”重新统计本月的加班。"}));
  EXPECT_TRUE(QFile::exists(directory_.file("加班-2024.edb")));
  EXPECT_TRUE(QFile::exists(directory_.file("加班-2025.edb")));

  // Every entry is still there: the archives' first, by year, muted.
  QStringList muted;
  QString note;
  const Seen after = OpenHistory([&](QDialog& dialog) {
    const QAbstractItemModel* model = InDialog<QTableView>(dialog, "表格加班明细")->model();
    for (int r = 0; r < model->rowCount(); ++r) {
      if (model->index(r, 0).data(Qt::ForegroundRole).isValid()) {
        muted << model->index(r, 0).data().toString() + " " +
                     model->index(r, 0).data(Qt::ToolTipRole).toString();
      }
    }
    note = Spoken(InDialog<QLabel>(dialog, "标签归档说明"));
  });
  EXPECT_EQ(after.rows, (QStringList{kAllRows[2], kAllRows[3], kAllRows[4], kAllRows[0],
                                     kAllRows[1], kAllRows[5], kAllRows[6]}));
  EXPECT_EQ(muted, (QStringList{"2024年5月1日 往年归档（加班-2024.edb），只读",
                                "2025年3月10日 往年归档（加班-2025.edb），只读",
                                "2025年12月30日 往年归档（加班-2025.edb），只读"}));
  EXPECT_EQ(note,
            QStringLiteral("灰色的记录在往年的归档文件中（加班-2024.edb、加班-2025.edb），只读。"));

  // The window's month totals and the recorded-day check see this year.
  dialogs_.shown.clear();
  EXPECT_EQ(MonthTotals(3), (QStringList{"0", "8", "0", "2", "0"}));
  EXPECT_EQ(MonthTotals(5), (QStringList{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(MonthTotals(1), (QStringList{"4", "0", "0", "0", "0"}));
  Record(2026, 3, 10, "1");
  EXPECT_TRUE(dialogs_.shown.isEmpty());

  // Nothing is left to archive.
  Action("菜单归档往年记录")->trigger();
  EXPECT_EQ(dialogs_.shown,
            QStringList{"info 没有要归档的记录：只有年份已知、早于今年的记录才移入归档文件。"});
}

// An archive that does not open with the session's password is named, and
// its entries are missing instead of shown wrong.
TEST_F(HistoryDialogTest, AnArchiveOfAnotherPasswordIsNamed) {
  {
    records::OvertimeStore store(testing_app::kCheapKeys);
    const records::Text name = "加班-2023"_gbk;
    ASSERT_TRUE(store.CreateStore(name, records::OvertimeSchema()));
    ASSERT_TRUE(store.OpenStore(name));
    ASSERT_TRUE(store.SetStorePassword("other"));
    store.CloseStore();
  }
  QString note;
  const Seen seen = OpenHistory(
      [&](QDialog& dialog) { note = Spoken(InDialog<QLabel>(dialog, "标签归档说明")); });
  EXPECT_EQ(seen.rows, kAllRows);
  EXPECT_EQ(note, QStringLiteral("加班-2023.edb无法用当前密码打开，其中的记录没有列出。"));
}

// An archive of another password where a year's entries would go stops the
// archive before its question, named; a file that cannot be written is
// named too. Either way nothing moves.
TEST_F(HistoryDialogTest, AnArchiveThatCannotTakeTheEntriesIsNamed) {
  {
    records::OvertimeStore store(testing_app::kCheapKeys);
    const records::Text name = "加班-2025"_gbk;
    ASSERT_TRUE(store.CreateStore(name, records::OvertimeSchema()));
    ASSERT_TRUE(store.OpenStore(name));
    ASSERT_TRUE(store.SetStorePassword("other"));
    store.CloseStore();
  }
  Action("菜单归档往年记录")->trigger();
  EXPECT_EQ(dialogs_.shown, QStringList{"error 不能归档：“加班-2025.edb”无法用当前密码打开，"
                                        "2025年的记录不能移入其中。\n\n没有移动任何记录。"});
  EXPECT_FALSE(QFile::exists(directory_.file("加班-2024.edb")));

  ASSERT_TRUE(QFile::remove(directory_.file("加班-2025.edb")));
  dialogs_.shown.clear();
  dialogs_.confirmAnswers = {true};
  // The first write is that of the new 加班-2024.edb.
  records::InjectFault(records::InjectedFault{records::DiskOperation::Write, ENOSPC});
  Action("菜单归档往年记录")->trigger();
  records::InjectFault(std::nullopt);
  ASSERT_EQ(dialogs_.shown.size(), 2);
  EXPECT_EQ(
      dialogs_.shown[1],
      QStringLiteral("error 归档没有完成：“加班-2024.edb”未能保存：磁盘已满。\n\n"
                     "没有丢失任何记录：还没有移走的记录仍在“加班.edb”中，再次归档时不会重复。"));
  EXPECT_EQ(OpenHistory().rows, kAllRows);
}

}  // namespace
