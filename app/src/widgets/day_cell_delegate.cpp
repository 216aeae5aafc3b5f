#include "widgets/day_cell_delegate.h"

#include <QPainter>
#include <QStringList>

#include "fonts.h"

namespace app {
namespace {

using calendar::DayKind;

const QColor kLunarColour{105, 105, 115};
const QColor kHoursColour{30, 60, 150};
const QColor kTodayFrame{76, 97, 152};

// The keyboard's cell: a dotted frame inside it.
void DrawFocus(QPainter* painter, const QStyleOptionViewItem& option) {
  if (!(option.state & QStyle::State_HasFocus)) return;
  QPen dots(Qt::black, 0, Qt::CustomDashLine);
  dots.setDashPattern({1, 1});
  painter->setPen(dots);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option.rect.adjusted(2, 2, -3, -3));
}

}  // namespace

KindLook LookOf(DayKind kind) {
  switch (kind) {
    case DayKind::Holiday:
      return {QColor(253, 228, 226), QColor(192, 0, 0), QColor(192, 0, 0)};
    case DayKind::Bridge:
      return {QColor(222, 241, 220), Qt::black, QColor(0, 120, 40)};
    case DayKind::RestDay:
      return {QColor(236, 238, 244), Qt::black, QColor(70, 120, 80)};
    case DayKind::MakeUp:
      return {QColor(255, 236, 200), Qt::black, QColor(170, 95, 0)};
    case DayKind::Workday:
      break;
  }
  return {Qt::white, Qt::black, Qt::black};
}

DayCellDelegate::DayCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      numberFont_(UiFont(16)),
      smallFont_(UiFont(12)),
      numberMetrics_(numberFont_),
      smallMetrics_(smallFont_) {}

void DayCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  painter->save();
  const QRect cell = option.rect;
  const QVariant kindData = index.data(kKindRole);
  if (!kindData.isValid()) {
    painter->fillRect(cell, QColor(250, 250, 252));
    DrawFocus(painter, option);
    painter->restore();
    return;
  }
  const KindLook look = LookOf(static_cast<DayKind>(kindData.toInt()));
  painter->fillRect(cell, look.background);

  const QStringList lines = index.data(Qt::DisplayRole).toString().split(u'\n');
  const QRect inner = cell.adjusted(3, 3, -3, -3);
  int top = inner.top();
  // One line centred in the cell, cut short with "…" where it is too wide.
  const auto line = [&](const QString& text, const QFont& font, const QFontMetrics& metrics,
                        const QColor& colour) {
    painter->setFont(font);
    painter->setPen(colour);
    const QString shown = metrics.horizontalAdvance(text) > inner.width()
                              ? metrics.elidedText(text, Qt::ElideRight, inner.width())
                              : text;
    const int x = inner.left() + (inner.width() - metrics.horizontalAdvance(shown)) / 2;
    painter->drawText(QPoint(x, top + metrics.ascent()), shown);
    top += metrics.height();
  };
  line(lines.value(0), numberFont_, numberMetrics_, look.number);
  line(lines.value(1), smallFont_, smallMetrics_, kLunarColour);
  line(lines.value(2), smallFont_, smallMetrics_, look.word);

  // The hours, each category in blue, or in red where it does not fit the day.
  const QVariantList parts = index.data(kHoursRole).toList();
  if (!parts.isEmpty()) {
    QStringList texts;
    bool allFit = true;
    for (const QVariant& part : parts) {
      const QVariantList pair = part.toList();
      texts << pair.value(0).toString();
      allFit = allFit && pair.value(1).toBool();
    }
    const QString space = QStringLiteral(" ");
    const QString whole = texts.join(space);
    const int width = smallMetrics_.horizontalAdvance(whole);
    if (width > inner.width()) {
      line(whole, smallFont_, smallMetrics_, allFit ? kHoursColour : kMisfitColour);
    } else {
      painter->setFont(smallFont_);
      int x = inner.left() + (inner.width() - width) / 2;
      for (int i = 0; i < parts.size(); ++i) {
        const QString text = i + 1 < parts.size() ? texts[i] + space : texts[i];
        painter->setPen(parts[i].toList().value(1).toBool() ? kHoursColour : kMisfitColour);
        painter->drawText(QPoint(x, top + smallMetrics_.ascent()), text);
        x += smallMetrics_.horizontalAdvance(text);
      }
    }
  }

  if (index.data(kTodayRole).toBool()) {
    painter->setPen(QPen(kTodayFrame, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
  }
  DrawFocus(painter, option);
  painter->restore();
}

}  // namespace app
