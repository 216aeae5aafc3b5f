#include "statement/law_lines.h"

namespace statement {

namespace {

constexpr std::string_view kLabourLaw = "中华人民共和国劳动法";
constexpr std::string_view kLabourLawSource =
    "1994年7月5日第八届全国人民代表大会常务委员会第八次会议通过，自1995年1月1日起施行；"
    "2009年8月27日、2018年12月29日修正";

constexpr std::string_view kWageRules = "工资支付暂行规定";
constexpr std::string_view kWageRulesSource =
    "劳部发〔1994〕489号，1994年12月6日发布，自1995年1月1日起施行";

constexpr std::string_view kHolidayRules = "全国年节及纪念日放假办法";

constexpr LawLine kLines[] = {
    {LawTopic::OvertimeClasses, kLabourLaw, kLabourLawSource, "第四十四条",
     "有下列情形之一的，用人单位应当按照下列标准支付高于劳动者正常工作时间工资的工资报酬："
     "（一）安排劳动者延长工作时间的，支付不低于工资的百分之一百五十的工资报酬；"
     "（二）休息日安排劳动者工作又不能安排补休的，支付不低于工资的百分之二百的工资报酬；"
     "（三）法定休假日安排劳动者工作的，支付不低于工资的百分之三百的工资报酬。",
     LawDateOf(1995, 1, 1), kNoEndSet},
    {LawTopic::OvertimeClasses, kWageRules, kWageRulesSource, "第十三条",
     "用人单位在劳动者完成劳动定额或规定的工作任务后，根据实际需要安排劳动者在法定标准工作时间以外"
     "工作的，应按以下标准支付工资："
     "（一）用人单位依法安排劳动者在日法定标准工作时间以外延长工作时间的，按照不低于劳动合同规定的"
     "劳动者本人小时工资标准的150％支付劳动者工资；"
     "（二）用人单位依法安排劳动者在休息日工作，而又不能安排补休的，按照不低于劳动合同规定的劳动者"
     "本人日或小时工资标准的200％支付劳动者工资；"
     "（三）用人单位依法安排劳动者在法定休假节日工作的，按照不低于劳动合同规定的劳动者本人日或小时"
     "工资标准的300％支付劳动者工资。"
     "实行计件工资的劳动者，在完成计件定额任务后，由用人单位安排延长工作时间的，应根据上述规定的原"
     "则，"
     "分别按照不低于其本人法定工作时间计件单价的150％、200％、300％支付其工资。"
     "经劳动行政部门批准实行综合计算工时工作制的，其综合计算工作时间超过法定标准工作时间的部分，"
     "应视为延长工作时间，并应按本规定支付劳动者延长工作时间的工资。"
     "实行不定时工时制度的劳动者，不执行上述规定。",
     LawDateOf(1995, 1, 1), kNoEndSet},
    {LawTopic::MonthlyLimit, kLabourLaw, kLabourLawSource, "第四十一条",
     "用人单位由于生产经营需要，经与工会和劳动者协商后可以延长工作时间，一般每日不得超过一小时；"
     "因特殊原因需要延长工作时间的，在保障劳动者身体健康的条件下延长工作时间每日不得超过三小时，"
     "但是每月不得超过三十六小时。",
     LawDateOf(1995, 1, 1), kNoEndSet},
    {LawTopic::Holidays, kHolidayRules, "国务院令第270号，1999年9月18日修订发布，自发布之日起施行",
     "第二条",
     "全体公民放假的节日：（一）新年，放假1天（1月1日）；（二）春节，放假3天（农历正月初一、初二、"
     "初三）；（三）劳动节，放假3天（5月1日、2日、3日）；（四）国庆节，放假3天（10月1日、2日、3日）"
     "。",
     LawDateOf(1999, 9, 18), LawDateOf(2007, 12, 31)},
    {LawTopic::Holidays, kHolidayRules,
     "国务院令第513号修订，2007年12月14日公布，自2008年1月1日起施行", "第二条",
     "全体公民放假的节日：（一）新年，放假1天（1月1日）；（二）春节，放假3天（农历除夕、正月初一、"
     "初二）；（三）清明节，放假1天（农历清明当日）；（四）劳动节，放假1天（5月1日）；（五）端午节"
     "，"
     "放假1天（农历端午当日）；（六）中秋节，放假1天（农历中秋当日）；（七）国庆节，放假3天（10月1"
     "日、"
     "2日、3日）。",
     LawDateOf(2008, 1, 1), LawDateOf(2013, 12, 31)},
    {LawTopic::Holidays, kHolidayRules,
     "国务院令第644号修订，2013年12月11日公布，自2014年1月1日起施行", "第二条",
     "全体公民放假的节日：（一）新年，放假1天（1月1日）；（二）春节，放假3天（农历正月初一、初二、"
     "初三）；（三）清明节，放假1天（农历清明当日）；（四）劳动节，放假1天（5月1日）；（五）端午节"
     "，"
     "放假1天（农历端午当日）；（六）中秋节，放假1天（农历中秋当日）；（七）国庆节，放假3天（10月1"
     "日、"
     "2日、3日）。",
     LawDateOf(2014, 1, 1), LawDateOf(2024, 12, 31)},
    {LawTopic::Holidays, kHolidayRules,
     "国务院令第795号修订，2024年11月10日公布，自2025年1月1日起施行", "第二条",
     "全体公民放假的节日：（一）元旦，放假1天（1月1日）；（二）春节，放假4天（农历除夕、正月初一至"
     "初三）；（三）清明节，放假1天（农历清明当日）；（四）劳动节，放假2天（5月1日、2日）；（五）端"
     "午节，"
     "放假1天（农历端午当日）；（六）中秋节，放假1天（农历中秋当日）；（七）国庆节，放假3天（10月1"
     "日至"
     "3日）。",
     LawDateOf(2025, 1, 1), kNoEndSet},
};

}  // namespace

std::span<const LawLine> LawLines() {
  return kLines;
}

std::vector<const LawLine*> LawLinesFor(LawDate first, LawDate last) {
  std::vector<const LawLine*> lines;
  for (const LawLine& line : kLines) {
    if (line.topic != LawTopic::Holidays || line.InForceWithin(first, last)) lines.push_back(&line);
  }
  return lines;
}

}  // namespace statement
