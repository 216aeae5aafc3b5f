// A window past the gate on a record file with entries of unknown year (from
// before entries kept their year), of 2024, 2025 and 2026, each dated entry
// recorded through the window on its day; the clock then stands at
// 2026-03-20 10:00. Its own dialogs are worked by `dialogs_.onDialog`.
//
// The entries, in file order:
//   年份未知 1月3日    G1        4
//   年份未知 10月1日   病假      8
//   2024年5月1日  星期三  G3        5  recorded 2024年5月1日 19:00
//   2025年3月10日 星期一  G1        6  recorded 2025年3月10日 20:00
//   2025年12月30日 星期二 G1        3  recorded 2025年12月30日 20:05
//   2026年3月2日  星期一  G2        8  recorded 2026年3月2日 09:15
//   2026年3月5日  星期四  事假旷工  2  recorded 2026年3月5日 18:00
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "app/start_up.h"
#include "controls.h"
#include "fake_dialogs.h"
#include "records/overtime_store.h"
#include "spoken.h"
#include "temp_directory.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace testing_app {

using namespace values::literals;

class SessionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The user's home, with a documents folder, is the test's.
    home_ = qgetenv("HOME");
    qputenv("HOME", directory_.path().toUtf8());
    ASSERT_TRUE(QDir(directory_.path()).mkpath("Documents"));
    values::SetClock([this] { return now_; });
    WriteOldEntries();
    dialogs_.passwordAnswers = {"pw"};
    window_ = std::make_unique<app::MainWindow>(
        dialogs_, app::WindowHooks{nullptr, [this](int status) { endStatus_ = status; }});
    ASSERT_TRUE(app::StartUp(*window_, directory_.text(), kCheapKeys));
    dialogs_.shown.clear();
    struct Dated {
      int y, m, d;
      const char* radio;
      const char* hours;
      int hour, minute;
    };
    const Dated dated[] = {{2024, 5, 1, "单选框G3", "5", 19, 0},
                           {2025, 3, 10, "单选框G1", "6", 20, 0},
                           {2025, 12, 30, "单选框G1", "3", 20, 5},
                           {2026, 3, 2, "单选框G2", "8", 9, 15},
                           {2026, 3, 5, "单选框事假", "2", 18, 0}};
    for (const Dated& e : dated) {
      now_ = values::MakeDateTime(e.y, e.m, e.d, e.hour, e.minute, 0);
      Record(e.y, e.m, e.d, e.hours, e.radio);
    }
    now_ = values::MakeDateTime(2026, 3, 20, 10, 0, 0);
    ASSERT_TRUE(dialogs_.shown.isEmpty()) << dialogs_.shown.join("\n").toStdString();
  }

  void TearDown() override {
    window_.reset();
    values::SetClock(nullptr);
    qputenv("HOME", home_);
  }

  // The documents folder, where file choosers open.
  QString Documents() const { return directory_.path() + "/Documents"; }

  // The two entries of unknown year, as a file from before entries kept
  // their year holds them, protected by the password "pw".
  static void WriteOldEntries() {
    records::OvertimeStore store(kCheapKeys);
    const records::Text name = "加班"_gbk;
    ASSERT_TRUE(store.CreateStore(name, records::OvertimeSchema()));
    ASSERT_TRUE(store.OpenStore(name));
    ASSERT_TRUE(store.AppendRecord({records::TextValue("1月3日"_gbk), records::IntegerValue(4)}));
    ASSERT_TRUE(store.AppendRecord({records::TextValue("10月1日"_gbk), records::IntegerValue(0),
                                    records::IntegerValue(0), records::IntegerValue(0),
                                    records::IntegerValue(0), records::IntegerValue(8)}));
    ASSERT_TRUE(store.SetStorePassword("pw"));
    store.CloseStore();
  }

  void Pick(int year, int month, int day) { DateBox(*window_)->setDate(QDate(year, month, day)); }

  void Record(int year, int month, int day, const char* hours, const char* radio = "单选框G1") {
    Pick(year, month, day);
    Box(*window_, "编辑框加班小时")->setText(QString::fromUtf8(hours));
    QTest::mouseClick(Radio(*window_, radio), Qt::LeftButton);
    QTest::mouseClick(Button(*window_, "按钮加班记录"), Qt::LeftButton);
  }

  // The five hour boxes after 读取数据库 for a month of 2026.
  QStringList MonthTotals(int month) {
    Pick(2026, month, 15);
    QTest::mouseClick(Button(*window_, "按钮读取数据库"), Qt::LeftButton);
    QStringList boxes;
    for (const char* name : {"编辑框G1加班小时", "编辑框G2加班小时", "编辑框G3加班小时",
                             "编辑框事假旷工时数", "编辑框病假时数"}) {
      boxes << Box(*window_, name)->text();
    }
    return boxes;
  }

  // One of the window's menu actions, by name.
  QAction* Action(const char* name) const {
    QAction* action = window_->findChild<QAction*>(QString::fromUtf8(name));
    if (!action) {
      ADD_FAILURE() << "no action " << name;
      std::abort();
    }
    return action;
  }

  TemporaryWorkingDirectory directory_;
  FakeDialogs dialogs_;
  std::unique_ptr<app::MainWindow> window_;
  values::DateTime now_ = values::MakeDateTime(2026, 3, 1, 9, 0, 0);
  int endStatus_ = 0;
  QByteArray home_;
};

// A control of a dialog, by name; a missing one ends the test program.
template <typename T = QWidget>
T* InDialog(QDialog& dialog, const char* name) {
  return Control<T>(dialog, name);
}

// The cells of a table as shown, one row a line, cells joined by "|".
inline QStringList TableRows(const QAbstractItemModel& model) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
    rows << cells.join('|');
  }
  return rows;
}

inline QStringList TableRows(QTableView* table) {
  return TableRows(*table->model());
}

}  // namespace testing_app
