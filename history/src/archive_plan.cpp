#include "history/archive_plan.h"

#include <map>
#include <string>

#include "values/civil.h"
#include "values/dates.h"
#include "values/gbk.h"
#include "values/numbers.h"

namespace history {

using namespace values::literals;

namespace {

// “name”
Text Quoted(std::string_view name) {
  return values::JoinText("“"_gbk, name, "”"_gbk);
}

}  // namespace

ArchivePlan PlanArchive(std::span<const records::Entry> entries, int32_t currentYear) {
  std::map<int32_t, std::vector<int32_t>> byYear;
  ArchivePlan plan;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    if (const std::optional<int32_t> year = records::ArchiveYearOf(entries[i].date, currentYear)) {
      byYear[*year].push_back(index);
      continue;
    }
    plan.kept.push_back(index);
  }
  for (auto& [year, indexes] : byYear) {
    plan.years.push_back({year, records::FileNameOf({year}), std::move(indexes)});
  }
  return plan;
}

Text ArchiveConfirmationText(const ArchivePlan& plan) {
  const Text recordFile = Quoted(records::RecordFileName());
  if (plan.Empty()) {
    return "没有要归档的记录：只有年份已知、早于今年的记录才移入归档文件。"_gbk;
  }
  Text out = "将把"_gbk;
  for (size_t i = 0; i < plan.years.size(); ++i) {
    const ArchiveYear& y = plan.years[i];
    if (i) out += "，"_gbk;
    out += values::JoinText(std::to_string(y.year), "年的"_gbk,
                            std::to_string(y.entries.size()), "条记录移到"_gbk,
                            Quoted(y.fileName));
  }
  out += values::JoinText("，与"_gbk, recordFile, "用同一密码。"_gbk);
  if (plan.kept.empty()) {
    out += values::JoinText(recordFile, "中将不留记录。"_gbk);
  } else {
    out += values::JoinText("本年及年份未知的"_gbk, std::to_string(plan.kept.size()),
                            "条记录留在"_gbk, recordFile, "。"_gbk);
  }
  out += values::JoinText("先写好归档文件，再从"_gbk, recordFile,
                          "删去这些记录；归档的记录仍可在加班明细中查看和导出。是否继续？"_gbk);
  return out;
}

}  // namespace history
