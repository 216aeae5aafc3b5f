// The fixed texts of the statement and the charts (GBK, converted once) and
// the texts of days.
#pragma once

#include <array>

#include "calendar/work_calendar.h"
#include "statement/entries.h"
#include "statement/statement.h"
#include "values/civil.h"
#include "values/text.h"

namespace statement::detail {

using values::Text;

struct Words {
  Text title;
  Text periodPrefix;
  Text periodTo;
  Text namePrefix;
  Text employerPrefix;
  Text schedulePrefix;
  Text scheduleFrom;  // "起"
  Text madePrefix;
  std::array<Text, kColumnCount> columns;
  std::array<Text, 7> weekdays;  // Sunday first
  Text rateHeading;              // "　时薪 "
  Text yuan;                     // "元"
  Text noRateHeading;            // "　本月未设时薪：只列小时，不计金额"
  Text noEntries;
  Text rateMissing;        // "未设"
  Text dash;               // "—"
  Text unknownMoment;      // "未知"
  Text timeOffCell;        // "调休"
  Text withinStandard;     // "综合工时标准内"
  Text leaveClass;         // "请假"
  Text notCounted;         // "未计入"
  Text beyondOpen;         // "（超出标准"
  Text hoursClose;         // "小时）"
  Text comprehensiveMark;  // "（综合工时）"
  Text thisMonth;          // "本月"
  Text subtotal;           // "小计"
  Text timeOffSubtotal;    // "本月调休（不计加班费）"
  Text withinSubtotal;     // "本月综合工时标准内（由工资支付）"
  Text leaveMonth;         // "本月请假"
  Text overtimeTotalOf;    // "加班合计"
  Text overLimit;          // "（超过每月36小时）"
  Text noRateTotal;        // "（未设时薪，不计金额）"
  Text totalsHeading;      // "期间合计"
  Text totalPrefix;        // "合计"
  Text timeOffTotal;       // "合计调休（不计加班费）"
  Text withinTotal;        // "合计综合工时标准内（由工资支付）"
  Text leaveTotal;         // "合计请假"
  Text grandTotal;         // "加班总计"
  Text withoutMonthsOpen;  // "（不含未设时薪的"
  Text monthsClose;        // "个月）"
  Text personalLeave;      // "事假旷工"
  Text sickLeave;          // "病假"
  Text open;               // "（"
  Text close;              // "）"
  Text comma;              // "，"
  Text semicolon;          // "；"
  Text listComma;          // "、"
  Text colon;              // "："
  Text space;              // " "
  Text hours;              // "小时"
  Text warningsTitle;
  Text notesTitle;
  Text lawTitle;
  Text digestOpen;   // "记录摘要（SHA-256，所列"
  Text digestClose;  // "条记录）："
  Text digestNote;
  Text is;            // "是"
  Text recordedOpen;  // "，记录的"
  Text shouldBe;      // "小时应记为"
};

[[nodiscard]] const Words& W();

// "2026年3月7日".
[[nodiscard]] Text DateText(const values::CivilDate& date);
// "星期六".
[[nodiscard]] Text WeekdayText(const values::CivilDate& date);
// "法定节假日（春节）", "调休休息日（春节）", "休息日".
[[nodiscard]] Text DayKindText(const calendar::WorkDay& day);
// "3月".
[[nodiscard]] Text ShortMonthName(YearMonth month);

}  // namespace statement::detail
