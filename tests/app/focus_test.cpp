// The keyboard as the user meets it: every button and drop-down list of the
// window and of each dialog shows where the keyboard is, and the mark stays
// clear of its text; 加班明细 sorts without a mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <vector>

#include "session_fixture.h"

namespace {

using testing_app::InDialog;
using testing_app::LabelOf;
using testing_app::TableRows;

QImage Look(QWidget* w) {
  return w->grab().toImage();
}

// The pixels where two looks of a control differ.
std::vector<QPoint> Differing(const QImage& a, const QImage& b) {
  std::vector<QPoint> points;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) points.emplace_back(x, y);
    }
  }
  return points;
}

// The box around the pixels that a control's text puts on the screen: the
// control drawn with its text against the control drawn without it (a
// button with an empty text, a list on an empty item).
QRect TextBox(QWidget* w) {
  const QImage with = Look(w);
  QImage without;
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    const QString text = button->text();
    button->setText(QString());
    without = Look(w);
    button->setText(text);
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    const QSignalBlocker quiet(list);
    const int current = list->currentIndex();
    list->addItem(QString());
    list->setCurrentIndex(list->count() - 1);
    without = Look(w);
    list->removeItem(list->count() - 1);
    list->setCurrentIndex(current);
  }
  QRect box;
  for (const QPoint& p : Differing(with, without)) box |= QRect(p, QSize(1, 1));
  return box;
}

// The keyboard's mark on every focusable button and drop-down list of
// `window`, which is shown and active: each shows a mark of at least a
// frame's worth of pixels, none of them on its text or the pixel around it.
// Returns the names of the controls checked.
QStringList CheckFocusMarks(QWidget& window) {
  QStringList checked;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    const bool kind = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
    if (!kind || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) {
      continue;
    }
    SCOPED_TRACE(w->objectName().toStdString());
    checked << w->objectName();
    window.setFocus(Qt::OtherFocusReason);
    const QImage plain = Look(w);
    const QRect text = TextBox(w);
    EXPECT_FALSE(text.isEmpty());
    w->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(w->hasFocus());
    const std::vector<QPoint> mark = Differing(plain, Look(w));
    // At least as many pixels as dots on a rectangle around the text.
    EXPECT_GE(int(mark.size()), text.width() + text.height()) << "little or no focus mark";
    const QRect clear = text.adjusted(-1, -1, 1, 1);
    int onText = 0;
    for (const QPoint& p : mark) onText += clear.contains(p) ? 1 : 0;
    EXPECT_EQ(onText, 0) << "the focus mark touches the text, which lies in " << text.x() << ","
                         << text.y() << " " << text.width() << "x" << text.height();
  }
  return checked;
}

class FocusTest : public testing_app::SessionTest {};

TEST_F(FocusTest, EveryButtonAndListShowsFocusClearOfItsText) {
  window_->show();
  QApplication::setActiveWindow(window_.get());
  const QStringList inWindow = CheckFocusMarks(*window_);
  EXPECT_TRUE(inWindow.contains(QStringLiteral("按钮结果输出")));
  EXPECT_TRUE(inWindow.contains(QStringLiteral("单选框G1")));

  QStringList checked;
  dialogs_.onDialog = [&](QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // A chosen backup lets 恢复所选备份 take the keyboard.
    if (auto* backups = dialog.findChild<QTableWidget*>(QStringLiteral("表格备份"))) {
      backups->selectRow(0);
    }
    checked << CheckFocusMarks(dialog);
    dialog.hide();
  };
  for (const char* action :
       {"菜单加班明细", "菜单工作日历", "菜单年度工资", "菜单导出记录", "菜单备份与恢复",
        "菜单关于", "菜单加班费明细单", "菜单统计"}) {
    Action(action)->trigger();
  }
  for (const char* name : {"下拉框年份", "下拉框月份", "按钮导出", "按钮关闭", "下拉框工作日历年份",
                           "下拉框工作日历月份", "按钮上月", "按钮下月", "按钮取消",
                           "按钮恢复所选备份", "按钮备份到", "按钮从文件恢复", "按钮确定",
                           "下拉框年度工资年份", "按钮从主窗口取数", "下拉框设置月份",
                           "按钮全年", "按钮单月", "按钮保存PDF", "按钮打印", "复选框附统计图",
                           "下拉框统计范围", "按钮保存加班小时图", "按钮保存请假小时图"}) {
    EXPECT_TRUE(checked.contains(QString::fromUtf8(name))) << name;
  }
}

// 加班明细's sort list, after the year and month on the Tab key, orders the
// table as a click on a header does, and follows the header's clicks;
// "记录的先后" brings back file order. A screen reader hears its caption.
TEST_F(FocusTest, TheHistorySortsFromTheKeyboard) {
  QStringList fileOrder, byHoursDown, afterClick, restored;
  QString listAfterClick;
  dialogs_.onDialog = [&](QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto* table = InDialog<QTableView>(dialog, "表格加班明细");
    fileOrder = TableRows(table);
    InDialog<QComboBox>(dialog, "下拉框月份")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* order = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->objectName(), QStringLiteral("下拉框排序"));
    EXPECT_EQ(LabelOf(order), QStringLiteral("排序(S)："));
    EXPECT_EQ(order->currentText(), QStringLiteral("记录的先后"));
    QStringList items;
    for (int i = 0; i < order->count(); ++i) items << order->itemText(i);
    EXPECT_EQ(items.join(u'|'),
              QStringLiteral("记录的先后|日期 升序|日期 降序|星期 升序|星期 降序|类别 升序|"
                             "类别 降序|小时 升序|小时 降序|记录时间 升序|记录时间 降序"));
    // The arrow keys pick 小时 降序.
    for (int i = 0; i < 8; ++i) QTest::keyClick(order, Qt::Key_Down);
    byHoursDown = TableRows(table);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // A click on 日期's header shows in the list.
    const QHeaderView* header = table->horizontalHeader();
    QTest::mouseClick(table->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    listAfterClick = order->currentText();
    afterClick = TableRows(table);
    order->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(order, Qt::Key_Home);
    restored = TableRows(table);
    EXPECT_EQ(table->horizontalHeader()->sortIndicatorSection(), -1);
    // Then Tab goes on to the table.
    QTest::keyClick(order, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table);
  };
  Action("菜单加班明细")->trigger();
  // Hours 8, 8, 6, 5, 4, 3, 2; the two eights in file order.
  QStringList hours;
  for (const QString& row : byHoursDown) hours << row.section(u'|', 3, 3);
  EXPECT_EQ(hours.join(u' '), QStringLiteral("8 8 6 5 4 3 2"));
  EXPECT_TRUE(byHoursDown.first().startsWith(QStringLiteral("年份未知 10月1日")))
      << byHoursDown.first().toStdString();
  EXPECT_EQ(listAfterClick, QStringLiteral("日期 升序"));
  EXPECT_EQ(afterClick.last().section(u'|', 0, 0), QStringLiteral("2026年3月5日"));
  EXPECT_EQ(restored, fileOrder);
}

}  // namespace
