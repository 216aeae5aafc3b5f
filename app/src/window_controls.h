// The main window's controls, every one of the layout table (app/layout.h),
// built from it in one pass. The window reaches a control through a
// reference that names it as the table does; a name that is not in the
// table, or a control used as another kind than the table gives it, does not
// compile.
#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "app/layout.h"

namespace app {

// The widget class of each kind of control.
template <layout::Kind K>
struct ControlWidget;
template <>
struct ControlWidget<layout::Kind::EditBox> {
  using Type = QLineEdit;
};
template <>
struct ControlWidget<layout::Kind::Label> {
  using Type = QLabel;
};
template <>
struct ControlWidget<layout::Kind::PushButton> {
  using Type = QPushButton;
};
template <>
struct ControlWidget<layout::Kind::RadioButton> {
  using Type = QRadioButton;
};
template <>
struct ControlWidget<layout::Kind::DateBox> {
  using Type = QDateEdit;
};

// A control of the layout table, by its name.
template <layout::Kind K>
class ControlRef {
 public:
  consteval explicit ControlRef(std::u16string_view name) : index_(IndexOf(name)) {
    if (layout::kControls[index_].kind != K) throw "the layout table gives it another kind";
  }
  constexpr std::size_t index() const { return index_; }

 private:
  static consteval std::size_t IndexOf(std::u16string_view name) {
    for (std::size_t i = 0; i < std::size(layout::kControls); ++i) {
      if (layout::kControls[i].name == name) return i;
    }
    throw "no control of this name in the layout table";
  }
  std::size_t index_;
};
using BoxRef = ControlRef<layout::Kind::EditBox>;
using LabelRef = ControlRef<layout::Kind::Label>;
using ButtonRef = ControlRef<layout::Kind::PushButton>;
using RadioRef = ControlRef<layout::Kind::RadioButton>;
using DateRef = ControlRef<layout::Kind::DateBox>;

class WindowControls {
 public:
  // Builds every control of the table on `window`, in the table's order
  // (which is their stacking order), each with its object name, place, text
  // and look; the radio buttons on a parent of their own that a screen
  // reader announces as their group; each edit box named by its caption; and
  // the labels that overlap drawing in their free parts (label_areas.h).
  explicit WindowControls(QWidget& window);

  template <layout::Kind K>
  typename ControlWidget<K>::Type* operator[](ControlRef<K> ref) const {
    return static_cast<typename ControlWidget<K>::Type*>(widgets_[ref.index()]);
  }

  // Every control of a kind, in the table's order.
  template <layout::Kind K>
  std::vector<typename ControlWidget<K>::Type*> All() const {
    std::vector<typename ControlWidget<K>::Type*> all;
    for (std::size_t i = 0; i < widgets_.size(); ++i) {
      if (layout::kControls[i].kind == K) {
        all.push_back(static_cast<typename ControlWidget<K>::Type*>(widgets_[i]));
      }
    }
    return all;
  }

  // The radio buttons' parent, which is background between them.
  QWidget* categoryGroup() const { return categoryGroup_; }

 private:
  std::array<QWidget*, std::size(layout::kControls)> widgets_{};
  QWidget* categoryGroup_ = nullptr;
};

}  // namespace app
