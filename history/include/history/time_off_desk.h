// 调休与年假 as plain logic: the ledger of time off in lieu by month, the
// entries whose overtime may be taken as time off with the user's choice for
// each, the time off taken, the annual leave of a year, and the user's
// working schedule with the settings of time off, read from the record file
// and changed in it. The dialog holds a TimeOffDesk, draws its page and calls
// one of its changes for each action.
//
// What is kept where: leave/kept.h; the ledger's rules: leave/time_off.h;
// annual leave: leave/annual_leave.h; the schedule: calendar/schedule.h.
//
// All texts are GBK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "calendar/schedule.h"
#include "history/reading.h"
#include "leave/annual_leave.h"
#include "leave/kept.h"
#include "leave/time_off.h"
#include "records/record_book.h"
#include "values/civil.h"
#include "values/text.h"

namespace history {

// One month of the ledger as the table shows it; hours as HoursText ("3.5").
struct LedgerRow {
  leave::YearMonth month;
  Text label;  // "2026年3月"
  Text earned;
  Text taken;
  Text expired;
  Text left;      // at the month's end; "-2" where more was taken than earned
  Text expiring;  // of `left`, what expires in the next month; "" for none
};

// An overtime entry whose hours may be taken as time off, or for which a
// choice was made.
struct ChoiceRow {
  values::CivilDate date;
  Text dateText;  // "2026年3月8日 星期日"
  Text category;  // "G2"
  Text hours;     // "8"
  Text day;  // the day under the schedule: "休息日", "法定节假日（春节）", "工作日"
  leave::TimeOffChoice choice = leave::TimeOffChoice::Default;
  // What becomes of it: "调休 8小时", "计加班费", "不能调休：法定节假日按3倍计薪".
  Text outcome;
};

// Time off taken.
struct UseRow {
  leave::TimeOffEntry use;
  Text dateText;  // "2026年4月10日 星期五"
  Text hours;     // "3.5"
};

// A period of the schedule.
struct ScheduleRow {
  std::optional<values::CivilDate> from;  // none: before the first change (双休)
  // "2026年6月1日起：大小周（2026年6月1日那周上六天）", "此前：双休".
  Text text;
};

// The annual leave of one year.
struct LeaveView {
  int32_t year = 0;
  leave::LeaveProfile profile;
  int32_t takenDays = 0;
  std::optional<leave::AnnualLeave> leave;  // where the profile gives one
  // The figures, one a line: "全年应休：10天" (ENTITLED), "本年可休：7天",
  // "已休：3天", "剩余：4天", "未休年休假工资报酬：2206.90元" (with a wage);
  // or what is missing or wrong.
  Text text;
};

struct TimeOffPage {
  values::CivilDate today;
  Text scheduleName;  // in force today: "大小周"
  std::vector<ScheduleRow> schedules;
  leave::TimeOffSettings settings;
  // Every month from the first entry's to this month's; oldest first.
  std::vector<LedgerRow> ledger;
  // "合计：获得16小时，已休6小时，过期2小时，剩余8小时" (16 − 6 − 2 = 8).
  Text ledgerTotal;
  leave::TimeOffLedger figures;    // the ledger as computed
  std::vector<ChoiceRow> entries;  // by date
  std::vector<UseRow> uses;        // by date
  LeaveView leave;
};

// The result of a change: a refusal (GBK, for a message box) or a failure
// to write; the page is read anew either way.
struct [[nodiscard]] DeskResult {
  records::StoreFailure failure = records::StoreFailure::None;
  Text refusal;
  explicit operator bool() const {
    return failure == records::StoreFailure::None && refusal.empty();
  }
};

// The fields of the annual-leave form as typed; dates are picked, so they
// are dates.
struct LeaveForm {
  int32_t year = 0;
  values::CivilDate workStart;
  values::CivilDate joined;
  std::optional<values::CivilDate> left;
  std::string_view takenDays;    // "3"
  std::string_view monthlyWage;  // "8000", "8000.50"; empty for none
};

class TimeOffDesk {
 public:
  // Reads the record file and its archives once (the entries do not change
  // while the desk lives) and the schedule and time off on every change.
  TimeOffDesk(records::RecordBook& book, values::CivilDate today);

  [[nodiscard]] const TimeOffPage& Page() const { return page_; }

  // The schedule from a day on; refused outside the work calendar, for a
  // cycle of 0 days, or 综合工时 before 2008.
  DeskResult ChangeSchedule(values::CivilDate from, const calendar::Schedule& schedule);
  // Takes back the change of a day: the schedule before it continues.
  DeskResult RemoveScheduleChange(values::CivilDate from);
  DeskResult SetSettings(const leave::TimeOffSettings& settings);
  // Time off taken on a day, the hours as typed (leave::ParseHours).
  DeskResult TakeTimeOff(values::CivilDate date, std::string_view hoursText);
  // Takes back a use of the page (its index in `uses`).
  DeskResult RemoveUse(std::size_t index);
  // The choice for the entry of a day (Default: as the settings say).
  DeskResult SetChoice(values::CivilDate date, leave::TimeOffChoice choice);
  // Keeps the form and shows its year's leave.
  DeskResult SetLeave(const LeaveForm& form);
  // Shows another year's leave.
  void ShowLeaveYear(int32_t year);

 private:
  void Read();
  DeskResult Written(records::StoreResult result);

  records::RecordBook* book_;
  std::vector<records::Entry> entries_;  // of the record file and the archives that open
  int32_t leaveYear_;
  TimeOffRecords records_;
  TimeOffPage page_;
};

// The page of these records and entries (what the desk shows), on `today`
// with the leave of `leaveYear`.
[[nodiscard]] TimeOffPage BuildTimeOffPage(const TimeOffRecords& records,
                                           std::span<const records::Entry> entries,
                                           values::CivilDate today, LeaveView leave);

// A schedule described for the user: "大小周（2026年6月1日那周上六天）",
// "做4休2（从2026年6月3日起算）", "综合工时（季）", "单休".
[[nodiscard]] Text ScheduleDescription(const calendar::Schedule& schedule);

}  // namespace history
