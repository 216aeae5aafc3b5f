// Paid annual leave (带薪年休假) of one calendar year with one employer, and
// the pay for the days not taken.
//
// - The days of a full year go by the total years of work (累计工作时间,
//   counted from the first day of work, with any employer): 5 days from 1
//   year, 10 from 10 years, 15 from 20 years; none before 1 year
//   (职工带薪年休假条例, 国务院令第514号, 第二条 and 第三条, in force from
//   2008-01-01).
// - The tier changes on the anniversary of the first day of work: the day
//   that 1, 10 or 20 years are complete is at the new tier (work started on
//   2016-07-01 reaches 10 years on 2026-07-01). The anniversary of a 29
//   February is 1 March in a year without one.
// - Each day of the year with the employer (the joining day and the leaving
//   day both count) earns its tier's days ÷ 365; the year's days are the sum,
//   the fraction of a day dropped, and ÷ 365 in a leap year too. A full year
//   without a change of tier gives the tier's days; the year of joining or
//   leaving gives its share (企业职工带薪年休假实施办法, 人力资源和社会保障部令
//   第1号, 第五条 and 第十二条, in force from 2008-09-18). Work started on
//   2016-07-01 gives 181 days at 5 and 184 at 10 in 2026: 2,745 ÷ 365 = 7.52,
//   7 days.
// - ENTITLED is the tier held on 31 December of the year.
// - Days taken beyond the year's days are not taken back (the same 办法,
//   第十二条): the days left are never below 0.
// - Each day not taken is paid 300 % of the daily wage, the normal pay for the
//   day included (条例 第五条, 办法 第十条): 200 % on top of the normal pay. The
//   daily wage is the monthly wage ÷ 21.75 days (月计薪天数: 劳社部发〔2008〕3号
//   from 2008 to 2024, 人社部发〔2025〕2号 from 2025-01-01, the same figure),
//   not rounded; the amount is rounded once, to the fen, halves up.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "payroll/amount.h"
#include "payroll/law.h"
#include "values/civil.h"

namespace leave {

// The days of annual leave of a full year at a number of complete years of
// work: 0, 5, 10 or 15.
[[nodiscard]] int32_t LeaveTierForYears(int32_t yearsOfWork);
// The day `years` years of work are complete, for work started on `workStart`.
[[nodiscard]] values::CivilDate WorkAnniversary(values::CivilDate workStart, int32_t years);
// The tier in force on a day.
[[nodiscard]] int32_t LeaveTierOn(values::CivilDate workStart, values::CivilDate day);

// The first year the regulation covers.
inline constexpr int32_t kFirstLeaveYear = 2008;
// The most days a year holds, for days taken.
inline constexpr int32_t kMaxLeaveDays = 366;

struct AnnualLeaveInput {
  int32_t year = 0;
  values::CivilDate workStart;              // the first day of work, with any employer
  values::CivilDate joined;                 // the first day with this employer
  std::optional<values::CivilDate> left;    // the last day with this employer
  int32_t takenDays = 0;                    // days taken this year
  std::optional<payroll::Fen> monthlyWage;  // for the pay of days not taken
};

struct AnnualLeave {
  int32_t entitled = 0;  // the tier held on 31 December
  int32_t thisYear = 0;  // the days earned with the employer in the year
  int32_t taken = 0;
  int32_t left = 0;  // thisYear − taken, never below 0
  // 200 % of the daily wage for each day left; with a wage only.
  std::optional<payroll::Fen> unusedPay;

  bool operator==(const AnnualLeave&) const = default;
};

enum class AnnualLeaveError : uint8_t {
  None,
  BadYear,                // before 2008 or after 9999
  BadDate,                // a date is not a date
  JoinedBeforeWorkStart,  // with the employer before work started
  LeftBeforeJoined,
  NotEmployedInYear,  // no day of the year with the employer
  TakenDays,          // days taken outside 0 to kMaxLeaveDays
  NegativeWage,
};

[[nodiscard]] std::string_view AnnualLeaveErrorText(AnnualLeaveError error);

struct [[nodiscard]] AnnualLeaveResult {
  AnnualLeaveError error = AnnualLeaveError::None;
  AnnualLeave leave;
  explicit operator bool() const { return error == AnnualLeaveError::None; }
};

AnnualLeaveResult ComputeAnnualLeave(const AnnualLeaveInput& input);

// The pay for `days` days of annual leave not taken: monthly wage × 200 % ÷
// 21.75 × days, rounded once to the fen (halves up).
[[nodiscard]] payroll::Fen UnusedLeavePay(payroll::Fen monthlyWage, int32_t days);

// The figures above beside their notices, as a dialog shows them (UTF-8).
[[nodiscard]] std::span<const payroll::LawTable> AnnualLeaveLaw();

}  // namespace leave
