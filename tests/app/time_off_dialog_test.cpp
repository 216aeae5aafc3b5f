// 调休与年假 as the user works it, opened from the window's menu on a session
// with rest-day overtime: the settings, time off taken, a choice per entry,
// the ledger balancing in the figures the dialog shows, annual leave, a
// change of schedule, and input refused with a message.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "leave/kept.h"
#include "session_fixture.h"

// Failures show texts as text.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace testing_app {
namespace {

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

// The cells of a table widget, one row a line, cells joined by "|".
QStringList Rows(QTableWidget* table) {
  QStringList rows;
  for (int r = 0; r < table->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) {
      cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    }
    rows << cells.join('|');
  }
  return rows;
}

// Hours as the table shows them, in hundredths.
int64_t Hundredths(const QString& text) {
  const bool negative = text.startsWith('-');
  const std::optional<int64_t> hours = leave::ParseHours(text.mid(negative ? 1 : 0).toStdString());
  if (!hours) return 0;  // "0"
  return negative ? -*hours : *hours;
}

class TimeOffDialogTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    now_ = values::MakeDateTime(2026, 1, 10, 18, 0, 0);
    Record(2026, 1, 10, "6", "单选框G2");  // a Saturday
    now_ = values::MakeDateTime(2026, 3, 7, 18, 0, 0);
    Record(2026, 3, 7, "8", "单选框G2");  // a Saturday
    now_ = values::MakeDateTime(2026, 3, 8, 18, 0, 0);
    Record(2026, 3, 8, "4", "单选框G2");  // a Sunday
    now_ = values::MakeDateTime(2026, 3, 20, 10, 0, 0);
    dialogs_.shown.clear();
  }

  // Opens the dialog from the menu (Ctrl+T) and works it with `work`.
  void Work(const std::function<void(QDialog&)>& work) {
    dialogs_.onDialog = work;
    Action("菜单调休与年假")->trigger();
    ASSERT_TRUE(dialogs_.shown.contains("dialog 对话框调休与年假"))
        << dialogs_.shown.join("\n").toStdString();
  }
};

TEST_F(TimeOffDialogTest, TimeOffEarnedTakenAndExpiredBalancesInEveryMonth) {
  Work([this](QDialog& d) {
    auto* ledger = InDialog<QTableWidget>(d, "表格调休台账");
    // Overtime is paid until the user says otherwise: nothing earned.
    EXPECT_EQ(ledger->rowCount(), 0);
    EXPECT_EQ(Label(d, "标签工作制")->text(), Q("当前工作制：双休"));

    // Rest-day overtime becomes time off by default, for a month.
    InDialog<QComboBox>(d, "下拉框休息日加班")->setCurrentIndex(1);
    InDialog<QCheckBox>(d, "复选框调休有效期")->setChecked(true);
    InDialog<QSpinBox>(d, "数字框有效期月数")->setValue(1);
    Button(d, "按钮保存设置")->click();

    // The Sunday's hours are paid after all.
    auto* choices = InDialog<QTableWidget>(d, "表格加班转调休");
    ASSERT_EQ(choices->rowCount(), 3);
    choices->setCurrentCell(2, 0);
    InDialog<QComboBox>(d, "下拉框调休选择")->setCurrentIndex(2);
    Button(d, "按钮应用选择")->click();
    EXPECT_EQ(Rows(choices), (QStringList{Q("2026年1月10日 星期六|G2|6|休息日|按默认|调休 6小时"),
                                          Q("2026年3月7日 星期六|G2|8|休息日|按默认|调休 8小时"),
                                          Q("2026年3月8日 星期日|G2|4|休息日|计加班费|计加班费")}));

    // Time off taken; hours that do not read are refused with a message.
    InDialog<QDateEdit>(d, "日期框调休")->setDate(QDate(2026, 1, 20));
    Box(d, "编辑框调休小时")->setText("2");
    Button(d, "按钮记录调休")->click();
    InDialog<QDateEdit>(d, "日期框调休")->setDate(QDate(2026, 3, 15));
    Box(d, "编辑框调休小时")->setText("5.5");
    Button(d, "按钮记录调休")->click();
    Box(d, "编辑框调休小时")->setText(Q("三"));
    Button(d, "按钮记录调休")->click();
    EXPECT_EQ(Box(d, "编辑框调休小时")->text(), Q("三"));  // kept to be corrected

    EXPECT_EQ(Rows(ledger), (QStringList{Q("2026年1月|6|2|0|4|4"), Q("2026年2月|0|0|4|0|"),
                                         Q("2026年3月|8|5.5|0|2.5|2.5")}));
    // Every month: the last month's left + earned − taken − expired = left;
    // and all of them: earned − taken − expired = left.
    int64_t left = 0, earned = 0, taken = 0, expired = 0;
    for (int r = 0; r < ledger->rowCount(); ++r) {
      earned += Hundredths(ledger->item(r, 1)->text());
      taken += Hundredths(ledger->item(r, 2)->text());
      expired += Hundredths(ledger->item(r, 3)->text());
      left += Hundredths(ledger->item(r, 1)->text()) - Hundredths(ledger->item(r, 2)->text()) -
              Hundredths(ledger->item(r, 3)->text());
      EXPECT_EQ(Hundredths(ledger->item(r, 4)->text()), left) << r;
    }
    EXPECT_EQ(earned - taken - expired, left);
    EXPECT_EQ(Label(d, "标签调休合计")->text(),
              Q("合计：获得14小时，已休7.5小时，过期4小时，剩余2.5小时"));
    EXPECT_TRUE(Label(d, "标签调休余额")->text().startsWith(Q("调休剩余 2.5 小时")));
    EXPECT_EQ(Rows(InDialog<QTableWidget>(d, "表格已休调休")),
              (QStringList{Q("2026年1月20日 星期二|2"), Q("2026年3月15日 星期日|5.5")}));
  });
  EXPECT_TRUE(
      dialogs_.shown.contains(Q("error 调休小时数应大于0、不超过24，最多两位小数（如 4 或 3.5）")))
      << dialogs_.shown.join("\n").toStdString();

  // 加班明细 shows the entries taken as time off and the time off taken.
  QStringList rows;
  dialogs_.onDialog = [&rows](QDialog& d) {
    rows = TableRows(InDialog<QTableView>(d, "表格加班明细"));
  };
  Action("菜单加班明细")->trigger();
  EXPECT_TRUE(rows.contains(Q("2026年1月10日|星期六|G2|6|2026年1月10日 18:00|转调休")))
      << rows.join("\n").toStdString();
  EXPECT_TRUE(rows.contains(Q("2026年3月8日|星期日|G2|4|2026年3月8日 18:00|")));
  EXPECT_TRUE(rows.contains(Q("2026年3月15日|星期日|调休|5.5||已休调休")));
}

TEST_F(TimeOffDialogTest, AnnualLeaveAndAChangeOfSchedule) {
  Work([this](QDialog& d) {
    InDialog<QSpinBox>(d, "数字框年休假年份")->setValue(2026);
    InDialog<QDateEdit>(d, "日期框参加工作")->setDate(QDate(2016, 7, 1));
    InDialog<QDateEdit>(d, "日期框入职")->setDate(QDate(2020, 3, 1));
    Box(d, "编辑框已休天数")->setText("3");
    Box(d, "编辑框月工资")->setText("8000");
    Button(d, "按钮保存年休假")->click();
    EXPECT_EQ(Spoken(Label(d, "标签年休假")),
              Q("全年应休：10天\n本年可休：7天\n已休：3天\n剩余：4天\n"
                "未休年休假工资报酬：2942.53元（日工资的200%，另加正常工资）"));
    EXPECT_TRUE(Label(d, "标签调休余额")
                    ->text()
                    .endsWith(Q("2026年年休假：本年可休 7 天，已休 3 天，剩余 4 天")))
        << Label(d, "标签调休余额")->text().toStdString();

    // 单休 from 1 March: the Saturday of 7 March is a working day, no longer
    // offered; taking the change back offers it again.
    InDialog<QComboBox>(d, "下拉框工作制")->setCurrentIndex(1);
    InDialog<QDateEdit>(d, "日期框工作制起始")->setDate(QDate(2026, 3, 1));
    Button(d, "按钮变更工作制")->click();
    EXPECT_EQ(Label(d, "标签工作制")->text(), Q("当前工作制：单休"));
    auto* periods = InDialog<QListWidget>(d, "列表工作制");
    ASSERT_EQ(periods->count(), 2);
    EXPECT_EQ(periods->item(0)->text(), Q("此前：双休"));
    EXPECT_EQ(periods->item(1)->text(), Q("2026年3月1日起：单休"));
    EXPECT_EQ(InDialog<QTableWidget>(d, "表格加班转调休")->rowCount(), 2);
    periods->setCurrentRow(1);
    Button(d, "按钮撤销工作制变更")->click();
    EXPECT_EQ(Label(d, "标签工作制")->text(), Q("当前工作制：双休"));
    EXPECT_EQ(InDialog<QTableWidget>(d, "表格加班转调休")->rowCount(), 3);

    // A cycle of 做4休2 counted from 2 March: 7 March is its sixth day, a rest day.
    InDialog<QComboBox>(d, "下拉框工作制")->setCurrentIndex(3);
    InDialog<QDateEdit>(d, "日期框工作制首日")->setDate(QDate(2026, 3, 2));
    Button(d, "按钮变更工作制")->click();
    EXPECT_EQ(periods->item(1)->text(), Q("2026年3月1日起：做4休2（从2026年3月2日起算）"));
  });
  EXPECT_EQ(dialogs_.shown, QStringList{"dialog 对话框调休与年假"});

  // The schedule is the one 工作日历 follows.
  dialogs_.onDialog = [](QDialog& d) {
    EXPECT_EQ(Label(d, "标签工作日历工作制")->text(), Q("工作制：做4休2"));
  };
  Pick(2026, 3, 20);
  Action("菜单工作日历")->trigger();
}

}  // namespace
}  // namespace testing_app
