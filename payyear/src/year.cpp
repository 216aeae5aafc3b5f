/*
 * Computes a pay year's figures and turns them into the dialog's texts and the export's sheet.
 * ComputeFigures walks all twelve months, giving each the settings in force, its gross pay from
 * its hour entries, and its meals and lodging. The months of employment then feed
 * payroll::ComputeYear, whose rows and totals are copied back. A negative gross pay or withholding
 * stops the year before ComputeYear runs, and any error leaves result empty, with a message naming
 * the month where one is known. TextsOf and PaySheet read only YearFigures.
 */
#include "payyear/year.h"

#include <algorithm>
#include <string>

#include "texts.h"
#include "values/gbk.h"

namespace payyear {
namespace {

using values::Money;

bool Employed(const payroll::YearOptions& o, int32_t month) {
  // Both ends are inclusive: firstMonth 3 and lastMonth 10 employ March through October.
  return month >= o.firstMonth && month <= o.lastMonth;
}

std::string MonthName(int32_t month) {
  return std::to_string(month) + "月";
}

// Why a year's settings do not compute, in the dialog's words (UTF-8).
std::string ErrorText(const payroll::YearOutcome& out) {
  using payroll::PayYearError;
  // Errors tied to a month start with its name, such as "5月：". Month 0 gives no prefix.
  const std::string where = out.month ? MonthName(out.month) + "：" : std::string();
  switch (out.error) {
    case PayYearError::None:
      return {};
    case PayYearError::BadMonths:
      return "在本单位的月份不对：起始月份应不晚于截止月份。";
    case PayYearError::BadAmount:
      return where + "金额不能为负数，也不能超过999999999999.99。";
    case PayYearError::PensionNotInForce:
      return where + "个人养老金自2022年起才可扣除。";
    case PayYearError::BadCertificateMonth:
      return "取得职业资格证书的月份不在本单位的月份之内。";
    case PayYearError::Insurance:
      // An inner kind not listed here, including None, leaves the switch and falls to the general
      // message at the end.
      switch (out.insurance) {
        case payroll::InsuranceError::BadAmount:
          return where + "五险一金的基数、上下限和固定金额不能为负数。";
        case payroll::InsuranceError::LimitsReversed:
          return where + "五险一金的基数下限高于上限。";
        case payroll::InsuranceError::BadRate:
          return where + "五险一金的比例应在0%到100%之间。";
        case payroll::InsuranceError::BadFundRate:
          return where + "住房公积金的比例应为0（不按比例）或5%到12%。";
        case payroll::InsuranceError::None:
          break;
      }
      break;
    case PayYearError::AdditionalDeductions:
      switch (out.special) {
        case payroll::AdditionalDeductionError::BadCount:
          return where + "子女人数应在0到20之间。";
        case payroll::AdditionalDeductionError::ShareTooLarge:
          return where + "赡养老人的分摊金额超过了每月上限。";
        case payroll::AdditionalDeductionError::LoanAndRent:
          return where + "住房贷款利息和住房租金不能同时扣除。";
        case payroll::AdditionalDeductionError::NotInForce:
          return where + "3岁以下婴幼儿照护自2022年起才可扣除。";
        case payroll::AdditionalDeductionError::None:
          break;
      }
      break;
    case PayYearError::Withholding:
      switch (out.withholding) {
        case payroll::WithholdingError::FirstJobNotInForce:
          return "“当年首次取得工资”自2020年7月起施行。";
        case payroll::WithholdingError::LowIncomeNotInForce:
          return "“上年低收入”的预扣方法自2021年起施行。";
        case payroll::WithholdingError::FirstJobAndLowIncome:
          return "“当年首次取得工资”和“上年低收入”不能同时选择。";
        case payroll::WithholdingError::LowIncomeNotJanuary:
          return "“上年低收入”要求自1月起在本单位任职。";
        case payroll::WithholdingError::BonusMonthNotEmployed:
          return "年终奖的发放月份不在本单位的月份之内。";
        case payroll::WithholdingError::AloneNotInForce:
          return "全年一次性奖金单独计税只施行到2027年12月31日。";
        default:
          return "本年的数据无法计算个税。";
      }
  }
  return "本年的数据无法计算个税。";
}

}  // namespace

bool YearPlan::IsSetUp() const {
  // Options count only when they differ from an empty plan's options of the same year, so the year
  // alone never makes a plan set up.
  if (certificate || seriousIllness) return true;
  for (const auto& c : changes) {
    if (c) return true;
  }
  return options != EmptyPlan(options.year).options;
}

YearPlan EmptyPlan(int32_t year) {
  YearPlan plan;
  plan.options.year = year;
  return plan;
}

SettingsInForce SettingsOf(const YearPlan& plan, int32_t month) {
  // Walks back from the month, clamped to 1 to 12, to the nearest month with its own settings.
  // Month 5, with changes in months 2 and 7, gives February's settings with from 2.
  for (int32_t m = std::clamp(month, 1, 12); m >= 1; --m) {
    if (plan.changes[m - 1]) return {plan.changes[m - 1]->settings, m};
  }
  return {payroll::DefaultMonthPaySettings(), 0};
}

YearFigures ComputeFigures(const YearPlan& plan, const YearHours& hours) {
  YearFigures out;
  out.year = plan.Year();
  const payroll::YearOptions& o = plan.options;

  payroll::PayYear year;
  year.year = o.year;
  year.firstMonth = o.firstMonth;
  year.lastMonth = o.lastMonth;
  year.firstJob = o.firstJob;
  year.lowIncomeLastYear = o.lowIncomeLastYear;
  year.bonus = o.bonus;
  // 0 means no certificate month.
  year.certificateMonth = plan.certificate ? plan.certificate->month : 0;
  out.seriousIllnessExpenses = plan.seriousIllness ? plan.seriousIllness->amount : 0;
  year.seriousIllnessExpenses = out.seriousIllnessExpenses;

  std::string error;
  for (int32_t month = 1; month <= 12; ++month) {
    MonthFigures& f = out.months[month - 1];
    const SettingsInForce inForce = SettingsOf(plan, month);
    f.month = month;
    f.employed = Employed(o, month);
    f.settingsFrom = inForce.from;
    f.pay = pay::ComputeExactPay(inForce.settings.earnings, hours[month - 1]);
    f.meals = inForce.settings.meals;
    f.lodging = inForce.settings.lodging;
    // Every month gets its settings here: the pay year's defaults are not
    // payroll's.
    year.changes[month - 1] = inForce.settings.tax;
    // Months outside employment still get pay, meals and lodging worked out, but they add no gross
    // pay and are not checked.
    if (!f.employed) continue;
    year.grossPay[month - 1] = f.pay.grossPay.fen;
    // Only the first problem found is kept. The loop still fills every month's figures so the
    // table can show them.
    if (f.pay.grossPay.fen < 0 && error.empty()) {
      error = MonthName(month) + "：应发为负数（请假扣款多于工资），无法计算个税。";
    }
    if ((f.meals < 0 || f.lodging < 0) && error.empty()) {
      error = MonthName(month) + "：伙食、住宿代扣不能为负数。";
    }
  }
  if (!error.empty()) {
    out.error = values::Utf8ToGbk(error);
    return out;
  }
  const payroll::YearOutcome outcome = payroll::ComputeYear(year);
  if (!outcome) {
    out.error = values::Utf8ToGbk(ErrorText(outcome));
    return out;
  }
  out.result = outcome.result;
  // The year's net comes from ComputeYear and can include the bonus, so totalTakeHome is not the
  // sum of the months' take-home. Months outside employment keep a zero row and zero take-home.
  Fen net = outcome.result.tax.totalNet;
  for (MonthFigures& f : out.months) {
    if (!f.employed) continue;
    f.row = outcome.result.months[f.month - 1];
    f.takeHome = f.row.tax.net - f.meals - f.lodging;
    out.totalMeals += f.meals;
    out.totalLodging += f.lodging;
  }
  out.totalTakeHome = net - out.totalMeals - out.totalLodging;
  return out;
}

const std::array<Text, kColumnCount>& ColumnHeads() {
  static const std::array<Text, kColumnCount> heads = {values::Utf8ToGbk("月份"),
                                                       values::Utf8ToGbk("应发"),
                                                       values::Utf8ToGbk("五险一金"),
                                                       values::Utf8ToGbk("专项附加扣除"),
                                                       values::Utf8ToGbk("累计应纳税所得额"),
                                                       values::Utf8ToGbk("税率"),
                                                       values::Utf8ToGbk("本月个税"),
                                                       values::Utf8ToGbk("伙食住宿"),
                                                       values::Utf8ToGbk("实发")};
  return heads;
}

YearTexts TextsOf(const YearFigures& figures) {
  YearTexts t;
  const std::optional<payroll::YearResult>& result = figures.result;
  // Null when the year failed or has no bonus.
  const payroll::BonusTax* bonus = result && result->tax.bonus ? &*result->tax.bonus : nullptr;
  for (const MonthFigures& f : figures.months) {
    std::array<Text, kColumnCount>& row = t.cells[f.month - 1];
    row[kMonthColumn] = values::Utf8ToGbk(MonthName(f.month));
    // Every figure shows "—" when the month is outside employment or the year failed, so failed
    // years show months and dashes only.
    if (!f.employed || !result) {
      for (int c = kGrossColumn; c < kColumnCount; ++c) row[c] = values::Utf8ToGbk("—");
      continue;
    }
    const payroll::MonthTax& tax = f.row.tax;
    std::string gross = Yuan(tax.income);
    // Only the month a combined bonus is paid in is marked, since its income includes the bonus.
    if (bonus && bonus->mode == payroll::BonusMode::Combined && bonus->month == f.month) {
      gross += "（含奖金）";
    }
    row[kGrossColumn] = values::Utf8ToGbk(gross);
    row[kInsuranceColumn] = values::Utf8ToGbk(Yuan(f.row.insurance.Total()));
    row[kAdditionalDeductionColumn] = values::Utf8ToGbk(Yuan(f.row.special));
    row[kTaxableColumn] = values::Utf8ToGbk(Yuan(tax.cumTaxable));
    row[kRateColumn] = values::Utf8ToGbk(std::to_string(tax.band.ratePercent) + "%");
    row[kTaxColumn] = values::Utf8ToGbk(Yuan(tax.tax));
    row[kWithheldColumn] = values::Utf8ToGbk(Yuan(f.meals + f.lodging));
    row[kTakeHomeColumn] = values::Utf8ToGbk(Yuan(f.takeHome));
  }
  if (!result) {
    t.error = figures.error;
    return t;
  }
  const payroll::YearTax& tax = result->tax;
  if (bonus) {
    std::string line =
        "全年一次性奖金 " + Yuan(bonus->amount) + "（" + MonthName(bonus->month) + "发放）：";
    if (bonus->aloneInForce) {
      line += "单独计税，奖金个税 " + Yuan(bonus->aloneTax) + "，全年个税 " +
              Yuan(bonus->yearTaxAlone) + "；";
    } else {
      line += "单独计税已不施行；";
    }
    line += "并入" + MonthName(bonus->month) + "工资，全年个税 " + Yuan(bonus->yearTaxCombined) +
            "。采用" + (bonus->mode == payroll::BonusMode::Separate ? "单独计税" : "并入工资");
    if (bonus->aloneInForce) {
      // saved is the gap between the two ways. chosenLower tells whether the mode used has the
      // lower tax, and a tie counts as lower for Separate. Example: 5,000.00 alone against
      // 4,200.00 combined, with Combined used, gives 少缴 800.00.
      const Fen saved = bonus->yearTaxAlone > bonus->yearTaxCombined
                            ? bonus->yearTaxAlone - bonus->yearTaxCombined
                            : bonus->yearTaxCombined - bonus->yearTaxAlone;
      const bool chosenLower = (bonus->mode == payroll::BonusMode::Separate) ==
                               (bonus->yearTaxAlone <= bonus->yearTaxCombined);
      if (saved == 0) {
        line += "（两种方式税额相同）";
      } else {
        line += chosenLower ? "（少缴 " + Yuan(saved) + "）" : "（多缴 " + Yuan(saved) + "）";
      }
    }
    line += "。";
    t.bonus = values::Utf8ToGbk(line);
  }
  const Fen withheld = figures.totalMeals + figures.totalLodging;
  std::string totals = "全年合计：收入 " + Yuan(tax.totalIncome) + "，五险一金 " +
                       Yuan(tax.totalInsurance) + "，个税 " + Yuan(tax.totalTax);
  // Meals and lodging appear in the totals only when they are not 0.
  if (withheld != 0) totals += "，伙食住宿 " + Yuan(withheld);
  totals += "，实发 " + Yuan(figures.totalTakeHome) + "。";
  t.totals = values::Utf8ToGbk(totals);

  const payroll::Settlement& s = tax.settlement;
  std::string settle = "年度汇算：综合所得 " + Yuan(s.income) + "，减除 " + Yuan(s.deductions);
  // The 大病医疗 note appears only when that deduction is positive.
  if (result->seriousIllnessDeduction > 0) {
    settle += "（含大病医疗 " + Yuan(result->seriousIllnessDeduction) + "）";
  }
  settle += "，应纳税所得额 " + Yuan(s.taxable) + "，税率 " + std::to_string(s.band.ratePercent) +
            "%，应纳税额 " + Yuan(s.tax);
  if (bonus && s.bonusMode == payroll::BonusMode::Separate) {
    settle += "，另奖金单独计税 " + Yuan(s.bonusTax);
  }
  settle += "；已预缴 " + Yuan(s.withheld) + "，";
  // A positive balance is tax to pay and a negative one is a refund.
  if (s.balance > 0) {
    settle += "应补税 " + Yuan(s.balance) + "。";
  } else if (s.balance < 0) {
    settle += "应退税 " + Yuan(-s.balance) + "。";
  } else {
    settle += "无需退补。";
  }
  t.settlement = values::Utf8ToGbk(settle);
  return t;
}

std::optional<history::FigureSheet> PaySheet(const YearFigures& figures) {
  if (!figures.result) return std::nullopt;
  using history::SheetCell;
  const payroll::YearTax& tax = figures.result->tax;
  history::FigureSheet sheet;
  sheet.name = values::Utf8ToGbk("工资表");
  for (const char* head : {"月份", "应发", "五险一金", "专项附加扣除", "其他扣除",
                           "累计应纳税所得额", "税率(%)", "本月个税", "伙食住宿", "实发"}) {
    sheet.heads.push_back(values::Utf8ToGbk(head));
  }
  const std::string year = std::to_string(figures.year) + "年";
  Fen gross = 0;
  Fen insurance = 0;
  Fen special = 0;
  Fen other = 0;
  Fen monthTax = 0;
  Fen withheld = 0;
  Fen takeHome = 0;
  for (const MonthFigures& f : figures.months) {
    history::SheetRow row;
    row.cells.push_back(SheetCell::OfText(values::Utf8ToGbk(year + MonthName(f.month))));
    // A month outside employment has only its name cell and adds nothing to the totals.
    if (f.employed) {
      const payroll::MonthTax& t = f.row.tax;
      for (const Fen amount : {t.income, f.row.insurance.Total(), f.row.special,
                               f.row.pension + f.row.other, t.cumTaxable}) {
        row.cells.push_back(SheetCell::OfMoney(amount));
      }
      row.cells.push_back(SheetCell::OfNumber(t.band.ratePercent));
      for (const Fen amount : {t.tax, f.meals + f.lodging, f.takeHome}) {
        row.cells.push_back(SheetCell::OfMoney(amount));
      }
      gross += t.income;
      insurance += f.row.insurance.Total();
      special += f.row.special;
      other += f.row.pension + f.row.other;
      monthTax += t.tax;
      withheld += f.meals + f.lodging;
      takeHome += f.takeHome;
    }
    sheet.rows.push_back(std::move(row));
  }
  history::SheetRow total;
  total.bold = true;
  // The cumulative taxable amount and the rate do not add up, so their total cells stay empty.
  total.cells = {SheetCell::OfText(values::Utf8ToGbk("合计")),
                 SheetCell::OfMoney(gross),
                 SheetCell::OfMoney(insurance),
                 SheetCell::OfMoney(special),
                 SheetCell::OfMoney(other),
                 SheetCell{},
                 SheetCell{},
                 SheetCell::OfMoney(monthTax),
                 SheetCell::OfMoney(withheld),
                 SheetCell::OfMoney(takeHome)};
  sheet.rows.push_back(std::move(total));

  // Each line holds a name and an amount, plus a third cell only when a note is given.
  const auto line = [&](const char* name, Fen amount, std::string note = {}) {
    history::SheetRow row;
    row.cells = {SheetCell::OfText(values::Utf8ToGbk(name)), SheetCell::OfMoney(amount)};
    if (!note.empty()) row.cells.push_back(SheetCell::OfText(values::Utf8ToGbk(note)));
    sheet.rows.push_back(std::move(row));
  };
  // An empty row separates the monthly table from the year's lines.
  sheet.rows.push_back({});
  if (const std::optional<payroll::BonusTax>& b = tax.bonus) {
    line("全年一次性奖金", b->amount,
         MonthName(b->month) + "发放，" +
             (b->mode == payroll::BonusMode::Separate ? "单独计税" : "并入当月工资"));
    // The bonus tax gets its own line only when the bonus is taxed separately.
    if (b->mode == payroll::BonusMode::Separate) line("奖金个税", b->aloneTax);
  }
  line("全年收入", tax.totalIncome);
  line("全年个税", tax.totalTax);
  line("全年实发", figures.totalTakeHome);
  const payroll::Settlement& s = tax.settlement;
  line("年度汇算应纳税额", s.due);
  line("已预缴", s.withheld);
  // A balance of 0 shows as 应补税 0.00.
  if (s.balance >= 0) {
    line("应补税", s.balance);
  } else {
    line("应退税", -s.balance);
  }
  return sheet;
}

}  // namespace payyear
