// The figures of the law that the pay year uses, each beside the notices it
// stands on and the days they are in force, as the dialogs show them
// (LawTables) and as the computation looks them up by year.
//
// Texts here are UTF-8 (the tool prints them; a dialog turns them into GBK).
//
// Resident individuals' wages, from the tax year 2019 on:
//
// - 综合所得税率表 (the comprehensive-income rate table, 7 bands, 3 % to 45 %,
//   with quick deductions): 中华人民共和国个人所得税法 as amended in 2018
//   (中华人民共和国主席令第九号, in force from 2019-01-01), applied month by
//   month to the cumulative figures as 个人所得税预扣率表一 of 个人所得税扣缴
//   申报管理办法（试行） (国家税务总局公告2018年第61号, from 2019-01-01).
// - 基本减除费用 (the basic deduction): 5,000 a month, 60,000 a year (the
//   same law, 第六条).
// - 按月换算后的综合所得税率表 (the monthly table, for the annual one-off
//   bonus taxed alone: bonus ÷ 12 finds the band, the bonus × its rate less
//   the band's quick deduction is the tax): 财税〔2018〕164号 from 2019-01-01
//   to 2021-12-31, extended by 财政部 税务总局公告2021年第42号 to 2023-12-31 and
//   by 财政部 税务总局公告2023年第30号 to 2027-12-31. Later years tax the bonus
//   with the wages only.
// - 专项附加扣除 (special additional deductions): 国发〔2018〕41号 from
//   2019-01-01; 3岁以下婴幼儿照护 added by 国发〔2022〕8号 from 2022-01-01;
//   children's education, infant care and elderly support raised by 国发〔2023〕
//   13号 from 2023-01-01.
// - 个人养老金 (the personal pension): up to 12,000 a year, 财政部 税务总局公告
//   2022年第34号 from 2022-01-01 in the pilot cities, 财政部 税务总局公告2024年
//   第21号 nationwide from 2024-01-01.
// - The first-job rule (国家税务总局公告2020年第13号, from 2020-07-01): a
//   resident with no wage income earlier in the year has the basic deduction
//   counted from January.
// - The low-income rule (国家税务总局公告2020年第19号, from 2021-01-01): the
//   same employer every month last year and at most 60,000 of wages then means
//   60,000 of basic deduction from the first month.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "payroll/amount.h"

namespace payroll {

// A day as the number YYYYMMDD: 20190101.
using LawDate = int32_t;
inline constexpr LawDate kNoEndAnnounced = 99991231;

constexpr LawDate LawDateOf(int year, int month, int day) {
  return year * 10000 + month * 100 + day;
}

// One notice and the days it is in force (for the part of it a table uses).
struct LawNotice {
  std::string_view number;  // 文号: "国家税务总局公告2018年第61号"
  std::string_view title;   // its title
  LawDate from;             // the first day in force
  LawDate until;            // the last day in force; kNoEndAnnounced where none is set

  [[nodiscard]] constexpr bool InForceOn(LawDate day) const { return from <= day && day <= until; }
  // In force on any day of the year.
  [[nodiscard]] constexpr bool InForceIn(int year) const {
    return from <= LawDateOf(year, 12, 31) && LawDateOf(year, 1, 1) <= until;
  }
};

// One table or figure of the law: what it is, and its notices, earliest
// first. A table is in force on a day where one of its notices is.
struct LawTable {
  std::string_view name;     // "综合所得税率表", …
  std::string_view figures;  // the figures in a line, as a reader checks them
  std::span<const LawNotice> notices;

  [[nodiscard]] bool InForceOn(LawDate day) const;
  [[nodiscard]] bool InForceIn(int year) const;
  // The last day any of its notices is in force.
  [[nodiscard]] LawDate Until() const;
};

// Every table of the pay year, in the order above.
[[nodiscard]] std::span<const LawTable> LawTables();

// The tables by name.
[[nodiscard]] const LawTable& ComprehensiveRateTable();
[[nodiscard]] const LawTable& BasicDeductionTable();
[[nodiscard]] const LawTable& BonusRateTable();
[[nodiscard]] const LawTable& AdditionalDeductionTable();
[[nodiscard]] const LawTable& PersonalPensionTable();
[[nodiscard]] const LawTable& FirstJobRule();
[[nodiscard]] const LawTable& LowIncomeRule();

// The first tax year these tables cover.
inline constexpr int kFirstTaxYear = 2019;

// One band of a progressive table: taxable amounts up to `upTo` (inclusive;
// kNoUpperLimit in the last band) bear `ratePercent`, less `quickDeduction`.
struct TaxBand {
  Fen upTo;
  int32_t ratePercent;
  Fen quickDeduction;
  friend bool operator==(const TaxBand&, const TaxBand&) = default;
};
inline constexpr Fen kNoUpperLimit = std::numeric_limits<Fen>::max();

// 综合所得税率表, yearly figures (also 预扣率表一 on the cumulative figures):
// 中华人民共和国主席令第九号 and 国家税务总局公告2018年第61号, from 2019-01-01, no end
// announced (ComprehensiveRateTable).
inline constexpr std::array<TaxBand, 7> kComprehensiveBands = {{
    {Yuan(36'000), 3, Yuan(0)},
    {Yuan(144'000), 10, Yuan(2'520)},
    {Yuan(300'000), 20, Yuan(16'920)},
    {Yuan(420'000), 25, Yuan(31'920)},
    {Yuan(660'000), 30, Yuan(52'920)},
    {Yuan(960'000), 35, Yuan(85'920)},
    {kNoUpperLimit, 45, Yuan(181'920)},
}};

// 按月换算后的综合所得税率表, monthly figures (the bonus ÷ 12 finds the band):
// 财税〔2018〕164号, 财政部 税务总局公告2021年第42号 and 2023年第30号, from 2019-01-01 to
// 2027-12-31 (BonusRateTable).
inline constexpr std::array<TaxBand, 7> kMonthlyBands = {{
    {Yuan(3'000), 3, Yuan(0)},
    {Yuan(12'000), 10, Yuan(210)},
    {Yuan(25'000), 20, Yuan(1'410)},
    {Yuan(35'000), 25, Yuan(2'660)},
    {Yuan(55'000), 30, Yuan(4'410)},
    {Yuan(80'000), 35, Yuan(7'160)},
    {kNoUpperLimit, 45, Yuan(15'160)},
}};

// 基本减除费用: 中华人民共和国主席令第九号 (第六条), from 2019-01-01 (BasicDeductionTable).
inline constexpr Fen kMonthlyBasicDeduction = Yuan(5'000);
inline constexpr Fen kYearlyBasicDeduction = Yuan(60'000);
// The low-income rule: last year's wages at most this; this much deducted
// from the first month. 国家税务总局公告2020年第19号, from 2021-01-01 (LowIncomeRule).
inline constexpr Fen kLowIncomeThreshold = Yuan(60'000);
// 个人养老金: the most deducted in a year. 财政部 税务总局公告2022年第34号 from
// 2022-01-01 (the pilot cities), 2024年第21号 from 2024-01-01 (PersonalPensionTable).
inline constexpr Fen kPersonalPensionYearCap = Yuan(12'000);

// The band of the comprehensive table a cumulative taxable amount falls in
// (the first band for 0 and below).
[[nodiscard]] const TaxBand& ComprehensiveBand(Fen taxable);
// The tax on a taxable amount by the comprehensive table: taxable × rate −
// quick deduction, rounded to the fen, halves away from zero; 0 for 0 and below.
[[nodiscard]] Fen ComprehensiveTax(Fen taxable);

// The band of the monthly table the bonus ÷ 12 falls in (compared exactly:
// bonus ≤ 12 × upTo).
[[nodiscard]] const TaxBand& BonusBand(Fen bonus);
// The bonus's tax taxed alone: bonus × rate − quick deduction, rounded to the
// fen, halves away from zero.
[[nodiscard]] Fen BonusTaxAlone(Fen bonus);

// The amounts of the special additional deductions of a year (from
// kFirstTaxYear), a month unless said otherwise: 国发〔2018〕41号 from 2019-01-01,
// 国发〔2022〕8号 from 2022-01-01, 国发〔2023〕13号 from 2023-01-01, no end
// announced (AdditionalDeductionTable).
struct AdditionalDeductionAmounts {
  Fen childEducation;       // 子女教育, a child
  Fen infantCare;           // 3岁以下婴幼儿照护, a child (0 before 2022)
  Fen elderlyOnlyChild;     // 赡养老人, an only child
  Fen elderlyShareCap;      // 赡养老人, the most one of several children takes
  Fen housingLoan;          // 住房贷款利息, first home
  Fen rentLargeCity;        // 住房租金: municipalities, provincial capitals, …
  Fen rentMediumCity;       // cities of more than 1 million registered people
  Fen rentSmallCity;        // other cities
  Fen degreeEducation;      // 继续教育, 学历（学位）
  Fen certificate;          // 继续教育, 职业资格: once, in the certificate's year
  Fen illnessThreshold;     // 大病医疗: the year's own-paid part above this …
  Fen illnessCap;           // … up to this, at the yearly settlement only
  const LawNotice* notice;  // the notice that set these amounts
};
[[nodiscard]] AdditionalDeductionAmounts AdditionalDeductionAmountsIn(int year);

}  // namespace payroll
