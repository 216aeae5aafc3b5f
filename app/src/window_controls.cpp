#include "window_controls.h"

#include <QAccessible>
#include <QDate>
#include <QLocale>
#include <QPalette>

#include "accessibility.h"
#include "app/xp_style.h"
#include "fonts.h"
#include "label_areas.h"
#include "values/dates.h"
#include "widgets/date_box.h"
#include "widgets/labels.h"

namespace app {
namespace {

constexpr QColor kRed{255, 0, 0};

QString TableText(std::u16string_view text) {
  return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

QDate ToQDate(values::DateTime d) {
  return QDate(values::YearOf(d), values::MonthOf(d), values::DayOf(d));
}

QWidget* NewLabel(const layout::Control& c, const QString& text, QWidget* parent) {
  QLabel* label = nullptr;
  if (c.look & layout::kTitle) {
    label = new TitleLabel(text, parent);
    label->setFont(TitleFont());
  } else if (c.look & layout::kEngraved) {
    label = new EngravedLabel(text, parent);
    label->setFont(UiFont(56));
  } else {
    label = new TransparentLabel(text, parent);
    if (c.look & layout::kSmallFont) label->setFont(UiFont(12));
  }
  if (c.look & layout::kCentred) label->setAlignment(Qt::AlignCenter);
  if (c.look & layout::kRed) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kRed);
    label->setPalette(p);
  }
  return label;
}

// One control of the table on `parent`, placed in `window`'s coordinates.
QWidget* NewControl(const layout::Control& c, QWidget& window, QWidget* parent) {
  const QString text = TableText(c.text);
  QWidget* w = nullptr;
  switch (c.kind) {
    case layout::Kind::Label:
      w = NewLabel(c, text, parent);
      break;
    case layout::Kind::EditBox: {
      auto* box = new QLineEdit(text, parent);
      box->setTextMargins(0, 0, 0, 0);
      if (c.look & layout::kCentred) box->setAlignment(Qt::AlignCenter);
      w = box;
      break;
    }
    case layout::Kind::PushButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      w = button;
      break;
    }
    case layout::Kind::RadioButton: {
      auto* radio = new QRadioButton(text, parent);
      radio->setProperty(kCentredTextProperty, bool(c.look & layout::kCentred));
      w = radio;
      break;
    }
    case layout::Kind::DateBox: {
      auto* date = new DateBox(parent);
      date->setLocale(QLocale(QLocale::Chinese, QLocale::China));
      // The long date of a Chinese desktop: 2024年2月10日.
      date->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
      date->setCalendarPopup(true);
      date->setDate(ToQDate(values::CurrentDateTime()));
      w = date;
      break;
    }
  }
  w->setObjectName(TableText(c.name));
  w->setGeometry(c.box.translated(-parent->mapTo(&window, QPoint(0, 0))));
  if (!c.spokenName.empty()) w->setAccessibleName(TableText(c.spokenName));
  return w;
}

// Every caption is a label of the table.
constexpr bool CaptionsAreLabels() {
  for (const layout::Control& c : layout::kControls) {
    if (c.caption.empty()) continue;
    bool found = false;
    for (const layout::Control& label : layout::kControls) {
      found = found || (label.name == c.caption && label.kind == layout::Kind::Label);
    }
    if (!found) return false;
  }
  return true;
}
static_assert(CaptionsAreLabels());

}  // namespace

WindowControls::WindowControls(QWidget& window) {
  // The radio buttons share a parent of their own, which a screen reader
  // announces as their group; it covers just their boxes, so they stay in
  // their places, and it draws nothing.
  QRect groupBox;
  for (const layout::Control& c : layout::kControls) {
    if (c.kind == layout::Kind::RadioButton) groupBox |= c.box;
  }
  categoryGroup_ = new QWidget(&window);
  categoryGroup_->setObjectName(QStringLiteral("分组框记录类别"));
  categoryGroup_->setProperty(kAccessibleRoleProperty, int(QAccessible::Grouping));
  categoryGroup_->setGeometry(groupBox);
  categoryGroup_->setAccessibleName(TableText(layout::kCategoryGroupName));

  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    const layout::Control& c = layout::kControls[i];
    const bool radio = c.kind == layout::Kind::RadioButton;
    widgets_[i] = NewControl(c, window, radio ? categoryGroup_ : &window);
    if (radio) categoryGroup_->raise();
    if (!layout::kLabelMargins[i].isNull()) {
      static_cast<QLabel*>(widgets_[i])->setContentsMargins(layout::kLabelMargins[i]);
    }
  }
  // The caption names its box for a screen reader.
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    const layout::Control& c = layout::kControls[i];
    if (c.caption.empty()) continue;
    for (std::size_t j = 0; j < widgets_.size(); ++j) {
      if (layout::kControls[j].name == c.caption) {
        static_cast<QLabel*>(widgets_[j])->setBuddy(widgets_[i]);
      }
    }
  }
}

}  // namespace app
