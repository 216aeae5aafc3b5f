// Every control of the window against the layout: kind, place, size,
// initial text and look.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "app/layout.h"
#include "app/main_window.h"
#include "controls.h"
#include "fake_dialogs.h"

namespace {

using app::layout::Kind;
namespace layout = app::layout;

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QString TextOf(const QWidget* w) {
  if (auto* box = qobject_cast<const QLineEdit*>(w)) return box->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return QStringLiteral("<unknown kind>");
}

bool IsKind(const QWidget* w, Kind kind) {
  switch (kind) {
    case Kind::EditBox:
      return qobject_cast<const QLineEdit*>(w);
    case Kind::DateBox:
      return qobject_cast<const QDateEdit*>(w);
    case Kind::Label:
      return qobject_cast<const QLabel*>(w);
    case Kind::PushButton:
      return qobject_cast<const QPushButton*>(w);
    case Kind::RadioButton:
      return qobject_cast<const QRadioButton*>(w);
  }
  return false;
}

TEST(Layout, TheTableHoldsEveryControlOnce) {
  std::map<Kind, int> kinds;
  std::set<std::u16string_view> names;
  for (const layout::Control& c : layout::kControls) {
    ++kinds[c.kind];
    EXPECT_TRUE(names.insert(c.name).second) << Q(c.name).toStdString();
  }
  EXPECT_EQ(kinds[Kind::EditBox], 16);
  EXPECT_EQ(kinds[Kind::Label], 38);
  EXPECT_EQ(kinds[Kind::PushButton], 6);
  EXPECT_EQ(kinds[Kind::RadioButton], 5);
  EXPECT_EQ(kinds[Kind::DateBox], 1);
}

TEST(Layout, EveryControlHasItsPlaceSizeTextAndLook) {
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  for (const layout::Control& c : layout::kControls) {
    SCOPED_TRACE(Q(c.name).toStdString());
    auto* w = window.findChild<QWidget*>(Q(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsKind(w, c.kind));
    EXPECT_EQ(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()), c.box);
    if (c.kind != Kind::DateBox) {
      EXPECT_EQ(TextOf(w), Q(c.text));
    }
    EXPECT_EQ(w->palette().color(QPalette::WindowText) == QColor(255, 0, 0),
              bool(c.look & layout::kRed));
    if (c.look & layout::kSmallFont) {
      EXPECT_EQ(w->font().pixelSize(), 12);
    }
    EXPECT_TRUE(w->isVisibleTo(&window));
  }
  EXPECT_FALSE(window.findChild<QLabel*>("透明标签16")->text().isEmpty());
  // Every label, box and button of the window is in the table.
  const auto count = [](Kind kind) {
    return std::count_if(std::begin(layout::kControls), std::end(layout::kControls),
                         [kind](const layout::Control& c) { return c.kind == kind; });
  };
  EXPECT_EQ(window.findChildren<QLabel*>().size(), count(Kind::Label));
  EXPECT_EQ(window.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly).size(),
            count(Kind::EditBox));
  EXPECT_EQ(window.findChildren<QAbstractButton*>().size(),
            count(Kind::PushButton) + count(Kind::RadioButton));
}

// The radio buttons stay one exclusive group.
TEST(Layout, TheRadioButtonsShareOneParent) {
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  const auto radios = window.findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 5);
  for (QRadioButton* r : radios) {
    EXPECT_EQ(r->parentWidget(), radios.front()->parentWidget());
    EXPECT_TRUE(r->autoExclusive());
  }
}

TEST(Layout, LabelFonts) {
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  const QFont title = window.findChild<QLabel*>("透明标签24")->font();
  EXPECT_EQ(title.family(), QStringLiteral("黑体"));
  EXPECT_EQ(title.pixelSize(), 20);
  EXPECT_TRUE(title.underline());
  EXPECT_EQ(window.findChild<QLabel*>("透明标签24")->alignment(), Qt::AlignCenter);

  const QFont placeholder = window.findChild<QLabel*>("透明标签17")->font();
  EXPECT_EQ(placeholder.pixelSize(), 56);
  EXPECT_FALSE(placeholder.bold());

  // 黑体 is drawn with an installed CJK face.
  EXPECT_TRUE(QFontInfo(title).family().contains(QStringLiteral("WenQuanYi")))
      << QFontInfo(title).family().toStdString();
}

// The colour of the text as drawn, not only as set.
TEST(Layout, LabelsDrawTheirTextInTheirColour) {
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  for (const char* name :
       {"标签本月G1最多时数", "标签G3最多时数", "标签本月节日", "标签实发工资"}) {
    QLabel* label = testing_app::Label(window, name);
    SCOPED_TRACE(label->objectName().toStdString());
    label->setText(QStringLiteral("本月最多加班时数：126"));
    const QImage image = label->grab().toImage();
    int red = 0;
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
      }
    }
    const bool shouldBeRed = label->objectName() != QStringLiteral("标签实发工资");
    EXPECT_GT(shouldBeRed ? red : black, 20);
    EXPECT_EQ(shouldBeRed ? black : red, 0);
  }
}

TEST(Layout, HoursBoxIsCentredAndTheDateBoxIsAPicker) {
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  EXPECT_EQ(testing_app::Box(window, "编辑框加班小时")->alignment() & Qt::AlignHCenter,
            Qt::AlignHCenter);
  EXPECT_TRUE(testing_app::DateBox(window)->calendarPopup());
  EXPECT_FALSE(window.findChild<QRadioButton*>("单选框G1")->isChecked());
}

}  // namespace
