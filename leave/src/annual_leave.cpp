#include "leave/annual_leave.h"

#include <algorithm>

#include "values/money.h"
#include "values/dates.h"

namespace leave {

namespace {

using values::CivilDate;

// Days a day earns are counted in 365ths.
constexpr int64_t kDaysOfYear = 365;
// 月计薪天数 21.75 as hundredths, and 200 % as a percentage.
constexpr int64_t kPaidDaysPerMonthHundredths = 2175;
constexpr int64_t kUnusedPayPercent = 200;

constexpr payroll::LawNotice kRegulation[] = {
    {"国务院令第514号", "职工带薪年休假条例", 20080101, payroll::kNoEndAnnounced},
};
constexpr payroll::LawNotice kMeasures[] = {
    {"人力资源和社会保障部令第1号", "企业职工带薪年休假实施办法", 20080918,
     payroll::kNoEndAnnounced},
};
constexpr payroll::LawNotice kRegulationAndMeasures[] = {kRegulation[0], kMeasures[0]};
constexpr payroll::LawNotice kPaidDays[] = {
    {"劳社部发〔2008〕3号", "关于职工全年月平均工作时间和工资折算问题的通知", 20080103, 20241231},
    {"人社部发〔2025〕2号", "人力资源社会保障部关于职工全年月平均工作时间和工资折算问题的通知",
     20250101, payroll::kNoEndAnnounced},
};

constexpr payroll::LawTable kLaw[] = {
    {"年休假天数", "累计工作满1年5天，满10年10天，满20年15天", kRegulation},
    {"年休假折算", "（当年度在本单位日历天数÷365天）×全年应休天数，不足1整天的部分不计", kMeasures},
    {"未休年休假工资报酬", "日工资收入的300%，含正常工作期间的工资收入", kRegulationAndMeasures},
    {"月计薪天数", "（365天－104天）÷12月＝21.75天", kPaidDays},
};

}  // namespace

int32_t LeaveTierForYears(int32_t yearsOfWork) {
  if (yearsOfWork >= 20) return 15;
  if (yearsOfWork >= 10) return 10;
  if (yearsOfWork >= 1) return 5;
  return 0;
}

CivilDate WorkAnniversary(CivilDate workStart, int32_t years) {
  const int32_t year = workStart.year + years;
  if (workStart.month == 2 && workStart.day == 29 && values::DaysInMonth(year, 2) == 28) {
    return {year, 3, 1};
  }
  return {year, workStart.month, workStart.day};
}

int32_t LeaveTierOn(CivilDate workStart, CivilDate day) {
  int32_t years = day.year - workStart.year;
  if (years > 0 && values::DayNumberOf(day) < values::DayNumberOf(WorkAnniversary(workStart, years))) --years;
  return LeaveTierForYears(std::max(years, 0));
}

std::string_view AnnualLeaveErrorText(AnnualLeaveError error) {
  switch (error) {
    case AnnualLeaveError::None:
      return "annual leave";
    case AnnualLeaveError::BadYear:
      return "the year is before 2008, when the regulation came into force";
    case AnnualLeaveError::BadDate:
      return "not a date";
    case AnnualLeaveError::JoinedBeforeWorkStart:
      return "joined the employer before work started";
    case AnnualLeaveError::LeftBeforeJoined:
      return "left the employer before joining";
    case AnnualLeaveError::NotEmployedInYear:
      return "not with the employer on any day of the year";
    case AnnualLeaveError::TakenDays:
      return "days taken must be 0 to 366";
    case AnnualLeaveError::NegativeWage:
      return "negative wage";
  }
  return "?";
}

payroll::Fen UnusedLeavePay(payroll::Fen monthlyWage, int32_t days) {
  // wage × days × 200 % ÷ 21.75 = wage × days × 200 ÷ 2175: the hundredths of
  // the percentage and of the days cancel.
  return values::RoundToFen(days, values::Money{monthlyWage}, kUnusedPayPercent,
                            kPaidDaysPerMonthHundredths)
      .fen;
}

AnnualLeaveResult ComputeAnnualLeave(const AnnualLeaveInput& input) {
  AnnualLeaveResult result;
  const auto fail = [](AnnualLeaveError error) { return AnnualLeaveResult{error, {}}; };
  if (input.year < kFirstLeaveYear || input.year > 9999) return fail(AnnualLeaveError::BadYear);
  if (!values::IsDate(input.workStart) || !values::IsDate(input.joined) || (input.left && !values::IsDate(*input.left))) {
    return fail(AnnualLeaveError::BadDate);
  }
  if (values::DayNumberOf(input.joined) < values::DayNumberOf(input.workStart)) {
    return fail(AnnualLeaveError::JoinedBeforeWorkStart);
  }
  if (input.left && values::DayNumberOf(*input.left) < values::DayNumberOf(input.joined)) {
    return fail(AnnualLeaveError::LeftBeforeJoined);
  }
  if (input.takenDays < 0 || input.takenDays > kMaxLeaveDays) {
    return fail(AnnualLeaveError::TakenDays);
  }
  if (input.monthlyWage && *input.monthlyWage < 0) return fail(AnnualLeaveError::NegativeWage);

  const int64_t yearFirst = values::DayNumberOf(input.year, 1, 1);
  const int64_t yearLast = values::DayNumberOf(input.year, 12, 31);
  const int64_t first = std::max(yearFirst, values::DayNumberOf(input.joined));
  const int64_t last = input.left ? std::min(yearLast, values::DayNumberOf(*input.left)) : yearLast;
  if (first > last) return fail(AnnualLeaveError::NotEmployedInYear);

  // Each day earns its tier's days ÷ 365: the sum in 365ths of a day.
  int64_t earned = 0;
  for (int64_t n = first; n <= last; ++n) {
    earned += LeaveTierOn(input.workStart, values::CivilOfDayNumber(n));
  }
  AnnualLeave& leave = result.leave;
  leave.entitled = LeaveTierOn(input.workStart, {input.year, 12, 31});
  leave.thisYear = static_cast<int32_t>(earned / kDaysOfYear);
  leave.taken = input.takenDays;
  leave.left = std::max(leave.thisYear - leave.taken, 0);
  if (input.monthlyWage) leave.unusedPay = UnusedLeavePay(*input.monthlyWage, leave.left);
  return result;
}

std::span<const payroll::LawTable> AnnualLeaveLaw() {
  return kLaw;
}

}  // namespace leave
