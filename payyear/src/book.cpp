/*
 * Reads and writes a pay year in the record book: month settings and one-off deductions as encoded
 * items of their own kinds, the year's options as a named setting, and the year's recorded hours
 * split by month. OpenYear builds a YearEditor from ReadPlan plus PaidHoursOf over the book's
 * entries of the year and over any archive of that year. SavePlan writes back only the parts that
 * differ from the plan as it was read, and it replaces only this year's items, so other years
 * survive. ReadPaySheet takes the same opening path to produce the export's 工资表.
 */
#include "payyear/book.h"

#include <string>

#include "history/reading.h"
#include "payroll/year_settings.h"

namespace payyear {
namespace {

using records::ItemKind;

// A kind's items with this year's replaced by `ours`: items of other years,
// and items not understood, stay as and where they are; ours follow them.
template <typename Decoded, typename Decode>
std::vector<std::string> Replaced(std::vector<std::string> items, int32_t year,
                                  const std::vector<std::string>& ours, Decode decode) {
  std::vector<std::string> out;
  out.reserve(items.size() + ours.size());
  for (std::string& item : items) {
    const std::optional<Decoded> d = decode(item);
    // An item of this year is dropped whatever it held. An item that fails to decode is kept,
    // because its year cannot be known.
    if (d && d->year == year) continue;
    out.push_back(std::move(item));
  }
  // Ours go after all the kept items, so a rewrite moves this year's items to the end but keeps
  // their order among themselves.
  out.insert(out.end(), ours.begin(), ours.end());
  return out;
}

// One payload per month that has its own settings, January first. Months that carry forward write
// nothing.
std::vector<std::string> MonthPayloads(const YearPlan& plan) {
  std::vector<std::string> out;
  for (const auto& c : plan.changes) {
    if (c) out.push_back(payroll::EncodeMonth(*c));
  }
  return out;
}

std::vector<std::string> DeductionPayloads(const YearPlan& plan) {
  std::vector<std::string> out;
  // Certificate first, then 大病医疗. A deduction that is not set writes no item, so saving removes it
  // from the book.
  for (const auto& d : {plan.certificate, plan.seriousIllness}) {
    if (d) out.push_back(payroll::EncodeOnceDeduction(*d));
  }
  return out;
}

}  // namespace

// Entries with no date or of another year are skipped. An entry whose time-off outcome is positive
// counts only toward timeOffHours and never toward a month's pay. Every other entry goes to its
// month (month 1 to index 0), its category converted by numeric value.
PaidYear PaidHoursOf(std::span<const records::Entry> entries, int32_t year,
                     const history::TimeOffRecords& timeOff) {
  PaidYear paid;
  for (const records::Entry& e : entries) {
    if (!e.date || values::YearOf(*e.date) != year) continue;
    if (const std::optional<leave::TimeOffOutcome> outcome = timeOff.OutcomeOf(e);
        outcome && outcome->timeOff > 0) {
      paid.timeOffHours += e.hours;
      continue;
    }
    paid.hours[static_cast<size_t>(values::MonthOf(*e.date) - 1)].push_back(
        {static_cast<values::HourCategory>(static_cast<int>(e.category)), e.hours});
  }
  return paid;
}

YearPlan ReadPlan(records::RecordBook& book, int32_t year) {
  YearPlan plan = EmptyPlan(year);
  // Where two items name the same month of this year, the one read later wins.
  for (const std::string& item : book.Items(ItemKind::MonthPaySettings)) {
    std::optional<payroll::StoredMonth> m = payroll::DecodeMonth(item);
    if (m && m->year == year) plan.changes[static_cast<size_t>(m->month - 1)] = std::move(*m);
  }
  for (const std::string& item : book.Items(ItemKind::Deduction)) {
    std::optional<payroll::OnceDeduction> d = payroll::DecodeOnceDeduction(item);
    // Of each kind, the last item of this year read wins. Any kind other than Certificate is taken
    // as 大病医疗.
    if (!d || d->year != year) continue;
    (d->kind == payroll::OnceDeductionKind::Certificate ? plan.certificate : plan.seriousIllness) =
        std::move(*d);
  }
  // A setting that does not decode, or that names another year, leaves the empty plan's options in
  // place.
  if (const std::optional<std::string> options =
          book.Setting(payroll::YearOptionsSettingName(year))) {
    if (std::optional<payroll::YearOptions> o = payroll::DecodeYearOptions(*options);
        o && o->year == year) {
      plan.options = std::move(*o);
    }
  }
  return plan;
}

YearEditor OpenYear(records::RecordBook& book, int32_t year) {
  YearPlan plan = ReadPlan(book, year);
  const records::RecordBook::YearEntries read = book.EntriesOfYear(year);
  const history::TimeOffRecords timeOff = history::ReadTimeOff(book);
  PaidYear paid = PaidHoursOf(read.entries, year, timeOff);
  // A year kept apart in its archive adds that archive's entries.
  const std::vector<records::Entry> archived = history::ArchiveYears(book).Read(year);
  // The archive's hours are appended after the book's in each month and its time-off hours are
  // added. unknownYear comes only from the book's own read.
  if (!archived.empty()) {
    const PaidYear more = PaidHoursOf(archived, year, timeOff);
    for (size_t m = 0; m < paid.hours.size(); ++m) {
      paid.hours[m].insert(paid.hours[m].end(), more.hours[m].begin(), more.hours[m].end());
    }
    paid.timeOffHours += more.timeOffHours;
  }
  return YearEditor(std::move(plan), std::move(paid.hours), read.unknownYear, paid.timeOffHours);
}

records::StoreResult SavePlan(records::RecordBook& book, const YearPlan& plan,
                              const YearPlan& before) {
  const int32_t year = plan.Year();
  // Each of the three parts is stored only when it differs from `before`. The first failing store
  // is returned at once, so the parts after it stay unwritten.
  if (plan.changes != before.changes) {
    const std::vector<std::string> ours = MonthPayloads(plan);
    const records::StoreResult r =
        book.UpdateItems(ItemKind::MonthPaySettings, [&](std::vector<std::string> items) {
          return Replaced<payroll::StoredMonth>(std::move(items), year, ours, payroll::DecodeMonth);
        });
    if (!r) return r;
  }
  if (plan.certificate != before.certificate || plan.seriousIllness != before.seriousIllness) {
    const std::vector<std::string> ours = DeductionPayloads(plan);
    const records::StoreResult r =
        book.UpdateItems(ItemKind::Deduction, [&](std::vector<std::string> items) {
          return Replaced<payroll::OnceDeduction>(std::move(items), year, ours,
                                                  payroll::DecodeOnceDeduction);
        });
    if (!r) return r;
  }
  if (plan.options != before.options) {
    const records::StoreResult r = book.SetSetting(payroll::YearOptionsSettingName(year),
                                                   payroll::EncodeYearOptions(plan.options));
    if (!r) return r;
  }
  return {};
}

int32_t SheetYear(const history::Filter& filter, values::DateTime now) {
  // A filter on a known year picks that year; any other filter falls back to the year of `now`.
  if (filter.year.kind == history::YearFilter::Kind::Known) return filter.year.year;
  return values::YearOf(now);
}

std::optional<history::FigureSheet> ReadPaySheet(records::RecordBook& book, int32_t year) {
  // Years before the tax tables, and years with nothing set, give no sheet before any entries are
  // read.
  if (year < kFirstYear || !ReadPlan(book, year).IsSetUp()) return std::nullopt;
  const YearEditor editor = OpenYear(book, year);
  return PaySheet(editor.Figures());
}

}  // namespace payyear
