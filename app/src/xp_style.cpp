#include "app/xp_style.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>

namespace app {
namespace {

const QColor kButtonTop{255, 255, 255};
const QColor kButtonBottom{226, 225, 234};
const QColor kButtonPressedTop{214, 213, 226};
const QColor kButtonPressedBottom{240, 240, 245};
const QColor kButtonHover{255, 240, 207};
const QColor kFace{236, 236, 242};
const QColor kRadioDot{76, 97, 152};
const QColor kDisabledText{161, 161, 146};
// The keyboard's line inside a frame, in the scheme's accent.
const QColor kFocusLine = kRadioDot;

// The classic radio button: a 13-pixel circle and 3 pixels before the text.
constexpr int kRadioIndicator = 13;
constexpr int kRadioGap = 3;
// The drop-down button of a date box.
constexpr int kDropDownWidth = 13;
// Room between a button's or a list's frame and its text for the focus
// mark: the accent line, a pixel, the dots and a clear pixel.
constexpr int kFocusRoom = 5;

// Whether a control's text underlines a mnemonic ("打印(&P)"); the line lies
// below the text's box, and the focus mark keeps clear of it too.
bool ShowsMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return true;
    ++i;  // "&&" is an ampersand
  }
  return false;
}
constexpr int kUnderlineRoom = 2;

// A dotted rectangle, every other pixel, as a classic desktop marks focus.
void DrawFocusDots(const QRect& rect, QPainter* painter) {
  if (rect.width() < 2 || rect.height() < 2) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  QPen pen(Qt::black, 0, Qt::CustomDashLine);
  pen.setDashPattern({1, 1});
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

// The keyboard's mark on a push button or a drop-down list: a line of the
// scheme's accent just inside the frame, and the classic dotted rectangle
// in `room` (or closer around the text, within `room`) where it leaves a
// clear pixel around `text`; never on the text.
void DrawFocusMark(const QRect& frame, const QRect& room, const QRect& text, QPainter* painter) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(kFocusLine);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(frame.adjusted(1, 1, -2, -2));
  painter->restore();
  // The dots are drawn on the rectangle's edge pixels.
  const auto clear = [&text](const QRect& dots) {
    return dots.adjusted(2, 2, -2, -2).contains(text);
  };
  if (clear(room)) {
    DrawFocusDots(room, painter);
  } else if (const QRect close = text.adjusted(-2, -2, 2, 2).intersected(room); clear(close)) {
    DrawFocusDots(close, painter);
  }
}

// Where a radio button's text goes: right of the indicator and the gap,
// centred in that room when the button asks for it.
QRect RadioTextRect(const QStyleOptionButton& button, const QWidget* widget) {
  QRect room = button.rect.adjusted(kRadioIndicator + kRadioGap, 0, 0, 0);
  if (widget && widget->property(kCentredTextProperty).toBool()) {
    const int textWidth = button.fontMetrics.horizontalAdvance(button.text);
    if (textWidth < room.width()) {
      room.setLeft(room.left() + (room.width() - textWidth) / 2);
      room.setWidth(textWidth);
    }
  }
  return room;
}

void DrawButtonPanel(const QStyleOption* option, QPainter* painter) {
  const bool pressed = option->state & (QStyle::State_Sunken | QStyle::State_On);
  const bool hover = option->state & QStyle::State_MouseOver;
  const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, pressed ? kButtonPressedTop : kButtonTop);
  fill.setColorAt(1, pressed ? kButtonPressedBottom : kButtonBottom);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setBrush(fill);
  painter->setPen(QPen(hover && !pressed ? kButtonHover : kControlFrame, 1));
  painter->drawRoundedRect(r, 2.5, 2.5);
  painter->restore();
}

void DrawBoxFrame(const QRect& rect, QPainter* painter, bool fill) {
  painter->save();
  painter->setPen(kControlFrame);
  painter->setBrush(fill ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

}  // namespace

XpSilverStyle::XpSilverStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void XpSilverStyle::polish(QPalette& palette) {
  QProxyStyle::polish(palette);
  palette.setColor(QPalette::Window, kFace);
  palette.setColor(QPalette::Button, kFace);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  // Disabled controls in the grey of the classic look.
  for (const QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
    palette.setColor(QPalette::Disabled, role, kDisabledText);
  }
}

void XpSilverStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case PE_PanelButtonCommand:
    case PE_PanelButtonBevel:
      DrawButtonPanel(option, painter);
      return;
    case PE_FrameDefaultButton:
      return;
    case PE_FrameFocusRect:
      DrawFocusDots(option->rect, painter);
      return;
    case PE_PanelLineEdit:
      if (option->state & State_Sunken || qstyleoption_cast<const QStyleOptionFrame*>(option)) {
        DrawBoxFrame(option->rect, painter, true);
        return;
      }
      break;
    case PE_FrameLineEdit:
      DrawBoxFrame(option->rect, painter, false);
      return;
    case PE_IndicatorRadioButton: {
      const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
      QLinearGradient fill(r.topLeft(), r.bottomRight());
      fill.setColorAt(0, QColor(220, 220, 230));
      fill.setColorAt(1, Qt::white);
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(kControlFrame.darker(115));
      painter->setBrush(fill);
      painter->drawEllipse(r);
      if (option->state & State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(kRadioDot);
        const qreal d = r.width() * 0.42;
        painter->drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
      }
      painter->restore();
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void XpSilverStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
  // The base style lays the parts of a radio button out by its own rules;
  // they are drawn here where this style puts them.
  if (element == CE_RadioButton) {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
      QStyleOptionButton part = *button;
      part.rect = subElementRect(SE_RadioButtonIndicator, button, widget);
      drawPrimitive(PE_IndicatorRadioButton, &part, painter, widget);
      part.rect = subElementRect(SE_RadioButtonContents, button, widget);
      drawControl(CE_RadioButtonLabel, &part, painter, widget);
      if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = subElementRect(SE_RadioButtonFocusRect, button, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
      }
      return;
    }
  }
  // A check box likewise, so that its focus mark goes around its text.
  if (element == CE_CheckBox) {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
      QStyleOptionButton part = *button;
      part.rect = subElementRect(SE_CheckBoxIndicator, button, widget);
      drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
      part.rect = subElementRect(SE_CheckBoxContents, button, widget);
      drawControl(CE_CheckBoxLabel, &part, painter, widget);
      if (button->state & State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*button);
        focus.rect = subElementRect(SE_CheckBoxFocusRect, button, widget);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
      }
      return;
    }
  }
  if (element == CE_PushButton) {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
      drawControl(CE_PushButtonBevel, button, painter, widget);
      QStyleOptionButton label = *button;
      label.rect = subElementRect(SE_PushButtonContents, button, widget);
      drawControl(CE_PushButtonLabel, &label, painter, widget);
      if (button->state & State_HasFocus) {
        QRect text = button->fontMetrics.boundingRect(
            label.rect, Qt::AlignCenter | Qt::TextShowMnemonic, button->text);
        if (ShowsMnemonic(button->text)) text.setBottom(text.bottom() + kUnderlineRoom);
        DrawFocusMark(button->rect, subElementRect(SE_PushButtonFocusRect, button, widget), text,
                      painter);
      }
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void XpSilverStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  // Date boxes and drop-down lists get the same flat frame as edit boxes.
  if ((control == CC_SpinBox || control == CC_ComboBox) && option->subControls & SC_SpinBoxFrame) {
    DrawBoxFrame(option->rect, painter, false);
  }
  // A drop-down list that has the keyboard marks it around its item (a date
  // box, which is edited in place, shows its cursor instead).
  const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
  if (control == CC_ComboBox && list && !list->editable && (list->state & State_HasFocus) &&
      !qobject_cast<const QDateTimeEdit*>(widget)) {
    const QRect field = subControlRect(CC_ComboBox, list, SC_ComboBoxEditField, widget);
    // As the base style writes the item.
    const QRect text = list->fontMetrics.boundingRect(
        field.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, list->currentText);
    const QRect room(QPoint(list->rect.left() + 3, list->rect.top() + 3),
                     QPoint(field.right(), list->rect.bottom() - 3));
    DrawFocusMark(list->rect, room, text, painter);
  }
}

QRect XpSilverStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const {
  if (control == CC_SpinBox) {
    // A narrow drop-down button leaves the date its room.
    constexpr int kButtonWidth = 14;
    const QRect frame = option->rect;
    const QRect button(frame.right() - kButtonWidth, frame.top() + 1, kButtonWidth,
                       frame.height() - 2);
    switch (subControl) {
      case SC_SpinBoxUp:
      case SC_SpinBoxDown:
        return button;
      case SC_SpinBoxEditField:
        return QRect(frame.left() + 2, frame.top() + 1, frame.width() - kButtonWidth - 3,
                     frame.height() - 2);
      default:
        break;
    }
  }
  if (control == CC_ComboBox && qobject_cast<const QDateTimeEdit*>(widget)) {
    // A date box drops its calendar down from a slim button.
    const QRect frame = option->rect;
    switch (subControl) {
      case SC_ComboBoxArrow:
        return QRect(frame.right() - kDropDownWidth, frame.top() + 1, kDropDownWidth,
                     frame.height() - 2);
      case SC_ComboBoxEditField:
        return QRect(frame.left() + 1, frame.top() + 1, frame.width() - kDropDownWidth - 2,
                     frame.height() - 2);
      default:
        break;
    }
  }
  if (control == CC_ComboBox && subControl == SC_ComboBoxEditField) {
    // The item keeps its distance from the frame, where the focus mark goes.
    QRect field = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (list && !list->editable) {
      field.setLeft(std::max(field.left(), option->rect.left() + kFocusRoom));
    }
    return field;
  }
  return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QSize XpSilverStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contents, const QWidget* widget) const {
  QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
  // Room for the focus mark around a button's text and a list's item.
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  const int underline = button && ShowsMnemonic(button->text) ? kUnderlineRoom : 0;
  if (type == CT_PushButton) {
    size = size.expandedTo(contents + QSize(2 * (kFocusRoom + 1), 2 * kFocusRoom + underline));
  } else if (type == CT_CheckBox && button) {
    // Room for the focus mark around the text's line, as a radio button has.
    size.setHeight(std::max(size.height(), button->fontMetrics.height() + 6 + underline));
  } else if (type == CT_ComboBox) {
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (list && !list->editable) {
      size.setHeight(std::max(size.height(), contents.height() + 2 * kFocusRoom));
      size.rwidth() += kFocusRoom;
    }
  }
  return size;
}

QRect XpSilverStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  switch (element) {
    case SE_RadioButtonIndicator:
      return QRect(option->rect.left(),
                   option->rect.top() + (option->rect.height() - kRadioIndicator) / 2,
                   kRadioIndicator, kRadioIndicator);
    case SE_RadioButtonContents:
      if (button) return RadioTextRect(*button, widget);
      break;
    case SE_RadioButtonFocusRect:
      if (button) {
        // Around the text's line, a clear pixel between.
        QRect text = RadioTextRect(*button, widget);
        const int textWidth = button->fontMetrics.horizontalAdvance(button->text);
        const int lineHeight = button->fontMetrics.height();
        text = QRect(text.left() - 2, text.top() + (text.height() - lineHeight) / 2 - 2,
                     std::min(textWidth, text.width()) + 4, lineHeight + 4);
        return text.intersected(option->rect);
      }
      break;
    case SE_CheckBoxFocusRect:
      if (button) {
        // Around the text's line and a mnemonic's underline, a clear pixel
        // between, as for a radio button.
        const QRect room = QProxyStyle::subElementRect(SE_CheckBoxContents, option, widget);
        const QRect text = button->fontMetrics.boundingRect(
            room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->text);
        const int underline = ShowsMnemonic(button->text) ? kUnderlineRoom : 0;
        return QRect(text.left() - 2, text.top() - 2, text.width() + 4,
                     text.height() + 4 + underline)
            .intersected(option->rect);
      }
      break;
    case SE_RadioButtonClickRect:
      return option->rect;
    case SE_PushButtonFocusRect:
      return option->rect.adjusted(3, 3, -3, -3);
    default:
      break;
  }
  return QProxyStyle::subElementRect(element, option, widget);
}

int XpSilverStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
  switch (metric) {
    case PM_DefaultFrameWidth:
      return 1;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
      return kRadioIndicator;
    case PM_RadioButtonLabelSpacing:
      return kRadioGap;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int XpSilverStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
  if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UseXpSilverStyle() {
  if (dynamic_cast<XpSilverStyle*>(QApplication::style())) return;
  QApplication::setStyle(new XpSilverStyle);
}

}  // namespace app
