// 工作日历: one month of the work calendar as a grid, Monday first, with the
// hours recorded on each day, and beneath it the month's summary and the
// entries whose category does not fit their day. Everything it shows comes
// from calendar::WorkMonths (the month, its days spelt out, their hours, the
// months before and after); the dialog only draws it.
//
// The days follow the user's schedule where one is given (its name stands in
// 标签工作日历工作制 above the grid: "工作制：大小周"), and rest-day hours taken
// as time off are not paid.
//
// Controls, by object name: the dialog 对话框工作日历, the grid 表格工作日历 (7
// columns 一 … 日, a row per week; a day's cell holds its day number, its lunar day
// and its kind's word on separate lines), the month 标签工作日历月份 ("2026年2月"),
// 按钮上月 and 按钮下月, the picker 下拉框工作日历年份 and 下拉框工作日历月份, the
// colours' legend 标签工作日历图例, the summary 标签工作日历汇总 and the warnings
// 标签工作日历提醒 (hidden without any).
//
// Colours of a day's cell by its kind:
//   法定节假日   red text (RGB 192, 0, 0) on light red (253, 228, 226)
//   调休休息日   green word (0, 120, 40) on light green (222, 241, 220)
//   休息日       green-grey word (70, 120, 80) on pale silver (241, 241, 245)
//   调休上班日   amber word (170, 95, 0) on light amber (255, 236, 200)
//   工作日       black on white
// Hours recorded on a day stand on a fourth line of its cell ("G3 8") in dark
// blue; where the category does not fit the day, in red with the fitting one
// after an arrow ("G1 3→G3"). The cell's tooltip, which a screen reader also
// speaks, spells the day out. The grid's item text stays the three lines above.
// PageUp and PageDown show the previous and the next month; Escape closes.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "calendar/work_month.h"
#include "history/reading.h"
#include "records/record_book.h"
#include "values/dates.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app {

class WorkCalendarDialog : public QDialog {
  Q_OBJECT

 public:
  // The entries of a year that are kept apart (an archive of an earlier
  // year); empty for a year without any. It must not throw.
  using EntriesOfYear = std::function<std::vector<records::Entry>(int32_t year)>;

  // Opens on `month` of `year` (a month outside 2000-01 to 2048-12 opens on
  // the nearer end) with `entries` (of any months; those without a date are
  // ignored) and, when results have been shown, the session's hourly rate.
  // `entriesOfYear`, when given, is asked once for each year the first time
  // one of its months is shown, so that an archive is read only when its
  // year is looked at.
  WorkCalendarDialog(int32_t year, int32_t month, std::span<const records::Entry> entries,
                     std::optional<double> hourlyRate, EntriesOfYear entriesOfYear = {},
                     QWidget* parent = nullptr);
  // The same under the user's schedule and choices of time off, as the
  // record file keeps them.
  WorkCalendarDialog(int32_t year, int32_t month, std::span<const records::Entry> entries,
                     std::optional<double> hourlyRate, const history::TimeOffRecords& timeOff,
                     EntriesOfYear entriesOfYear = {}, QWidget* parent = nullptr);

  int32_t year() const { return shown_.year; }
  int32_t month() const { return shown_.month; }

  // Shows another month; one outside the calendar's span goes to its end.
  void ShowMonth(int32_t year, int32_t month);
  void ShowPreviousMonth();
  void ShowNextMonth();

 private:
  void BuildControls();
  void FillGrid(const calendar::WorkMonth& m);

  calendar::WorkMonths months_;
  calendar::CalendarMonth shown_;
  // The picker is being set to the month shown; its change signals wait.
  bool settingPicker_ = false;

  QLabel* 标签工作日历月份 = nullptr;
  QLabel* 标签工作日历工作制 = nullptr;
  QPushButton* 按钮上月 = nullptr;
  QPushButton* 按钮下月 = nullptr;
  QComboBox* 下拉框工作日历年份 = nullptr;
  QComboBox* 下拉框工作日历月份 = nullptr;
  QTableWidget* 表格工作日历 = nullptr;
  QLabel* 标签工作日历图例 = nullptr;
  QLabel* 标签工作日历汇总 = nullptr;
  QLabel* 标签工作日历提醒 = nullptr;
};

// The tooltip of the main window's holiday label for the month of `picked`:
// the month's statutory days and make-up days, and that Ctrl+L opens the work
// calendar.
[[nodiscard]] QString HolidayLabelTooltip(values::DateTime picked);

}  // namespace app
