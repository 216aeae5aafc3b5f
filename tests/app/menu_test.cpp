// The window's menu: a right click on bare background opens it, its items
// are the window's actions, which their shortcuts also run, from anywhere in
// the window; 关于.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>

#include "app/about_dialog.h"
#include "app/work_calendar_dialog.h"
#include "session_fixture.h"

namespace {

using testing_app::InDialog;
using testing_app::LabelOf;
using testing_app::TableRows;

class MenuTest : public testing_app::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    menu_ = window_->findChild<QMenu*>(QStringLiteral("右键菜单"));
    ASSERT_NE(menu_, nullptr);
  }

  // A right click at `at` on `target`, which passes it up to its parents
  // unless it has a menu of its own.
  void RightClick(QWidget* target, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
  }

  QMenu* menu_ = nullptr;
};

TEST_F(MenuTest, ARightClickOnBareBackgroundOpensTheMenu) {
  RightClick(window_.get(), QPoint(330, 60));
  ASSERT_TRUE(menu_->isVisible());
  QStringList items;
  for (QAction* a : menu_->actions()) {
    items << (a->isSeparator() ? QStringLiteral("—")
                               : a->objectName() + " " + a->text() + " " +
                                     a->shortcut().toString() + (a->isEnabled() ? "" : " (off)"));
  }
  EXPECT_EQ(items,
            (QStringList{"菜单加班明细 加班明细… Ctrl+H", "菜单工作日历 工作日历… Ctrl+L",
                         "菜单调休与年假 调休与年假… Ctrl+T", "菜单年度工资 年度工资… Ctrl+Y",
                         "菜单统计 统计… Ctrl+G", "—", "菜单导出记录 导出记录… Ctrl+E",
                         "菜单加班费明细单 加班费明细单… ", "菜单备份与恢复 备份与恢复… Ctrl+B",
                         "菜单归档往年记录 归档往年记录… ", "—", "菜单关于 关于 "}));
  menu_->hide();

  // A caption lets the click through to the background.
  RightClick(window_.get(), testing_app::Label(*window_, "透明标签1")->geometry().center());
  EXPECT_TRUE(menu_->isVisible());
  menu_->hide();

  // A button has no menu and passes the click up: still none.
  RightClick(testing_app::Button(*window_, "按钮刷新"), QPoint(5, 5));
  RightClick(testing_app::Radio(*window_, "单选框G2"), QPoint(5, 5));
  EXPECT_FALSE(menu_->isVisible());
  // The right click moved nothing.
  EXPECT_EQ(window_->pos(), QPoint(50, 50));
}

// An edit box keeps its own menu (cut, copy, paste), and its text.
TEST_F(MenuTest, AnEditBoxKeepsItsOwnMenu) {
  QLineEdit* box = testing_app::Box(*window_, "编辑框伙食代扣");
  RightClick(box, QPoint(5, 5));
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(popup, menu_);
  EXPECT_FALSE(menu_->isVisible());
  popup->close();
  EXPECT_EQ(box->text(), QStringLiteral("300"));
}

// The shortcuts run the menu's actions wherever the keyboard is, an edit box
// or the date box included, which keep their text.
TEST_F(MenuTest, ShortcutsRunTheActionsFromAnywhereInTheWindow) {
  struct Case {
    QWidget* focus;
    Qt::Key key;
    QString shown;
  };
  QLineEdit* hours = testing_app::Box(*window_, "编辑框加班小时");
  hours->setText(QStringLiteral("12"));
  const Case cases[] = {
      {window_.get(), Qt::Key_H, "dialog 对话框加班明细"},
      {window_.get(), Qt::Key_E, "dialog 对话框导出记录"},
      {window_.get(), Qt::Key_B, "dialog 对话框备份与恢复"},
      {window_.get(), Qt::Key_G, "dialog 对话框统计"},
      {hours, Qt::Key_G, "dialog 对话框统计"},
      {hours, Qt::Key_E, "dialog 对话框导出记录"},
      {hours, Qt::Key_H, "dialog 对话框加班明细"},
      {testing_app::DateBox(*window_), Qt::Key_E, "dialog 对话框导出记录"},
      {testing_app::Button(*window_, "按钮刷新"), Qt::Key_B, "dialog 对话框备份与恢复"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.key));
    dialogs_.shown.clear();
    c.focus->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
    EXPECT_EQ(dialogs_.shown, QStringList{c.shown});
  }
  EXPECT_EQ(hours->text(), QStringLiteral("12"));

}

// 工作日历 opens on the date box's month with the entries that know their
// year, archived ones included, and with the hourly rate once results have
// been shown; the holiday label's tooltip points to it.
TEST_F(MenuTest, TheWorkCalendarOpensOnThePickedMonth) {
  std::optional<app::WorkCalendarDialog*> seen;
  QString summary;
  dialogs_.onDialog = [&](QDialog& dialog) {
    auto* calendar = qobject_cast<app::WorkCalendarDialog*>(&dialog);
    ASSERT_NE(calendar, nullptr);
    seen = calendar;
    summary = testing_app::Control<QLabel>(dialog, "标签工作日历汇总")->text();
  };
  testing_app::DateBox(*window_)->setDate(QDate(2026, 3, 20));
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(seen);
  EXPECT_EQ(dialogs_.shown, QStringList{"dialog 对话框工作日历"});
  // 3月2日, G2 8 hours on a Monday: a working day, paid at 1.5 times by the
  // law; no rate before the results.
  EXPECT_TRUE(summary.contains(QStringLiteral("加班8小时（G1 0，G2 8，G3 0）"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("先按“结果输出”得出时薪"))) << summary.toStdString();

  QTest::mouseClick(testing_app::Button(*window_, "按钮结果输出"), Qt::LeftButton);
  QTest::keyClick(window_.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(summary.contains(QStringLiteral("时薪 11.61"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("1.5倍 139.32"))) << summary.toStdString();

  const QLabel* holidays = testing_app::Label(*window_, "标签本月节日");
  testing_app::DateBox(*window_)->setDate(QDate(2026, 2, 10));
  QTest::mouseClick(testing_app::Button(*window_, "按钮结果输出"), Qt::LeftButton);
  EXPECT_EQ(holidays->toolTip(),
            QStringLiteral("按现行规定：2月16日—19日 春节；2月14日、28日 调休上班\n按 Ctrl+L 打开工作日历"));
  EXPECT_FALSE(holidays->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// An edit box claims some Ctrl keys for itself, by the desktop's key scheme
// (on X11 Ctrl+E moves to the line's end); the window's shortcuts still win.
// The scheme of the headless tests claims none of the menu's keys, so a
// shortcut on a key that every scheme gives the box (Ctrl+A, select all)
// stands in for them.
TEST_F(MenuTest, AnEditBoxYieldsTheWindowsShortcuts) {
  Action("菜单加班明细")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  for (QWidget* focus : {static_cast<QWidget*>(testing_app::Box(*window_, "编辑框伙食代扣")),
                         static_cast<QWidget*>(testing_app::DateBox(*window_))}) {
    SCOPED_TRACE(focus->objectName().toStdString());
    dialogs_.shown.clear();
    focus->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialogs_.shown, QStringList{"dialog 对话框加班明细"});
  }
}

TEST_F(MenuTest, AboutNamesTheProgramItsVersionAndTheLicences) {
  QStringList licences;
  QString name, version;
  dialogs_.onDialog = [&](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关于 VandrelQuorvin"));
    name = InDialog<QLabel>(dialog, "标签程序名")->text();
    version = InDialog<QLabel>(dialog, "标签版本")->text();
    auto* table = InDialog<QTableWidget>(dialog, "表格许可");
    licences = TableRows(*table->model());
    // Every row in view, with no scrolling.
    dialog.show();
    EXPECT_GE(table->viewport()->height(),
              table->rowViewportPosition(table->rowCount() - 1) + table->rowHeight(0));
    // The keyboard starts on 确定; Tab reaches the table, whose cells a
    // screen reader then reads.
    QApplication::setActiveWindow(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), InDialog<QPushButton>(dialog, "按钮确定"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table);
  };
  Action("菜单关于")->trigger();
  EXPECT_EQ(name, QStringLiteral("VandrelQuorvin"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^版本 \\d+\\.\\d+")).match(version).hasMatch())
      << version.toStdString();
  EXPECT_EQ(version, "版本 " + app::ProgramVersion());
  const QStringList expected = {"^Qt 6\\.\\d+.*\\|LGPL-3\\.0 或 GPL-2\\.0$",
                                "^libsodium\\|.*\\|ISC$",
                                "^GNU C 库 iconv\\|.*\\|LGPL-2\\.1 或更新版本$",
                                "^libxlsxwriter\\|.*\\|BSD-2-Clause",
                                "^chinese-days 1\\.5\\.7\\|.*\\|MIT$",
                                "^libnova\\|.*\\|LGPL-2\\.0 或更新版本$",
                                "^AR PL UMing.*\\|Arphic Public License$",
                                "^文泉驿微米黑\\|.*\\|Apache-2\\.0 或 GPL-3\\.0"};
  for (const QString& pattern : expected) {
    EXPECT_EQ(licences.filter(QRegularExpression(pattern)).size(), 1) << pattern.toStdString();
  }
}

// Every control of every dialog that the keyboard reaches is named for a
// screen reader: the drop-down lists by their captions, the tables and
// buttons by their own names.
TEST_F(MenuTest, EveryDialogsControlsAreNamedForAScreenReader) {
  QStringList unnamed;
  QStringList opened;
  dialogs_.onDialog = [&](QDialog& dialog) {
    opened << dialog.objectName();
    for (auto* w : dialog.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&dialog) || w->focusPolicy() == Qt::NoFocus) continue;
      if (qobject_cast<QComboBox*>(w)) {
        if (LabelOf(w).isEmpty()) unnamed << w->objectName();
      } else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)) {
        if (testing_app::Spoken(w).isEmpty()) unnamed << w->objectName();
      }
    }
    if (dialog.objectName() == QStringLiteral("对话框加班明细")) {
      EXPECT_EQ(LabelOf(InDialog<QComboBox>(dialog, "下拉框年份")), QStringLiteral("年份(Y)："));
      EXPECT_EQ(LabelOf(InDialog<QComboBox>(dialog, "下拉框月份")), QStringLiteral("月份(M)："));
      EXPECT_EQ(testing_app::Spoken(InDialog<QTableView>(dialog, "表格加班明细")),
                QStringLiteral("加班明细"));
    }
  };
  for (const char* action :
       {"菜单加班明细", "菜单工作日历", "菜单导出记录", "菜单备份与恢复", "菜单关于"}) {
    Action(action)->trigger();
  }
  EXPECT_EQ(opened, (QStringList{"对话框加班明细", "对话框工作日历", "对话框导出记录",
                                 "对话框备份与恢复", "对话框关于"}));
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

}  // namespace
