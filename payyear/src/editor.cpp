/*
 * Converts a pay year between its plan and the dialog's GBK forms, and holds the YearEditor the
 * dialog works on. FieldReader folds and parses form texts into fen or basis points, collecting
 * every field that does not read so that one message names them all. The editor keeps the plan,
 * each month's hours and two counts for a note. It recomputes figures and texts after every
 * change, so what it shows always follows the plan. A month's form shows the settings in force,
 * and applying it drops the month's own settings when they equal what the month would carry
 * anyway.
 */
#include "payyear/editor.h"

#include <array>
#include <string>
#include <string_view>

#include "texts.h"
#include "values/gbk.h"
#include "values/money.h"
#include "values/text.h"

namespace payyear {
namespace {

using payroll::Fen;
using values::Money;

std::string MonthName(int32_t month) {
  return std::to_string(month) + "月";
}

// A typed text as an amount reads it: full-width digits folded, spaces at
// either end dropped.
std::string Cleaned(std::string_view text) {
  // Spaces are trimmed only after folding. An empty or all-space text gives "", which the readers
  // take as 0 or as none.
  std::string folded = values::FoldFullWidth(text);
  const size_t first = folded.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = folded.find_last_not_of(' ');
  return folded.substr(first, last - first + 1);
}

// Reads the fields of a form, collecting the names of those that do not read.
class FieldReader {
 public:
  // An amount; empty is 0.
  void Amount(const Text& text, const char* name, Fen& into) {
    // When the text does not read, `into` keeps its earlier value and the field is only named.
    // ParseMonthForm's defaults therefore stand until Good() rejects the form.
    if (std::optional<Fen> a = Read(text, name)) into = a.value_or(0);
  }
  void Amount(const Text& text, const char* name, Money& into) { Amount(text, name, into.fen); }
  // An amount where empty means none.
  void Optional(const Text& text, const char* name, std::optional<Fen>& into) {
    // Empty clears the value, meaning none. An unreadable text leaves `into` unchanged and is
    // named.
    if (Cleaned(text).empty()) {
      into.reset();
      return;
    }
    if (std::optional<Fen> a = Read(text, name)) into = *a;
  }
  // Per cent with at most two decimals, up to 100: basis points.
  void Rate(const Text& text, const char* name, payroll::BasisPoints& into) {
    // The text is parsed as yuan, so its fen are basis points: "7.25" reads as 725. Anything above
    // kHundredPercent is named and `into` is left as it was.
    const std::optional<Fen> bp = Read(text, name);
    if (!bp) return;
    if (*bp > payroll::kHundredPercent) {
      Bad(text, name);
      return;
    }
    into = static_cast<payroll::BasisPoints>(*bp);
  }

  [[nodiscard]] bool Good() const { return bad_.empty(); }
  // "以下各项不是最多两位小数的金额或比例：技能津贴（“1,000”）。"
  [[nodiscard]] Text Problem() const {
    if (bad_.empty()) return {};
    // The message is built in UTF-8 and converted once, and it names every bad field in the order
    // read.
    return values::Utf8ToGbk("以下各项不是最多两位小数的金额或比例（比例不超过100）：" + bad_ +
                             "。");
  }

 private:
  // The amount in fen; std::nullopt (and the field named) where it does not
  // read; 0 for an empty text.
  std::optional<Fen> Read(const Text& text, const char* name) {
    const std::string cleaned = Cleaned(text);
    if (cleaned.empty()) return Fen{0};
    const values::ParsedAmount parsed = values::ParseYuan(cleaned);
    if (!parsed) {
      Bad(text, name);
      return std::nullopt;
    }
    return parsed.amount.fen;
  }
  void Bad(const Text& text, const char* name) {
    if (!bad_.empty()) bad_ += "、";
    // Names are joined with 、, each followed by the text as typed, converted back to UTF-8 for the
    // message.
    bad_ += std::string(name) + "（“" + values::GbkToUtf8(text) + "”）";
  }
  std::string bad_;
};

// "8", "0.5", "7.25": a rate in basis points as per cent.
std::string PercentText(payroll::BasisPoints bp) {
  // Trace: 725 gives "7" and then ".25". 50 gives "0" and then ".5", with the trailing zero
  // dropped. 800 gives "8" with no point.
  std::string text = std::to_string(bp / 100);
  const int32_t rest = bp % 100;
  if (rest != 0) {
    text += '.';
    text += static_cast<char>('0' + rest / 10);
    if (rest % 10 != 0) text += static_cast<char>('0' + rest % 10);
  }
  return text;
}

// An amount for a field; "" where 0 means none (a limit, a fixed amount).
Text AmountField(Fen amount, bool emptyForZero = false) {
  if (emptyForZero && amount == 0) return {};
  // Every other amount shows even at 0, as YuanText writes it.
  return payroll::YuanText(amount);
}

ContributionForm ContributionFormOf(const payroll::Contribution& c) {
  // The rounding shows as its index in RoundingChoices, which is 0 when no choice matches.
  return {PercentText(c.rate), AmountField(c.fixed, true), RoundingIndex(c.rounding)};
}

void ReadContribution(FieldReader& r, const ContributionForm& form, const char* rateName,
                      const char* fixedName, payroll::Contribution& into) {
  r.Rate(form.rate, rateName, into.rate);
  r.Amount(form.fixed, fixedName, into.fixed);
  const auto& choices = RoundingChoices();
  // A rounding index out of range falls back to choice 0, 四舍五入到分.
  into.rounding = choices[form.rounding >= 0 && form.rounding < int32_t(choices.size())
                              ? static_cast<size_t>(form.rounding)
                              : 0]
                      .rounding;
}

template <typename Enum>
Enum Choice(int32_t index, int32_t count) {
  // The list index is the enum's value. An index outside 0 to count−1 gives the enumerator of
  // value 0, and callers pass the length of each list, such as 3 for ElderlyChoices.
  return static_cast<Enum>(index >= 0 && index < count ? index : 0);
}

std::vector<Text> Gbk(std::initializer_list<const char*> utf8) {
  std::vector<Text> out;
  for (const char* t : utf8) out.push_back(values::Utf8ToGbk(t));
  return out;
}

// The index of BonusModeChoices for a mode, and back.
constexpr payroll::BonusMode kBonusModes[] = {
    payroll::BonusMode::Best, payroll::BonusMode::Separate, payroll::BonusMode::Combined};

}  // namespace

// ---- Choices ---------------------------------------------------------------------

const std::vector<RoundingChoice>& RoundingChoices() {
  // Nine choices, rule by rule, each with its three steps. Indexes 0 to 2 are 四舍五入 to 分, 角 and 元,
  // 3 to 5 are 见零进整, and 6 to 8 are 舍去. Forms store these indexes, so the order matters.
  static const std::vector<RoundingChoice> choices = [] {
    using payroll::RoundingRule;
    using payroll::RoundingStep;
    const struct {
      RoundingStep step;
      const char* unit;
    } steps[] = {{RoundingStep::Fen, "分"}, {RoundingStep::Jiao, "角"}, {RoundingStep::Yuan, "元"}};
    const struct {
      RoundingRule rule;
      const char* name;
    } rules[] = {{RoundingRule::HalfUp, "四舍五入到"},
                 {RoundingRule::Up, "见零进整到"},
                 {RoundingRule::Down, "舍去到"}};
    std::vector<RoundingChoice> out;
    for (const auto& rule : rules) {
      for (const auto& step : steps) {
        out.push_back(
            {{step.step, rule.rule}, values::Utf8ToGbk(std::string(rule.name) + step.unit)});
      }
    }
    return out;
  }();
  return choices;
}

int32_t RoundingIndex(payroll::Rounding rounding) {
  // The first equal choice wins; no match gives 0.
  const auto& choices = RoundingChoices();
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i].rounding == rounding) return static_cast<int32_t>(i);
  }
  return 0;
}

const std::vector<Text>& ElderlyChoices() {
  // The order must match ElderlySupport's values, because FormOf and Choice convert between index
  // and enum directly. The same holds for the housing loan and rent lists.
  static const std::vector<Text> choices = Gbk({"无", "独生子女", "与兄弟姐妹分摊"});
  return choices;
}

const std::vector<Text>& HousingLoanChoices() {
  static const std::vector<Text> choices = Gbk({"无", "本人全额扣除", "夫妻各扣一半"});
  return choices;
}

const std::vector<Text>& RentChoices() {
  static const std::vector<Text> choices =
      Gbk({"无", "直辖市、省会、计划单列市等", "市辖区户籍人口超过100万的城市", "其他城市"});
  return choices;
}

const std::vector<Text>& BonusModeChoices() {
  // These indexes map through kBonusModes, not by enum value: 0 Best, 1 Separate, 2 Combined.
  static const std::vector<Text> choices = Gbk({"自动选择税少的方式", "单独计税", "并入当月工资"});
  return choices;
}

// ---- Forms -----------------------------------------------------------------------

MonthForm FormOf(const payroll::MonthPaySettings& s) {
  // Pay, allowances, meals and lodging show even at 0. Limits, the elderly share, personal pension
  // and other deductions show blank at 0, and the two bases show blank when unset.
  MonthForm f;
  const pay::Earnings& e = s.earnings;
  f.wage = AmountField(e.wage.fen);
  f.postAllowance = AmountField(e.postAllowance.fen);
  f.positionAllowance = AmountField(e.positionAllowance.fen);
  f.regionalAllowance = AmountField(e.regionalAllowance.fen);
  f.nightShiftAllowance = AmountField(e.nightShiftAllowance.fen);
  f.specialPostAllowance = AmountField(e.specialPostAllowance.fen);
  f.skillAllowance = AmountField(e.skillAllowance.fen);
  f.meals = AmountField(s.meals);
  f.lodging = AmountField(s.lodging);
  const payroll::InsuranceSettings& in = s.tax.insurance;
  // A blank base means none, and Optional reads it back that way.
  f.base = in.base ? AmountField(*in.base) : Text();
  f.baseLower = AmountField(in.baseLimits.lower, true);
  f.baseUpper = AmountField(in.baseLimits.upper, true);
  f.fundBase = in.fundBase ? AmountField(*in.fundBase) : Text();
  f.fundLower = AmountField(in.fundBaseLimits.lower, true);
  f.fundUpper = AmountField(in.fundBaseLimits.upper, true);
  f.pension = ContributionFormOf(in.pension);
  f.medical = ContributionFormOf(in.medical);
  f.unemployment = ContributionFormOf(in.unemployment);
  f.housingFund = ContributionFormOf(in.housingFund);
  const payroll::AdditionalDeductionChoice& sp = s.tax.special;
  f.children = sp.children;
  f.infants = sp.infants;
  f.childrenHalf = sp.childrenHalf;
  f.elderly = static_cast<int32_t>(sp.elderly);
  f.elderlyShare = AmountField(sp.elderlyShare, true);
  f.housingLoan = static_cast<int32_t>(sp.housingLoan);
  f.rent = static_cast<int32_t>(sp.rent);
  f.degreeEducation = sp.degreeEducation;
  f.personalPension = AmountField(s.tax.personalPension, true);
  f.otherDeductions = AmountField(s.tax.otherDeductions, true);
  return f;
}

ParsedMonth ParseMonthForm(const MonthForm& f) {
  // Starts from the defaults, not from the month's current settings. Every field the form carries
  // is rebuilt, and anything the form lacks takes its default value.
  payroll::MonthPaySettings s = payroll::DefaultMonthPaySettings();
  FieldReader r;
  pay::Earnings& e = s.earnings;
  r.Amount(f.wage, "正常工作时间工资", e.wage);
  r.Amount(f.postAllowance, "考核岗位津贴", e.postAllowance);
  r.Amount(f.positionAllowance, "职务津贴", e.positionAllowance);
  r.Amount(f.regionalAllowance, "地区津贴", e.regionalAllowance);
  r.Amount(f.nightShiftAllowance, "夜班津贴", e.nightShiftAllowance);
  r.Amount(f.specialPostAllowance, "特殊岗位津贴", e.specialPostAllowance);
  r.Amount(f.skillAllowance, "技能津贴", e.skillAllowance);
  r.Amount(f.meals, "伙食代扣", s.meals);
  r.Amount(f.lodging, "住宿费代扣", s.lodging);
  payroll::InsuranceSettings& in = s.tax.insurance;
  r.Optional(f.base, "缴费基数", in.base);
  r.Amount(f.baseLower, "缴费基数下限", in.baseLimits.lower);
  r.Amount(f.baseUpper, "缴费基数上限", in.baseLimits.upper);
  r.Optional(f.fundBase, "公积金基数", in.fundBase);
  r.Amount(f.fundLower, "公积金基数下限", in.fundBaseLimits.lower);
  r.Amount(f.fundUpper, "公积金基数上限", in.fundBaseLimits.upper);
  ReadContribution(r, f.pension, "养老保险比例", "养老保险固定金额", in.pension);
  ReadContribution(r, f.medical, "医疗保险比例", "医疗保险固定金额", in.medical);
  ReadContribution(r, f.unemployment, "失业保险比例", "失业保险固定金额", in.unemployment);
  ReadContribution(r, f.housingFund, "住房公积金比例", "住房公积金固定金额", in.housingFund);
  payroll::AdditionalDeductionChoice& sp = s.tax.special;
  sp.children = f.children;
  sp.infants = f.infants;
  sp.childrenHalf = f.childrenHalf;
  sp.elderly = Choice<payroll::ElderlySupport>(f.elderly, 3);
  // The share is read only for shared support. For any other choice it stays at the default, and a
  // bad text in that box goes unreported.
  if (sp.elderly == payroll::ElderlySupport::Shared) {
    r.Amount(f.elderlyShare, "赡养老人分摊金额", sp.elderlyShare);
  }
  sp.housingLoan = Choice<payroll::HousingLoan>(f.housingLoan, 3);
  sp.rent = Choice<payroll::Rent>(f.rent, 4);
  sp.degreeEducation = f.degreeEducation;
  r.Amount(f.personalPension, "个人养老金", s.tax.personalPension);
  r.Amount(f.otherDeductions, "其他扣除", s.tax.otherDeductions);
  // One unreadable field discards the whole form: nothing is applied, and the message lists every
  // bad field.
  if (!r.Good()) return {std::nullopt, r.Problem()};
  return {s, {}};
}

// ---- The editor ------------------------------------------------------------------

YearEditor::YearEditor(YearPlan plan, YearHours hours, int32_t unknownYearEntries,
                       int32_t timeOffHours)
    : plan_(std::move(plan)),
      saved_(plan_),
      hours_(std::move(hours)),
      unknownYearEntries_(unknownYearEntries),
      timeOffHours_(timeOffHours) {
  // saved_ keeps the plan as read, before any edit. Recompute runs at once so the figures and
  // texts exist before the first change.
  Recompute();
}

void YearEditor::Recompute() {
  figures_ = ComputeFigures(plan_, hours_);
  texts_ = TextsOf(figures_);
}

Text YearEditor::HoursNote() const {
  std::vector<std::string> asides;
  // Each aside appears only when its count is positive. The first aside opens （, later ones are
  // joined with ；, and ） closes them before the final 。.
  if (unknownYearEntries_ > 0) {
    asides.push_back("年份未知的" + std::to_string(unknownYearEntries_) + "条记录不计入任何一年");
  }
  if (timeOffHours_ > 0) {
    asides.push_back("已转调休的" + std::to_string(timeOffHours_) + "小时加班不计工资");
  }
  std::string note = "应发按" + std::to_string(Year()) + "年各月记录的加班和请假小时计算";
  for (size_t i = 0; i < asides.size(); ++i) note += (i == 0 ? "（" : "；") + asides[i];
  if (!asides.empty()) note += "）";
  return values::Utf8ToGbk(note + "。");
}

MonthForm YearEditor::MonthFormOf(int32_t month) const {
  // Shows the settings in force, so a month without its own settings shows what it carries.
  return FormOf(SettingsOf(plan_, month).settings);
}

bool YearEditor::HasOwnSettings(int32_t month) const {
  // Out-of-range months report false instead of indexing.
  return month >= 1 && month <= 12 && plan_.changes[month - 1].has_value();
}

Text YearEditor::SettingsNote(int32_t month) const {
  const SettingsInForce inForce = SettingsOf(plan_, month);
  // There are three cases: the month set its own settings, it carries an earlier month's settings,
  // or it carries the defaults (from 0).
  if (inForce.from == month) {
    return values::Utf8ToGbk(MonthName(month) + "的设置（之后各月沿用，直到另行设置）");
  }
  if (inForce.from > 0) return values::Utf8ToGbk("沿用" + MonthName(inForce.from) + "的设置");
  return values::Utf8ToGbk("未设置：没有工资，社保按应发的8%、2%、0.5%，没有住房公积金");
}

YearForm YearEditor::YearFormOf() const {
  const payroll::YearOptions& o = plan_.options;
  YearForm f;
  f.firstMonth = o.firstMonth;
  f.lastMonth = o.lastMonth;
  f.firstJob = o.firstJob;
  f.lowIncomeLastYear = o.lowIncomeLastYear;
  if (o.bonus) {
    f.bonus = payroll::YuanText(o.bonus->amount);
    f.bonusMonth = o.bonus->month;
    // A mode not found in kBonusModes leaves the form's default index.
    for (int32_t i = 0; i < 3; ++i) {
      if (kBonusModes[i] == o.bonus->mode) f.bonusMode = i;
    }
  }
  // A certificate month of 0 and a blank illness amount both mean none.
  f.certificateMonth = plan_.certificate ? plan_.certificate->month : 0;
  f.seriousIllness = plan_.seriousIllness ? payroll::YuanText(plan_.seriousIllness->amount) : "";
  return f;
}

void YearEditor::SetMonth(int32_t month, const payroll::MonthPaySettings& settings) {
  // Expects month 1 to 12; ApplyMonth and CopyFromWindow check this before calling.
  std::optional<payroll::StoredMonth>& own = plan_.changes[month - 1];
  const bool keepsLaterFields = own && !own->laterFields.empty();
  // When the month has no laterFields to keep and its settings equal those it would carry, its own
  // entry is dropped, so the month goes back to carrying forward and later months are unaffected.
  if (!keepsLaterFields && settings == SettingsOf(plan_, month - 1).settings) {
    own.reset();
  } else {
    payroll::StoredMonth stored;
    stored.year = Year();
    stored.month = month;
    stored.settings = settings;
    // Stored laterFields survive a rewrite of the month's settings.
    if (own) stored.laterFields = own->laterFields;
    own = std::move(stored);
  }
  Recompute();
}

Text YearEditor::ApplyMonth(int32_t month, const MonthForm& form) {
  if (month < 1 || month > 12) return values::Utf8ToGbk("没有这个月份。");
  const ParsedMonth parsed = ParseMonthForm(form);
  if (!parsed.settings) return parsed.problem;
  SetMonth(month, *parsed.settings);
  return {};
}

void YearEditor::CarryForward(int32_t month) {
  if (month < 1 || month > 12) return;
  plan_.changes[month - 1].reset();
  Recompute();
}

Text YearEditor::ApplyYear(const YearForm& f) {
  const auto goodMonth = [](int32_t m) { return m >= 1 && m <= 12; };
  // Months are checked first and amounts second. Either failure returns a message with the plan
  // untouched.
  if (!goodMonth(f.firstMonth) || !goodMonth(f.lastMonth) || f.firstMonth > f.lastMonth) {
    return values::Utf8ToGbk("在本单位的起始月份不能晚于截止月份。");
  }
  FieldReader r;
  Fen bonus = 0;
  Fen illness = 0;
  r.Amount(f.bonus, "全年一次性奖金", bonus);
  r.Amount(f.seriousIllness, "大病医疗自付金额", illness);
  if (!r.Good()) return r.Problem();

  payroll::YearOptions& o = plan_.options;
  o.firstMonth = f.firstMonth;
  o.lastMonth = f.lastMonth;
  o.firstJob = f.firstJob;
  o.lowIncomeLastYear = f.lowIncomeLastYear;
  // A bonus of 0 removes it. Otherwise a month outside 1 to 12 becomes 12, and a mode index out of
  // range becomes 0, Best.
  if (bonus > 0) {
    o.bonus =
        payroll::BonusChoice{bonus, goodMonth(f.bonusMonth) ? f.bonusMonth : 12,
                             kBonusModes[f.bonusMode >= 0 && f.bonusMode < 3 ? f.bonusMode : 0]};
  } else {
    o.bonus.reset();
  }
  const auto once = [this](std::optional<payroll::OnceDeduction>& d,
                           payroll::OnceDeductionKind kind, int32_t month, Fen amount) {
    // Month 0 with amount 0 removes the deduction. An existing deduction is kept, along with its
    // remaining fields, and only its month and amount are set.
    if (month == 0 && amount == 0) {
      d.reset();
      return;
    }
    if (!d) d = payroll::OnceDeduction{Year(), kind, 0, 0, {}};
    d->month = month;
    d->amount = amount;
  };
  // The certificate carries only a month (amount 0) and 大病医疗 only an amount (month 0). A
  // certificate month out of range becomes 0 and so removes it.
  once(plan_.certificate, payroll::OnceDeductionKind::Certificate,
       goodMonth(f.certificateMonth) ? f.certificateMonth : 0, 0);
  once(plan_.seriousIllness, payroll::OnceDeductionKind::SeriousIllness, 0, illness);
  Recompute();
  return {};
}

Text YearEditor::CopyFromWindow(int32_t month, const pay::PayInputs& boxes) {
  if (month < 1 || month > 12) return values::Utf8ToGbk("没有这个月份。");
  // Starts from the settings in force, so fields the window has no box for keep their current
  // values.
  payroll::MonthPaySettings s = SettingsOf(plan_, month).settings;
  std::string bad;
  const auto read = [&](const Text& text, const char* name) -> std::optional<Fen> {
    const std::string cleaned = Cleaned(text);
    if (cleaned.empty()) return Fen{0};  // the window counts an empty box as 0
    const values::ParsedAmount parsed = values::ParseYuan(cleaned);
    if (parsed) return parsed.amount.fen;
    if (!bad.empty()) bad += "、";
    bad += std::string(name) + "（“" + values::GbkToUtf8(text) + "”）";
    return std::nullopt;
  };
  const auto take = [&](const Text& text, const char* name, Money& into) {
    // A box that does not read keeps the current value and is named in the answer.
    if (const std::optional<Fen> a = read(text, name)) into = Money{*a};
  };
  pay::Earnings& e = s.earnings;
  take(boxes.wage, "正常工作时间工资", e.wage);
  take(boxes.postAllowance, "考核岗位津贴", e.postAllowance);
  take(boxes.positionAllowance, "职务津贴", e.positionAllowance);
  take(boxes.regionalAllowance, "地区津贴", e.regionalAllowance);
  take(boxes.nightShiftAllowance, "夜班津贴", e.nightShiftAllowance);
  take(boxes.specialPostAllowance, "特殊岗位津贴", e.specialPostAllowance);
  take(boxes.skillAllowance, "技能津贴", e.skillAllowance);
  if (const std::optional<Fen> a = read(boxes.meals, "伙食代扣")) s.meals = *a;
  if (const std::optional<Fen> a = read(boxes.lodging, "住宿费代扣")) s.lodging = *a;
  std::string notes;
  payroll::Contribution& fund = s.tax.insurance.housingFund;
  // With a rate of 0, the window's amount becomes the fixed contribution. With a rate set, a
  // nonzero amount is not taken and a note says why.
  if (const std::optional<Fen> f = read(boxes.housingFund, "住房公积金代扣")) {
    if (fund.rate == 0) {
      fund.fixed = *f;
    } else if (*f != 0) {
      notes += "住房公积金按" + PercentText(fund.rate) + "%的比例计算，未取住房公积金代扣。";
    }
  }

  // The hour boxes: the gross pay counts the month's records instead.
  const struct {
    const Text& text;
    const char* name;
    values::HourCategory category;
  } hourBoxes[] = {{boxes.g1Hours, "G1加班小时", values::HourCategory::G1},
                   {boxes.g2Hours, "G2加班小时", values::HourCategory::G2},
                   {boxes.g3Hours, "G3加班小时", values::HourCategory::G3},
                   {boxes.personalLeaveHours, "事假旷工时数", values::HourCategory::PersonalLeave},
                   {boxes.sickLeaveHours, "病假时数", values::HourCategory::SickLeave}};
  std::string differ;
  for (const auto& box : hourBoxes) {
    const std::optional<Fen> shown = read(box.text, box.name);
    if (!shown) continue;
    int64_t recorded = 0;
    for (const pay::HoursEntry& h : hours_[month - 1]) {
      if (h.category == box.category) recorded += h.hours;
    }
    // Hour boxes read as amounts, so "8" gives 800, which matches 8 recorded hours × 100. Whatever
    // the boxes show, the gross pay still counts the records.
    if (*shown != recorded * 100) {
      if (!differ.empty()) differ += "、";
      // Each differing box is listed with its typed text and the recorded count. Hour boxes never
      // change the settings.
      differ += std::string(box.name) + " " + Cleaned(box.text) + "（记录 " +
                std::to_string(recorded) + "）";
    }
  }
  // The month is stored even when some boxes did not read; the answer then lists those boxes
  // together with the notes.
  SetMonth(month, s);

  std::string answer = "已从主窗口取数到" + MonthName(month) + "。";
  if (!bad.empty()) answer += "以下各项不是最多两位小数的金额，未取：" + bad + "。";
  answer += notes;
  if (!differ.empty()) {
    answer +=
        "应发按" + MonthName(month) + "记录的小时计算，主窗口的小时数未采用：" + differ + "。";
  }
  return values::Utf8ToGbk(answer);
}

}  // namespace payyear
