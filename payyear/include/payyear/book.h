// 年度工资 and the record file: the year's settings read from and written to
// the record book, the hours its months count, and the sheet 工资表 of an
// export.
//
// The settings live in the record file, encrypted with it (payroll/
// year_settings.h): a month's settings as items of the kind
// MonthPaySettings, the deductions claimed once as items of the kind
// Deduction, and the year's options as the named setting "pay-year-YYYY". An
// item that this program does not understand is left in the file as it is.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "history/export.h"
#include "history/history.h"
#include "history/reading.h"
#include "payyear/editor.h"
#include "payyear/year.h"
#include "records/record_book.h"
#include "values/dates.h"

namespace payyear {

// The hours a month's pay counts, January first: the entries of the year
// whose date is known, each with its category and whole hours, but for the
// overtime taken as time off in lieu (rest-day hours of the user's schedule
// chosen for time off, or left to a default of time off; 调休与年假), which
// the pay does not count. Entries of unknown year count in no year. This is
// the one place that decides which recorded hours a month's gross pay counts.
struct PaidYear {
  YearHours hours;
  int32_t timeOffHours = 0;  // left out: taken as time off
};
[[nodiscard]] PaidYear PaidHoursOf(std::span<const records::Entry> entries, int32_t year,
                                   const history::TimeOffRecords& timeOff);

// The year's settings as the record file keeps them.
[[nodiscard]] YearPlan ReadPlan(records::RecordBook& book, int32_t year);

// The year as the dialog opens it: its settings, and the hours of the record
// file's entries and of the year's archive (加班-YYYY.edb), where there is one.
[[nodiscard]] YearEditor OpenYear(records::RecordBook& book, int32_t year);

// Writes what differs between `plan` and `before` (as read or last saved):
// the year's months, its deductions claimed once and its options, each kind
// in one change; another year's items, and items not understood, stay.
[[nodiscard]] records::StoreResult SavePlan(records::RecordBook& book, const YearPlan& plan,
                                            const YearPlan& before);

// The year of an export's sheet 工资表: the year the export's filter names,
// whose entries the workbook lists; with every year (or the entries of
// unknown year) the current one, whose withholding is still running.
[[nodiscard]] int32_t SheetYear(const history::Filter& filter, values::DateTime now);

// The sheet 工资表 of a year; std::nullopt for a year with nothing set in
// 年度工资, or whose settings do not compute.
[[nodiscard]] std::optional<history::FigureSheet> ReadPaySheet(records::RecordBook& book,
                                                               int32_t year);

}  // namespace payyear
