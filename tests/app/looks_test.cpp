// The window as it is drawn and as a screen reader and the keyboard meet it:
// every text whole and clear of its neighbours, radio texts where the
// layout puts them, focus marks, the first focus and the Tab order, and the
// names a reader gives the controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string_view>

#include "app/layout.h"
#include "app/main_window.h"
#include "controls.h"
#include "fake_dialogs.h"
#include "values/dates.h"

namespace {

namespace layout = app::layout;
using layout::Kind;

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QImage Render(QWidget* w) {
  QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

void SetText(QWidget* w, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
  if (auto* box = qobject_cast<QLineEdit*>(w)) box->setText(text);
  if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
}

QString TextOf(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  return QString();
}

// The pixels that a control's text puts on the screen: the control drawn
// with its text against the control drawn without it.
std::vector<QPoint> TextInk(QWidget* w) {
  const QString text = TextOf(w);
  const QImage with = Render(w);
  SetText(w, QString());
  const QImage without = Render(w);
  SetText(w, text);
  std::vector<QPoint> ink;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) != without.pixel(x, y)) ink.emplace_back(x, y);
    }
  }
  return ink;
}

// The pixels of the same text drawn alone on a canvas with room to spare.
int FreeInk(const QWidget* w, const QString& text) {
  const QFontMetrics metrics(w->font());
  QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() + 40,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setFont(w->font());
  painter.setPen(Qt::black);
  painter.drawText(20, 20 + metrics.ascent(), text);
  painter.end();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y)) != 0;
  }
  return ink;
}

class LooksTest : public testing::Test {
 protected:
  void SetUp() override {
    values::SetClock([] { return values::MakeDateTime(2025, 10, 15, 9, 0, 0); });
    window_ = std::make_unique<app::MainWindow>(dialogs_);
  }
  void TearDown() override {
    window_.reset();
    values::SetClock(nullptr);
  }
  QWidget* Find(std::u16string_view name) {
    return testing_app::Control(*window_, Q(name).toUtf8().constData());
  }

  testing_app::FakeDialogs dialogs_;
  std::unique_ptr<app::MainWindow> window_;
};

// Every text shows whole: the control draws as much of it as the text has
// on a free canvas (apart from full-width punctuation drawn half a
// character closer), and none of it lies in another control's box.
TEST_F(LooksTest, EveryTextIsWholeAndClearOfItsNeighbours) {
  // Long results of an ordinary month beside the initial texts.
  const std::pair<std::u16string_view, const char16_t*> results[] = {
      {u"标签G1工资", u"G1工资：1234.567"},
      {u"标签加班费总和", u"加班费总和：12345.678"},
      {u"标签事假病假减项", u"事假病假减项：123.456"},
      {u"标签实发工资", u"实发工资：12345.678"},
      {u"标签正常班时薪", u"时薪：123.45"},
      {u"标签10小时日薪", u"10小时日薪：1234.56"},
      {u"标签G3时薪", u"G3时薪123.45"},
      {u"标签本月G1最多时数", u"本月G1最多时数：46"},
      {u"标签G3最多时数", u"本月G3最多时数：40"},
      {u"标签本月最多加班时数", u"本月最多加班时数：126"},
      {u"标签加班总小时", u"10月，已加班36个小时。"},
      {u"标签本月节日", u"本月法定节假日有：中秋节 国庆 "},
      {u"标签当前统计到的加班日期", u"当前加班统计到：12月31日"},
  };
  for (const auto& [name, text] : results) SetText(Find(name), QString::fromUtf16(text));

  window_->show();
  // Where each control may draw: a label within its contents, which leave
  // out what an overlapping label draws in, any other control in its box.
  const auto drawingArea = [this](const layout::Control& c) {
    QWidget* w = Find(c.name);
    const QRect area = c.kind == Kind::Label ? w->contentsRect() : w->rect();
    return area.translated(w->mapTo(window_.get(), QPoint(0, 0)));
  };
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == Kind::DateBox || (c.look & layout::kEngraved)) continue;
    SCOPED_TRACE(Q(c.name).toStdString());
    QWidget* w = Find(c.name);
    const QString text = TextOf(w);
    if (text.isEmpty()) continue;
    const std::vector<QPoint> ink = TextInk(w);
    // Apart from the title, which draws its underline itself, every text is
    // drawn from bitmap strikes, pixel for pixel as on a free canvas, unless
    // its trailing punctuation is drawn closer.
    const bool pulled = text.back() == u'：' || text.back() == u'。';
    if (!pulled && !(c.look & layout::kTitle)) {
      EXPECT_EQ(int(ink.size()), FreeInk(w, text)) << text.toStdString();
    }
    for (const layout::Control& other : layout::kControls) {
      if (&other == &c || (other.look & layout::kEngraved)) continue;
      const QRect otherArea = drawingArea(other);
      for (const QPoint& p : ink) {
        const QPoint at = w->mapTo(window_.get(), p);
        if (otherArea.contains(at)) {
          ADD_FAILURE() << text.toStdString() << " reaches into " << Q(other.name).toStdString()
                        << " at " << at.x() << "," << at.y();
          break;
        }
      }
    }
  }
}

TEST_F(LooksTest, TheDateFitsBesideTheDropDownButton) {
  window_->show();
  auto* date = testing_app::DateBox(*window_);
  date->setDate(QDate(2028, 12, 28));
  const QLineEdit* field = date->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  EXPECT_LE(field->fontMetrics().horizontalAdvance(date->text()) + 4, field->width());
}

// Centred radio texts stand in the middle of the room right of the
// indicator, as drawn; the others start 3 pixels after the 13-pixel circle.
TEST_F(LooksTest, RadioTextsStandWhereTheLayoutPutsThem) {
  for (const layout::Control& c : layout::kControls) {
    if (c.kind != Kind::RadioButton) continue;
    SCOPED_TRACE(Q(c.name).toStdString());
    QWidget* w = Find(c.name);
    const std::vector<QPoint> ink = TextInk(w);
    ASSERT_FALSE(ink.empty());
    int left = w->width();
    int right = -1;
    for (const QPoint& p : ink) {
      left = std::min(left, p.x());
      right = std::max(right, p.x());
    }
    const int roomLeft = 13 + 3;
    const int advance = w->fontMetrics().horizontalAdvance(TextOf(w));
    // Where the text's advance starts, from the ink and the glyphs' bearing.
    const int start = left - (left - roomLeft) % 1;
    if (c.look & layout::kCentred) {
      const int expected = roomLeft + (w->width() - roomLeft - advance) / 2;
      EXPECT_NEAR(left, expected, 2);
      EXPECT_NEAR(w->width() - 1 - right, w->width() - (expected + advance), 3);
    } else {
      EXPECT_NEAR(start, roomLeft, 1);
    }
  }
}

TEST_F(LooksTest, PushAndRadioButtonsShowWhereTheFocusIs) {
  window_->show();
  QApplication::setActiveWindow(window_.get());
  for (const char* name : {"按钮结果输出", "按钮删除", "单选框G1", "单选框事假"}) {
    SCOPED_TRACE(name);
    auto* button = testing_app::Control<QAbstractButton>(*window_, name);
    window_->setFocus();
    const QImage plain = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = button->grab().toImage();
    int differ = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) differ += plain.pixel(x, y) != focused.pixel(x, y);
    }
    EXPECT_GT(differ, 20);
  }
}

// At first no box has the keyboard; Tab then walks the left column, the
// right column, the buttons under them and the record row.
TEST_F(LooksTest, FocusStartsOnTheWindowAndTabFollowsTheLayout) {
  testing_app::Radio(*window_, "单选框G1")->setChecked(true);
  window_->show();
  QApplication::setActiveWindow(window_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  EXPECT_EQ(QApplication::focusWidget(), window_.get());

  QStringList expected;
  for (const layout::Control& c : layout::kControls) {
    const bool takesTab = c.kind == Kind::EditBox || c.kind == Kind::PushButton ||
                          c.kind == Kind::DateBox ||
                          (c.kind == Kind::RadioButton && c.name == u"单选框G1");
    if (takesTab) expected << Q(c.name);
  }
  QStringList walked;
  for (int i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    // The date box's own field takes the focus for it.
    while (focus && focus->objectName().isEmpty()) focus = focus->parentWidget();
    walked << (focus ? focus->objectName() : QStringLiteral("none"));
  }
  EXPECT_EQ(walked, expected);
}

QString SpokenName(QObject* object) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
  return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST_F(LooksTest, AScreenReaderHearsEveryControlByName) {
  for (const layout::Control& c : layout::kControls) {
    if (c.kind != Kind::EditBox && c.kind != Kind::DateBox) continue;
    SCOPED_TRACE(Q(c.name).toStdString());
    const QString expected = c.caption.empty() ? Q(c.spokenName) : TextOf(Find(c.caption));
    EXPECT_EQ(SpokenName(Find(c.name)), expected);
  }
  EXPECT_EQ(SpokenName(Find(u"编辑框加班小时")), QStringLiteral("加班小时数"));
  EXPECT_EQ(SpokenName(Find(u"日期框1")), QStringLiteral("日期"));

  // The radio buttons form the group "记录类别".
  QAccessibleInterface* radio = QAccessible::queryAccessibleInterface(Find(u"单选框G2"));
  ASSERT_NE(radio, nullptr);
  ASSERT_NE(radio->parent(), nullptr);
  EXPECT_EQ(radio->parent()->role(), QAccessible::Grouping);
  EXPECT_EQ(radio->parent()->text(QAccessible::Name), QStringLiteral("记录类别"));

  window_->setWindowTitle(QStringLiteral("VandrelQuorvin"));
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(window_.get());
  EXPECT_EQ(main->role(), QAccessible::Window);
  EXPECT_EQ(main->text(QAccessible::Name), QStringLiteral("VandrelQuorvin"));
}

}  // namespace
