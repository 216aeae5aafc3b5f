// The pay year's figures: each month's gross pay by the window's formula on
// its settings and recorded hours, the tax year on top, equal to the
// income-tax tool's for the same months; settings carried forward; the
// months with the employer; what stops a year; the texts and the sheet.
#include "payyear/year.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "income_tax_tool.h"
#include "values/gbk.h"

namespace payyear {
namespace {

using payroll::Yuan;
using values::HourCategory;
using values::Money;

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

payroll::StoredMonth Month(int32_t year, int32_t month, const payroll::MonthPaySettings& s) {
  payroll::StoredMonth m;
  m.year = year;
  m.month = month;
  m.settings = s;
  return m;
}

// January: a wage of 12,000, 2,000 of post allowance, 300 of skill
// allowance, 300 withheld for meals; insurance on a declared base of 15,000
// with the housing fund at 12 %; one child and an only child's elderly
// support; 1,000 a month into the personal pension. June: a wage of 13,000
// and rent in a large city.
YearPlan SamplePlan() {
  YearPlan plan = EmptyPlan(2026);
  payroll::MonthPaySettings jan = payroll::DefaultMonthPaySettings();
  jan.earnings.wage = Money{Yuan(12'000)};
  jan.earnings.postAllowance = Money{Yuan(2'000)};
  jan.earnings.skillAllowance = Money{Yuan(300)};
  jan.meals = Yuan(300);
  jan.tax.insurance.base = Yuan(15'000);
  jan.tax.insurance.housingFund.rate = 1'200;
  jan.tax.special.children = 1;
  jan.tax.special.elderly = payroll::ElderlySupport::OnlyChild;
  jan.tax.personalPension = Yuan(1'000);
  plan.changes[0] = Month(2026, 1, jan);
  payroll::MonthPaySettings jun = jan;
  jun.earnings.wage = Money{Yuan(13'000)};
  jun.tax.special.rent = payroll::Rent::LargeCity;
  plan.changes[5] = Month(2026, 6, jun);
  return plan;
}

YearHours SampleHours() {
  YearHours h;
  h[0] = {
      {HourCategory::G1, 1}, {HourCategory::G1, 1}, {HourCategory::G1, 1}, {HourCategory::G2, 8}};
  h[2] = {{HourCategory::PersonalLeave, 4}, {HourCategory::SickLeave, 8}};
  h[5] = {{HourCategory::G3, 8}};
  h[11] = {
      {HourCategory::G1, 10}, {HourCategory::G1, 10}, {HourCategory::G2, 8}, {HourCategory::G2, 8}};
  return h;
}

TEST(PayYearFigures, AMonthsGrossPayIsTheWindowsFormulaOnItsSettingsAndHours) {
  const YearFigures f = ComputeFigures(SamplePlan(), SampleHours());
  ASSERT_TRUE(f.result) << Utf8(f.error);
  // B 14,000, R 80.46; three G1 hours at 120.69 each, eight G2 hours 1,287.36.
  const MonthFigures& jan = f.months[0];
  EXPECT_EQ(jan.pay.hourlyRate, Money{8046});
  EXPECT_EQ(jan.pay.g1Pay, Money{36207});
  EXPECT_EQ(jan.pay.g2Pay, Money{128736});
  EXPECT_EQ(jan.pay.grossPay, Money{1594943});
  EXPECT_EQ(jan.row.grossPay, 1594943);
  // No hours in February: the base and the skill allowance.
  EXPECT_EQ(f.months[1].pay.grossPay, Money{Yuan(14'300)});
  // March: four hours of personal leave at 80.46, eight of sick leave at 0.70.
  EXPECT_EQ(f.months[2].pay.leaveDeduction, Money{32184 + 560});
  EXPECT_EQ(f.months[2].pay.grossPay, Money{Yuan(14'300) - 32744});
  // June on June's settings: B 15,000, R 86.21, eight G3 hours 2,069.04.
  EXPECT_EQ(f.months[5].pay.hourlyRate, Money{8621});
  EXPECT_EQ(f.months[5].pay.grossPay, Money{Yuan(15'300) + 206904});
  EXPECT_EQ(f.months[5].settingsFrom, 6);
  EXPECT_EQ(f.months[4].settingsFrom, 1);
  // The insurance on the declared base: 8 %, 2 %, 0.5 % and 12 %.
  EXPECT_EQ(jan.row.insurance.Total(), Yuan(1'200 + 300 + 75 + 1'800));
  // 实发 is the tax year's net less the meals.
  EXPECT_EQ(jan.takeHome, jan.row.tax.net - Yuan(300));
}

// The tool, given each month's gross pay, insurance, special deductions and
// other deductions as the dialog computes them, and the same bonus, prints
// the same cumulative taxable income, rate, tax and net of every month, the
// same bonus line and the same year.
TEST(PayYearFigures, EqualTheIncomeTaxToolsForTheSameMonths) {
  const struct {
    const char* name;
    std::optional<payroll::BonusChoice> bonus;
    int32_t firstMonth;
  } cases[] = {
      {"no bonus", std::nullopt, 1},
      {"a bonus of 36,001 in December, the better way",
       payroll::BonusChoice{Yuan(36'001), 12, payroll::BonusMode::Best}, 1},
      {"a bonus combined with June's wages, from March",
       payroll::BonusChoice{Yuan(50'000), 6, payroll::BonusMode::Combined}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YearPlan plan = SamplePlan();
    plan.options.bonus = c.bonus;
    plan.options.firstMonth = c.firstMonth;
    const YearFigures f = ComputeFigures(plan, SampleHours());
    ASSERT_TRUE(f.result) << Utf8(f.error);
    const YearTexts t = TextsOf(f);

    std::string input;
    for (const MonthFigures& m : f.months) {
      if (!m.employed) continue;
      input += std::to_string(m.month) + "\t" + payroll::YuanText(m.pay.grossPay.fen) + "\t" +
               payroll::YuanText(m.row.insurance.Total()) + "\t" +
               payroll::YuanText(m.row.special) + "\t" +
               payroll::YuanText(m.row.pension + m.row.other) + "\n";
    }
    std::vector<std::string> args = {"--year", "2026"};
    if (c.bonus) {
      const char* mode = c.bonus->mode == payroll::BonusMode::Best       ? "best"
                         : c.bonus->mode == payroll::BonusMode::Combined ? "combined"
                                                                         : "separate";
      args.insert(args.end(), {"--bonus", payroll::YuanText(c.bonus->amount), "--bonus-month",
                               std::to_string(c.bonus->month), "--bonus-mode", mode});
    }
    const testing_support::IncomeTaxRun run = testing_support::RunIncomeTax(args, input);
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t months = static_cast<size_t>(13 - c.firstMonth);
    ASSERT_EQ(run.lines.size(), months + (c.bonus ? 2 : 1));
    for (size_t i = 0; i < months; ++i) {
      const std::vector<std::string>& line = run.lines[i];
      ASSERT_EQ(line.size(), 9u);
      const int32_t month = std::stoi(line[0]);
      const MonthFigures& m = f.months[static_cast<size_t>(month - 1)];
      const auto& cells = t.cells[static_cast<size_t>(month - 1)];
      SCOPED_TRACE(month);
      EXPECT_EQ(Utf8(cells[kTaxableColumn]), line[3]);
      EXPECT_EQ(Utf8(cells[kRateColumn]), line[4] + "%");
      EXPECT_EQ(Utf8(cells[kTaxColumn]), line[7]);
      EXPECT_EQ(payroll::YuanText(m.takeHome + m.meals + m.lodging), line[8]);
      EXPECT_EQ(payroll::YuanText(m.row.tax.net), line[8]);
    }
    const payroll::YearTax& tax = f.result->tax;
    if (c.bonus) {
      const std::vector<std::string>& b = run.lines[months];
      ASSERT_EQ(b.size(), 4u);
      EXPECT_EQ(b[1], tax.bonus->mode == payroll::BonusMode::Separate ? "separate" : "combined");
      EXPECT_EQ(b[2], payroll::YuanText(tax.bonus->aloneTax));
      EXPECT_EQ(b[3], payroll::YuanText(tax.totalTax));
    }
    const std::vector<std::string>& year = run.lines.back();
    ASSERT_EQ(year.size(), 4u);
    EXPECT_EQ(year[0], "2026");
    EXPECT_EQ(year[1], payroll::YuanText(tax.totalIncome));
    EXPECT_EQ(year[2], payroll::YuanText(tax.totalTax));
    EXPECT_EQ(year[3], payroll::YuanText(tax.totalNet));
    EXPECT_NE(Utf8(t.totals).find("个税 " + year[2]), std::string::npos) << Utf8(t.totals);
  }
}

TEST(PayYearFigures, SettingsCarryForwardAndMonthsOutsideTheEmployerShowNoFigures) {
  YearPlan plan = EmptyPlan(2026);
  plan.options.firstMonth = 2;
  plan.options.lastMonth = 10;
  payroll::MonthPaySettings march = payroll::DefaultMonthPaySettings();
  march.earnings.wage = Money{Yuan(5'000)};
  plan.changes[2] = Month(2026, 3, march);
  payroll::MonthPaySettings july = march;
  july.earnings.wage = Money{Yuan(6'000)};
  plan.changes[6] = Month(2026, 7, july);

  const YearFigures f = ComputeFigures(plan, YearHours{});
  ASSERT_TRUE(f.result) << Utf8(f.error);
  const YearTexts t = TextsOf(f);
  const struct {
    int32_t month;
    int32_t from;
    const char* gross;
  } rows[] = {{1, 0, "—"},       {2, 0, "0.00"},     {3, 3, "5000.00"}, {6, 3, "5000.00"},
              {7, 7, "6000.00"}, {10, 7, "6000.00"}, {11, 7, "—"},      {12, 7, "—"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.month);
    EXPECT_EQ(f.months[r.month - 1].settingsFrom, r.from);
    EXPECT_EQ(Utf8(t.cells[r.month - 1][kGrossColumn]), r.gross);
    EXPECT_EQ(Utf8(t.cells[r.month - 1][kMonthColumn]), std::to_string(r.month) + "月");
  }
  EXPECT_EQ(Utf8(t.cells[0][kTakeHomeColumn]), "—");
  // Without a housing fund rate, 6,000 a month pays 8 %, 2 % and 0.5 %.
  EXPECT_EQ(Utf8(t.cells[6][kInsuranceColumn]), "630.00");
  EXPECT_EQ(f.result->tax.totalIncome, Yuan(5'000 * 4 + 6'000 * 4));
}

TEST(PayYearFigures, WhatStopsAYearIsSaidNamingItsMonth) {
  const struct {
    const char* name;
    void (*change)(YearPlan&, YearHours&);
    const char* error;
  } cases[] = {
      {"sick leave without pay",
       [](YearPlan&, YearHours& h) {
         h[1] = {{HourCategory::SickLeave, 8}};
       },
       "2月：应发为负数（请假扣款多于工资），无法计算个税。"},
      {"the low-income rule from March",
       [](YearPlan& p, YearHours&) {
         p.options.lowIncomeLastYear = true;
         p.options.firstMonth = 3;
       },
       "“上年低收入”要求自1月起在本单位任职。"},
      {"a bonus in a month after leaving",
       [](YearPlan& p, YearHours&) {
         p.options.lastMonth = 6;
         p.options.bonus = payroll::BonusChoice{Yuan(1'000), 12, payroll::BonusMode::Best};
       },
       "年终奖的发放月份不在本单位的月份之内。"},
      {"loan interest and rent together",
       [](YearPlan& p, YearHours&) {
         payroll::MonthPaySettings s = payroll::DefaultMonthPaySettings();
         s.tax.special.housingLoan = payroll::HousingLoan::Whole;
         s.tax.special.rent = payroll::Rent::SmallCity;
         p.changes[4] = Month(2026, 5, s);
       },
       "5月：住房贷款利息和住房租金不能同时扣除。"},
      {"a housing fund rate of 4 %",
       [](YearPlan& p, YearHours&) {
         payroll::MonthPaySettings s = payroll::DefaultMonthPaySettings();
         s.tax.insurance.housingFund.rate = 400;
         p.changes[0] = Month(2026, 1, s);
       },
       "1月：住房公积金的比例应为0（不按比例）或5%到12%。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    YearPlan plan = EmptyPlan(2026);
    YearHours hours;
    c.change(plan, hours);
    const YearFigures f = ComputeFigures(plan, hours);
    EXPECT_FALSE(f.result);
    EXPECT_EQ(Utf8(f.error), c.error);
    const YearTexts t = TextsOf(f);
    EXPECT_EQ(Utf8(t.error), c.error);
    EXPECT_EQ(Utf8(t.cells[0][kTaxColumn]), "—");
    EXPECT_TRUE(t.totals.empty());
    EXPECT_FALSE(PaySheet(f));
  }
}

// A bonus of 36,001 and nothing else: alone it bears 3,390.10 (the 10 %
// band of the monthly table); with the wages of its month 930.03 (36,001
// less 5,000 at 3 %); the lower is used, and the settlement refunds it.
TEST(PayYearFigures, TheBonusBothWaysTheTotalsAndTheSettlement) {
  YearPlan plan = EmptyPlan(2026);
  plan.options.firstMonth = 12;
  plan.options.bonus = payroll::BonusChoice{Yuan(36'001), 12, payroll::BonusMode::Best};
  const YearFigures f = ComputeFigures(plan, YearHours{});
  ASSERT_TRUE(f.result) << Utf8(f.error);
  const YearTexts t = TextsOf(f);
  EXPECT_EQ(Utf8(t.bonus),
            "全年一次性奖金 36001.00（12月发放）：单独计税，奖金个税 3390.10，全年个税 "
            "3390.10；并入12月工资，全年个税 930.03。采用并入工资（少缴 2460.07）。");
  EXPECT_EQ(Utf8(t.cells[11][kGrossColumn]), "36001.00（含奖金）");
  EXPECT_EQ(Utf8(t.totals), "全年合计：收入 36001.00，五险一金 0.00，个税 930.03，实发 35070.97。");
  EXPECT_EQ(Utf8(t.settlement),
            "年度汇算：综合所得 36001.00，减除 60000.00，应纳税所得额 0.00，税率 3%，应纳税额 "
            "0.00；已预缴 930.03，应退税 930.03。");
}

TEST(PayYearFigures, TheSheetOfTheExport) {
  YearPlan plan = SamplePlan();
  plan.options.bonus = payroll::BonusChoice{Yuan(20'000), 12, payroll::BonusMode::Separate};
  const YearFigures f = ComputeFigures(plan, SampleHours());
  const std::optional<history::FigureSheet> sheet = PaySheet(f);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(Utf8(sheet->name), "工资表");
  ASSERT_EQ(sheet->heads.size(), 10u);
  EXPECT_EQ(Utf8(sheet->heads[0]), "月份");
  using Kind = history::SheetCell::Kind;
  const history::SheetRow& jan = sheet->rows[0];
  EXPECT_EQ(Utf8(jan.cells[0].text), "2026年1月");
  EXPECT_EQ(jan.cells[1].kind, Kind::Money);
  EXPECT_EQ(jan.cells[1].number, 1594943);
  EXPECT_EQ(jan.cells[4].number, Yuan(1'000));  // the personal pension
  EXPECT_EQ(jan.cells[6].kind, Kind::Number);
  EXPECT_EQ(jan.cells[9].number, f.months[0].takeHome);
  // The totals add the months' rounded figures.
  const history::SheetRow& total = sheet->rows[12];
  EXPECT_TRUE(total.bold);
  EXPECT_EQ(Utf8(total.cells[0].text), "合计");
  Fen tax = 0;
  Fen takeHome = 0;
  for (const MonthFigures& m : f.months) {
    tax += m.row.tax.tax;
    takeHome += m.takeHome;
  }
  EXPECT_EQ(total.cells[7].number, tax);
  EXPECT_EQ(total.cells[9].number, takeHome);
  // The bonus, taxed alone, and the year beneath.
  std::vector<std::string> names;
  for (size_t r = 14; r < sheet->rows.size(); ++r)
    names.push_back(Utf8(sheet->rows[r].cells[0].text));
  EXPECT_EQ(names, (std::vector<std::string>{
                       "全年一次性奖金", "奖金个税", "全年收入", "全年个税", "全年实发",
                       "年度汇算应纳税额", "已预缴",
                       f.result->tax.settlement.balance >= 0 ? "应补税" : "应退税"}));
  EXPECT_EQ(sheet->rows[15].cells[1].number, f.result->tax.bonus->aloneTax);
  EXPECT_EQ(sheet->rows[17].cells[1].number, f.result->tax.totalTax);
}

}  // namespace
}  // namespace payyear
