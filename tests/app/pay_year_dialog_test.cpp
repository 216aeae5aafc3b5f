// 年度工资 as the user meets it (Ctrl+Y): the picked year's twelve months with
// the gross pay of the window's boxes and the recorded hours, a bonus, the
// figures equal to the income-tax tool's; settings kept in the record file
// and carried forward; fields that are no amount named; changes not saved
// asked about; the export's sheet 工资表.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <map>
#include <string>
#include <vector>

#include "income_tax_tool.h"
#include "payroll/amount.h"
#include "session_fixture.h"
#include "workbook_reader.h"

namespace {

using testing_app::InDialog;
using testing_app::LabelOf;

class PayYearDialogTest : public testing_app::SessionTest {
 protected:
  // Opens 年度工资 by its shortcut's action and works it with `work`.
  void Open(const std::function<void(QDialog&)>& work) {
    bool opened = false;
    dialogs_.onDialog = [&](QDialog& dialog) {
      opened = true;
      ASSERT_EQ(dialog.objectName(), QStringLiteral("对话框年度工资"));
      work(dialog);
    };
    Action("菜单年度工资")->trigger();
    EXPECT_TRUE(opened);
    dialogs_.onDialog = nullptr;
  }

  static QStringList Row(QDialog& dialog, int month) {
    auto* table = InDialog<QTableWidget>(dialog, "表格年度工资");
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells << table->item(month - 1, c)->text();
    return cells;
  }

  // Types into a field and leaves it.
  static void Type(QDialog& dialog, const char* field, const QString& text) {
    auto* box = InDialog<QLineEdit>(dialog, field);
    box->setText(text);
    emit box->editingFinished();
  }

  static void PickMonth(QDialog& dialog, int month) {
    InDialog<QComboBox>(dialog, "下拉框设置月份")->setCurrentIndex(month - 1);
  }
};

// The session's 2026 holds G2 8 hours on 2 March and 事假旷工 2 hours on 5
// March. January's settings come from the window's boxes (W 1820, A1 200,
// S 200, K 300, F 175, M 300) and hold for the year: 应发 2,520 a month, and
// in March 2,520 + 8 × 11.61 × 2 − 2 × 11.61 = 2,682.54.
TEST_F(PayYearDialogTest, TheYearWithRecordedOvertimeAndABonusIsTheTools) {
  Pick(2026, 3, 15);
  QStringList months;
  QString bonusLine, totals, settlement;
  Open([&](QDialog& dialog) {
    EXPECT_EQ(InDialog<QComboBox>(dialog, "下拉框年度工资年份")->currentText(),
              QStringLiteral("2026年"));
    EXPECT_EQ(LabelOf(InDialog<QComboBox>(dialog, "下拉框年度工资年份")),
              QStringLiteral("年份(Y)："));
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签年度工资说明")->text(),
              QStringLiteral("应发按2026年各月记录的加班和请假小时计算"
                             "（年份未知的2条记录不计入任何一年）。"));
    PickMonth(dialog, 1);
    InDialog<QPushButton>(dialog, "按钮从主窗口取数")->click();
    Type(dialog, "编辑框年终奖", "36001");
    InDialog<QComboBox>(dialog, "下拉框年终奖月份")->setCurrentIndex(11);
    for (int m = 1; m <= 12; ++m) months << Row(dialog, m).join(u'|');
    bonusLine = InDialog<QLabel>(dialog, "标签年终奖")->text();
    totals = InDialog<QLabel>(dialog, "标签年度合计")->text();
    settlement = InDialog<QLabel>(dialog, "标签年度汇算")->text();
    EXPECT_TRUE(InDialog<QPushButton>(dialog, "按钮保存")->isEnabled());
    InDialog<QPushButton>(dialog, "按钮保存")->click();
    EXPECT_FALSE(InDialog<QPushButton>(dialog, "按钮保存")->isEnabled());
    InDialog<QPushButton>(dialog, "按钮关闭")->click();
  });
  EXPECT_EQ(dialogs_.shown.mid(1), QStringList{QStringLiteral("info 已从主窗口取数到1月。")});
  ASSERT_EQ(months.size(), 12);
  EXPECT_TRUE(months[0].startsWith(QStringLiteral("1月|2520.00|439.60|0.00|0.00|3%|0.00|300.00|")))
      << months[0].toStdString();
  EXPECT_TRUE(months[2].startsWith(QStringLiteral("3月|2682.54|")));

  // The tool, given each month's 应发, 五险一金 and 专项附加扣除 as shown and the
  // same bonus, prints the same figures.
  std::string input;
  for (const QString& row : months) {
    const QStringList cells = row.split(u'|');
    QString gross = cells[1];
    gross.remove(QStringLiteral("（含奖金）"));
    if (row.contains(QStringLiteral("（含奖金）"))) {
      gross = QString::fromStdString(
          payroll::YuanText(values::ParseYuan(gross.toStdString()).amount.fen - 3600100));
    }
    input += cells[0].chopped(1).toStdString() + "\t" + gross.toStdString() + "\t" +
             cells[2].toStdString() + "\t" + cells[3].toStdString() + "\t0\n";
  }
  const testing_support::IncomeTaxRun run = testing_support::RunIncomeTax(
      {"--year", "2026", "--bonus", "36001", "--bonus-month", "12"}, input);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 14u);
  for (int m = 0; m < 12; ++m) {
    const QStringList cells = months[m].split(u'|');
    const std::vector<std::string>& line = run.lines[static_cast<size_t>(m)];
    SCOPED_TRACE(m + 1);
    EXPECT_EQ(cells[4].toStdString(), line[3]);        // 累计应纳税所得额
    EXPECT_EQ(cells[5].toStdString(), line[4] + "%");  // 税率
    EXPECT_EQ(cells[6].toStdString(), line[7]);        // 本月个税
    // 实发 is the tool's net less the meals withheld.
    EXPECT_EQ(values::ParseYuan(cells[8].toStdString()).amount.fen + 30000,
              values::ParseYuan(line[8]).amount.fen);
  }
  const std::vector<std::string>& bonus = run.lines[12];
  EXPECT_TRUE(bonusLine.contains(QString::fromStdString("奖金个税 " + bonus[2])))
      << bonusLine.toStdString();
  EXPECT_TRUE(bonusLine.contains(QStringLiteral("采用") + (bonus[1] == "separate"
                                                               ? QStringLiteral("单独计税")
                                                               : QStringLiteral("并入工资"))))
      << bonusLine.toStdString();
  const std::vector<std::string>& year = run.lines[13];
  EXPECT_TRUE(totals.startsWith(QString::fromStdString("全年合计：收入 " + year[1])))
      << totals.toStdString();
  EXPECT_TRUE(totals.contains(QString::fromStdString("个税 " + year[2])));
  EXPECT_TRUE(settlement.contains(QString::fromStdString("已预缴 " + year[2])))
      << settlement.toStdString();

  // Opened again: the settings were kept, January's carried to March.
  Open([&](QDialog& dialog) {
    EXPECT_EQ(Row(dialog, 3).join(u'|'), months[2]);
    PickMonth(dialog, 3);
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签设置来源")->text(), QStringLiteral("沿用1月的设置"));
    EXPECT_EQ(InDialog<QLineEdit>(dialog, "编辑框设置正常工作时间工资")->text(),
              QStringLiteral("1820.00"));
    EXPECT_EQ(InDialog<QLineEdit>(dialog, "编辑框住房公积金固定金额")->text(),
              QStringLiteral("175.00"));
    EXPECT_EQ(InDialog<QLineEdit>(dialog, "编辑框年终奖")->text(), QStringLiteral("36001.00"));
    InDialog<QPushButton>(dialog, "按钮关闭")->click();
  });
  EXPECT_FALSE(dialogs_.shown.join('\n').contains(QStringLiteral("confirm")));
}

TEST_F(PayYearDialogTest, AMonthsSettingsFromItsMonthOnAndFieldsThatAreNoAmountNamed) {
  Pick(2026, 3, 15);
  Open([&](QDialog& dialog) {
    PickMonth(dialog, 4);
    Type(dialog, "编辑框设置正常工作时间工资", "6000");
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签设置来源")->text(),
              QStringLiteral("4月的设置（之后各月沿用，直到另行设置）"));
    EXPECT_EQ(Row(dialog, 3)[1], QStringLiteral("0.00"));
    EXPECT_EQ(Row(dialog, 4)[1], QStringLiteral("6000.00"));
    EXPECT_EQ(Row(dialog, 12)[1], QStringLiteral("6000.00"));

    Type(dialog, "编辑框设置技能津贴", "1,000");
    auto* problem = InDialog<QLabel>(dialog, "标签设置问题");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_EQ(problem->text(),
              QStringLiteral("以下各项不是最多两位小数的金额或比例（比例不超过100）："
                             "技能津贴（“1,000”）。"));
    EXPECT_EQ(Row(dialog, 4)[1], QStringLiteral("6000.00"));
    Type(dialog, "编辑框设置技能津贴", "1000");
    EXPECT_TRUE(problem->isHidden());
    EXPECT_EQ(Row(dialog, 4)[1], QStringLiteral("7000.00"));

    // Employed from May: April shows no figures; the low-income rule then
    // asks for January, and says so.
    InDialog<QComboBox>(dialog, "下拉框起始月份")->setCurrentIndex(4);
    EXPECT_EQ(Row(dialog, 4)[1], QStringLiteral("—"));
    InDialog<QCheckBox>(dialog, "复选框上年低收入")->setChecked(true);
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签年度工资错误")->text(),
              QStringLiteral("“上年低收入”要求自1月起在本单位任职。"));
    EXPECT_EQ(Row(dialog, 6)[1], QStringLiteral("—"));

    dialogs_.confirmAnswers = {false};
    dialog.reject();
  });
  // Closed with changes: asked, and Cancel dropped them.
  EXPECT_TRUE(dialogs_.shown.contains(
      QStringLiteral("confirm 2026年的修改还没有保存，现在保存吗？\n选“取消”则不保存这些修改。")));
  Open([&](QDialog& dialog) {
    EXPECT_EQ(Row(dialog, 12)[1], QStringLiteral("0.00"));
    Type(dialog, "编辑框设置正常工作时间工资", "5000");
    // Another year: asked, and OK saved 2026 first.
    dialogs_.confirmAnswers = {true};
    InDialog<QComboBox>(dialog, "下拉框年度工资年份")
        ->setCurrentIndex(
            InDialog<QComboBox>(dialog, "下拉框年度工资年份")->findText(QStringLiteral("2025年")));
    EXPECT_EQ(Row(dialog, 3)[1], QStringLiteral("0.00"));
    // 2025's record of G1 6 hours on 10 March counts in 2025 only.
    EXPECT_EQ(InDialog<QLabel>(dialog, "标签年度工资说明")->text().left(8),
              QStringLiteral("应发按2025年"));
    dialog.reject();
  });
  Open([&](QDialog& dialog) { EXPECT_EQ(Row(dialog, 12)[1], QStringLiteral("5000.00")); });
}

// The export's workbook holds the sheet 工资表 of the year its filter names,
// once 年度工资 has one; the message says so.
TEST_F(PayYearDialogTest, TheExportAddsTheSheetOfTheYear) {
  Pick(2026, 3, 15);
  Open([&](QDialog& dialog) {
    PickMonth(dialog, 1);
    InDialog<QPushButton>(dialog, "按钮从主窗口取数")->click();
    InDialog<QPushButton>(dialog, "按钮保存")->click();
    dialog.reject();
  });
  const QString path = Documents() + "/export.xlsx";
  dialogs_.saveAnswers = {app::SaveChoice{path, 0}};
  dialogs_.onDialog = [&](QDialog& dialog) {
    EXPECT_TRUE(InDialog<QLabel>(dialog, "标签工资表说明")
                    ->text()
                    .startsWith(QStringLiteral("Excel 工作簿另附")));
    InDialog<QPushButton>(dialog, "按钮导出")->click();
  };
  Action("菜单导出记录")->trigger();
  EXPECT_TRUE(dialogs_.shown.last().endsWith(QStringLiteral("另附工资表。")))
      << dialogs_.shown.last().toStdString();
  const testing_workbook::Workbook book = testing_workbook::ReadWorkbook(path.toStdString());
  ASSERT_TRUE(book.sheets.count("工资表"));
  const auto& sheet = book.sheets.at("工资表");
  EXPECT_EQ(sheet.at("A4").text, "2026年3月");
  EXPECT_EQ(sheet.at("B4").number, "2682.54");
  EXPECT_EQ(sheet.at("B4").format, "0.00");
}

}  // namespace
