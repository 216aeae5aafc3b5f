// Where the window's labels draw their text, from the layout table: of two
// overlapping labels one above the other neither draws in the shared band; of
// two side by side the left one ends where the right one begins; controls of
// other kinds and the engraved placeholder take no part.
#include <gtest/gtest.h>

#include <QLabel>
#include <map>
#include <string>
#include <string_view>

#include "app/layout.h"
#include "app/main_window.h"
#include "fake_dialogs.h"
#include "label_areas.h"

namespace {

namespace layout = app::layout;
using layout::Kind;

std::string Name(std::u16string_view name) {
  return QString::fromUtf16(name.data(), qsizetype(name.size())).toStdString();
}

TEST(LabelAreas, OverlappingNeighboursLeaveEachOtherTheirShare) {
  const layout::Control controls[] = {
      {u"上", Kind::Label, {10, 10, 100, 16}, u""},
      {u"下", Kind::Label, {30, 22, 100, 16}, u""},  // 4 rows shared with 上
      {u"左", Kind::Label, {10, 60, 100, 30}, u""},
      {u"右", Kind::Label, {104, 64, 60, 16}, u""},  // 6 columns shared with 左
      {u"孤", Kind::Label, {300, 10, 50, 16}, u""},
      {u"钮", Kind::PushButton, {300, 20, 50, 16}, u""},               // not a label
      {u"刻", Kind::Label, {0, 0, 400, 100}, u"", layout::kEngraved},  // over all of them
  };
  const QMargins expected[] = {
      QMargins(0, 0, 0, 4),  // 上 ends above 下
      QMargins(0, 4, 0, 0),  // 下 starts below 上
      QMargins(0, 0, 6, 0),  // 左 ends where 右 begins
      QMargins(),            // 右 keeps its box
      QMargins(),            // 孤 overlaps only a button
      QMargins(),            // a button keeps its box
      QMargins(),            // so does the placeholder
  };
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    EXPECT_EQ(layout::LabelMargins(controls, i), expected[i]) << Name(controls[i].name);
  }
}

// In the window: the holiday label yields to 实发工资 beside it, the month's
// ceiling and the counted date share a band of four rows; every label is
// built with its margins.
TEST(LabelAreas, TheWindowsLabelsDrawInTheirFreeParts) {
  const std::map<std::u16string_view, QMargins> overlapping = {
      {u"标签本月节日", QMargins(0, 0, 8, 0)},
      {u"标签本月最多加班时数", QMargins(0, 0, 0, 4)},
      {u"标签当前统计到的加班日期", QMargins(0, 4, 0, 0)},
  };
  testing_app::FakeDialogs dialogs;
  app::MainWindow window(dialogs);
  for (std::size_t i = 0; i < std::size(layout::kControls); ++i) {
    const layout::Control& c = layout::kControls[i];
    const auto found = overlapping.find(c.name);
    EXPECT_EQ(layout::kLabelMargins[i], found == overlapping.end() ? QMargins() : found->second)
        << Name(c.name);
    if (c.kind != Kind::Label) continue;
    const auto* label =
        window.findChild<QLabel*>(QString::fromUtf16(c.name.data(), qsizetype(c.name.size())));
    ASSERT_NE(label, nullptr) << Name(c.name);
    EXPECT_EQ(label->contentsMargins(), layout::kLabelMargins[i]) << Name(c.name);
  }
}

}  // namespace
