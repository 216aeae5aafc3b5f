#include "payroll/law.h"

#include <algorithm>

#include "money.h"

namespace payroll {

namespace {

constexpr std::string_view kTaxLaw = "中华人民共和国主席令第九号";
constexpr std::string_view kTaxLawTitle = "中华人民共和国个人所得税法（2018年修正）";

constexpr LawNotice kComprehensiveNotices[] = {
    {kTaxLaw, kTaxLawTitle, 20190101, kNoEndAnnounced},
    {"国家税务总局公告2018年第61号", "个人所得税扣缴申报管理办法（试行）", 20190101,
     kNoEndAnnounced},
};

constexpr LawNotice kBasicDeductionNotices[] = {
    {kTaxLaw, kTaxLawTitle, 20190101, kNoEndAnnounced},
};

constexpr LawNotice kBonusNotices[] = {
    {"财税〔2018〕164号", "财政部 税务总局关于个人所得税法修改后有关优惠政策衔接问题的通知",
     20190101, 20211231},
    {"财政部 税务总局公告2021年第42号",
     "财政部 税务总局关于延续实施全年一次性奖金等个人所得税优惠政策的公告", 20220101, 20231231},
    {"财政部 税务总局公告2023年第30号",
     "财政部 税务总局关于延续实施全年一次性奖金个人所得税政策的公告", 20240101, 20271231},
};

constexpr LawNotice kAdditionalDeductionNotices[] = {
    {"国发〔2018〕41号", "国务院关于印发个人所得税专项附加扣除暂行办法的通知", 20190101,
     kNoEndAnnounced},
    {"国发〔2022〕8号", "国务院关于设立3岁以下婴幼儿照护个人所得税专项附加扣除的通知", 20220101,
     kNoEndAnnounced},
    {"国发〔2023〕13号", "国务院关于提高个人所得税有关专项附加扣除标准的通知", 20230101,
     kNoEndAnnounced},
};

constexpr LawNotice kPensionNotices[] = {
    {"财政部 税务总局公告2022年第34号", "财政部 税务总局关于个人养老金有关个人所得税政策的公告",
     20220101, kNoEndAnnounced},
    {"财政部 税务总局公告2024年第21号",
     "财政部 税务总局关于全面实施个人养老金制度有关个人所得税政策的公告", 20240101,
     kNoEndAnnounced},
};

constexpr LawNotice kFirstJobNotices[] = {
    {"国家税务总局公告2020年第13号",
     "国家税务总局关于完善调整部分纳税人个人所得税预扣预缴方法的公告", 20200701, kNoEndAnnounced},
};

constexpr LawNotice kLowIncomeNotices[] = {
    {"国家税务总局公告2020年第19号",
     "国家税务总局关于进一步简便优化部分纳税人个人所得税预扣预缴方法的公告", 20210101,
     kNoEndAnnounced},
};

const LawTable kTables[] = {
    {"综合所得税率表（预扣率表一）",
     "不超过36000元 3%；36000至144000元 10%，速算扣除数2520；至300000元 20%，16920；"
     "至420000元 25%，31920；至660000元 30%，52920；至960000元 35%，85920；"
     "超过960000元 45%，181920",
     kComprehensiveNotices},
    {"基本减除费用", "每月5000元，每年60000元", kBasicDeductionNotices},
    {"全年一次性奖金：按月换算后的综合所得税率表",
     "奖金除以12后：不超过3000元 3%；3000至12000元 10%，速算扣除数210；至25000元 20%，1410；"
     "至35000元 25%，2660；至55000元 30%，4410；至80000元 35%，7160；超过80000元 45%，15160",
     kBonusNotices},
    {"专项附加扣除",
     "2023年起每月：子女教育每个子女2000元；3岁以下婴幼儿照护每个子女2000元；赡养老人独生子女"
     "3000元，非独生子女分摊每人不超过1500元；住房贷款利息1000元；住房租金1500/1100/800元；"
     "继续教育学历400元，职业资格取得证书当年3600元；大病医疗自付超过15000元的部分，"
     "每年不超过80000元，仅在年度汇算时扣除",
     kAdditionalDeductionNotices},
    {"个人养老金", "每年不超过12000元", kPensionNotices},
    {"当年首次取得工资薪金", "累计减除费用自1月份起按每月5000元计算", kFirstJobNotices},
    {"上年各月均在同一单位且全年工资薪金不超过6万元", "累计减除费用自1月份起直接按全年60000元计算",
     kLowIncomeNotices},
};

enum TableIndex {
  kComprehensive,
  kBasic,
  kBonus,
  kAdditionalDeductions,
  kPension,
  kFirstJob,
  kLowIncome,
};

template <std::size_t N>
const TaxBand& BandOf(const std::array<TaxBand, N>& bands, Fen amount, Fen scale) {
  for (const TaxBand& band : bands) {
    if (band.upTo == kNoUpperLimit || amount <= band.upTo * scale) return band;
  }
  return bands.back();
}

}  // namespace

bool LawTable::InForceOn(LawDate day) const {
  return std::any_of(notices.begin(), notices.end(),
                     [day](const LawNotice& n) { return n.InForceOn(day); });
}

bool LawTable::InForceIn(int year) const {
  return std::any_of(notices.begin(), notices.end(),
                     [year](const LawNotice& n) { return n.InForceIn(year); });
}

LawDate LawTable::Until() const {
  LawDate until = 0;
  for (const LawNotice& n : notices) until = std::max(until, n.until);
  return until;
}

std::span<const LawTable> LawTables() {
  return kTables;
}

const LawTable& ComprehensiveRateTable() {
  return kTables[kComprehensive];
}
const LawTable& BasicDeductionTable() {
  return kTables[kBasic];
}
const LawTable& BonusRateTable() {
  return kTables[kBonus];
}
const LawTable& AdditionalDeductionTable() {
  return kTables[kAdditionalDeductions];
}
const LawTable& PersonalPensionTable() {
  return kTables[kPension];
}
const LawTable& FirstJobRule() {
  return kTables[kFirstJob];
}
const LawTable& LowIncomeRule() {
  return kTables[kLowIncome];
}

const TaxBand& ComprehensiveBand(Fen taxable) {
  return BandOf(kComprehensiveBands, taxable, 1);
}

Fen ComprehensiveTax(Fen taxable) {
  if (taxable <= 0) return 0;
  const TaxBand& band = ComprehensiveBand(taxable);
  return money::ApplyPercent(taxable, band.ratePercent) - band.quickDeduction;
}

const TaxBand& BonusBand(Fen bonus) {
  return BandOf(kMonthlyBands, bonus, 12);
}

Fen BonusTaxAlone(Fen bonus) {
  if (bonus <= 0) return 0;
  const TaxBand& band = BonusBand(bonus);
  return money::ApplyPercent(bonus, band.ratePercent) - band.quickDeduction;
}

AdditionalDeductionAmounts AdditionalDeductionAmountsIn(int year) {
  // 国发〔2018〕41号: the amounts of 2019.
  AdditionalDeductionAmounts a{};
  a.childEducation = Yuan(1'000);
  a.infantCare = 0;
  a.elderlyOnlyChild = Yuan(2'000);
  a.elderlyShareCap = Yuan(1'000);
  a.housingLoan = Yuan(1'000);
  a.rentLargeCity = Yuan(1'500);
  a.rentMediumCity = Yuan(1'100);
  a.rentSmallCity = Yuan(800);
  a.degreeEducation = Yuan(400);
  a.certificate = Yuan(3'600);
  a.illnessThreshold = Yuan(15'000);
  a.illnessCap = Yuan(80'000);
  a.notice = &kAdditionalDeductionNotices[0];
  if (year >= 2022) {
    // 国发〔2022〕8号: infant care.
    a.infantCare = Yuan(1'000);
    a.notice = &kAdditionalDeductionNotices[1];
  }
  if (year >= 2023) {
    // 国发〔2023〕13号.
    a.childEducation = Yuan(2'000);
    a.infantCare = Yuan(2'000);
    a.elderlyOnlyChild = Yuan(3'000);
    a.elderlyShareCap = Yuan(1'500);
    a.notice = &kAdditionalDeductionNotices[2];
  }
  return a;
}

}  // namespace payroll
