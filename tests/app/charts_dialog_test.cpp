// 统计 from the menu: the months it shows, its figures against
// the history's totals of the same entries, the table a screen reader reads,
// each chart saved as a PNG, and charts drawn crisp: at 100 % every pixel is
// one of the chart's own colours (bitmap text, whole-pixel edges), and at
// 200 % too.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QSet>
#include <QTableWidget>

#include "chart_painting.h"
#include "dialogs/charts_dialog.h"
#include "fonts.h"
#include "history/reading.h"
#include "session_fixture.h"
#include "widgets/chart_view.h"

namespace {

using testing_app::InDialog;

class ChartsDialogTest : public testing_app::SessionTest {
 protected:
  void Open(const std::function<void(app::ChartsDialog&)>& work) {
    bool opened = false;
    dialogs_.onDialog = [&](QDialog& dialog) {
      auto* charts = qobject_cast<app::ChartsDialog*>(&dialog);
      ASSERT_NE(charts, nullptr);
      opened = true;
      work(*charts);
    };
    Action("菜单统计")->trigger();
    dialogs_.onDialog = nullptr;
    EXPECT_TRUE(opened);
  }

  // The cell of the table's row whose first cell is `month`, in the column
  // titled `column`.
  static QString Cell(QTableWidget& table, const QString& month, const QString& column) {
    int c = -1;
    for (int i = 0; i < table.columnCount(); ++i) {
      if (table.horizontalHeaderItem(i)->text() == column) c = i;
    }
    for (int r = 0; r < table.rowCount(); ++r) {
      if (table.item(r, 0)->text() == month) return c < 0 ? "no column" : table.item(r, c)->text();
    }
    return "no row";
  }

  static QStringList FirstColumn(QTableWidget& table) {
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r) cells << table.item(r, 0)->text();
    return cells;
  }
};

TEST_F(ChartsDialogTest, ShowsTheLastMonthsOrAChosenYear) {
  QString last12, last24, year;
  QStringList months12, months2025;
  bool yearListAtFirst = true;
  Open([&](app::ChartsDialog& dialog) {
    auto* range = InDialog<QComboBox>(dialog, "下拉框统计范围");
    auto* years = InDialog<QComboBox>(dialog, "下拉框统计年份");
    auto* table = InDialog<QTableWidget>(dialog, "表格统计");
    yearListAtFirst = years->isEnabled();
    last12 = InDialog<QLabel>(dialog, "标签统计期间")->text();
    months12 = FirstColumn(*table);
    range->setCurrentIndex(1);
    last24 = InDialog<QLabel>(dialog, "标签统计期间")->text();
    EXPECT_EQ(table->rowCount(), 25);
    range->setCurrentIndex(2);
    EXPECT_TRUE(years->isEnabled());
    years->setCurrentText(QStringLiteral("2025年"));
    year = InDialog<QLabel>(dialog, "标签统计期间")->text();
    months2025 = FirstColumn(*table);
  });
  // The clock stands in March 2026.
  EXPECT_FALSE(yearListAtFirst);
  EXPECT_EQ(last12, QStringLiteral("2025年4月至2026年3月"));
  ASSERT_EQ(months12.size(), 13);
  EXPECT_EQ(months12.first(), QStringLiteral("2025年4月"));
  EXPECT_EQ(months12[11], QStringLiteral("2026年3月"));
  EXPECT_EQ(months12.last(), QStringLiteral("合计"));
  EXPECT_EQ(last24, QStringLiteral("2024年4月至2026年3月"));
  EXPECT_EQ(year, QStringLiteral("2025年"));
  ASSERT_EQ(months2025.size(), 13);
  EXPECT_EQ(months2025.first(), QStringLiteral("2025年1月"));
  EXPECT_EQ(months2025[11], QStringLiteral("2025年12月"));
}

// Every month's overtime and leave in the table are the history's totals of
// the same months (加班明细's sums by category), for each year with entries.
TEST_F(ChartsDialogTest, TheFiguresAreTheHistorysTotals) {
  // Beside the fixture's entries, sick leave and a G1 on a statutory day of
  // known years.
  Record(2025, 7, 9, "8", "单选框病假");
  Record(2026, 2, 17, "3", "单选框G1");
  records::RecordFile file(directory_.text(), testing_app::kCheapKeys);
  records::RecordFile::Opened opened = file.Open(records::PasswordKey::FromTyped("pw"));
  ASSERT_TRUE(opened.book);
  const history::HistorySource source = history::ReadHistory(*opened.book);

  for (const int year : {2024, 2025, 2026}) {
    SCOPED_TRACE(year);
    QStringList mismatches;
    int checked = 0;
    Open([&](app::ChartsDialog& dialog) {
      InDialog<QComboBox>(dialog, "下拉框统计范围")->setCurrentIndex(2);
      InDialog<QComboBox>(dialog, "下拉框统计年份")
          ->setCurrentText(QStringLiteral("%1年").arg(year));
      auto* table = InDialog<QTableWidget>(dialog, "表格统计");
      history::Filter filter;
      filter.year = {history::YearFilter::Kind::Known, year};
      const history::Totals totals = source.history.TotalsOf(source.history.Shown(filter));
      for (int month = 1; month <= 12; ++month) {
        history::HourSums sums;
        for (const history::MonthTotal& m : totals.months) {
          if (m.month == month) sums = m.sums;
        }
        const QString label = QStringLiteral("%1年%2月").arg(year).arg(month);
        const QStringList expected = {QString::number(sums.Overtime()),
                                      QString::number(sums.hours[3]),
                                      QString::number(sums.hours[4])};
        const QStringList shown = {Cell(*table, label, QStringLiteral("加班合计（小时）")),
                                   Cell(*table, label, QStringLiteral("事假旷工（小时）")),
                                   Cell(*table, label, QStringLiteral("病假（小时）"))};
        if (shown != expected) {
          mismatches << label + ": " + shown.join(' ') + " ≠ " + expected.join(' ');
        }
        ++checked;
      }
      // The year's row of totals.
      EXPECT_EQ(Cell(*table, QStringLiteral("合计"), QStringLiteral("加班合计（小时）")),
                QString::number(totals.all.Overtime()));
    });
    EXPECT_EQ(checked, 12);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join("\n").toStdString();
  }
}

// The charts are named for a screen reader by their titles, as pictures,
// and point to the table, which is named as its caption (whose mnemonic
// moves the keyboard to it) reads; the unknown year's entries are said to
// be left out.
TEST_F(ChartsDialogTest, AScreenReaderGetsTheFiguresAsATable) {
  QStringList names;
  QString tableName, caption, note;
  Open([&](app::ChartsDialog& dialog) {
    for (const char* chart : {"图表加班小时", "图表加班工资", "图表请假小时"}) {
      auto* view = InDialog<app::ChartView>(dialog, chart);
      names << view->accessibleName();
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(view);
      ASSERT_NE(spoken, nullptr);
      EXPECT_EQ(spoken->role(), QAccessible::Graphic);
      EXPECT_TRUE(view->accessibleDescription().contains(QStringLiteral("统计数字")));
    }
    EXPECT_EQ(dialog.findChild<app::ChartView*>(QStringLiteral("图表调休")), nullptr)
        << "no time off in use";
    auto* table = InDialog<QTableWidget>(dialog, "表格统计");
    tableName = table->accessibleName();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->buddy() == table) caption = label->text();
    }
    note = InDialog<QLabel>(dialog, "标签统计说明")->text();
  });
  EXPECT_EQ(names, (QStringList{"加班小时（按法定类别）", "加班工资（元）", "请假小时"}));
  EXPECT_EQ(tableName, QStringLiteral("统计数字"));
  EXPECT_EQ(caption, QStringLiteral("统计数字(&T)："));
  EXPECT_TRUE(note.contains(QStringLiteral("有2条记录年份未知"))) << note.toStdString();
}

TEST_F(ChartsDialogTest, EachChartIsSavedAsAPicture) {
  const QString path = Documents() + "/hours.png";
  dialogs_.saveAnswers = {app::SaveChoice{path, 0}};
  QSize chartSize;
  Open([&](app::ChartsDialog& dialog) {
    chartSize = InDialog<app::ChartView>(dialog, "图表加班小时")->size();
    QTest::mouseClick(InDialog<QPushButton>(dialog, "按钮保存加班小时图"), Qt::LeftButton);
  });
  ASSERT_EQ(dialogs_.shown.size(), 3) << dialogs_.shown.join("\n").toStdString();
  EXPECT_EQ(dialogs_.shown[1], "save 保存统计图 " + Documents() +
                                   "/统计-加班小时-2025年4月至2026年3月.png PNG 图片 (*.png)");
  EXPECT_EQ(dialogs_.shown[2], "info 已保存统计图：\n" + path);
  const QImage picture(path);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), chartSize * 2);
}

// The colours a chart is drawn in: any other colour in a picture of it is a
// blend, a smoothed edge or smoothed text.
QSet<QRgb> ChartColours() {
  QSet<QRgb> colours;
  for (const QColor& c :
       {QColor(Qt::white), QColor(Qt::black), QColor(198, 197, 215), QColor(228, 228, 234),
        QColor(120, 120, 132), QColor(96, 96, 104), QColor(76, 97, 152), QColor(64, 146, 88),
        QColor(200, 62, 50), QColor(222, 152, 40), QColor(124, 146, 178), QColor(176, 0, 0),
        QColor(192, 0, 0), QColor(40, 40, 48)}) {
    colours.insert(c.rgb());
  }
  return colours;
}

// Charts with every kind of bar: a month of each class over 36 hours,
// leave, pay, time off earned on a Saturday and taken in March, more than
// was earned; 24 months.
statement::Charts SampleCharts() {
  std::vector<statement::Entry> entries;
  const auto add = [&](int y, int m, int d, statement::Category c, int hours) {
    statement::Entry e;
    e.date = {y, m, d};
    e.category = c;
    e.hours = hours;
    entries.push_back(e);
  };
  for (int d = 2; d <= 27; ++d) add(2026, 3, d, statement::Category::G1, 2);
  add(2026, 2, 17, statement::Category::G3, 8);
  add(2026, 2, 21, statement::Category::G2, 8);
  add(2025, 7, 9, statement::Category::SickLeave, 8);
  add(2025, 7, 10, statement::Category::PersonalLeave, 4);
  add(2025, 11, 8, statement::Category::G2, 6);
  entries.back().timeOff = true;
  statement::ChartRequest request;
  request.span = statement::LastMonths(24, {2026, 3});
  request.rate = statement::SameRate({2500});
  request.timeOffInUse = true;
  const std::vector<leave::TimeOffEntry> taken = {{{2026, 3, 2}, 800}};
  statement::ChartsResult result = statement::BuildCharts(request, entries, taken);
  EXPECT_TRUE(result.charts.showsTimeOff);
  EXPECT_TRUE(result);
  return result.charts;
}

TEST(ChartLook, EveryPixelIsAChartColourAt100And200Percent) {
  const statement::Charts charts = SampleCharts();
  const QSet<QRgb> allowed = ChartColours();
  // At 100 % the labels come from the bitmap strikes of the window's face.
  const app::ChartFaces faces = app::ScreenChartFaces();
  EXPECT_EQ(faces.text.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
  EXPECT_EQ(QFontInfo(faces.text).family(), QStringLiteral("AR PL UMing CN"));
  for (const app::ChartKind kind : app::ChartKindsOf(charts)) {
    for (const int ratio : {1, 2}) {
      SCOPED_TRACE(std::to_string(int(kind)) + " at " + std::to_string(ratio * 100) + "%");
      QImage image(app::kChartSize * ratio, QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::red);
      {
        QPainter painter(&image);
        app::PaintChart(painter, QRect(QPoint(0, 0), app::kChartSize), charts, kind, faces);
      }
      QMap<QRgb, int> strangers;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QRgb pixel = image.pixel(x, y) | 0xff000000u;
          if (!allowed.contains(pixel)) ++strangers[pixel];
        }
      }
      QStringList found;
      for (auto it = strangers.begin(); it != strangers.end(); ++it) {
        found << QColor(it.key()).name() + " ×" + QString::number(it.value());
      }
      EXPECT_TRUE(strangers.isEmpty()) << found.join(", ").toStdString();
    }
  }
}

// The line of 36 hours crosses the hours chart at 36 on its scale.
TEST(ChartLook, TheLimitLineCrossesTheHoursChart) {
  const statement::Charts charts = SampleCharts();
  QImage image(app::kChartSize, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    app::PaintChart(painter, QRect(QPoint(0, 0), app::kChartSize), charts, app::ChartKind::Hours,
                    app::ScreenChartFaces());
  }
  int bestRow = -1, most = 0;
  for (int y = 0; y < image.height(); ++y) {
    int count = 0;
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == QColor(176, 0, 0).rgb();
    if (count > most) most = count, bestRow = y;
  }
  EXPECT_GT(most, image.width() / 3) << "no dashed line across";
  // 36 on a scale up to 60 (March's 52 hours are the most) lies a little
  // above the middle of the plot.
  EXPECT_EQ(charts.hoursScale.top, 60);
  EXPECT_GT(bestRow, image.height() / 4);
  EXPECT_LT(bestRow, image.height() / 2);
}

}  // namespace
