#include "app/work_calendar_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "dialogs/dialog_support.h"
#include "fonts.h"
#include "qt_text.h"
#include "widgets/day_cell_delegate.h"

namespace app {
namespace {

using calendar::DayKind;

constexpr int kColumns = 7;
constexpr int kRows = 6;  // enough for a 31-day month that begins on a Saturday

const std::array<QString, kColumns> kWeekdayHeads = {
    QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
    QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("日")};
// The colours of the kinds as a line of samples: each kind's word on its
// colour, then its name.
QString LegendHtml() {
  struct Sample {
    DayKind kind;
    const char16_t* word;
  };
  const Sample samples[] = {{DayKind::Holiday, u"节"},
                            {DayKind::Bridge, u"休"},
                            {DayKind::RestDay, u"休"},
                            {DayKind::MakeUp, u"班"},
                            {DayKind::Workday, u"　"}};
  QStringList parts;
  for (const Sample& s : samples) {
    const KindLook look = LookOf(s.kind);
    parts << QStringLiteral(
                 "<span style=\"background-color:%1; color:%2\">&nbsp;%3&nbsp;</span>"
                 "&nbsp;%4")
                 .arg(look.background.name(), look.word.name(), QString::fromUtf16(s.word),
                      ToQString(calendar::DayKindName(s.kind)).toHtmlEscaped());
  }
  parts << QStringLiteral("<span style=\"color:%1\">G1 3→G3</span>&nbsp;类别与当天不符")
               .arg(kMisfitColour.name());
  return parts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"));
}

}  // namespace

WorkCalendarDialog::WorkCalendarDialog(int32_t year, int32_t month,
                                       std::span<const records::Entry> entries,
                                       std::optional<double> hourlyRate,
                                       EntriesOfYear entriesOfYear, QWidget* parent)
    : WorkCalendarDialog(year, month, entries, hourlyRate, history::TimeOffRecords{},
                         std::move(entriesOfYear), parent) {}

WorkCalendarDialog::WorkCalendarDialog(int32_t year, int32_t month,
                                       std::span<const records::Entry> entries,
                                       std::optional<double> hourlyRate,
                                       const history::TimeOffRecords& timeOff,
                                       EntriesOfYear entriesOfYear, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      months_(calendar::RecordedHoursOf(
                  entries, [&timeOff](values::CivilDate d) { return timeOff.MarkedAsTimeOff(d); }),
              hourlyRate,
              entriesOfYear ? calendar::WorkMonths::ReadYear([read = std::move(entriesOfYear),
                                                              timeOff](int32_t yearRead) {
                return calendar::RecordedHoursOf(read(yearRead), [&timeOff](values::CivilDate d) {
                  return timeOff.MarkedAsTimeOff(d);
                });
              })
                            : nullptr,
              timeOff.schedule) {
  setObjectName(QStringLiteral("对话框工作日历"));
  setWindowTitle(QStringLiteral("工作日历"));
  setModal(true);
  BuildControls();
  ShowMonth(year, month);
  // The keyboard starts in the grid, on the first day.
  表格工作日历->setFocus(Qt::OtherFocusReason);
}

void WorkCalendarDialog::BuildControls() {
  按钮上月 = new QPushButton(QStringLiteral("◀ 上月"), this);
  按钮上月->setObjectName(QStringLiteral("按钮上月"));
  按钮上月->setAccessibleName(QStringLiteral("上月"));
  按钮上月->setToolTip(QStringLiteral("上一个月（PageUp）"));
  按钮下月 = new QPushButton(QStringLiteral("下月 ▶"), this);
  按钮下月->setObjectName(QStringLiteral("按钮下月"));
  按钮下月->setAccessibleName(QStringLiteral("下月"));
  按钮下月->setToolTip(QStringLiteral("下一个月（PageDown）"));
  for (QPushButton* b : {按钮上月, 按钮下月}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  标签工作日历月份 = new QLabel(this);
  标签工作日历月份->setObjectName(QStringLiteral("标签工作日历月份"));
  标签工作日历月份->setFont(UiFont(16));
  标签工作日历月份->setAlignment(Qt::AlignCenter);
  标签工作日历月份->setMinimumWidth(
      QFontMetrics(UiFont(16)).horizontalAdvance(QStringLiteral("2026年12月")) + 16);

  标签工作日历工作制 = new QLabel(this);
  标签工作日历工作制->setObjectName(QStringLiteral("标签工作日历工作制"));
  标签工作日历工作制->setTextFormat(Qt::PlainText);

  下拉框工作日历年份 = new QComboBox(this);
  下拉框工作日历年份->setObjectName(QStringLiteral("下拉框工作日历年份"));
  for (int y = calendar::kFirstWorkCalendarYear; y <= calendar::kLastWorkCalendarYear; ++y) {
    下拉框工作日历年份->addItem(QStringLiteral("%1年").arg(y));
  }
  下拉框工作日历年份->setMaxVisibleItems(12);
  下拉框工作日历月份 = new QComboBox(this);
  下拉框工作日历月份->setObjectName(QStringLiteral("下拉框工作日历月份"));
  for (int m = 1; m <= 12; ++m) 下拉框工作日历月份->addItem(QStringLiteral("%1月").arg(m));

  表格工作日历 = new QTableWidget(kRows, kColumns, this);
  表格工作日历->setObjectName(QStringLiteral("表格工作日历"));
  表格工作日历->setAccessibleName(QStringLiteral("工作日历"));
  表格工作日历->setItemDelegate(new DayCellDelegate(表格工作日历));
  表格工作日历->setEditTriggers(QAbstractItemView::NoEditTriggers);
  表格工作日历->setSelectionMode(QAbstractItemView::NoSelection);
  表格工作日历->setTabKeyNavigation(false);
  表格工作日历->setShowGrid(true);
  {
    QPalette p = 表格工作日历->palette();
    p.setColor(QPalette::Base, Qt::white);
    表格工作日历->setPalette(p);
  }
  表格工作日历->setGridStyle(Qt::SolidLine);
  表格工作日历->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  表格工作日历->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  表格工作日历->verticalHeader()->hide();
  QHeaderView* head = 表格工作日历->horizontalHeader();
  head->setSectionResizeMode(QHeaderView::Fixed);
  head->setDefaultSectionSize(kDayCellWidth);
  head->setHighlightSections(false);
  head->setFont(UiFont(12));
  表格工作日历->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  表格工作日历->verticalHeader()->setDefaultSectionSize(kDayCellHeight);
  for (int c = 0; c < kColumns; ++c) {
    auto* item = new QTableWidgetItem(kWeekdayHeads[c]);
    item->setData(Qt::AccessibleTextRole, QStringLiteral("星期") + kWeekdayHeads[c]);
    表格工作日历->setHorizontalHeaderItem(c, item);
  }

  标签工作日历图例 = new QLabel(LegendHtml(), this);
  标签工作日历图例->setObjectName(QStringLiteral("标签工作日历图例"));
  标签工作日历图例->setTextFormat(Qt::RichText);

  标签工作日历汇总 = new QLabel(this);
  标签工作日历汇总->setObjectName(QStringLiteral("标签工作日历汇总"));
  标签工作日历汇总->setTextFormat(Qt::PlainText);
  标签工作日历汇总->setTextInteractionFlags(Qt::TextSelectableByMouse);
  标签工作日历提醒 = new QLabel(this);
  标签工作日历提醒->setObjectName(QStringLiteral("标签工作日历提醒"));
  标签工作日历提醒->setTextFormat(Qt::PlainText);
  标签工作日历提醒->setTextInteractionFlags(Qt::TextSelectableByMouse);
  {
    QPalette p = 标签工作日历提醒->palette();
    p.setColor(QPalette::WindowText, kMisfitColour);
    标签工作日历提醒->setPalette(p);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(按钮上月);
  top->addStretch(1);
  top->addWidget(标签工作日历月份);
  top->addStretch(1);
  // A screen reader names a drop-down list by its item and takes its
  // purpose from its caption.
  top->addWidget(CaptionFor(QStringLiteral("年份(&Y)："), 下拉框工作日历年份, this));
  top->addWidget(下拉框工作日历年份);
  top->addWidget(CaptionFor(QStringLiteral("月份(&M)："), 下拉框工作日历月份, this));
  top->addWidget(下拉框工作日历月份);
  top->addWidget(按钮下月);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(标签工作日历工作制);
  layout->addWidget(表格工作日历);
  layout->addWidget(标签工作日历图例);
  layout->addSpacing(4);
  layout->addWidget(标签工作日历汇总);
  layout->addWidget(标签工作日历提醒);

  setTabOrder(按钮上月, 下拉框工作日历年份);
  setTabOrder(下拉框工作日历年份, 下拉框工作日历月份);
  setTabOrder(下拉框工作日历月份, 按钮下月);
  setTabOrder(按钮下月, 表格工作日历);

  connect(按钮上月, &QPushButton::clicked, this, [this] { ShowPreviousMonth(); });
  connect(按钮下月, &QPushButton::clicked, this, [this] { ShowNextMonth(); });
  connect(下拉框工作日历年份, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!settingPicker_ && index >= 0) {
      ShowMonth(calendar::kFirstWorkCalendarYear + index, shown_.month);
    }
  });
  connect(下拉框工作日历月份, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!settingPicker_ && index >= 0) ShowMonth(shown_.year, index + 1);
  });
  auto* previous = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
  connect(previous, &QShortcut::activated, this, [this] { ShowPreviousMonth(); });
  auto* next = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
  connect(next, &QShortcut::activated, this, [this] { ShowNextMonth(); });
}

void WorkCalendarDialog::ShowPreviousMonth() {
  const calendar::CalendarMonth previous = shown_.Previous();
  ShowMonth(previous.year, previous.month);
}

void WorkCalendarDialog::ShowNextMonth() {
  const calendar::CalendarMonth next = shown_.Next();
  ShowMonth(next.year, next.month);
}

void WorkCalendarDialog::ShowMonth(int32_t year, int32_t month) {
  shown_ = calendar::CalendarMonth::Clamped(year, month);
  const calendar::WorkMonth m = months_.Month(shown_);

  标签工作日历月份->setText(ToQString(m.title));
  标签工作日历工作制->setText(ToQString(m.scheduleText));
  标签工作日历汇总->setText(ToQString(m.summaryText));
  标签工作日历提醒->setText(ToQString(m.warningText));
  标签工作日历提醒->setVisible(!m.warningText.empty());
  FillGrid(m);

  settingPicker_ = true;
  下拉框工作日历年份->setCurrentIndex(shown_.year - calendar::kFirstWorkCalendarYear);
  下拉框工作日历月份->setCurrentIndex(shown_.month - 1);
  settingPicker_ = false;
  按钮上月->setEnabled(!shown_.IsFirst());
  按钮下月->setEnabled(!shown_.IsLast());
  表格工作日历->setAccessibleDescription(标签工作日历月份->text());
}

void WorkCalendarDialog::FillGrid(const calendar::WorkMonth& m) {
  const values::DateTime now = values::CurrentDateTime();
  const values::DateTime today =
      values::MakeDate(values::YearOf(now), values::MonthOf(now), values::DayOf(now));
  表格工作日历->clearContents();
  const int offset = m.days.front().weekday - 1;
  // The weeks of the month, four to six; the grid is as tall as they are.
  const int weeks = (offset + static_cast<int>(m.days.size()) + kColumns - 1) / kColumns;
  for (int r = 0; r < kRows; ++r) 表格工作日历->setRowHidden(r, r >= weeks);
  const int frame = 表格工作日历->frameWidth() * 2;
  表格工作日历->setFixedSize(
      kColumns * kDayCellWidth + frame,
      表格工作日历->horizontalHeader()->sizeHint().height() + weeks * kDayCellHeight + frame);
  for (const calendar::WorkMonthDay& d : m.days) {
    const int place = offset + d.day - 1;
    auto* item = new QTableWidgetItem(ToQString(d.cellText));
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(kKindRole, static_cast<int>(d.work.kind));
    QVariantList hours;
    for (const calendar::HourPart& part : d.hourParts) {
      hours << QVariant(QVariantList{ToQString(part.text), part.fits});
    }
    if (!hours.isEmpty()) item->setData(kHoursRole, hours);
    if (d.date == today) item->setData(kTodayRole, true);
    const QString description = ToQString(d.description);
    item->setToolTip(description);
    item->setData(Qt::AccessibleTextRole, description);
    表格工作日历->setItem(place / kColumns, place % kColumns, item);
  }
  // The cells before the first day and after the last stay blank; a screen
  // reader, which the arrow keys take there too, hears their dates.
  const values::DateTime first = values::MakeDate(m.year, m.month, 1);
  const int days = static_cast<int>(m.days.size());
  for (int place = 0; place < kRows * kColumns; ++place) {
    if (place >= offset && place < offset + days) continue;
    const values::DateTime date = first + (place - offset);
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::AccessibleTextRole,
                  ToQString(calendar::NeighbourDayDescription(date, place < offset)));
    表格工作日历->setItem(place / kColumns, place % kColumns, item);
  }
  表格工作日历->setCurrentCell(offset / kColumns, offset % kColumns);
}

QString HolidayLabelTooltip(values::DateTime picked) {
  return ToQString(calendar::WorkCalendarTooltip(picked));
}

}  // namespace app
