// 年度工资 while it is edited: a month's fields read and shown, settings kept
// from their month on, the fields that do not read named, the year's
// options, and 从主窗口取数 with the housing fund's one home.
#include "payyear/editor.h"

#include <gtest/gtest.h>

#include <string>

#include "values/gbk.h"

namespace payyear {
namespace {

using payroll::Yuan;
using values::HourCategory;
using values::Money;

std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

// The window's initial boxes, with 8 G1 hours and 2 of sick leave.
pay::PayInputs WindowBoxes() {
  pay::PayInputs in;
  in.wage = "1820";
  in.postAllowance = "200";
  in.positionAllowance = "0";
  in.regionalAllowance = "0";
  in.g1Hours = "8";
  in.g2Hours = "0";
  in.g3Hours = "0";
  in.personalLeaveHours = "0";
  in.sickLeaveHours = "2";
  in.nightShiftAllowance = "0";
  in.specialPostAllowance = "200";
  in.skillAllowance = "300";
  in.housingFund = "175";
  in.meals = "300";
  in.lodging = "0";
  return in;
}

// March has 8 G1 hours (two entries) and 2 hours of sick leave recorded.
YearEditor Editor() {
  YearHours hours;
  hours[2] = {{HourCategory::G1, 5}, {HourCategory::G1, 3}, {HourCategory::SickLeave, 2}};
  return YearEditor(EmptyPlan(2026), hours, 2);
}

TEST(PayYearEditor, AMonthsFieldsReadBackAsShown) {
  payroll::MonthPaySettings s = payroll::DefaultMonthPaySettings();
  s.earnings.wage = Money{182050};
  s.earnings.skillAllowance = Money{30000};
  s.meals = 30000;
  s.tax.insurance.base = Yuan(8'000);
  s.tax.insurance.baseLimits = {Yuan(6'000), Yuan(30'000)};
  s.tax.insurance.medical = {200, 300, {payroll::RoundingStep::Jiao, payroll::RoundingRule::Up}};
  s.tax.insurance.unemployment.rate = 25;
  s.tax.insurance.housingFund = {750, 0, {}};
  s.tax.special.children = 2;
  s.tax.special.elderly = payroll::ElderlySupport::Shared;
  s.tax.special.elderlyShare = Yuan(1'000);
  s.tax.special.rent = payroll::Rent::MediumCity;
  s.tax.personalPension = Yuan(1'000);
  const MonthForm form = FormOf(s);
  EXPECT_EQ(Utf8(form.wage), "1820.50");
  EXPECT_EQ(Utf8(form.base), "8000.00");
  EXPECT_EQ(Utf8(form.fundBase), "");
  EXPECT_EQ(Utf8(form.unemployment.rate), "0.25");
  EXPECT_EQ(Utf8(form.housingFund.rate), "7.5");
  EXPECT_EQ(Utf8(form.pension.rate), "8");
  EXPECT_EQ(Utf8(form.medical.fixed), "3.00");
  EXPECT_EQ(Utf8(RoundingChoices()[static_cast<size_t>(form.medical.rounding)].label),
            "见零进整到角");
  EXPECT_EQ(Utf8(RentChoices()[static_cast<size_t>(form.rent)]), "市辖区户籍人口超过100万的城市");
  const ParsedMonth parsed = ParseMonthForm(form);
  ASSERT_TRUE(parsed.settings) << Utf8(parsed.problem);
  EXPECT_EQ(*parsed.settings, s);

  // Typed as a user types them: whole yuan, full-width digits, spaces,
  // empty boxes for 0 and an empty base for the gross pay.
  MonthForm typed = form;
  typed.wage = values::Utf8ToGbk("１８２０.5");
  typed.meals = " 300 ";
  typed.skillAllowance = "300";
  typed.base = "";
  typed.lodging = "";
  const ParsedMonth read = ParseMonthForm(typed);
  ASSERT_TRUE(read.settings) << Utf8(read.problem);
  EXPECT_EQ(read.settings->earnings.wage, Money{182050});
  EXPECT_EQ(read.settings->meals, Yuan(300));
  EXPECT_FALSE(read.settings->tax.insurance.base);
}

TEST(PayYearEditor, FieldsThatDoNotReadAreNamedAndNothingChanges) {
  YearEditor editor = Editor();
  MonthForm form = editor.MonthFormOf(3);
  form.wage = "5000";
  form.skillAllowance = "1,000";
  form.pension.rate = "8%";
  form.medical.rate = "120";
  form.otherDeductions = "0.001";
  EXPECT_EQ(Utf8(editor.ApplyMonth(3, form)),
            "以下各项不是最多两位小数的金额或比例（比例不超过100）：技能津贴（“1,000”）、"
            "养老保险比例（“8%”）、医疗保险比例（“120”）、其他扣除（“0.001”）。");
  EXPECT_FALSE(editor.Changed());
  EXPECT_FALSE(editor.HasOwnSettings(3));
  EXPECT_EQ(Utf8(editor.MonthFormOf(3).wage), "0.00");
}

TEST(PayYearEditor, AMonthsSettingsHoldUntilALaterMonthSetsItsOwn) {
  YearEditor editor = Editor();
  EXPECT_EQ(Utf8(editor.SettingsNote(5)),
            "未设置：没有工资，社保按应发的8%、2%、0.5%，没有住房公积金");
  MonthForm march = editor.MonthFormOf(3);
  march.wage = "5000";
  ASSERT_EQ(editor.ApplyMonth(3, march), "");
  EXPECT_TRUE(editor.Changed());
  EXPECT_EQ(Utf8(editor.SettingsNote(3)), "3月的设置（之后各月沿用，直到另行设置）");
  EXPECT_EQ(Utf8(editor.SettingsNote(12)), "沿用3月的设置");
  EXPECT_EQ(Utf8(editor.SettingsNote(2)).substr(0, 9), "未设置");
  EXPECT_EQ(editor.Figures().months[11].pay.grossPay, Money{Yuan(5'000)});
  EXPECT_EQ(editor.Figures().months[1].pay.grossPay, Money{0});

  MonthForm july = editor.MonthFormOf(7);
  EXPECT_EQ(Utf8(july.wage), "5000.00");
  july.wage = "6000";
  ASSERT_EQ(editor.ApplyMonth(7, july), "");
  EXPECT_EQ(editor.Figures().months[5].pay.grossPay, Money{Yuan(5'000)});
  EXPECT_EQ(editor.Figures().months[6].pay.grossPay, Money{Yuan(6'000)});

  // July set back to what it carries has no settings of its own.
  july.wage = "5000.00";
  ASSERT_EQ(editor.ApplyMonth(7, july), "");
  EXPECT_FALSE(editor.HasOwnSettings(7));
  EXPECT_EQ(Utf8(editor.SettingsNote(7)), "沿用3月的设置");

  // March carries the defaults again; so does the rest of the year.
  editor.CarryForward(3);
  EXPECT_FALSE(editor.Changed());
  EXPECT_EQ(editor.Figures().months[11].pay.grossPay, Money{0});
}

TEST(PayYearEditor, TheYearsOptionsAndTheDeductionsClaimedOnce) {
  YearEditor editor(EmptyPlan(2026), YearHours{});
  YearForm form = editor.YearFormOf();
  EXPECT_EQ(form, YearForm{});
  form.firstMonth = 3;
  form.bonus = "36000";
  form.bonusMonth = 6;
  form.bonusMode = 1;
  form.certificateMonth = 9;
  form.seriousIllness = "40000";
  ASSERT_EQ(editor.ApplyYear(form), "");
  const YearPlan& plan = editor.Plan();
  EXPECT_EQ(plan.options.firstMonth, 3);
  ASSERT_TRUE(plan.options.bonus);
  EXPECT_EQ(*plan.options.bonus,
            (payroll::BonusChoice{Yuan(36'000), 6, payroll::BonusMode::Separate}));
  ASSERT_TRUE(plan.certificate);
  EXPECT_EQ(plan.certificate->month, 9);
  ASSERT_TRUE(plan.seriousIllness);
  EXPECT_EQ(plan.seriousIllness->amount, Yuan(40'000));
  EXPECT_EQ(editor.YearFormOf().bonus, "36000.00");
  // The certificate's 3,600 counts in September; the illness at the
  // settlement only: 40,000 less 15,000.
  ASSERT_TRUE(editor.Figures().result) << Utf8(editor.Figures().error);
  EXPECT_EQ(editor.Figures().months[8].row.special, Yuan(3'600));
  EXPECT_EQ(editor.Figures().result->seriousIllnessDeduction, Yuan(25'000));

  // No bonus, no certificate, no expenses: none kept.
  form.bonus = "0";
  form.certificateMonth = 0;
  form.seriousIllness = "";
  form.firstMonth = 1;
  ASSERT_EQ(editor.ApplyYear(form), "");
  EXPECT_FALSE(editor.Plan().options.bonus);
  EXPECT_FALSE(editor.Plan().certificate);
  EXPECT_FALSE(editor.Plan().seriousIllness);
  EXPECT_FALSE(editor.Changed());

  form.firstMonth = 5;
  form.lastMonth = 4;
  EXPECT_EQ(Utf8(editor.ApplyYear(form)), "在本单位的起始月份不能晚于截止月份。");
  form.lastMonth = 12;
  form.bonus = "1e5";
  EXPECT_EQ(Utf8(editor.ApplyYear(form)),
            "以下各项不是最多两位小数的金额或比例（比例不超过100）：全年一次性奖金（“1e5”）。");
  EXPECT_EQ(editor.Plan().options.firstMonth, 1);
}

TEST(PayYearEditor, FromTheWindowTheWageBoxesAndTheHousingFundWithoutARate) {
  YearEditor editor = Editor();
  EXPECT_EQ(Utf8(editor.CopyFromWindow(3, WindowBoxes())), "已从主窗口取数到3月。");
  const payroll::MonthPaySettings& s = editor.Plan().changes[2]->settings;
  EXPECT_EQ(s.earnings.wage, Money{Yuan(1'820)});
  EXPECT_EQ(s.earnings.postAllowance, Money{Yuan(200)});
  EXPECT_EQ(s.earnings.specialPostAllowance, Money{Yuan(200)});
  EXPECT_EQ(s.earnings.skillAllowance, Money{Yuan(300)});
  EXPECT_EQ(s.meals, Yuan(300));
  // 住房公积金代扣 is the housing fund, as a fixed amount.
  EXPECT_EQ(s.tax.insurance.housingFund, (payroll::Contribution{0, Yuan(175), {}}));
  // The window's formula on these boxes and the month's entries, to the
  // fen: 2,520, the G1 entries of 5 and 3 hours at 11.61 (87.08 and 52.25,
  // each rounded: the window's 8 hours in one box show 139.32), less 2
  // hours of sick leave (1.40).
  const MonthFigures& march = editor.Figures().months[2];
  EXPECT_EQ(march.pay.grossPay, Money{252000 + 8708 + 5225 - 140});
  EXPECT_EQ(march.row.insurance.housingFund, Yuan(175));
  EXPECT_EQ(march.takeHome, march.row.tax.net - Yuan(300));
}

TEST(PayYearEditor, FromTheWindowBoxesThatAreNoAmountAreNamedAndLeftAlone) {
  YearEditor editor = Editor();
  MonthForm march = editor.MonthFormOf(3);
  march.lodging = "50";
  march.housingFund.rate = "12";
  ASSERT_EQ(editor.ApplyMonth(3, march), "");

  pay::PayInputs boxes = WindowBoxes();
  boxes.lodging = "1,000";            // the window reads 1
  boxes.nightShiftAllowance = "-20";  // no negative amounts
  boxes.skillAllowance = "";          // empty: 0, as the window counts it
  boxes.wage = values::Utf8ToGbk("１８２０");
  boxes.g1Hours = "10";
  boxes.sickLeaveHours = "abc";
  EXPECT_EQ(Utf8(editor.CopyFromWindow(3, boxes)),
            "已从主窗口取数到3月。以下各项不是最多两位小数的金额，未取：夜班津贴（“-20”）、"
            "住宿费代扣（“1,000”）、病假时数（“abc”）。住房公积金按12%的比例计算，"
            "未取住房公积金代扣。应发按3月记录的小时计算，主窗口的小时数未采用：G1加班小时 "
            "10（记录 8）。");
  const payroll::MonthPaySettings& s = editor.Plan().changes[2]->settings;
  EXPECT_EQ(s.lodging, Yuan(50));
  EXPECT_EQ(s.earnings.wage, Money{Yuan(1'820)});
  EXPECT_EQ(s.earnings.skillAllowance, Money{0});
  EXPECT_EQ(s.tax.insurance.housingFund.rate, 1'200);
  EXPECT_EQ(s.tax.insurance.housingFund.fixed, 0);
}

TEST(PayYearEditor, TheNoteOnHours) {
  EXPECT_EQ(Utf8(Editor().HoursNote()),
            "应发按2026年各月记录的加班和请假小时计算（年份未知的2条记录不计入任何一年）。");
  EXPECT_EQ(Utf8(YearEditor(EmptyPlan(2025), YearHours{}).HoursNote()),
            "应发按2025年各月记录的加班和请假小时计算。");
  EXPECT_EQ(Utf8(YearEditor(EmptyPlan(2025), YearHours{}, 1, 12).HoursNote()),
            "应发按2025年各月记录的加班和请假小时计算（年份未知的1条记录不计入任何一年；"
            "已转调休的12小时加班不计工资）。");
}

}  // namespace
}  // namespace payyear
