// 导出记录 as the user meets it: from the menu (which entries, how many, the
// one line that the file is not encrypted) and from 加班明细 (its shown rows
// in its order), the proposed file, and the written workbook and CSV read
// back equal to the history's table.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include "session_fixture.h"
#include "workbook_reader.h"

namespace {

using testing_app::InDialog;
using testing_app::TableRows;

const QString kFileTypes = QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件，UTF-8 (*.csv)");

class ExportDialogTest : public testing_app::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(QDir(directory_.path()).mkpath("导出"));
  }

  QString Documents(const QString& name) const { return SessionTest::Documents() + "/" + name; }
  QString Exported(const QString& name) const { return directory_.path() + "/导出/" + name; }

  // The rows of 加班明细 as it opens.
  QStringList HistoryRows() {
    QStringList rows;
    dialogs_.onDialog = [&](QDialog& dialog) {
      rows = TableRows(InDialog<QTableView>(dialog, "表格加班明细"));
    };
    Action("菜单加班明细")->trigger();
    dialogs_.onDialog = nullptr;
    dialogs_.shown.clear();
    return rows;
  }
};

QString Utf8(const std::string& s) {
  return QString::fromStdString(s);
}

// A workbook's row of entries as the table shows it.
QString AsShown(const std::map<std::string, testing_workbook::Cell>& cells) {
  const auto at = [&](const char* column) {
    const auto found = cells.find(column);
    return found == cells.end() ? testing_workbook::Cell{} : found->second;
  };
  const auto dateText = [](const testing_workbook::Cell& c, bool withTime) {
    if (!c.text.empty() || c.number.empty()) return Utf8(c.text);
    const values::DateTime d = std::stod(c.number);
    return Utf8(values::GbkToUtf8(withTime ? values::DateTimeText(d) : values::DateText(d)));
  };
  return QStringList{dateText(at("A"), false), Utf8(at("B").text), Utf8(at("C").text),
                     Utf8(at("D").number), dateText(at("E"), true)}
      .join('|');
}

// A shown row as a CSV line: days and moments as 2026-03-02 and
// 2026-03-02 09:15.
QString AsCsv(QString row) {
  static const QRegularExpression day(QStringLiteral("(\\d{4})年(\\d{1,2})月(\\d{1,2})日"));
  QRegularExpressionMatch m;
  while ((m = day.match(row)).hasMatch()) {
    row.replace(m.capturedStart(), m.capturedLength(),
                QStringLiteral("%1-%2-%3")
                    .arg(m.captured(1))
                    .arg(m.captured(2).toInt(), 2, 10, QLatin1Char('0'))
                    .arg(m.captured(3).toInt(), 2, 10, QLatin1Char('0')));
  }
  return row.replace('|', ',');
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ExportDialogTest, AllEntriesFromTheMenuReadBackAsTheHistory) {
  const QStringList history = HistoryRows();
  ASSERT_EQ(history.size(), 7);
  const QString file = Exported("明细.xlsx");
  dialogs_.saveAnswers = {app::SaveChoice{file, 0}};
  dialogs_.onDialog = [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("导出记录"));
    auto* count = InDialog<QLabel>(dialog, "标签导出条数");
    auto* exportButton = InDialog<QPushButton>(dialog, "按钮导出");
    EXPECT_EQ(count->text(), QStringLiteral("将导出7条记录，按记录的先后。"));
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签明文提示")->text(),
              QStringLiteral("导出的文件不加密，任何人都可以打开。"));
    // A month without entries leaves nothing to export.
    InDialog<QComboBox>(dialog, "下拉框月份")->setCurrentIndex(7);
    EXPECT_EQ(count->text(), QStringLiteral("没有要导出的记录。"));
    EXPECT_FALSE(exportButton->isEnabled());
    InDialog<QComboBox>(dialog, "下拉框月份")->setCurrentIndex(0);
    exportButton->click();
  };
  Action("菜单导出记录")->trigger();
  EXPECT_EQ(dialogs_.shown, (QStringList{"dialog 对话框导出记录",
                                         "save 导出记录 " + Documents("加班记录-2026-03-20.xlsx") +
                                             " " + kFileTypes,
                                         "info 已导出7条记录到：\n" + file}));

  const testing_workbook::Workbook book = testing_workbook::ReadWorkbook(file.toStdString());
  ASSERT_EQ(book.sheets.count("加班明细"), 1u);
  const auto entries = testing_workbook::RowsOf(book.sheets.at("加班明细"));
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0].at("A").text, "日期");
  QStringList readBack;
  for (size_t r = 1; r < entries.size(); ++r) readBack << AsShown(entries[r]);
  EXPECT_EQ(readBack, history);

  // The month totals end with the sums of overtime, of leave and of entries.
  ASSERT_EQ(book.sheets.count("月合计"), 1u);
  const auto total = testing_workbook::RowsOf(book.sheets.at("月合计")).back();
  EXPECT_EQ(total.at("A").text, "合计");
  EXPECT_EQ(total.at("F").number, "26");
  EXPECT_EQ(total.at("I").number, "10");
  EXPECT_EQ(total.at("J").number, "7");
}

// From 加班明细 the export takes the shown rows (3月, by hours descending)
// in their order; the format follows the file's extension, else the chosen
// type, whose extension a bare name gets.
TEST_F(ExportDialogTest, TheHistorysShownRowsInTheirOrderAsCsvOrWorkbook) {
  struct Case {
    QString chosen;
    int fileType;
    QString written;
    bool csv;
  };
  const Case cases[] = {
      {Exported("三月"), 1, Exported("三月.csv"), true},
      {Exported("三月b.CSV"), 0, Exported("三月b.CSV"), true},
      {Exported("三月c"), 0, Exported("三月c.xlsx"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen.toStdString());
    dialogs_.shown.clear();
    dialogs_.saveAnswers = {app::SaveChoice{c.chosen, c.fileType}};
    QStringList shown;
    dialogs_.onDialog = [&](QDialog& dialog) {
      if (dialog.objectName() == QStringLiteral("对话框导出记录")) {
        EXPECT_EQ(InDialog<QLabel>(dialog, "标签导出条数")->text(),
                  QStringLiteral("将导出3条记录，按加班明细中的排序。"));
        EXPECT_EQ(InDialog<QComboBox>(dialog, "下拉框月份")->currentText(), QStringLiteral("3月"));
        InDialog<QPushButton>(dialog, "按钮导出")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return;
      }
      auto* table = InDialog<QTableView>(dialog, "表格加班明细");
      InDialog<QComboBox>(dialog, "下拉框月份")->setCurrentIndex(3);
      table->sortByColumn(3, Qt::DescendingOrder);
      shown = TableRows(table);
      InDialog<QPushButton>(dialog, "按钮导出")->click();
    };
    Action("菜单加班明细")->trigger();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(dialogs_.shown.last(), "info 已导出3条记录到：\n" + c.written);
    const QByteArray bytes = FileBytes(c.written);
    if (!c.csv) {
      EXPECT_TRUE(bytes.startsWith("PK"));  // a zip: the workbook
      continue;
    }
    QStringList lines{"日期,星期,类别,小时,记录时间"};
    for (const QString& row : shown) lines << AsCsv(row);
    EXPECT_EQ(bytes, "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8());
  }
}

// After 归档往年记录 the menu's 导出记录 still takes every entry, those moved
// into the archives included, as 加班明细 shows them and in its order.
TEST_F(ExportDialogTest, FromTheMenuAfterAnArchiveTheArchivedEntriesToo) {
  dialogs_.confirmAnswers = {true};
  Action("菜单归档往年记录")->trigger();
  ASSERT_TRUE(QFile::exists(directory_.file("加班-2024.edb")));
  ASSERT_TRUE(QFile::exists(directory_.file("加班-2025.edb")));
  const QStringList history = HistoryRows();
  ASSERT_EQ(history.size(), 7);

  const QString file = Exported("归档后.csv");
  dialogs_.saveAnswers = {app::SaveChoice{file, 1}};
  dialogs_.onDialog = [&](QDialog& dialog) {
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签导出条数")->text(),
              QStringLiteral("将导出7条记录，按记录的先后。"));
    InDialog<QPushButton>(dialog, "按钮导出")->click();
  };
  Action("菜单导出记录")->trigger();
  EXPECT_EQ(dialogs_.shown.last(), "info 已导出7条记录到：\n" + file);
  QStringList lines{"日期,星期,类别,小时,记录时间"};
  for (const QString& row : history) lines << AsCsv(row);
  EXPECT_EQ(FileBytes(file), "\xEF\xBB\xBF" + (lines.join("\r\n") + "\r\n").toUtf8());
}

// A file that cannot be written is told with the reason and the dialog
// stays open; Cancel in the chooser writes nothing.
TEST_F(ExportDialogTest, AFailedExportIsToldAndTheDialogStays) {
  const QString nowhere = directory_.path() + "/没有的文件夹/明细.xlsx";
  dialogs_.saveAnswers = {app::SaveChoice{nowhere, 0}, std::nullopt};
  dialogs_.onDialog = [&](QDialog& dialog) {
    auto* exportButton = InDialog<QPushButton>(dialog, "按钮导出");
    exportButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    exportButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  };
  Action("菜单导出记录")->trigger();
  const QString save = "save 导出记录 " + Documents("加班记录-2026-03-20.xlsx") + " " + kFileTypes;
  EXPECT_EQ(dialogs_.shown,
            (QStringList{"dialog 对话框导出记录", save,
                         "error 导出失败：无法在所选文件夹中创建文件。\n" + nowhere, save}));
}

}  // namespace
