#include "statement/statement.h"

#include <utility>

#include "classing.h"
#include "statement/law_lines.h"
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

LawDate LawDateOfCivil(const values::CivilDate& date) {
  return LawDateOf(date.year, date.month, date.day);
}

Text LawDateText(LawDate date) {
  return detail::DateText({date / 10000, date / 100 % 100, date % 100});
}

Text PeriodText(const MonthSpan& span) {
  if (span.first == span.last) return JoinText(W().periodPrefix, MonthName(span.first));
  return JoinText(W().periodPrefix, MonthName(span.first), W().periodTo, MonthName(span.last));
}

// "工作制：双休", "工作制：双休；2026年6月1日起单休".
Text ScheduleLine(const calendar::ScheduleHistory& schedule, const values::CivilDate& first,
                  const values::CivilDate& last) {
  Text line = JoinText(W().schedulePrefix, calendar::ScheduleName(schedule.InForceOn(first)));
  const auto day = [](const values::CivilDate& d) {
    return values::DayNumberOf(d.year, d.month, d.day);
  };
  for (const calendar::SchedulePeriod& period : schedule.Periods()) {
    if (day(period.from) <= day(first) || day(period.from) > day(last)) continue;
    line += JoinText(W().semicolon, detail::DateText(period.from), W().scheduleFrom,
                     calendar::ScheduleName(period.schedule));
  }
  return line;
}

Text ClassCell(const ListedEntry& e) {
  const auto& w = W();
  switch (e.treatment) {
    case Treatment::Leave:
      return w.leaveClass;
    case Treatment::NotCounted:
      return w.notCounted;
    case Treatment::WithinStandard:
      return w.withinStandard;
    case Treatment::Paid:
    case Treatment::TimeOff:
      break;
  }
  const Text name = LawClassName(*e.lawClass);
  if (!e.comprehensive || e.lawClass != LawClass::Working) return name;
  if (e.withinStandard > 0) {
    return JoinText(name, w.beyondOpen, HoursText(e.overtime), w.hoursClose);
  }
  return JoinText(name, w.comprehensiveMark);
}

Row EntryRow(const ListedEntry& e, std::size_t index) {
  const auto& w = W();
  Row row;
  row.kind = RowKind::Entry;
  row.month = e.month;
  row.entry = index;
  row.marked = e.warned;
  auto cell = [&row](Column c) -> Text& { return row.cells[static_cast<std::size_t>(c)]; };
  cell(Column::Date) = detail::DateText(e.entry.date);
  cell(Column::Weekday) = detail::WeekdayText(e.entry.date);
  cell(Column::DayKind) = detail::DayKindText(e.day);
  cell(Column::Category) = CategoryName(e.entry.category);
  cell(Column::Class) = ClassCell(e);
  cell(Column::Hours) = NumberToText(e.entry.hours);
  const bool noPayAtAll = e.treatment == Treatment::Leave || e.treatment == Treatment::NotCounted;
  cell(Column::Rate) = noPayAtAll ? w.dash : e.rate ? MoneyText(*e.rate) : w.rateMissing;
  switch (e.treatment) {
    case Treatment::TimeOff:
      cell(Column::Amount) = w.timeOffCell;
      break;
    case Treatment::Paid:
      cell(Column::Amount) = e.amount ? MoneyText(*e.amount) : w.dash;
      break;
    case Treatment::WithinStandard:
    case Treatment::Leave:
    case Treatment::NotCounted:
      cell(Column::Amount) = w.dash;
      break;
  }
  cell(Column::RecordedAt) =
      e.entry.recordedAt ? values::DateTimeText(*e.entry.recordedAt) : w.unknownMoment;
  return row;
}

Row HeadingRow(RowKind kind, Text text, std::size_t month) {
  Row row;
  row.kind = kind;
  row.cells[0] = std::move(text);
  row.labelSpan = kColumnCount;
  row.month = month;
  return row;
}

Row FigureRow(RowKind kind, Text label, HourHundredths hours, std::optional<values::Money> amount,
              std::size_t month) {
  Row row;
  row.kind = kind;
  row.cells[0] = std::move(label);
  row.labelSpan = kLabelSpan;
  row.cells[static_cast<std::size_t>(Column::Hours)] = HoursText(hours);
  row.cells[static_cast<std::size_t>(Column::Amount)] = amount ? MoneyText(*amount) : W().dash;
  row.month = month;
  return row;
}

// "（事假旷工4小时，病假8小时）", "（病假8小时）".
Text LeaveParts(const Figures& f) {
  const auto& w = W();
  Text parts;
  if (f.personalLeave != 0)
    parts = JoinText(w.personalLeave, NumberToText(f.personalLeave), w.hours);
  if (f.sickLeave != 0) {
    if (!parts.empty()) parts += w.comma;
    parts += JoinText(w.sickLeave, NumberToText(f.sickLeave), w.hours);
  }
  return JoinText(w.open, parts, w.close);
}

// The rows of the time off, within-standard and leave figures, as a month's
// subtotals or the period's totals.
void AddOtherRows(std::vector<Row>& rows, const Figures& f, bool month, std::size_t monthIndex) {
  const auto& w = W();
  if (f.timeOff > 0) {
    rows.push_back(FigureRow(month ? RowKind::TimeOffSubtotal : RowKind::TimeOffTotal,
                             month ? w.timeOffSubtotal : w.timeOffTotal, f.timeOff, std::nullopt,
                             monthIndex));
  }
  if (f.withinStandard > 0) {
    rows.push_back(FigureRow(month ? RowKind::WithinStandardSubtotal : RowKind::WithinStandardTotal,
                             month ? w.withinSubtotal : w.withinTotal, f.withinStandard,
                             std::nullopt, monthIndex));
  }
  if (f.personalLeave != 0 || f.sickLeave != 0) {
    rows.push_back(FigureRow(month ? RowKind::LeaveSubtotal : RowKind::LeaveTotal,
                             JoinText(month ? w.leaveMonth : w.leaveTotal, LeaveParts(f)),
                             int64_t{f.Leave()} * kHundredthsPerHour, std::nullopt, monthIndex));
  }
}

void AddRows(Statement& s) {
  const auto& w = W();
  std::size_t next = 0;  // the next entry, in the listing order (by month)
  for (std::size_t m = 0; m < s.months.size(); ++m) {
    const MonthFigures& month = s.months[m];
    const Figures& f = month.figures;
    Text heading = MonthName(month.month);
    heading +=
        month.rate ? JoinText(w.rateHeading, MoneyText(*month.rate), w.yuan) : w.noRateHeading;
    s.rows.push_back(HeadingRow(RowKind::MonthHeading, std::move(heading), m));
    const std::size_t before = next;
    while (next < s.entries.size() && s.entries[next].month == m) {
      s.rows.push_back(EntryRow(s.entries[next], next));
      ++next;
    }
    if (next == before) {
      s.rows.push_back(HeadingRow(RowKind::NoEntries, w.noEntries, m));
      continue;
    }
    for (LawClass c : kLawClasses) {
      if (f.paidHours.Of(c) == 0 && f.pay.Of(c).fen == 0) continue;
      s.rows.push_back(
          FigureRow(RowKind::ClassSubtotal, JoinText(w.thisMonth, LawClassName(c), w.subtotal),
                    f.paidHours.Of(c), month.rate ? std::optional(f.pay.Of(c)) : std::nullopt, m));
    }
    AddOtherRows(s.rows, f, true, m);
    Text label = JoinText(MonthName(month.month), w.overtimeTotalOf);
    if (month.OverLimit()) label += w.overLimit;
    if (!month.rate) label += w.noRateTotal;
    Row total = FigureRow(RowKind::MonthTotal, std::move(label), f.Overtime(), month.Pay(), m);
    total.marked = month.OverLimit();
    s.rows.push_back(std::move(total));
  }
  if (s.months.size() <= 1) return;
  const std::size_t lastMonth = s.months.size() - 1;
  s.rows.push_back(HeadingRow(RowKind::TotalsHeading, w.totalsHeading, lastMonth));
  const Figures& t = s.totals;
  for (LawClass c : kLawClasses) {
    if (t.paidHours.Of(c) == 0 && t.pay.Of(c).fen == 0) continue;
    s.rows.push_back(FigureRow(RowKind::ClassTotal, JoinText(w.totalPrefix, LawClassName(c)),
                               t.paidHours.Of(c),
                               s.totalPay ? std::optional(t.pay.Of(c)) : std::nullopt, lastMonth));
  }
  AddOtherRows(s.rows, t, false, lastMonth);
  Text label = w.grandTotal;
  if (s.totalPay && s.monthsWithoutRate > 0) {
    label += JoinText(w.withoutMonthsOpen, NumberToText(s.monthsWithoutRate), w.monthsClose);
  }
  if (!s.totalPay) label += w.noRateTotal;
  s.rows.push_back(
      FigureRow(RowKind::GrandTotal, std::move(label), t.Overtime(), s.totalPay, lastMonth));
}

void AddSummary(Statement& s) {
  static const Text totalTitle = "加班总计："_gbk;
  static const Text ofWhich = "，其中调休"_gbk;
  static const Text payTitle = "；加班费 "_gbk;
  static const Text noPay = "；未设时薪，不计金额"_gbk;
  static const Text overTitle = "超过每月36小时的月份："_gbk;
  static const Text noneOver = "各月加班均未超过每月36小时"_gbk;
  static const Text leaveTitle = "请假："_gbk;
  static const Text withinTitle = "综合工时标准内："_gbk;
  static const Text withinEnd = "小时（由工资支付，不计加班费）"_gbk;
  const auto& w = W();
  const Figures& t = s.totals;

  Text line = JoinText(totalTitle, HoursText(t.Overtime()), w.hours, w.open);
  for (LawClass c : kLawClasses) {
    if (c != kLawClasses[0]) line += w.comma;
    line += JoinText(LawClassName(c), w.space, HoursText(t.overtime.Of(c)), w.hours);
  }
  line += w.close;
  if (t.timeOff > 0) line += JoinText(ofWhich, w.space, HoursText(t.timeOff), w.hours);
  if (s.totalPay) {
    line += JoinText(payTitle, MoneyText(*s.totalPay), w.yuan);
    if (s.monthsWithoutRate > 0) {
      line += JoinText(w.withoutMonthsOpen, NumberToText(s.monthsWithoutRate), w.monthsClose);
    }
  } else {
    line += noPay;
  }
  s.summaryLines.push_back(std::move(line));

  Text over;
  for (const MonthFigures& m : s.months) {
    if (!m.OverLimit()) continue;
    if (!over.empty()) over += w.listComma;
    over += JoinText(MonthName(m.month), w.open, HoursText(m.figures.Overtime()), w.hours, w.close);
  }
  s.summaryLines.push_back(over.empty() ? noneOver : JoinText(overTitle, over));
  if (t.personalLeave != 0 || t.sickLeave != 0) {
    s.summaryLines.push_back(JoinText(leaveTitle, w.personalLeave, w.space,
                                      NumberToText(t.personalLeave), w.hours, w.comma, w.sickLeave,
                                      w.space, NumberToText(t.sickLeave), w.hours));
  }
  if (t.withinStandard > 0) {
    s.summaryLines.push_back(JoinText(withinTitle, HoursText(t.withinStandard), withinEnd));
  }
}

Text WarningLine(const detail::Classed& c) {
  const auto& w = W();
  const ListedEntry& e = c.listed;
  return JoinText(
      detail::DateText(e.entry.date), w.is, detail::DayKindText(e.day),
      e.comprehensive && e.day.kind != calendar::DayKind::Holiday ? w.comprehensiveMark : Text(),
      w.recordedOpen, CategoryName(e.entry.category), w.space, NumberToText(e.entry.hours),
      w.shouldBe, CategoryName(c.fitting));
}

Text RefusalLine(const detail::Classed& c) {
  static const Text of = "的"_gbk;
  static const Text markedTimeOff = "小时记为调休，但"_gbk;
  static const Text statutory = "法定节假日加班应支付3倍工资，不能以调休代替"_gbk;
  static const Text working = "工作日延长工作时间应支付1.5倍工资，不能以调休代替"_gbk;
  static const Text comprehensive = "综合工时按周期计算，不以调休代替"_gbk;
  static const Text outside = "该日不在工作日历之内"_gbk;
  const auto& w = W();
  const ListedEntry& e = c.listed;
  Text reason;
  switch (c.refusal) {
    case leave::TimeOffRefusal::StatutoryHoliday:
      reason = statutory;
      break;
    case leave::TimeOffRefusal::WorkingDay:
      reason = working;
      break;
    case leave::TimeOffRefusal::Comprehensive:
      reason = comprehensive;
      break;
    case leave::TimeOffRefusal::OutsideCalendar:
    case leave::TimeOffRefusal::None:
      reason = outside;
      break;
  }
  return JoinText(detail::DateText(e.entry.date), of, CategoryName(e.entry.category), w.space,
                  NumberToText(e.entry.hours), markedTimeOff, reason);
}

Text PeriodLine(const detail::Period& p, const values::CivilDate& last) {
  static const Text title = "综合工时周期 "_gbk;
  static const Text standard = "：标准 "_gbk;
  static const Text prorated = "（周期的一部分，按天数折算）"_gbk;
  static const Text counted = "，计入 "_gbk;
  static const Text beyond = "，超出 "_gbk;
  static const Text beyondEnd = "小时按1.5倍"_gbk;
  static const Text before = "；其中本明细单期间之前 "_gbk;
  static const Text statutory = "；法定节假日 "_gbk;
  static const Text statutoryEnd = "小时按3倍，不计入周期"_gbk;
  static const Text continues = "；周期在本明细单期间之后结束，只计到期间末"_gbk;
  const auto& w = W();
  const calendar::ComprehensiveSpan& span = p.hours.span;
  Text line = JoinText(title, detail::DateText(span.first), W().periodTo,
                       detail::DateText(span.last), standard, HoursText(span.standard), w.hours);
  if (!span.Whole()) line += prorated;
  line += JoinText(counted, HoursText(p.hours.counted), w.hours, beyond, HoursText(p.hours.beyond),
                   beyondEnd);
  if (p.countedBefore > 0) line += JoinText(before, HoursText(p.countedBefore), w.hours);
  if (p.hours.statutory > 0)
    line += JoinText(statutory, HoursText(p.hours.statutory), statutoryEnd);
  const auto day = [](const values::CivilDate& d) {
    return values::DayNumberOf(d.year, d.month, d.day);
  };
  if (day(span.last) > day(last)) line += continues;
  return line;
}

void AddNotes(Statement& s, const detail::Classing& classing,
              const calendar::ScheduleHistory& schedule, const values::CivilDate& last) {
  static const Text noRate = "未设时薪的月份："_gbk;
  static const Text noRateEnd = "，只列小时，不计金额"_gbk;
  static const Text notYet = "年的调休安排尚未公布，只按法定节假日和周末计"_gbk;
  static const Text notHeld = "年的调休安排未收录，只按法定节假日和周末计"_gbk;
  const auto& w = W();
  for (const detail::Classed& c : classing.entries) {
    if (c.listed.warned) s.warnings.push_back(WarningLine(c));
  }
  for (const detail::Classed& c : classing.entries) {
    if (c.refusal != leave::TimeOffRefusal::None) s.notes.push_back(RefusalLine(c));
  }
  for (const detail::Period& p : classing.periods) s.notes.push_back(PeriodLine(p, last));
  Text missing;
  for (const MonthFigures& m : s.months) {
    if (m.rate) continue;
    if (!missing.empty()) missing += w.listComma;
    missing += MonthName(m.month);
  }
  if (!missing.empty()) s.notes.push_back(JoinText(noRate, missing, noRateEnd));
  // A year without the State Council's arrangement, where 双休 follows it.
  int32_t noted = 0;
  for (const MonthFigures& m : s.months) {
    const int32_t year = m.month.year;
    if (year == noted || calendar::IsArrangementPublished(year)) continue;
    bool fiveDay = false;
    for (int32_t d = 1; d <= values::DaysInMonth(year, m.month.month) && !fiveDay; ++d) {
      fiveDay =
          schedule.InForceOn({year, m.month.month, d}).kind == calendar::ScheduleKind::FiveDay;
    }
    if (!fiveDay) continue;
    noted = year;
    s.notes.push_back(
        JoinText(NumberToText(year), year > calendar::kLastArrangementYear ? notYet : notHeld));
  }
}

void AddLaw(Statement& s, const values::CivilDate& first, const values::CivilDate& last) {
  static const Text until = "，施行至"_gbk;
  const auto& w = W();
  for (const LawLine* line : LawLinesFor(LawDateOfCivil(first), LawDateOfCivil(last))) {
    CitedLaw cited;
    cited.heading =
        JoinText(values::Utf8ToGbk(line->instrument), w.space, values::Utf8ToGbk(line->article),
                 w.open, values::Utf8ToGbk(line->source));
    if (line->until != kNoEndSet) cited.heading += JoinText(until, LawDateText(line->until));
    cited.heading += w.close;
    cited.text = values::Utf8ToGbk(line->text);
    s.law.push_back(std::move(cited));
  }
}

}  // namespace

std::string_view SpanErrorText(SpanError error) {
  switch (error) {
    case SpanError::None:
      return "a span of months";
    case SpanError::NotAMonth:
      return "not a month";
    case SpanError::Reversed:
      return "the last month comes before the first";
    case SpanError::TooLong:
      return "too many months";
    case SpanError::OutsideCalendar:
      return "outside 2000 to 2048";
  }
  return "?";
}

SpanError CheckStatementSpan(const MonthSpan& span) {
  return detail::CheckSpan(span, kMaxStatementMonths);
}

values::Text PageFooter(const Statement& statement, int32_t page, int32_t pages) {
  static const Text pageOpen = "第"_gbk;
  static const Text pageOf = "页，共"_gbk;
  static const Text pageClose = "页"_gbk;
  static const Text gap = "　"_gbk;
  static const Text digest = "SHA-256："_gbk;
  return JoinText(pageOpen, NumberToText(page), pageOf, NumberToText(pages), pageClose, gap,
                  statement.madeLine, gap, digest, statement.digest);
}

StatementResult BuildStatement(const StatementRequest& request, std::span<const Entry> entries) {
  StatementResult result;
  result.error = CheckStatementSpan(request.span);
  if (result.error != SpanError::None) return result;
  const auto& w = W();
  Statement& s = result.statement;
  s.span = request.span;
  const values::CivilDate first = detail::FirstDayOf(request.span.first);
  const values::CivilDate last = detail::LastDayOf(request.span.last);

  detail::Classing classing = detail::ClassEntries(request.schedule, entries, first, last);
  s.months = detail::FigureMonths(classing, request.span, request.rate);
  for (const MonthFigures& m : s.months) {
    s.totals += m.figures;
    if (const std::optional<values::Money> pay = m.Pay()) {
      s.totalPay = s.totalPay.value_or(values::Money{}) + *pay;
    } else {
      ++s.monthsWithoutRate;
    }
  }
  s.entries.reserve(classing.entries.size());
  for (const detail::Classed& c : classing.entries) s.entries.push_back(c.listed);

  s.title = w.title;
  s.period = PeriodText(request.span);
  if (!request.name.empty()) s.nameLine = JoinText(w.namePrefix, request.name);
  if (!request.employer.empty()) s.employerLine = JoinText(w.employerPrefix, request.employer);
  s.scheduleLine = ScheduleLine(request.schedule, first, last);
  s.madeLine = JoinText(w.madePrefix, values::DateTimeText(request.madeAt));
  s.columnTitles = w.columns;

  AddRows(s);
  AddSummary(s);
  s.warningsTitle = w.warningsTitle;
  s.notesTitle = w.notesTitle;
  AddNotes(s, classing, request.schedule, last);
  s.lawTitle = w.lawTitle;
  AddLaw(s, first, last);

  std::vector<Entry> listed;
  listed.reserve(s.entries.size());
  for (const ListedEntry& e : s.entries) listed.push_back(e.entry);
  s.digest = EntriesDigest(listed);
  s.digestLine = JoinText(w.digestOpen, NumberToText(static_cast<int32_t>(listed.size())),
                          w.digestClose, s.digest);
  s.digestNote = w.digestNote;
  return result;
}

}  // namespace statement
