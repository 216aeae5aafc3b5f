// 工作日历 as the user meets it: the month grid with its cells in their
// weekday columns, the colours and hours drawn in them, the summary and the
// warnings, moving between months by the buttons, the picker and the keys,
// the ends of the calendar, and Escape. Also the holiday label's tooltip.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <memory>
#include <ostream>
#include <vector>

#include "app/work_calendar_dialog.h"
#include "controls.h"
#include "spoken.h"
#include "values/dates.h"
#include "values/gbk.h"

// Failures show texts as text.
static void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace {

using records::EntryCategory;
using testing_app::Button;
using testing_app::Control;
using testing_app::Label;

records::Entry EntryOn(int32_t year, int32_t month, int32_t day, EntryCategory category,
                       int32_t hours) {
  records::Entry e;
  e.month = month;
  e.day = day;
  e.date = values::MakeDate(year, month, day);
  e.category = category;
  e.hours = hours;
  return e;
}

// February 2026: 春节 on 16 to 19 February (statutory), 20 and 23 February
// bridge days, 14 and 28 February make-up days.
std::vector<records::Entry> FebruaryEntries() {
  std::vector<records::Entry> entries = {
      EntryOn(2026, 2, 17, EntryCategory::G1, 3),  // statutory: should be G3
      EntryOn(2026, 2, 20, EntryCategory::G2, 4),  // bridge day: fits
      EntryOn(2026, 2, 14, EntryCategory::G1, 2),  // make-up day: fits
      EntryOn(2025, 2, 17, EntryCategory::G2, 7),  // another year
      EntryOn(2026, 3, 2, EntryCategory::G1, 6),   // another month
  };
  records::Entry unknownYear = EntryOn(2026, 2, 18, EntryCategory::G3, 5);
  unknownYear.date.reset();  // an old entry: its year is not known
  entries.push_back(unknownYear);
  return entries;
}

QString Q(const char* utf8) {
  return QString::fromUtf8(utf8);
}

class WorkCalendarDialogTest : public testing::Test {
 protected:
  void Open(int32_t year, int32_t month, std::optional<double> rate = 20.0) {
    dialog = std::make_unique<app::WorkCalendarDialog>(year, month, FebruaryEntries(), rate);
  }

  QTableWidget* Grid() const { return Control<QTableWidget>(*dialog, "表格工作日历"); }
  QString Title() const { return Label(*dialog, "标签工作日历月份")->text(); }
  QComboBox* Years() const { return Control<QComboBox>(*dialog, "下拉框工作日历年份"); }
  QComboBox* Months() const { return Control<QComboBox>(*dialog, "下拉框工作日历月份"); }
  QPushButton* Previous() const { return Button(*dialog, "按钮上月"); }
  QPushButton* Next() const { return Button(*dialog, "按钮下月"); }

  // The text of the grid's cell in week `row` and weekday column `column`
  // (0 = Monday); empty for a cell without a day.
  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Grid()->item(row, column);
    return item ? item->text() : QString();
  }
  // The cell of a day of the month shown.
  QTableWidgetItem* DayItem(int day) const {
    for (int r = 0; r < Grid()->rowCount(); ++r) {
      for (int c = 0; c < Grid()->columnCount(); ++c) {
        QTableWidgetItem* item = Grid()->item(r, c);
        if (item && item->text().section(u'\n', 0, 0) == QString::number(day)) return item;
      }
    }
    return nullptr;
  }
  int VisibleRows() const {
    int rows = 0;
    for (int r = 0; r < Grid()->rowCount(); ++r) rows += Grid()->isRowHidden(r) ? 0 : 1;
    return rows;
  }

  std::unique_ptr<app::WorkCalendarDialog> dialog;
};

TEST_F(WorkCalendarDialogTest, FebruaryOf2026WithEntries) {
  Open(2026, 2);
  EXPECT_EQ(dialog->objectName(), Q("对话框工作日历"));
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(Title(), Q("2026年2月"));
  EXPECT_EQ(Years()->currentText(), Q("2026年"));
  EXPECT_EQ(Months()->currentText(), Q("2月"));

  QTableWidget* grid = Grid();
  ASSERT_EQ(grid->columnCount(), 7);
  QStringList heads;
  for (int c = 0; c < 7; ++c) heads << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(heads.join(u' '), Q("一 二 三 四 五 六 日"));

  // 1 February 2026 is a Sunday: the first week holds it alone, in the last
  // column; the 28th, a Saturday, ends the fifth week.
  for (int c = 0; c < 6; ++c) EXPECT_EQ(Cell(0, c), QString()) << c;
  struct Case {
    int row;
    int column;
    const char* text;
  } cases[] = {
      {0, 6, "1\n十四\n休"},     // a Sunday
      {1, 0, "2\n十五"},         // a working day has no word
      {1, 2, "4\n立春"},         // a solar term begins
      {2, 5, "14\n廿七\n班"},    // a Saturday worked
      {3, 0, "16\n廿九\n春节"},  // 除夕
      {3, 1, "17\n正月\n春节"},  // the first day of the first month
      {3, 4, "20\n初四\n休"},    // a Friday given off
      {4, 5, "28\n十二\n班"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cell(c.row, c.column), Q(c.text)) << c.text;
  EXPECT_EQ(Cell(4, 6), QString());
  EXPECT_EQ(VisibleRows(), 5);
  // The keyboard starts on the first day.
  EXPECT_EQ(dialog->focusWidget(), grid);
  EXPECT_EQ(grid->currentItem(), DayItem(1));

  // Only the entries of February 2026 whose year is known count.
  EXPECT_EQ(Label(*dialog, "标签工作日历汇总")->text(),
            Q("本月：法定节假日4天，调休休息日2天，调休上班日2天，休息日6天，工作日14天\n"
              "已记录：加班9小时（G1 5，G2 4，G3 0）；缺勤0小时（事假旷工 0，病假 0）\n"
              "加班按当天：3倍（法定节假日）3小时，2倍（休息日、调休休息日）4小时，"
              "1.5倍（工作日、调休上班日）2小时\n"
              "加班工资（时薪 20.00）：3倍 180.00，2倍 160.00，1.5倍 60.00，合计 400.00\n"
              "法定上限：每月加班不超过36小时；本月记录的加班9小时，未超出"));
  QLabel* warnings = Label(*dialog, "标签工作日历提醒");
  EXPECT_FALSE(warnings->isHidden());
  EXPECT_EQ(warnings->text(), Q("2月17日是法定节假日（春节），记录的G1 3小时应记为G3"));

  // A day's tooltip, which a screen reader speaks too, names its hours.
  EXPECT_EQ(DayItem(17)->toolTip(),
            Q("2026年2月17日 星期二，农历正月，法定节假日（春节），已记录：G1 3小时（应记为G3）"));
  EXPECT_EQ(DayItem(20)->toolTip(),
            Q("2026年2月20日 星期五，农历初四，调休休息日（春节），已记录：G2 4小时"));
  EXPECT_EQ(DayItem(17)->data(Qt::AccessibleTextRole).toString(), DayItem(17)->toolTip());
  EXPECT_EQ(DayItem(24)->toolTip(), Q("2026年2月24日 星期二，农历初八，工作日"));
}

TEST_F(WorkCalendarDialogTest, WithoutResultsThePayWaitsForTheRate) {
  Open(2026, 2, std::nullopt);
  const QString summary = Label(*dialog, "标签工作日历汇总")->text();
  EXPECT_TRUE(summary.contains(Q("\n加班工资：先按“结果输出”得出时薪\n"))) << summary.toStdString();
}

// The colour of each kind of day, and the hours on a fourth line: blue where
// the category fits the day, red where it does not.
TEST_F(WorkCalendarDialogTest, CellsAreDrawnInTheirKindsColours) {
  Open(2026, 2);
  dialog->show();
  QApplication::processEvents();
  QTableWidget* grid = Grid();
  QImage image(grid->viewport()->size(), QImage::Format_RGB32);
  grid->viewport()->render(&image);

  const auto background = [&](int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return QColor(image.pixel(cell.topLeft() + QPoint(5, 5)));
  };
  struct Case {
    int row;
    int column;
    QColor colour;
    const char* what;
  } cases[] = {
      {3, 1, QColor(253, 228, 226), "statutory, 2-17"},
      {3, 4, QColor(222, 241, 220), "bridge, 2-20"},
      {3, 5, QColor(236, 238, 244), "rest day, 2-21"},
      {2, 5, QColor(255, 236, 200), "make-up, 2-14"},
      {4, 1, QColor(Qt::white), "working day, 2-24"},
      {0, 0, QColor(250, 250, 252), "before the first"},
  };
  for (const Case& c : cases) EXPECT_EQ(background(c.row, c.column), c.colour) << c.what;

  // Pixels of a colour in the bottom quarter of a cell, where the hours stand.
  const auto inkOfHours = [&](int row, int column, QColor colour) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    int count = 0;
    for (int y = cell.top() + cell.height() * 3 / 4; y < cell.bottom(); ++y) {
      for (int x = cell.left(); x < cell.right(); ++x) {
        count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
      }
    }
    return count;
  };
  const QColor blue(30, 60, 150);
  const QColor red(200, 0, 0);
  EXPECT_GT(inkOfHours(3, 1, red), 0) << "G1 on a statutory day";
  EXPECT_EQ(inkOfHours(3, 1, blue), 0);
  EXPECT_GT(inkOfHours(3, 4, blue), 0) << "G2 on a bridge day";
  EXPECT_GT(inkOfHours(2, 5, blue), 0) << "G1 on a make-up day";
  EXPECT_EQ(inkOfHours(2, 5, red), 0);
  EXPECT_EQ(inkOfHours(3, 0, blue) + inkOfHours(3, 0, red), 0) << "nothing on 2-16";
}

TEST_F(WorkCalendarDialogTest, PreviousAndNextMonth) {
  Open(2026, 2);
  Previous()->click();
  EXPECT_EQ(Title(), Q("2026年1月"));
  EXPECT_EQ(Years()->currentText(), Q("2026年"));
  EXPECT_EQ(Months()->currentText(), Q("1月"));
  // 1 January 2026 is a Thursday, 元旦; 4 January, a Sunday, is worked.
  EXPECT_EQ(Cell(0, 3), Q("1\n十三\n元旦"));
  EXPECT_EQ(Cell(0, 6), Q("4\n十六\n班"));
  EXPECT_TRUE(Label(*dialog, "标签工作日历提醒")->isHidden());
  EXPECT_TRUE(Label(*dialog, "标签工作日历汇总")->text().contains(Q("已记录：加班0小时（G1 0，")));

  Next()->click();
  Next()->click();
  EXPECT_EQ(Title(), Q("2026年3月"));
  EXPECT_EQ(Cell(0, 6), Q("1\n十三\n休"));
  EXPECT_TRUE(Label(*dialog, "标签工作日历汇总")->text().contains(Q("已记录：加班6小时（G1 6，")));

  // From December into January of the next year and back.
  dialog->ShowMonth(2026, 12);
  Next()->click();
  EXPECT_EQ(Title(), Q("2027年1月"));
  Previous()->click();
  EXPECT_EQ(Title(), Q("2026年12月"));
}

// An archive's entries are read the first time a month of its year is
// shown, and once only.
TEST_F(WorkCalendarDialogTest, AYearKeptApartIsReadWhenItsMonthsAreShown) {
  std::vector<int32_t> asked;
  dialog = std::make_unique<app::WorkCalendarDialog>(
      2026, 2, FebruaryEntries(), 20.0, [&asked](int32_t year) {
        asked.push_back(year);
        std::vector<records::Entry> archived;
        if (year == 2025) archived.push_back(EntryOn(2025, 12, 31, EntryCategory::G2, 5));
        return archived;
      });
  EXPECT_EQ(asked, std::vector<int32_t>{2026});
  Previous()->click();
  Previous()->click();
  EXPECT_EQ(Title(), Q("2025年12月"));
  EXPECT_EQ(asked, (std::vector<int32_t>{2026, 2025}));
  EXPECT_TRUE(
      Label(*dialog, "标签工作日历汇总")->text().contains(Q("已记录：加班5小时（G1 0，G2 5，")));
  EXPECT_EQ(Label(*dialog, "标签工作日历提醒")->text(),
            Q("12月31日是工作日，记录的G2 5小时应记为G1"));
  Previous()->click();
  Next()->click();
  Next()->click();
  EXPECT_EQ(asked, (std::vector<int32_t>{2026, 2025}));
}

TEST_F(WorkCalendarDialogTest, PageUpAndPageDownTurnTheMonth) {
  Open(2026, 2);
  dialog->show();
  QApplication::setActiveWindow(dialog.get());
  Grid()->setFocus();
  QTest::keyClick(Grid(), Qt::Key_PageDown);
  EXPECT_EQ(Title(), Q("2026年3月"));
  QTest::keyClick(Grid(), Qt::Key_PageUp);
  QTest::keyClick(Grid(), Qt::Key_PageUp);
  EXPECT_EQ(Title(), Q("2026年1月"));
}

TEST_F(WorkCalendarDialogTest, ThePickerChoosesYearAndMonth) {
  Open(2026, 2);
  Years()->setCurrentIndex(Years()->findText(Q("2031年")));
  EXPECT_EQ(Title(), Q("2031年2月"));
  Months()->setCurrentIndex(Months()->findText(Q("10月")));
  EXPECT_EQ(Title(), Q("2031年10月"));
  EXPECT_EQ(Years()->currentText(), Q("2031年"));
  // 1 October 2031, a Wednesday, is also 中秋节: one day, two festivals.
  EXPECT_EQ(Cell(0, 2), Q("1\n十五\n中秋节、国庆节"));
  // A year after the last published arrangement says so.
  EXPECT_TRUE(Label(*dialog, "标签工作日历汇总")->text().contains(Q("2031年的调休安排尚未公布")));
}

// The weeks shown: four for a February that begins on a Monday, six for a
// 31-day month that begins on a Saturday.
TEST_F(WorkCalendarDialogTest, AsManyRowsAsTheMonthHasWeeks) {
  Open(2026, 2);
  const struct {
    int32_t year;
    int32_t month;
    int rows;
  } cases[] = {{2027, 2, 4}, {2026, 2, 5}, {2026, 8, 6}, {2026, 3, 6}, {2026, 4, 5}};
  for (const auto& c : cases) {
    dialog->ShowMonth(c.year, c.month);
    EXPECT_EQ(VisibleRows(), c.rows) << c.year << "-" << c.month;
  }
}

TEST_F(WorkCalendarDialogTest, TheEndsOfTheCalendar) {
  Open(2026, 2);
  Years()->setCurrentIndex(Years()->count() - 1);
  Months()->setCurrentIndex(11);
  EXPECT_EQ(Title(), Q("2048年12月"));
  EXPECT_FALSE(Next()->isEnabled());
  EXPECT_TRUE(Previous()->isEnabled());
  dialog->ShowNextMonth();
  EXPECT_EQ(Title(), Q("2048年12月"));

  Years()->setCurrentIndex(0);
  Months()->setCurrentIndex(0);
  EXPECT_EQ(Title(), Q("2000年1月"));
  EXPECT_FALSE(Previous()->isEnabled());
  EXPECT_TRUE(Next()->isEnabled());
  dialog->ShowPreviousMonth();
  EXPECT_EQ(Title(), Q("2000年1月"));

  // A date box beyond the calendar opens the dialog on its nearer end.
  const struct {
    int32_t year;
    int32_t month;
    const char* title;
  } opens[] = {{1999, 7, "2000年1月"}, {2049, 3, "2048年12月"}, {2100, 1, "2048年12月"}};
  for (const auto& o : opens) {
    Open(o.year, o.month);
    EXPECT_EQ(Title(), Q(o.title)) << o.year;
  }
}

TEST_F(WorkCalendarDialogTest, EscapeCloses) {
  const char* const focused[] = {"表格工作日历", "下拉框工作日历年份", "下拉框工作日历月份",
                                 "按钮下月"};
  for (const char* name : focused) {
    Open(2026, 2);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QWidget* control = Control(*dialog, name);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << name;
    EXPECT_EQ(dialog->result(), QDialog::Rejected) << name;
  }
}

// What a screen reader is given, as the accessibility bridge reads it: the
// buttons and the grid by name, each drop-down list by its item and, for
// its purpose, by its caption; every cell of the grid by its date, those of
// the days before and after the month too.
TEST_F(WorkCalendarDialogTest, AReaderHearsEveryControlsNameAndPurpose) {
  Open(2026, 2);
  const struct {
    const char* control;
    const char* name;
    const char* label;
  } cases[] = {{"表格工作日历", "工作日历", ""},
               {"下拉框工作日历年份", "2026年", "年份(Y)："},
               {"下拉框工作日历月份", "2月", "月份(M)："},
               {"按钮上月", "上月", ""},
               {"按钮下月", "下月", ""}};
  for (const auto& c : cases) {
    QWidget* control = Control(*dialog, c.control);
    EXPECT_EQ(testing_app::Spoken(control).toStdString(), c.name) << c.control;
    EXPECT_EQ(testing_app::LabelOf(control).toStdString(), c.label) << c.control;
  }

  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(Grid());
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->tableInterface(), nullptr);
  const auto cellName = [grid](int row, int column) {
    QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name).toStdString() : std::string("<none>");
  };
  // 1 February 2026 is a Sunday; the 28th a Saturday.
  EXPECT_EQ(cellName(0, 0), "2026年1月26日 星期一（上月）");
  EXPECT_EQ(cellName(0, 5), "2026年1月31日 星期六（上月）");
  EXPECT_TRUE(QString::fromStdString(cellName(0, 6)).startsWith(Q("2026年2月1日 星期日，")))
      << cellName(0, 6);
  EXPECT_EQ(cellName(4, 6), "2026年3月1日 星期日（下月）");
  for (int r = 0; r < VisibleRows(); ++r) {
    for (int c = 0; c < 7; ++c) EXPECT_NE(cellName(r, c), "") << r << "," << c;
  }
}

TEST(RecordedHoursOfTest, EntriesWithADateInTheirCategories) {
  std::vector<records::Entry> entries;
  for (int i = 0; i < records::kCategoryCount; ++i) {
    entries.push_back(EntryOn(2026, 2, 10 + i, static_cast<EntryCategory>(i), i + 1));
  }
  records::Entry undated = EntryOn(2026, 2, 20, EntryCategory::G3, 9);
  undated.date.reset();
  entries.insert(entries.begin() + 2, undated);

  const std::vector<calendar::RecordedHours> recorded = calendar::RecordedHoursOf(entries);
  ASSERT_EQ(recorded.size(), 5u);
  const calendar::HourCategory expected[] = {
      calendar::HourCategory::G1, calendar::HourCategory::G2, calendar::HourCategory::G3,
      calendar::HourCategory::PersonalLeave, calendar::HourCategory::SickLeave};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(recorded[i].category, expected[i]) << i;
    EXPECT_EQ(recorded[i].date, values::MakeDate(2026, 2, 10 + i)) << i;
    EXPECT_DOUBLE_EQ(recorded[i].hours, i + 1.0) << i;
  }
}

TEST(HolidayLabelTooltipTest, NamesTheMonthsDaysAndTheShortcut) {
  EXPECT_EQ(app::HolidayLabelTooltip(values::MakeDate(2026, 2, 10)),
            Q("按现行规定：2月16日—19日 春节；2月14日、28日 调休上班\n按 Ctrl+L 打开工作日历"));
  EXPECT_EQ(app::HolidayLabelTooltip(values::MakeDate(2026, 3, 31)),
            Q("按现行规定：本月没有法定节假日\n按 Ctrl+L 打开工作日历"));
}

}  // namespace

namespace {

// 工作日历 under 大小周 from 1 June 2026 (a six-day week), with rest-day
// overtime taken as time off by default: the schedule's name above the grid,
// Saturdays worked and rested in turn, and the time off unpaid in the summary.
TEST(WorkCalendarScheduleTest, BigAndSmallWeeksWithTimeOff) {
  history::TimeOffRecords timeOff;
  ASSERT_EQ(timeOff.schedule.ChangeFrom({2026, 6, 1}, calendar::BigSmallWeekSchedule({2026, 6, 1})),
            calendar::ScheduleError::None);
  timeOff.settings.timeOffByDefault = true;
  const std::vector<records::Entry> entries = {
      EntryOn(2026, 6, 6, EntryCategory::G1, 2),   // a big week's Saturday: worked
      EntryOn(2026, 6, 13, EntryCategory::G2, 8),  // a small week's Saturday: rest, time off
  };
  app::WorkCalendarDialog dialog(2026, 6, entries, 20.0, timeOff);
  EXPECT_EQ(Label(dialog, "标签工作日历工作制")->text(), Q("工作制：大小周"));
  auto* grid = Control<QTableWidget>(dialog, "表格工作日历");
  // 1 June 2026 is a Monday: the first row is its week.
  EXPECT_EQ(grid->item(0, 5)->text(), Q("6\n廿一"));
  EXPECT_EQ(grid->item(1, 5)->text(), Q("13\n廿八\n休"));
  EXPECT_EQ(grid->item(3, 5)->text(), Q("27\n十三\n休"));
  EXPECT_TRUE(grid->item(1, 5)->toolTip().contains(Q("其中调休8小时")))
      << grid->item(1, 5)->toolTip().toStdString();
  const QString summary = Label(dialog, "标签工作日历汇总")->text();
  EXPECT_TRUE(summary.startsWith(Q("本月：法定节假日1天，休息日6天，工作日23天")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(Q("；其中调休8小时（不计加班费）"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(Q("2倍（休息日）8小时，1.5倍（工作日）2小时")))
      << summary.toStdString();
  EXPECT_TRUE(summary.contains(Q("2倍 0.00，1.5倍 60.00，合计 60.00"))) << summary.toStdString();

  // May is still 双休, with its bridge and make-up days.
  dialog.ShowPreviousMonth();
  EXPECT_EQ(Label(dialog, "标签工作日历工作制")->text(), Q("工作制：双休"));
}

}  // namespace
