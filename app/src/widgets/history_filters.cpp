#include "widgets/history_filters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "dialogs/dialog_support.h"
#include "qt_text.h"

namespace app {

HistoryFilterBoxes::HistoryFilterBoxes(const history::History& history, QWidget* parent)
    : QWidget(parent) {
  下拉框年份 = new QComboBox(this);
  下拉框年份->setObjectName(QStringLiteral("下拉框年份"));
  for (const history::YearChoice& choice : history.YearChoices()) {
    years_.push_back(choice.filter);
    下拉框年份->addItem(ToQString(choice.label));
  }
  下拉框月份 = new QComboBox(this);
  下拉框月份->setObjectName(QStringLiteral("下拉框月份"));
  for (const history::MonthChoice& choice : history::MonthChoices()) {
    months_.push_back(choice.month);
    下拉框月份->addItem(ToQString(choice.label));
  }
  for (QComboBox* box : {下拉框年份, 下拉框月份}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMaxVisibleItems(16);
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      if (onChanged) onChanged();
    });
  }

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(CaptionFor(QStringLiteral("年份(&Y)："), 下拉框年份, this));
  row->addWidget(下拉框年份);
  row->addSpacing(12);
  row->addWidget(CaptionFor(QStringLiteral("月份(&M)："), 下拉框月份, this));
  row->addWidget(下拉框月份);
  row->addStretch(1);
}

history::Filter HistoryFilterBoxes::Filter() const {
  history::Filter filter;
  if (const int y = 下拉框年份->currentIndex(); y >= 0) filter.year = years_[size_t(y)];
  if (const int m = 下拉框月份->currentIndex(); m >= 0) filter.month = months_[size_t(m)];
  return filter;
}

void HistoryFilterBoxes::SetFilter(const history::Filter& filter) {
  const auto year = std::find(years_.begin(), years_.end(), filter.year);
  下拉框年份->setCurrentIndex(year == years_.end() ? 0 : int(year - years_.begin()));
  const auto month = std::find(months_.begin(), months_.end(), filter.month);
  下拉框月份->setCurrentIndex(month == months_.end() ? 0 : int(month - months_.begin()));
}

}  // namespace app
