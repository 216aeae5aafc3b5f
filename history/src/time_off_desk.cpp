#include "history/time_off_desk.h"

#include <algorithm>
#include <utility>

#include "values/categories.h"
#include "values/dates.h"
#include "values/gbk.h"
#include "values/money.h"
#include "values/numbers.h"

namespace history {

namespace {

using namespace values::literals;

using calendar::HourHundredths;
using calendar::ScheduleKind;
using leave::TimeOffChoice;
using values::CivilDate;
using values::JoinText;

values::DateTime DateTimeOf(const CivilDate& date) {
  return values::MakeDate(date.year, date.month, date.day);
}

// "2026年3月8日".
Text DayText(const CivilDate& date) {
  return values::DateText(DateTimeOf(date));
}

// "2026年3月8日 星期日".
Text DayAndWeekday(const CivilDate& date) {
  static const Text names[7] = {"星期日"_gbk, "星期一"_gbk, "星期二"_gbk, "星期三"_gbk,
                                "星期四"_gbk, "星期五"_gbk, "星期六"_gbk};
  return JoinText(DayText(date), " ", names[values::DayOfWeek(DateTimeOf(date)) - 1]);
}

Text Hours(HourHundredths hours) {
  return leave::HoursText(hours);
}

// "法定节假日（春节）", "休息日".
Text DayUnderSchedule(const calendar::ScheduleHistory& schedule, const CivilDate& date) {
  const std::optional<calendar::WorkDay> day =
      calendar::ScheduledDayOf(schedule, date.year, date.month, date.day);
  if (!day) return "工作日历以外"_gbk;
  if (schedule.InForceOn(date).kind == ScheduleKind::Comprehensive &&
      day->kind != calendar::DayKind::Holiday) {
    return "综合工时"_gbk;
  }
  Text text = calendar::DayKindName(day->kind);
  if (!day->festivals.Empty()) {
    text += JoinText("（"_gbk, calendar::FestivalNames(day->festivals), "）"_gbk);
  }
  return text;
}

Text RefusalText(leave::TimeOffRefusal refusal) {
  switch (refusal) {
    case leave::TimeOffRefusal::StatutoryHoliday:
      return "不能调休：法定节假日按3倍计薪"_gbk;
    case leave::TimeOffRefusal::WorkingDay:
      return "不能调休：工作日加班按1.5倍计薪"_gbk;
    case leave::TimeOffRefusal::Comprehensive:
      return "不能调休：综合工时按周期计薪"_gbk;
    case leave::TimeOffRefusal::OutsideCalendar:
      return "不能调休：不在工作日历之内"_gbk;
    case leave::TimeOffRefusal::None:
      break;
  }
  return {};
}

Text YearMonthText(leave::YearMonth month) {
  return JoinText(values::NumberToText(month.year), "年"_gbk, values::NumberToText(month.month),
                  "月"_gbk);
}

Text ScheduleErrorMessage(calendar::ScheduleError error) {
  switch (error) {
    case calendar::ScheduleError::BadDate:
      return "日期无效"_gbk;
    case calendar::ScheduleError::CycleDays:
      return "做N休M的上班和休息天数都应在1到99之间"_gbk;
    case calendar::ScheduleError::OutsideCalendar:
      return "工作制的变更日期应在2000年1月1日至2048年12月31日之间"_gbk;
    case calendar::ScheduleError::NoWorkingDayRule:
      return "综合工时只能从2008年1月1日起使用"_gbk;
    case calendar::ScheduleError::NoSuchChange:
      return "那一天没有工作制的变更"_gbk;
    case calendar::ScheduleError::TwoChangesOneDay:
      return "同一天有两次工作制变更"_gbk;
    case calendar::ScheduleError::None:
      break;
  }
  return {};
}

Text LeaveErrorMessage(leave::AnnualLeaveError error) {
  switch (error) {
    case leave::AnnualLeaveError::BadYear:
      return "年休假从2008年起计算"_gbk;
    case leave::AnnualLeaveError::BadDate:
      return "日期无效"_gbk;
    case leave::AnnualLeaveError::JoinedBeforeWorkStart:
      return "入职日期早于参加工作日期"_gbk;
    case leave::AnnualLeaveError::LeftBeforeJoined:
      return "离职日期早于入职日期"_gbk;
    case leave::AnnualLeaveError::NotEmployedInYear:
      return "这一年不在本单位"_gbk;
    case leave::AnnualLeaveError::TakenDays:
      return "已休天数应为0到366的整数"_gbk;
    case leave::AnnualLeaveError::NegativeWage:
      return "月工资不能为负"_gbk;
    case leave::AnnualLeaveError::None:
      break;
  }
  return {};
}

LeaveView LeaveOf(records::RecordBook& book, int32_t year) {
  LeaveView view;
  view.year = year;
  if (const auto value = book.Setting(leave::kAnnualLeaveSetting)) {
    view.profile = leave::DecodeLeaveProfile(*value).value_or(leave::LeaveProfile{});
  }
  if (const auto value = book.Setting(leave::AnnualLeaveTakenSetting(year))) {
    view.takenDays = leave::DecodeTakenDays(*value).value_or(0);
  }
  const leave::LeaveProfile& p = view.profile;
  if (!p.workStart || !p.joined) {
    view.text = "填写参加工作日期和入职日期后显示年休假"_gbk;
    return view;
  }
  leave::AnnualLeaveInput input;
  input.year = year;
  input.workStart = *p.workStart;
  input.joined = *p.joined;
  input.left = p.left;
  input.takenDays = view.takenDays;
  input.monthlyWage = p.monthlyWage;
  const leave::AnnualLeaveResult result = leave::ComputeAnnualLeave(input);
  if (!result) {
    view.text = LeaveErrorMessage(result.error);
    return view;
  }
  view.leave = result.leave;
  const leave::AnnualLeave& l = result.leave;
  const auto days = [](int32_t n) { return JoinText(values::NumberToText(n), "天"_gbk); };
  view.text = JoinText("全年应休："_gbk, days(l.entitled), "\n本年可休："_gbk, days(l.thisYear),
                       "\n已休："_gbk, days(l.taken), "\n剩余："_gbk, days(l.left));
  if (l.unusedPay) {
    view.text +=
        JoinText("\n未休年休假工资报酬："_gbk, values::MoneyText(values::Money{*l.unusedPay}),
                 "元（日工资的200%，另加正常工资）"_gbk);
  } else {
    view.text += "\n填写月工资后显示未休年休假工资报酬"_gbk;
  }
  return view;
}

}  // namespace

Text ScheduleDescription(const calendar::Schedule& schedule) {
  switch (schedule.kind) {
    case ScheduleKind::BigSmallWeek:
      return JoinText(calendar::ScheduleName(schedule), "（"_gbk, DayText(schedule.first),
                      "那周上六天）"_gbk);
    case ScheduleKind::Cycle:
      return JoinText(calendar::ScheduleName(schedule), "（从"_gbk, DayText(schedule.first),
                      "起算）"_gbk);
    case ScheduleKind::FiveDay:
    case ScheduleKind::SixDay:
    case ScheduleKind::Comprehensive:
      break;
  }
  return calendar::ScheduleName(schedule);
}

TimeOffPage BuildTimeOffPage(const TimeOffRecords& records, std::span<const records::Entry> entries,
                             CivilDate today, LeaveView leave) {
  TimeOffPage page;
  page.today = today;
  page.settings = records.settings;
  page.leave = std::move(leave);
  const calendar::ScheduleHistory& schedule = records.schedule;
  page.scheduleName = calendar::ScheduleName(schedule.InForceOn(today));
  page.schedules.push_back(
      {std::nullopt, JoinText(schedule.Periods().empty() ? "一直："_gbk : "此前："_gbk,
                              calendar::ScheduleName(calendar::FiveDaySchedule()))});
  for (const calendar::SchedulePeriod& p : schedule.Periods()) {
    page.schedules.push_back(
        {p.from, JoinText(DayText(p.from), "起："_gbk, ScheduleDescription(p.schedule))});
  }

  // The ledger, through this month, of the entries that earn time off (so
  // that it begins with the first hours earned or taken).
  const std::vector<leave::OvertimeEntry> overtime = records.OvertimeOf(entries);
  std::vector<leave::OvertimeEntry> earning;
  for (const leave::OvertimeEntry& o : overtime) {
    if (leave::TimeOffOf(schedule, o, records.settings).timeOff > 0) earning.push_back(o);
  }
  leave::LedgerResult built =
      leave::BuildTimeOffLedger(schedule, earning, records.taken, records.settings,
                                leave::YearMonth{today.year, today.month});
  if (built) page.figures = std::move(built.ledger);
  for (const leave::LedgerMonth& m : page.figures.months) {
    page.ledger.push_back({m.month, YearMonthText(m.month), Hours(m.earned), Hours(m.taken),
                           Hours(m.expired), Hours(m.left),
                           m.expiringNextMonth > 0 ? Hours(m.expiringNextMonth) : Text()});
  }
  const leave::TimeOffLedger& f = page.figures;
  page.ledgerTotal =
      JoinText("合计：获得"_gbk, Hours(f.earned), "小时，已休"_gbk, Hours(f.taken),
               "小时，过期"_gbk, Hours(f.expired), "小时，剩余"_gbk, Hours(f.left), "小时"_gbk);

  // The entries that may become time off (rest days), and those chosen for.
  std::vector<std::pair<const leave::OvertimeEntry*, const records::Entry*>> rows;
  {
    std::size_t next = 0;
    for (const records::Entry& e : entries) {
      if (!e.date || e.hours < 0 ||
          !values::IsOvertime(static_cast<values::HourCategory>(static_cast<int>(e.category)))) {
        continue;
      }
      const leave::OvertimeEntry& o = overtime[next++];
      const bool rest = calendar::HoursClassOf(schedule, o.date.year, o.date.month, o.date.day) ==
                        calendar::HoursClass::Rest;
      if (rest || o.choice != TimeOffChoice::Default) rows.emplace_back(&o, &e);
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return values::DayNumberOf(a.first->date) < values::DayNumberOf(b.first->date);
  });
  for (const auto& [o, e] : rows) {
    ChoiceRow row;
    row.date = o->date;
    row.dateText = DayAndWeekday(o->date);
    row.category =
        values::HourCategoryName(static_cast<values::HourCategory>(static_cast<int>(e->category)));
    row.hours = Hours(o->hours);
    row.day = DayUnderSchedule(schedule, o->date);
    row.choice = o->choice;
    const leave::TimeOffOutcome outcome = leave::TimeOffOf(schedule, *o, records.settings);
    if (outcome.timeOff > 0) {
      row.outcome = JoinText("调休 "_gbk, Hours(outcome.timeOff), "小时"_gbk);
    } else if (outcome.refusal != leave::TimeOffRefusal::None) {
      row.outcome = RefusalText(outcome.refusal);
    } else {
      row.outcome = "计加班费"_gbk;
    }
    page.entries.push_back(std::move(row));
  }

  for (const leave::TimeOffEntry& use : records.taken) {
    page.uses.push_back({use, DayAndWeekday(use.date), Hours(use.hours)});
  }
  std::stable_sort(page.uses.begin(), page.uses.end(), [](const UseRow& a, const UseRow& b) {
    return values::DayNumberOf(a.use.date) < values::DayNumberOf(b.use.date);
  });
  return page;
}

TimeOffDesk::TimeOffDesk(records::RecordBook& book, CivilDate today)
    : book_(&book), leaveYear_(today.year) {
  for (const int32_t year : book.ArchivedYears()) {
    if (std::optional<std::vector<records::Entry>> archived = book.ArchivedEntries(year)) {
      entries_.insert(entries_.end(), archived->begin(), archived->end());
    }
  }
  const std::vector<records::Entry> current = book.Entries();
  entries_.insert(entries_.end(), current.begin(), current.end());
  page_.today = today;
  Read();
}

void TimeOffDesk::Read() {
  records_ = ReadTimeOff(*book_);
  page_ = BuildTimeOffPage(records_, entries_, page_.today, LeaveOf(*book_, leaveYear_));
}

DeskResult TimeOffDesk::Written(records::StoreResult result) {
  Read();
  return DeskResult{result.failure, {}};
}

DeskResult TimeOffDesk::ChangeSchedule(CivilDate from, const calendar::Schedule& schedule) {
  calendar::ScheduleHistory changed = records_.schedule;
  if (const calendar::ScheduleError error = changed.ChangeFrom(from, schedule);
      error != calendar::ScheduleError::None) {
    return DeskResult{records::StoreFailure::None, ScheduleErrorMessage(error)};
  }
  return Written(book_->UpdateItems(records::ItemKind::WorkSchedule,
                                    [&changed](std::vector<std::string> payloads) {
                                      return leave::PayloadsOfSchedule(changed, payloads);
                                    }));
}

DeskResult TimeOffDesk::RemoveScheduleChange(CivilDate from) {
  calendar::ScheduleHistory changed = records_.schedule;
  if (const calendar::ScheduleError error = changed.RemoveChange(from);
      error != calendar::ScheduleError::None) {
    return DeskResult{records::StoreFailure::None, ScheduleErrorMessage(error)};
  }
  return Written(book_->UpdateItems(records::ItemKind::WorkSchedule,
                                    [&changed](std::vector<std::string> payloads) {
                                      return leave::PayloadsOfSchedule(changed, payloads);
                                    }));
}

DeskResult TimeOffDesk::SetSettings(const leave::TimeOffSettings& settings) {
  if (settings.expiryMonths &&
      (*settings.expiryMonths < 1 || *settings.expiryMonths > leave::kMaxExpiryMonths)) {
    return DeskResult{records::StoreFailure::None, "有效期应为1到120个月"_gbk};
  }
  return Written(book_->SetSetting(leave::kTimeOffSetting, leave::EncodeTimeOffSettings(settings)));
}

DeskResult TimeOffDesk::TakeTimeOff(CivilDate date, std::string_view hoursText) {
  const std::optional<HourHundredths> hours = leave::ParseHours(hoursText);
  if (!hours) {
    return DeskResult{records::StoreFailure::None,
                      "调休小时数应大于0、不超过24，最多两位小数（如 4 或 3.5）"_gbk};
  }
  const std::string payload = leave::EncodeTimeOffUse({date, *hours});
  if (!leave::DecodeTimeOffUse(payload)) {
    return DeskResult{records::StoreFailure::None, "日期无效"_gbk};
  }
  return Written(book_->UpdateItems(records::ItemKind::TimeOffUse,
                                    [&payload](std::vector<std::string> payloads) {
                                      payloads.push_back(payload);
                                      return payloads;
                                    }));
}

DeskResult TimeOffDesk::RemoveUse(std::size_t index) {
  if (index >= page_.uses.size()) return DeskResult{};
  const leave::TimeOffEntry use = page_.uses[index].use;
  return Written(
      book_->UpdateItems(records::ItemKind::TimeOffUse, [&use](std::vector<std::string> payloads) {
        return leave::WithoutUse(std::move(payloads), use);
      }));
}

DeskResult TimeOffDesk::SetChoice(CivilDate date, TimeOffChoice choice) {
  return Written(
      book_->UpdateItems(records::ItemKind::EntryTimeOff, [&](std::vector<std::string> payloads) {
        return leave::WithChoice(std::move(payloads), date, choice);
      }));
}

DeskResult TimeOffDesk::SetLeave(const LeaveForm& form) {
  leave::LeaveProfile profile;
  profile.workStart = form.workStart;
  profile.joined = form.joined;
  profile.left = form.left;
  if (!form.monthlyWage.empty()) {
    const values::ParsedAmount wage = values::ParseYuan(form.monthlyWage);
    if (!wage) {
      return DeskResult{records::StoreFailure::None,
                        "月工资应为金额，最多两位小数（如 8000 或 8000.50）"_gbk};
    }
    profile.monthlyWage = wage.amount.fen;
  }
  int32_t taken = 0;
  if (!form.takenDays.empty()) {
    const bool digits =
        form.takenDays.size() <= 3 && std::all_of(form.takenDays.begin(), form.takenDays.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; });
    for (const char c : form.takenDays) taken = digits ? taken * 10 + (c - '0') : 0;
    if (!digits || taken > leave::kMaxLeaveDays) {
      return DeskResult{records::StoreFailure::None, "已休天数应为0到366的整数"_gbk};
    }
  }
  leaveYear_ = form.year;
  records::StoreResult written =
      book_->SetSetting(leave::kAnnualLeaveSetting, leave::EncodeLeaveProfile(profile));
  if (written) {
    written =
        book_->SetSetting(leave::AnnualLeaveTakenSetting(form.year), leave::EncodeTakenDays(taken));
  }
  return Written(written);
}

void TimeOffDesk::ShowLeaveYear(int32_t year) {
  leaveYear_ = year;
  page_.leave = LeaveOf(*book_, leaveYear_);
}

}  // namespace history
