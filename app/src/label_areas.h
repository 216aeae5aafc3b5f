// Where the window's labels draw their text, from the layout table. Where
// two labels' boxes overlap, each draws in the part of its box that the other
// leaves free: of two labels one above the other, neither draws in the
// shared band; of two side by side, the left one ends where the right one
// begins. The engraved placeholder, which lies over the result area until
// the first results, takes no part.
#pragma once

#include <QMargins>
#include <QRect>
#include <algorithm>
#include <array>
#include <iterator>
#include <span>

#include "app/layout.h"

namespace app::layout {

constexpr bool SharesItsBox(const Control& c) {
  return c.kind == Kind::Label && !(c.look & kEngraved);
}

// The margins inside the box of `controls[index]` that its text leaves to
// the labels of `controls` that overlap it; none for a control that is no
// such label.
constexpr QMargins LabelMargins(std::span<const Control> controls, std::size_t index) {
  const Control& c = controls[index];
  if (!SharesItsBox(c)) return {};
  const QRect& box = c.box;
  int top = box.top();
  int right = box.right();
  int bottom = box.bottom();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (i == index || !SharesItsBox(controls[i])) continue;
    const QRect& o = controls[i].box;
    const int sharedWidth = std::min(box.right(), o.right()) - std::max(box.left(), o.left()) + 1;
    const int sharedHeight = std::min(box.bottom(), o.bottom()) - std::max(box.top(), o.top()) + 1;
    if (sharedWidth <= 0 || sharedHeight <= 0) continue;
    if (sharedWidth <= sharedHeight) {
      if (o.left() > box.left()) right = std::min(right, o.left() - 1);
    } else if (o.top() > box.top()) {
      bottom = std::min(bottom, o.top() - 1);
    } else if (o.top() < box.top()) {
      top = std::max(top, o.bottom() + 1);
    }
  }
  return QMargins(0, top - box.top(), box.right() - right, box.bottom() - bottom);
}

// The margins of every control of the window, in the table's order.
inline constexpr std::array<QMargins, std::size(kControls)> kLabelMargins = [] {
  std::array<QMargins, std::size(kControls)> margins{};
  for (std::size_t i = 0; i < std::size(kControls); ++i) margins[i] = LabelMargins(kControls, i);
  return margins;
}();

}  // namespace app::layout
