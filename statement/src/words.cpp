#include "words.h"

#include "values/dates.h"
#include "values/gbk.h"
#include "values/numbers.h"

namespace statement::detail {

using namespace values::literals;

namespace {

Words MakeWords() {
  Words w;
  w.title = "加班费明细单"_gbk;
  w.periodPrefix = "期间："_gbk;
  w.periodTo = "至"_gbk;
  w.namePrefix = "姓名："_gbk;
  w.employerPrefix = "单位："_gbk;
  w.schedulePrefix = "工作制："_gbk;
  w.scheduleFrom = "起"_gbk;
  w.madePrefix = "制表时间："_gbk;
  w.columns = {"日期"_gbk, "星期"_gbk, "日别"_gbk,       "记录类别"_gbk, "法定类别"_gbk,
               "小时"_gbk, "时薪"_gbk, "金额（元）"_gbk, "记录时间"_gbk};
  w.weekdays = {"星期日"_gbk, "星期一"_gbk, "星期二"_gbk, "星期三"_gbk,
                "星期四"_gbk, "星期五"_gbk, "星期六"_gbk};
  w.rateHeading = "　时薪 "_gbk;
  w.yuan = "元"_gbk;
  w.noRateHeading = "　本月未设时薪：只列小时，不计金额"_gbk;
  w.noEntries = "本月没有记录"_gbk;
  w.rateMissing = "未设"_gbk;
  w.dash = "—"_gbk;
  w.unknownMoment = "未知"_gbk;
  w.timeOffCell = "调休"_gbk;
  w.withinStandard = "综合工时标准内"_gbk;
  w.leaveClass = "请假"_gbk;
  w.notCounted = "未计入"_gbk;
  w.beyondOpen = "（超出标准"_gbk;
  w.hoursClose = "小时）"_gbk;
  w.comprehensiveMark = "（综合工时）"_gbk;
  w.thisMonth = "本月"_gbk;
  w.subtotal = "小计"_gbk;
  w.timeOffSubtotal = "本月调休（不计加班费）"_gbk;
  w.withinSubtotal = "本月综合工时标准内（由工资支付）"_gbk;
  w.leaveMonth = "本月请假"_gbk;
  w.overtimeTotalOf = "加班合计"_gbk;
  w.overLimit = "（超过每月36小时）"_gbk;
  w.noRateTotal = "（未设时薪，不计金额）"_gbk;
  w.totalsHeading = "期间合计"_gbk;
  w.totalPrefix = "合计"_gbk;
  w.timeOffTotal = "合计调休（不计加班费）"_gbk;
  w.withinTotal = "合计综合工时标准内（由工资支付）"_gbk;
  w.leaveTotal = "合计请假"_gbk;
  w.grandTotal = "加班总计"_gbk;
  w.withoutMonthsOpen = "（不含未设时薪的"_gbk;
  w.monthsClose = "个月）"_gbk;
  w.personalLeave = "事假旷工"_gbk;
  w.sickLeave = "病假"_gbk;
  w.open = "（"_gbk;
  w.close = "）"_gbk;
  w.comma = "，"_gbk;
  w.semicolon = "；"_gbk;
  w.listComma = "、"_gbk;
  w.colon = "："_gbk;
  w.space = " ";
  w.hours = "小时"_gbk;
  w.warningsTitle = "记录类别与日期不符"_gbk;
  w.notesTitle = "说明"_gbk;
  w.lawTitle = "计算依据"_gbk;
  w.digestOpen = "记录摘要（SHA-256，所列"_gbk;
  w.digestClose = "条记录）："_gbk;
  w.digestNote =
      "摘要按所列每条记录的日期、类别、小时、记录时间和是否调休计算；两份明细单的摘要相同，所列记录即相同。"_gbk;
  w.is = "是"_gbk;
  w.recordedOpen = "，记录的"_gbk;
  w.shouldBe = "小时应记为"_gbk;
  return w;
}

}  // namespace

const Words& W() {
  static const Words words = MakeWords();
  return words;
}

Text DateText(const values::CivilDate& date) {
  return values::DateText(values::MakeDate(date.year, date.month, date.day));
}

Text WeekdayText(const values::CivilDate& date) {
  const int32_t weekday = values::DayOfWeek(values::MakeDate(date.year, date.month, date.day));
  return W().weekdays[static_cast<std::size_t>(weekday - 1)];
}

Text DayKindText(const calendar::WorkDay& day) {
  if (day.festivals.Empty()) return calendar::DayKindName(day.kind);
  return values::JoinText(calendar::DayKindName(day.kind), W().open,
                          calendar::FestivalNames(day.festivals), W().close);
}

Text ShortMonthName(YearMonth month) {
  static const Text suffix = "月"_gbk;
  return values::JoinText(values::NumberToText(month.month), suffix);
}

}  // namespace statement::detail
