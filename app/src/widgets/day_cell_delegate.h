// The cells of 工作日历's grid: each day drawn on the colour of its kind.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>

#include "calendar/work_calendar.h"

namespace app {

// The size of a day's cell.
inline constexpr int kDayCellWidth = 96;
inline constexpr int kDayCellHeight = 72;

// What a day's cell carries beside its text (the day number, the lunar day
// and the kind's word on three lines).
enum DayCellRole {
  kKindRole = Qt::UserRole,  // int(DayKind); absent on a cell without a day
  kHoursRole,                // QVariantList of {QString text, bool fits} per category
  kTodayRole,                // bool
};

// The colours of a kind of day: its cell, its day number and its word.
struct KindLook {
  QColor background;
  QColor number;
  QColor word;
};
[[nodiscard]] KindLook LookOf(calendar::DayKind kind);

// Hours in a category that does not fit their day.
inline const QColor kMisfitColour{200, 0, 0};

// Draws a day: its number, lunar day and word centred on three lines, the
// hours recorded on it on a fourth (each category in blue, or in red where it
// does not fit the day), on the colour of its kind; today framed.
class DayCellDelegate : public QStyledItemDelegate {
 public:
  explicit DayCellDelegate(QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {kDayCellWidth, kDayCellHeight};
  }

 private:
  QFont numberFont_;
  QFont smallFont_;
  QFontMetrics numberMetrics_;
  QFontMetrics smallMetrics_;
};

}  // namespace app
