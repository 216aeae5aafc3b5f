// Power loss during a change: every state that the disk may hold after a
// crash at any step opens with the file as it was before or after the
// change, and a change reported done has the version it replaced among the
// backups. The states are those of any POSIX file system: a new name (made,
// renamed or linked) is on disk only once its directory has been flushed
// after it, and a file's data only once the file has been flushed; until
// then each may or may not be there, in any combination.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "file_access.h"
#include "records/record_book.h"
#include "store_test_support.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace records::testing {
namespace {

namespace fs = std::filesystem;
using Directories = std::map<ino_t, std::map<std::string, ino_t>>;

ino_t InodeOf(const fs::path& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The directory and the folders in it, as they are on disk before a change.
Directories Snapshot(const fs::path& directory) {
  Directories dirs;
  std::map<std::string, ino_t>& top = dirs[InodeOf(directory)];
  for (const fs::directory_entry& e : fs::directory_iterator(directory)) {
    const ino_t inode = InodeOf(e.path());
    top[e.path().filename().string()] = inode;
    if (e.is_directory()) {
      std::map<std::string, ino_t>& inner = dirs[inode];
      for (const fs::directory_entry& f : fs::directory_iterator(e.path())) {
        inner[f.path().filename().string()] = InodeOf(f.path());
      }
    }
  }
  return dirs;
}

bool ChangesNames(DiskOperation op) {
  return op == DiskOperation::Open || op == DiskOperation::Rename || op == DiskOperation::Link ||
         op == DiskOperation::MakeDirectory;
}

// Applies a step that changes names to the directories.
void Apply(const DiskStep& step, Directories& dirs) {
  switch (step.operation) {
    case DiskOperation::Open:
      dirs[step.directory][step.name] = step.file;
      break;
    case DiskOperation::MakeDirectory:
      dirs[step.directory][step.name] = step.file;
      dirs[step.file];
      break;
    case DiskOperation::Rename:
      dirs[step.directory].erase(step.name);
      dirs[step.to_directory][step.to_name] = step.file;
      break;
    case DiskOperation::Link:
      dirs[step.to_directory][step.to_name] = step.file;
      break;
    default:
      break;
  }
}

struct Verdict {
  std::vector<std::string> faults;
};

// Checks every crash state after each prefix of `steps`.
Verdict CheckCrashStates(const Directories& before, const std::vector<DiskStep>& steps,
                         ino_t directory, const std::string& entry, const std::string& folder,
                         ino_t oldFile, ino_t newFile) {
  Verdict verdict;
  std::set<ino_t> existing;
  for (const auto& [dir, names] : before) {
    for (const auto& [name, inode] : names) existing.insert(inode);
  }
  for (size_t k = 0; k <= steps.size(); ++k) {
    // Data on disk: files from before, and files flushed since.
    std::set<ino_t> whole = existing;
    for (size_t i = 0; i < k; ++i) {
      if (steps[i].operation == DiskOperation::SyncFile) whole.insert(steps[i].file);
    }
    // Name changes: on disk where their directory was flushed after them.
    std::vector<size_t> sure;
    std::vector<size_t> maybe;
    for (size_t i = 0; i < k; ++i) {
      if (!ChangesNames(steps[i].operation)) continue;
      const ino_t dir =
          steps[i].operation == DiskOperation::Link || steps[i].operation == DiskOperation::Rename
              ? steps[i].to_directory
              : steps[i].directory;
      bool flushed = false;
      for (size_t j = i + 1; j < k && !flushed; ++j) {
        flushed = steps[j].operation == DiskOperation::SyncDirectory && steps[j].directory == dir;
      }
      (flushed ? sure : maybe).push_back(i);
    }
    if (maybe.size() >= 16) {
      verdict.faults.push_back("too many steps to check");
      return verdict;
    }
    for (uint32_t subset = 0; subset < (1u << maybe.size()); ++subset) {
      Directories dirs = before;
      for (size_t i = 0; i < k; ++i) {
        const bool isSure = std::find(sure.begin(), sure.end(), i) != sure.end();
        const auto at = std::find(maybe.begin(), maybe.end(), i);
        const bool chosen = at != maybe.end() && (subset >> (at - maybe.begin()) & 1u) != 0;
        if (isSure || chosen) Apply(steps[i], dirs);
      }
      const std::string state = "after step " + std::to_string(k) + " of " +
                                std::to_string(steps.size()) + ", names " + std::to_string(subset);
      const auto& top = dirs[directory];
      const auto file = top.find(entry);
      if (file == top.end() || (file->second != oldFile && file->second != newFile) ||
          !whole.contains(file->second)) {
        verdict.faults.push_back(state + ": the record file is neither the old nor the new one");
        continue;
      }
      const auto kept = top.find(folder);
      bool backedUp = false;
      if (kept != top.end()) {
        for (const auto& [name, inode] : dirs[kept->second]) {
          if (!whole.contains(inode))
            verdict.faults.push_back(state + ": backup " + name + " torn");
          backedUp = backedUp || inode == oldFile;
        }
      }
      if (k == steps.size()) {
        if (file->second != newFile) verdict.faults.push_back(state + ": the change is lost");
        if (!backedUp) verdict.faults.push_back(state + ": the replaced version is not backed up");
      }
    }
  }
  return verdict;
}

class PowerLossTest : public TempDirTest {
 protected:
  void TearDown() override {
    LogDiskSteps(nullptr);
    TempDirTest::TearDown();
  }
};

// Each kind of change, with the backup folder still to be made and with it
// there: the steps it logs leave no crash state but the old or the new file,
// and once done, the old one among the backups.
TEST_F(PowerLossTest, EveryCrashStateOfAChangeOpensAsBeforeOrAfterIt) {
  MakeFile(kBareName, "pw", {{DayKey(3, 1), {2, 0, 0, 0, 0}}});
  RecordFile file(values::Utf8ToGbk(dir_.string()), kTestCost);
  RecordFile::Opened opened = file.Open(PasswordKey::FromTyped("pw"));
  ASSERT_EQ(opened.status, RecordFile::OpenStatus::Opened);
  RecordBook& book = *opened.book;
  struct Change {
    const char* what;
    std::function<bool()> run;
  };
  const Change changes[] = {
      {"the first recording, which makes the backup folder",
       [&] {
         return book.Record(values::MakeDate(2026, 3, 2), "3", EntryCategory::G1).outcome ==
                RecordOutcome::Recorded;
       }},
      {"a recording beside earlier backups",
       [&] {
         return book.Record(values::MakeDate(2026, 3, 3), "4", EntryCategory::G2).outcome ==
                RecordOutcome::Recorded;
       }},
      {"a delete", [&] { return static_cast<bool>(book.DeleteLast()); }},
      {"items of a later feature",
       [&] { return static_cast<bool>(book.ReplaceItems(ItemKind::Deduction, {"x"})); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const Directories before = Snapshot(dir_);
    const ino_t oldFile = InodeOf(FilePath());
    std::vector<DiskStep> steps;
    LogDiskSteps(&steps);
    ASSERT_TRUE(change.run());
    LogDiskSteps(nullptr);
    const Verdict verdict = CheckCrashStates(before, steps, InodeOf(dir_), kDiskName, "加班备份",
                                             oldFile, InodeOf(FilePath()));
    EXPECT_TRUE(verdict.faults.empty())
        << verdict.faults.front() << " (" << verdict.faults.size() << " in all)";
  }
}

}  // namespace
}  // namespace records::testing
