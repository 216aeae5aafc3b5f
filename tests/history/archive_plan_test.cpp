// 归档往年记录, planned: which entries move to which year's archive, and the
// question that names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/archive_plan.h"
#include "history_fixture.h"
#include "values/gbk.h"

namespace history::testing {
namespace {

// Converts the GBK text the plan returns into UTF-8, so the expectations can be written as UTF-8
// literals.
std::string Utf8(const values::Text& gbk) {
  return values::GbkToUtf8(gbk);
}

TEST(ArchivePlanTest, PastKnownYearsMoveTheCurrentYearAndUnknownOnesStay) {
  const std::vector<records::Entry> entries = {
      Dated(2025, 12, 31, EntryCategory::G1, 2, std::nullopt),  // 0
      Undated(3, 7, EntryCategory::G1, 4),                      // 1
      Dated(2024, 5, 1, EntryCategory::G3, 8, std::nullopt),    // 2
      Dated(2026, 1, 1, EntryCategory::G3, 8, std::nullopt),    // 3: the current year
      Dated(2025, 1, 1, EntryCategory::G3, 8, std::nullopt),    // 4
      Dated(2027, 1, 1, EntryCategory::G1, 1, std::nullopt),    // 5: a later year stays
  };
  // With 2026 as the current year, only entries dated 2024 and 2025 qualify. Entry 1 has no year,
  // and entries 3 and 5 belong to 2026 and 2027.
  const ArchivePlan plan = PlanArchive(entries, 2026);
  ASSERT_EQ(plan.years.size(), 2u);
  // Years come out in ascending order, 2024 before 2025, even though the first 2025 entry comes
  // before the 2024 one in the input.
  EXPECT_EQ(plan.years[0].year, 2024);
  EXPECT_EQ(Utf8(plan.years[0].fileName), "加班-2024.edb");
  EXPECT_EQ(plan.years[0].entries, std::vector<int32_t>{2});
  EXPECT_EQ(plan.years[1].year, 2025);
  // Within a year, the indexes point into the vector passed in and keep its order.
  EXPECT_EQ(plan.years[1].entries, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(plan.kept, (std::vector<int32_t>{1, 3, 5}));
  // The counts in the text come from the plan: one entry for 2024, two for 2025, and three kept.
  EXPECT_EQ(Utf8(ArchiveConfirmationText(plan)),
            "将把2024年的1条记录移到“加班-2024.edb”，2025年的2条记录移到“加班-2025.edb”，"
            "与“加班.edb”用同一密码。本年及年份未知的3条记录留在“加班.edb”。"
            "先写好归档文件，再从“加班.edb”删去这些记录；归档的记录仍可在加班明细中查看和导出。"
            "是否继续？");
}

TEST(ArchivePlanTest, NothingToArchiveAndNothingKept) {
  const std::vector<records::Entry> current = {
      Undated(3, 7, EntryCategory::G1, 4),
      Dated(2026, 1, 1, EntryCategory::G1, 1, std::nullopt)};
  const ArchivePlan none = PlanArchive(current, 2026);
  // Empty means there is no year to archive, even though both entries are still listed as kept.
  EXPECT_TRUE(none.Empty());
  EXPECT_EQ(none.kept, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Utf8(ArchiveConfirmationText(none)),
            "没有要归档的记录：只有年份已知、早于今年的记录才移入归档文件。");

  const std::vector<records::Entry> past = {Dated(2025, 6, 1, EntryCategory::G1, 1, std::nullopt)};
  const ArchivePlan all = PlanArchive(past, 2026);
  // The opposite case: every entry is from a past year, so nothing is kept and the text says the
  // record file will be left empty.
  EXPECT_TRUE(all.kept.empty());
  EXPECT_EQ(Utf8(ArchiveConfirmationText(all)),
            "将把2025年的1条记录移到“加班-2025.edb”，与“加班.edb”用同一密码。"
            "“加班.edb”中将不留记录。"
            "先写好归档文件，再从“加班.edb”删去这些记录；归档的记录仍可在加班明细中查看和导出。"
            "是否继续？");
}

}  // namespace
}  // namespace history::testing
