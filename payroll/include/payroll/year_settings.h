// The settings of a pay year as the user keeps them (年度工资), and their
// payloads in the record file:
//
//   - a month's settings (MonthPaySettings), kept from the month they are set
//     in until a later month sets its own: the window's wage, allowance and
//     withholding boxes, the insurance base and rates, the special additional
//     deductions, the personal pension and other deductions;
//   - a deduction claimed once in a year (OnceDeduction): the 3,600 of a
//     professional certificate in its month, and the year's own-paid medical
//     expenses of a serious illness, which count at the yearly settlement only;
//   - the year's options (YearOptions): the months with this employer, the
//     first-job and low-income rules, and the annual one-off bonus.
//
// The housing fund has one home, the insurance settings' housingFund: the
// window's 住房公积金代扣 box becomes its fixed amount where no rate is set.
//
// Payload layout (all integers little-endian):
//
//   byte 0         the format version of the program that wrote it (1 here)
//   then fields    tag (2 bytes), length (2 bytes), value (length bytes)
//
// Values are int32 (4 bytes), int64 amounts in fen (8 bytes), and single
// bytes for choices and flags; a contribution is its rate in basis points
// (int32), its fixed amount (int64), its rounding step and rule (one byte
// each). A field the program does not know (written by a later version) is
// kept as it was read, in its order, and written again after the known
// fields: a later version adds fields and never changes the meaning of one.
// A payload whose known fields do not read (a wrong length, a choice out of
// range, a field twice, a missing year or month) is not understood; the
// program leaves its item as it is.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pay/exact_pay.h"
#include "payroll/amount.h"
#include "payroll/pay_year.h"

namespace payroll {

// The format version this program writes.
inline constexpr uint8_t kSettingsFormatVersion = 1;

// One month's settings of the pay year.
struct MonthPaySettings {
  // The window's wage and allowance boxes: the gross pay's parts.
  pay::Earnings earnings;
  // 伙食代扣 and 住宿费代扣: withheld after tax.
  Fen meals = 0;
  Fen lodging = 0;
  // 五险一金 (the housing fund among them), 专项附加扣除, 个人养老金 and other
  // deductions.
  MonthSettings tax;

  friend bool operator==(const MonthPaySettings&, const MonthPaySettings&) = default;
};

// The settings of a month before any is set: no pay, the national rates of
// social insurance (8 %, 2 %, 0.5 %) on the gross pay, and no housing fund
// until a rate or the window's amount is set.
[[nodiscard]] MonthPaySettings DefaultMonthPaySettings();

// A month's settings as kept: the year and month they start in.
struct StoredMonth {
  int32_t year = kFirstTaxYear;
  int32_t month = 1;
  MonthPaySettings settings;
  // Fields of a later version, as read (whole fields, tag and length
  // included), written again after the known ones.
  std::string laterFields;
  friend bool operator==(const StoredMonth&, const StoredMonth&) = default;
};

enum class OnceDeductionKind : uint8_t {
  Certificate = 1,     // 继续教育, 职业资格: 3,600 in the month of the certificate
  SeriousIllness = 2,  // 大病医疗: the year's own-paid expenses, at the settlement only
};

struct OnceDeduction {
  int32_t year = kFirstTaxYear;
  OnceDeductionKind kind = OnceDeductionKind::Certificate;
  int32_t month = 0;  // Certificate: the month claimed (1 to 12)
  Fen amount = 0;     // SeriousIllness: the expenses
  std::string laterFields;
  friend bool operator==(const OnceDeduction&, const OnceDeduction&) = default;
};

struct YearOptions {
  int32_t year = kFirstTaxYear;
  int32_t firstMonth = 1;  // the months with this employer
  int32_t lastMonth = 12;
  bool firstJob = false;
  bool lowIncomeLastYear = false;
  std::optional<BonusChoice> bonus;
  std::string laterFields;
  friend bool operator==(const YearOptions&, const YearOptions&) = default;
};

// The name of a year's options among the record file's named settings:
// "pay-year-2026".
[[nodiscard]] std::string YearOptionsSettingName(int32_t year);

[[nodiscard]] std::string EncodeMonth(const StoredMonth& month);
[[nodiscard]] std::optional<StoredMonth> DecodeMonth(std::string_view payload);

[[nodiscard]] std::string EncodeOnceDeduction(const OnceDeduction& deduction);
[[nodiscard]] std::optional<OnceDeduction> DecodeOnceDeduction(std::string_view payload);

[[nodiscard]] std::string EncodeYearOptions(const YearOptions& options);
[[nodiscard]] std::optional<YearOptions> DecodeYearOptions(std::string_view payload);

}  // namespace payroll
