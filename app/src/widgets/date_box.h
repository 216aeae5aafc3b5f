// The main window's date box.
#pragma once

#include <QDateEdit>

namespace app {

// A date box that Tab leaves, as it leaves any other control; the arrow
// keys move between its year, month and day.
class DateBox : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

}  // namespace app
