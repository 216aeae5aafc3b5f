// 年度工资 while the dialog is open: the year's plan as the user edits it, its
// figures and texts after every change, the fields of a month's settings and
// of the year's options as texts and choices, and 从主窗口取数. Writing to
// and reading from the record file is book.h's.
//
// Amounts are typed as yuan with at most two decimals ("5000", "818.5"); an
// empty amount is 0, except the insurance bases, where empty means none (the
// month's gross pay, and for the housing fund the insurance base). Rates are
// per cent with at most two decimals ("8", "0.5", "7.5"). A field that does
// not read is named in the answer, and nothing of the form is applied.
//
// A month's settings are kept from the month they are set in until a later
// month sets its own. A month whose settings come out equal to those it
// carries has none of its own: it carries them again.
//
// Texts are GBK.
#pragma once

#include <cstdint>
#include <vector>

#include "pay/pay.h"
#include "payyear/year.h"

namespace payyear {

// ---- Choices of the drop-down lists, by index ---------------------------------

// How a contribution is rounded: "四舍五入到分" first (the default), then to
// the jiao and the yuan, and the same rounded up (见零进整) and down (舍去).
struct RoundingChoice {
  payroll::Rounding rounding;
  Text label;
};
[[nodiscard]] const std::vector<RoundingChoice>& RoundingChoices();
// The index of a rounding among them (0 for one not listed).
[[nodiscard]] int32_t RoundingIndex(payroll::Rounding rounding);

// In the order of the enums: payroll::ElderlySupport, HousingLoan, Rent.
[[nodiscard]] const std::vector<Text>& ElderlyChoices();
[[nodiscard]] const std::vector<Text>& HousingLoanChoices();
[[nodiscard]] const std::vector<Text>& RentChoices();
// "自动选择税少的方式", "单独计税", "并入当月工资": Best, Separate, Combined.
[[nodiscard]] const std::vector<Text>& BonusModeChoices();

// ---- Forms ----------------------------------------------------------------------

struct ContributionForm {
  Text rate;             // per cent
  Text fixed;            // an amount added to the rounded product
  int32_t rounding = 0;  // RoundingChoices
  friend bool operator==(const ContributionForm&, const ContributionForm&) = default;
};

// A month's settings as the dialog's fields hold them.
struct MonthForm {
  // The window's boxes (the housing fund is the insurance's).
  Text wage;
  Text postAllowance;
  Text positionAllowance;
  Text regionalAllowance;
  Text nightShiftAllowance;
  Text specialPostAllowance;
  Text skillAllowance;
  Text meals;
  Text lodging;
  // 五险一金.
  Text base;  // empty: the month's gross pay
  Text baseLower;
  Text baseUpper;  // 0 or empty: no upper limit
  Text fundBase;   // empty: the insurance base
  Text fundLower;
  Text fundUpper;
  ContributionForm pension;
  ContributionForm medical;
  ContributionForm unemployment;
  ContributionForm housingFund;
  // 专项附加扣除.
  int32_t children = 0;
  int32_t infants = 0;
  bool childrenHalf = false;
  int32_t elderly = 0;  // ElderlyChoices
  Text elderlyShare;
  int32_t housingLoan = 0;  // HousingLoanChoices
  int32_t rent = 0;         // RentChoices
  bool degreeEducation = false;
  // Other deductions.
  Text personalPension;
  Text otherDeductions;
  friend bool operator==(const MonthForm&, const MonthForm&) = default;
};

// The year's options and the deductions claimed once.
struct YearForm {
  int32_t firstMonth = 1;
  int32_t lastMonth = 12;
  bool firstJob = false;
  bool lowIncomeLastYear = false;
  Text bonus;  // empty or 0: no bonus
  int32_t bonusMonth = 12;
  int32_t bonusMode = 0;         // BonusModeChoices
  int32_t certificateMonth = 0;  // 0: none
  Text seriousIllness;           // the year's own-paid medical expenses
  friend bool operator==(const YearForm&, const YearForm&) = default;
};

[[nodiscard]] MonthForm FormOf(const payroll::MonthPaySettings& settings);

// The settings of a form, or the fields that do not read, named: "以下各项不是
// 最多两位小数的金额：技能津贴、养老保险比例".
struct ParsedMonth {
  std::optional<payroll::MonthPaySettings> settings;
  Text problem;
};
[[nodiscard]] ParsedMonth ParseMonthForm(const MonthForm& form);

// ---- The editor -----------------------------------------------------------------

class YearEditor {
 public:
  // The year as read (`plan`), the hours of its months, the number of
  // entries of the record file whose year is unknown (they count in no year)
  // and the overtime hours of the year taken as time off (not counted).
  YearEditor(YearPlan plan, YearHours hours, int32_t unknownYearEntries = 0,
             int32_t timeOffHours = 0);

  [[nodiscard]] int32_t Year() const { return plan_.Year(); }
  [[nodiscard]] const YearPlan& Plan() const { return plan_; }
  [[nodiscard]] const YearFigures& Figures() const { return figures_; }
  [[nodiscard]] const YearTexts& Texts() const { return texts_; }
  [[nodiscard]] const YearHours& Hours() const { return hours_; }

  // Whether the plan differs from the one last read or saved.
  [[nodiscard]] bool Changed() const { return plan_ != saved_; }
  [[nodiscard]] const YearPlan& Saved() const { return saved_; }
  // The plan as it is now has been saved.
  void MarkSaved() { saved_ = plan_; }

  // Where the gross pay's hours come from: "应发按本年各月记录的加班和请假小时
  // 计算（年份未知的2条记录不计入任何一年；已转调休的16小时加班不计工资）。"
  [[nodiscard]] Text HoursNote() const;

  // The fields of the settings in force in a month (1 to 12).
  [[nodiscard]] MonthForm MonthFormOf(int32_t month) const;
  // Whose settings a month has: "3月的设置（之后各月沿用，直到另行设置）",
  // "沿用1月的设置", "未设置（默认）".
  [[nodiscard]] Text SettingsNote(int32_t month) const;
  // Whether the month has settings of its own.
  [[nodiscard]] bool HasOwnSettings(int32_t month) const;

  [[nodiscard]] YearForm YearFormOf() const;

  // Makes the form the month's settings (none of its own where they equal
  // what it carries) and computes the year again. Empty when applied, else
  // what is wrong, and nothing changes.
  [[nodiscard]] Text ApplyMonth(int32_t month, const MonthForm& form);
  [[nodiscard]] Text ApplyYear(const YearForm& form);
  // The month drops its own settings and carries the previous month's.
  void CarryForward(int32_t month);

  // 从主窗口取数: the window's wage, allowance and withholding boxes become
  // the month's (its other settings stay); 住房公积金代扣 becomes the housing
  // fund's fixed amount where no rate is set. The hour boxes are not taken:
  // the gross pay counts the hours recorded in the month. The answer says
  // what was taken and names every box that is not an amount of at most
  // two decimals (left as it was), a housing fund kept by its rate, and
  // hour boxes that differ from the month's records.
  [[nodiscard]] Text CopyFromWindow(int32_t month, const pay::PayInputs& boxes);

 private:
  void SetMonth(int32_t month, const payroll::MonthPaySettings& settings);
  void Recompute();

  YearPlan plan_;
  YearPlan saved_;
  YearHours hours_;
  int32_t unknownYearEntries_ = 0;
  int32_t timeOffHours_ = 0;
  YearFigures figures_;
  YearTexts texts_;
};

}  // namespace payyear
