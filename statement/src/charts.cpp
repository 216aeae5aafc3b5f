#include "statement/charts.h"

#include <algorithm>
#include <utility>

#include "classing.h"
#include "values/gbk.h"
#include "values/numbers.h"
#include "words.h"

namespace statement {

namespace {

using namespace values::literals;
using detail::W;
using values::JoinText;
using values::MoneyText;
using values::NumberToText;
using values::Text;

int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int64_t CeilDiv(int64_t a, int64_t b) {
  return -FloorDiv(-a, b);
}

struct ChartWords {
  Text hoursTitle = "加班小时（按法定类别）"_gbk;
  Text payTitle = "加班工资（元）"_gbk;
  Text leaveTitle = "请假小时"_gbk;
  Text timeOffTitle = "调休：获得与使用（小时）"_gbk;
  Text limitLabel = "每月36小时上限"_gbk;
  std::array<Text, kLawClassCount> legend = {"3倍（法定节假日）"_gbk, "2倍（休息日）"_gbk,
                                             "1.5倍（工作日）"_gbk};
  Text year = "年"_gbk;
  Text month = "月份"_gbk;
  Text hoursColumn = "（小时）"_gbk;
  Text overtimeTotal = "加班合计（小时）"_gbk;
  Text overLimit = "超过36小时"_gbk;
  Text pay = "加班工资（元）"_gbk;
  Text personalLeave = "事假旷工（小时）"_gbk;
  Text sickLeave = "病假（小时）"_gbk;
  Text earned = "调休获得（小时）"_gbk;
  Text taken = "调休使用（小时）"_gbk;
  Text left = "调休余额（小时）"_gbk;
  Text yes = "是"_gbk;
  Text no = "否"_gbk;
  Text noRate = "未设时薪"_gbk;
  Text total = "合计"_gbk;
  Text monthsUnit = "个月"_gbk;
};

const ChartWords& CW() {
  static const ChartWords words;
  return words;
}

Text TitleOf(const MonthSpan& span) {
  if (span.first == YearMonth{span.first.year, 1} && span.last == YearMonth{span.first.year, 12}) {
    return JoinText(NumberToText(span.first.year), CW().year);
  }
  return JoinText(MonthName(span.first), W().periodTo, MonthName(span.last));
}

void FillTable(Charts& c) {
  const ChartWords& w = CW();
  ChartTable& t = c.table;
  t.columns.push_back(w.month);
  for (int i = 0; i < kLawClassCount; ++i) {
    t.columns.push_back(JoinText(LawClassName(kLawClasses[i]), w.hoursColumn));
  }
  for (const Text* title :
       {&w.overtimeTotal, &w.overLimit, &w.pay, &w.personalLeave, &w.sickLeave}) {
    t.columns.push_back(*title);
  }
  if (c.showsTimeOff) {
    for (const Text* title : {&w.earned, &w.taken, &w.left}) t.columns.push_back(*title);
  }
  HourHundredths earned = 0, taken = 0;
  int32_t monthsOver = 0;
  for (const ChartMonth& m : c.months) {
    std::vector<Text> row;
    row.push_back(m.label);
    for (LawClass lc : kLawClasses) row.push_back(HoursText(m.figures.overtime.Of(lc)));
    row.push_back(HoursText(m.figures.Overtime()));
    row.push_back(m.overLimit ? w.yes : w.no);
    row.push_back(m.pay ? MoneyText(*m.pay) : w.noRate);
    row.push_back(NumberToText(m.figures.personalLeave));
    row.push_back(NumberToText(m.figures.sickLeave));
    if (c.showsTimeOff) {
      row.push_back(HoursText(m.timeOffEarned));
      row.push_back(HoursText(m.timeOffTaken));
      row.push_back(HoursText(m.timeOffLeft));
    }
    earned += m.timeOffEarned;
    taken += m.timeOffTaken;
    if (m.overLimit) ++monthsOver;
    t.rows.push_back(std::move(row));
  }
  std::vector<Text> row;
  row.push_back(w.total);
  for (LawClass lc : kLawClasses) row.push_back(HoursText(c.totals.overtime.Of(lc)));
  row.push_back(HoursText(c.totals.Overtime()));
  row.push_back(JoinText(NumberToText(monthsOver), w.monthsUnit));
  row.push_back(c.totalPay ? MoneyText(*c.totalPay) : w.noRate);
  row.push_back(NumberToText(c.totals.personalLeave));
  row.push_back(NumberToText(c.totals.sickLeave));
  if (c.showsTimeOff) {
    row.push_back(HoursText(earned));
    row.push_back(HoursText(taken));
    row.push_back(c.months.empty() ? HoursText(0) : HoursText(c.months.back().timeOffLeft));
  }
  t.rows.push_back(std::move(row));
}

}  // namespace

MonthSpan LastMonths(int32_t count, YearMonth upTo) {
  const int32_t index = upTo.year * 12 + (upTo.month - 1) - (count - 1);
  return {{static_cast<int32_t>(FloorDiv(index, 12)),
           static_cast<int32_t>(index - FloorDiv(index, 12) * 12) + 1},
          upTo};
}

MonthSpan WholeYear(int32_t year) {
  return {{year, 1}, {year, 12}};
}

SpanError CheckChartSpan(const MonthSpan& span) {
  return detail::CheckSpan(span, kMaxChartMonths);
}

AxisScale NiceScale(int64_t lowest, int64_t highest) {
  const int64_t lo = std::min<int64_t>(lowest, 0);
  const int64_t hi = std::max<int64_t>(highest, 0);
  constexpr int64_t kMaxSteps = 5;
  // 1, 2, 5, 10, 20, 50, …: the first whose steps hold the range.
  int64_t base = 1;
  for (int i = 0;; ++i) {
    const int64_t step = base * (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5);
    if (i % 3 == 2) base *= 10;
    AxisScale scale;
    scale.step = step;
    scale.bottom = FloorDiv(lo, step) * step;
    scale.top = CeilDiv(hi, step) * step;
    if (scale.top == scale.bottom) scale.top = scale.bottom + step;
    if ((scale.top - scale.bottom) / step <= kMaxSteps) return scale;
  }
}

ChartsResult BuildCharts(const ChartRequest& request, std::span<const Entry> entries,
                         std::span<const leave::TimeOffEntry> taken) {
  ChartsResult result;
  result.spanError = CheckChartSpan(request.span);
  if (result.spanError != SpanError::None) {
    result.error = ChartError::Span;
    return result;
  }
  Charts& c = result.charts;
  c.span = request.span;
  const values::CivilDate first = detail::FirstDayOf(request.span.first);
  const values::CivilDate last = detail::LastDayOf(request.span.last);
  detail::Classing classing = detail::ClassEntries(request.schedule, entries, first, last);
  const std::vector<MonthFigures> months =
      detail::FigureMonths(classing, request.span, request.rate);

  leave::TimeOffLedger ledger;
  c.showsTimeOff = request.timeOffInUse;
  if (c.showsTimeOff) {
    std::vector<leave::OvertimeEntry> earned;
    for (const Entry& e : entries) {
      if (!e.timeOff || !IsOvertime(e.category) || e.hours < 0) continue;
      earned.push_back(
          {e.date, int64_t{e.hours} * kHundredthsPerHour, leave::TimeOffChoice::TimeOff});
    }
    leave::TimeOffSettings settings;
    settings.expiryMonths = request.timeOffExpiryMonths;
    leave::LedgerResult built =
        leave::BuildTimeOffLedger(request.schedule, earned, taken, settings, request.span.last);
    if (!built) {
      result.error = ChartError::TimeOff;
      result.charts = {};
      return result;
    }
    ledger = std::move(built.ledger);
  }

  const ChartWords& w = CW();
  c.title = TitleOf(request.span);
  HourHundredths maxOvertime = 0, maxLeave = 0, lowTimeOff = 0, highTimeOff = 0;
  int64_t maxPay = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    const MonthFigures& m = months[i];
    ChartMonth month;
    month.month = m.month;
    month.label = MonthName(m.month);
    month.shortLabel = i == 0 || m.month.month == 1 ? month.label : detail::ShortMonthName(m.month);
    month.rate = m.rate;
    month.figures = m.figures;
    month.overLimit = m.OverLimit();
    month.pay = m.Pay();
    if (!ledger.months.empty()) {
      const int32_t at = MonthsFromTo(ledger.months.front().month, m.month) - 1;
      if (at >= 0 && at < static_cast<int32_t>(ledger.months.size())) {
        const leave::LedgerMonth& lm = ledger.months[static_cast<std::size_t>(at)];
        month.timeOffEarned = lm.earned;
        month.timeOffTaken = lm.taken;
        month.timeOffExpired = lm.expired;
        month.timeOffLeft = lm.left;
      }
    }
    c.totals += m.figures;
    if (month.pay) c.totalPay = c.totalPay.value_or(values::Money{}) + *month.pay;
    maxOvertime = std::max(maxOvertime, m.figures.Overtime());
    maxLeave = std::max<HourHundredths>(maxLeave, m.figures.Leave());
    if (month.pay) maxPay = std::max(maxPay, month.pay->fen);
    lowTimeOff = std::min(lowTimeOff, month.timeOffLeft);
    highTimeOff =
        std::max({highTimeOff, month.timeOffEarned, month.timeOffTaken, month.timeOffLeft});
    c.months.push_back(std::move(month));
  }
  c.hoursScale = NiceScale(
      0, std::max<int64_t>(kMonthlyOvertimeLimit, CeilDiv(maxOvertime, kHundredthsPerHour)));
  c.payScale = NiceScale(0, CeilDiv(maxPay, 100));
  c.leaveScale = NiceScale(0, maxLeave);
  c.timeOffScale =
      NiceScale(FloorDiv(lowTimeOff, kHundredthsPerHour), CeilDiv(highTimeOff, kHundredthsPerHour));
  c.hoursTitle = w.hoursTitle;
  c.payTitle = w.payTitle;
  c.leaveTitle = w.leaveTitle;
  c.timeOffTitle = w.timeOffTitle;
  c.limitLabel = w.limitLabel;
  c.classLegend = w.legend;
  FillTable(c);
  return result;
}

}  // namespace statement
