// The record file against hostile files and failing disks: what is not a
// record file is refused at once, a change that is not written leaves file
// and memory as they were, one that is written is the state, links and
// permission bits survive saves, earlier versions are kept as backups, and a
// file of the earlier format opens with every entry.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_access.h"
#include "key_cache.h"
#include "records/overtime_store.h"
#include "store_format.h"
#include "store_test_support.h"
#include "values/dates.h"

namespace records::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const std::vector<Row> kTwo = {{DayKey(3, 1), {2, 0, 0, 0, 0}}, {DayKey(3, 2), {0, 3, 0, 0, 0}}};
const Row kThird = {DayKey(4, 9), {0, 0, 5, 0, 0}};

StoreResult Append(OvertimeStore& store, const Row& row) {
  std::vector<std::optional<FieldValue>> values{TextValue(row.key)};
  for (int32_t h : row.hours) values.push_back(IntegerValue(h));
  return store.AppendRecord(values);
}

// The rows of the file as a fresh store reads them.
std::vector<Row> RowsOnDisk(const Text& name, const Text& password) {
  OvertimeStore store(kTestCost);
  if (!store.OpenStore(name, password)) return {{"(does not open)", {}}};
  return ReadRows(store);
}

class StoreSafetyTest : public TempDirTest {
 protected:
  void TearDown() override {
    InjectFault(std::nullopt);
    values::SetClock(nullptr);
    TempDirTest::TearDown();
  }
  mode_t ModeOf(const fs::path& p) const {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

// A named pipe, a directory or a device under the file's name is not a
// record file: the opening says so at once instead of waiting for a writer,
// and leaves the directory unlocked. An alarm turns a hang into a failure.
TEST_F(StoreSafetyTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"named pipe", [&] { ASSERT_EQ(::mkfifo(FilePath().c_str(), 0600), 0); }},
      {"directory", [&] { fs::create_directory(FilePath()); }},
      {"link to a device", [&] { fs::create_symlink("/dev/zero", FilePath()); }},
  };
  for (const auto& [what, make] : cases) {
    SCOPED_TRACE(what);
    fs::remove_all(FilePath());
    make();
    OvertimeStore store(kTestCost);
    ::alarm(20);
    EXPECT_EQ(store.OpenStore(kBareName, "pw").outcome, OpenOutcome::NotRecordFile);
    EXPECT_EQ(store.OpenStore(kBareName).outcome, OpenOutcome::NotRecordFile);
    // Another program finds the directory free.
    const pid_t child = StartChild([] {
      OvertimeStore other(kTestCost);
      return other.OpenStore(kBareName).outcome == OpenOutcome::NotRecordFile ? 0 : 1;
    });
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::alarm(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Once the new file has been renamed into place it is the file: a directory
// that cannot be flushed afterwards does not make the change a failure, and
// memory never goes back to a state that is no longer on disk.
TEST_F(StoreSafetyTest, AChangeRenamedIntoPlaceIsWrittenEvenWhenTheDirectoryCannotBeFlushed) {
  MakeFile(kBareName, "old", kTwo);
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName, "old"));
  InjectFault(InjectedFault{DiskOperation::SyncDirectory, EIO, 100});
  EXPECT_TRUE(Append(store, kThird));
  EXPECT_TRUE(store.SetStorePassword("new"));
  InjectFault(std::nullopt);
  const Row fourth = {DayKey(4, 10), {1, 0, 0, 0, 0}};
  EXPECT_TRUE(Append(store, fourth));
  store.CloseStore();
  EXPECT_EQ(RowsOnDisk(kBareName, "new"), (std::vector<Row>{kTwo[0], kTwo[1], kThird, fourth}));
  EXPECT_FALSE(store.OpenStore(kBareName, "old"));
}

// A change that cannot be written is reported with its reason, and the file
// and the open records stay exactly as they were.
TEST_F(StoreSafetyTest, AChangeThatCannotBeWrittenLeavesFileAndMemoryAsTheyWere) {
  struct Case {
    const char* what;
    InjectedFault fault;
    StoreFailure failure;
  };
  const Case cases[] = {
      {"disk full", {DiskOperation::Write, ENOSPC}, StoreFailure::DiskFull},
      {"quota", {DiskOperation::Write, EDQUOT}, StoreFailure::DiskFull},
      {"read-only directory", {DiskOperation::Open, EACCES}, StoreFailure::NoPermission},
      {"read-only file system", {DiskOperation::Rename, EROFS}, StoreFailure::NoPermission},
      {"failing disk", {DiskOperation::SyncFile, EIO}, StoreFailure::DiskError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFile(kBareName, "pw", kTwo);
    const Bytes before = ReadBytes(FilePath());
    OvertimeStore store(kTestCost);
    ASSERT_TRUE(store.OpenStore(kBareName, "pw"));

    InjectFault(c.fault);
    EXPECT_EQ(Append(store, kThird).failure, c.failure);
    EXPECT_EQ(ReadRows(store), kTwo);

    store.GoToLast();
    ASSERT_TRUE(store.MarkDeleted());
    InjectFault(c.fault);
    EXPECT_EQ(store.PurgeDeleted().failure, c.failure);
    EXPECT_EQ(ReadRows(store), kTwo);

    InjectFault(c.fault);
    EXPECT_EQ(store.SetStorePassword("other").failure, c.failure);
    store.CloseStore();
    EXPECT_EQ(ReadBytes(FilePath()), before);
    EXPECT_EQ(RowsOnDisk(kBareName, "pw"), kTwo);
    EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{kDiskName});
  }
}

// A recall takes back the marks a file was written with; when the purge after
// it cannot be written, the marks are again those of the file on disk.
TEST_F(StoreSafetyTest, ARecallIsUndoneWithTheMarksOfAFailedPurge) {
  const std::vector<Row> three = {kTwo[0], kTwo[1], kThird};
  MakeFile(kBareName, "pw", three);
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  ASSERT_TRUE(store.SkipNext());
  ASSERT_TRUE(store.MarkDeleted());
  store.CloseStore();  // the file now carries the middle record marked

  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  ASSERT_TRUE(store.RecallDeleted());
  store.GoToLast();
  ASSERT_TRUE(store.MarkDeleted());
  InjectFault(InjectedFault{DiskOperation::Write, ENOSPC});
  EXPECT_EQ(store.PurgeDeleted().failure, StoreFailure::DiskFull);
  InjectFault(std::nullopt);
  ASSERT_TRUE(store.PurgeDeleted());
  EXPECT_EQ(ReadRows(store), (std::vector<Row>{kTwo[0], kThird}));

  // Written with the purge that follows it.
  store.GoToFirst();
  ASSERT_TRUE(store.MarkDeleted());
  store.CloseStore();
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  ASSERT_TRUE(store.RecallDeleted());
  store.GoToLast();
  ASSERT_TRUE(store.MarkDeleted());
  ASSERT_TRUE(store.PurgeDeleted());
  store.CloseStore();
  EXPECT_EQ(RowsOnDisk(kBareName, "pw"), std::vector<Row>{kTwo[0]});
}

TEST_F(StoreSafetyTest, AFileAtItsSizeCapTakesNoFurtherRecord) {
  format::Body body = format::Body::Empty(OvertimeSchema());
  const std::vector<FieldValue> record = {TextValue(DayKey(12, 31)), IntegerValue(1),
                                          IntegerValue(0), IntegerValue(0),
                                          IntegerValue(0), IntegerValue(0)};
  while (body.bytes().size() + 64 < format::kMaxPayload - format::kChecksumSize) {
    body.Append(record, RecordStamp{46022, 3976300000});
  }
  const std::optional<Bytes> file = format::SealFile(body, {}, nullptr);
  ASSERT_TRUE(file);
  WriteBytes(FilePath(), *file);
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName));
  StoreResult appended = Append(store, kThird);
  while (appended) appended = Append(store, kThird);  // the last few that still fit
  EXPECT_EQ(appended.failure, StoreFailure::FileFull);
  store.CloseStore();
  ASSERT_TRUE(store.OpenStore(kBareName));
  EXPECT_GE(store.RecordCount(), static_cast<int32_t>(body.record_count()));
}

TEST(StoreFailureTextTest, NamesTheReasonInPlainChinese) {
  const std::vector<std::pair<StoreFailure, std::string>> cases = {
      {StoreFailure::DiskFull, "磁盘已满"},
      {StoreFailure::NoPermission, "没有写入权限"},
      {StoreFailure::FileFull, "记录文件已达上限"},
      {StoreFailure::DiskError, "磁盘写入出错"},
  };
  for (const auto& [failure, text] : cases) {
    EXPECT_EQ(values::GbkToUtf8(StoreFailureText(failure)), text);
  }
}

// A record file that is a symbolic link stays one: its target is replaced in
// the target's own directory. Every save keeps the file's permission bits; a
// new file is the owner's alone.
TEST_F(StoreSafetyTest, ALinkStaysALinkAndPermissionBitsSurviveSaves) {
  fs::create_directory(dir_ / "elsewhere");
  {
    OvertimeStore maker(kTestCost);
    ASSERT_TRUE(maker.CreateStore("elsewhere/" + kBareName, OvertimeSchema()));
  }
  const fs::path target = dir_ / "elsewhere" / kDiskName;
  EXPECT_EQ(ModeOf(target), 0600u);
  fs::permissions(target, fs::perms(0640));
  fs::create_symlink("elsewhere/" + kDiskName, FilePath());

  OvertimeStore store(kTestCost);
  store.KeepBackups(true);
  ASSERT_TRUE(store.OpenStore(kBareName));
  for (const Row& r : kTwo) ASSERT_TRUE(Append(store, r));
  ASSERT_TRUE(store.SetStorePassword("pw"));
  store.CloseStore();

  EXPECT_TRUE(fs::is_symlink(FilePath()));
  EXPECT_EQ(fs::read_symlink(FilePath()), fs::path("elsewhere") / kDiskName);
  EXPECT_EQ(ModeOf(target), 0640u);
  EXPECT_EQ(RowsOnDisk("elsewhere/" + kBareName, "pw"), kTwo);
  // Nothing is left behind beside the link or the target.
  EXPECT_EQ(DirectoryEntries(), (std::vector<std::string>{"elsewhere", kDiskName, "加班备份"}));
  EXPECT_EQ(fs::directory_entry(target).is_regular_file(), true);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "elsewhere"), fs::directory_iterator()), 1);
}

// The key check tells a wrong password from a damaged body; without it (the
// earlier format) the two look alike.
TEST_F(StoreSafetyTest, ADamagedBodyIsToldFromAWrongPassword) {
  for (const Text& password : {Text("pw"), Text()}) {
    SCOPED_TRACE(password.empty() ? "unprotected" : "protected");
    MakeFile(kBareName, password, kTwo);
    Bytes bytes = ReadBytes(FilePath());
    bytes[format::kHeaderSize + 3] ^= 0x20;  // inside the body
    WriteBytes(FilePath(), bytes);
    OvertimeStore store(kTestCost);
    EXPECT_EQ(store.OpenStore(kBareName, password).outcome, OpenOutcome::Damaged);
    EXPECT_EQ(store.OpenStore(kBareName, password + "x").outcome, OpenOutcome::WrongPassword);
  }
}

// Each change keeps the version it replaces, the newest ten; a version
// without records is not worth keeping.
TEST_F(StoreSafetyTest, BackupsKeepTheTenNewestEarlierVersions) {
  MakeFile(kBareName, "pw", {});
  int minute = 0;
  values::SetClock([&minute] { return values::MakeDateTime(2026, 3, 7, 9, minute, 0); });
  OvertimeStore store(kTestCost);
  store.KeepBackups(true);
  for (int i = 0; i < 12; ++i) {
    ++minute;
    ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
    ASSERT_TRUE(Append(store, Nth("r", i)));
    store.CloseStore();
  }
  const std::vector<OvertimeStore::Backup> backups = store.Backups(kBareName);
  ASSERT_EQ(backups.size(), 10u);
  for (size_t b = 0; b < backups.size(); ++b) {
    SCOPED_TRACE(b);
    // The newest first: made at minute 12 it holds the 11 records before the 12th.
    EXPECT_EQ(backups[b].madeAt, values::MakeDateTime(2026, 3, 7, 9, 12 - static_cast<int>(b), 0));
    ASSERT_TRUE(store.OpenStore(backups[b].name, "pw"));
    EXPECT_EQ(store.RecordCount(), 11 - static_cast<int>(b));
    store.CloseStore();
  }
  EXPECT_EQ(values::GbkToUtf8(backups[0].name),
            (dir_ / "加班备份" / "加班-20260307-091200-001.edb").string());
}

// The version a change replaces is kept before the change is written; when
// the write fails, the next change finds that version kept already and does
// not keep it twice.
TEST_F(StoreSafetyTest, AVersionIsKeptOnceThoughAChangeOfItFailed) {
  MakeFile(kBareName, "pw", kTwo);
  OvertimeStore store(kTestCost);
  store.KeepBackups(true);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  InjectFault(InjectedFault{DiskOperation::Write, ENOSPC});
  EXPECT_EQ(Append(store, kThird).failure, StoreFailure::DiskFull);
  InjectFault(std::nullopt);
  ASSERT_TRUE(Append(store, kThird));
  store.CloseStore();

  const std::vector<OvertimeStore::Backup> backups = store.Backups(kBareName);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(RowsOnDisk(backups[0].name, "pw"), kTwo);
  EXPECT_EQ(RowsOnDisk(kBareName, "pw"), (std::vector<Row>{kTwo[0], kTwo[1], kThird}));
}

// A restore keeps the file it replaces, as a backup or, when damaged, set
// aside under a name that says so; the source stays where it was.
TEST_F(StoreSafetyTest, ARestoreKeepsTheFileItReplaces) {
  values::SetClock([] { return values::MakeDateTime(2026, 3, 7, 9, 30, 15); });
  MakeFile(kBareName, "pw", kTwo);
  OvertimeStore store(kTestCost);
  store.KeepBackups(true);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  ASSERT_TRUE(Append(store, kThird));
  store.CloseStore();
  const Text backup = store.Backups(kBareName).at(0).name;

  ASSERT_TRUE(store.RestoreFrom(kBareName, backup, "pw", OvertimeStore::Replaced::KeptAsBackup));
  EXPECT_EQ(RowsOnDisk(kBareName, "pw"), kTwo);
  const std::vector<OvertimeStore::Backup> backups = store.Backups(kBareName);
  ASSERT_EQ(backups.size(), 2u);
  EXPECT_EQ(RowsOnDisk(backups[0].name, "pw"), (std::vector<Row>{kTwo[0], kTwo[1], kThird}));
  EXPECT_EQ(RowsOnDisk(backups[1].name, "pw"), kTwo);
  EXPECT_FALSE(store.RestoreFrom(kBareName, backup, "wrong", OvertimeStore::Replaced::KeptAsBackup));

  Bytes damaged = ReadBytes(FilePath());
  damaged.back() ^= 1;
  WriteBytes(FilePath(), damaged);
  ASSERT_TRUE(store.RestoreFrom(kBareName, backups[0].name, "pw", OvertimeStore::Replaced::SetAside));
  EXPECT_EQ(RowsOnDisk(kBareName, "pw"), (std::vector<Row>{kTwo[0], kTwo[1], kThird}));
  EXPECT_EQ(ReadBytes(dir_ / "加班.edb.损坏-20260307-093015"), damaged);
}

// Files written before records knew their year: every record opens, none has
// a stamp, and the next change writes the new format with the old records
// unchanged beside a stamped one. The file keeps the key cost saved in it,
// whatever the opening store's own.
TEST_F(StoreSafetyTest, FilesOfTheEarlierFormatOpenWithEveryRecordAndAreUpgraded) {
  const std::vector<Row> protected_rows = {{DayKey(3, 1), {2, 0, 0, 0, 0}},
                                           {DayKey(3, 2), {0, 3, 0, 0, 0}},
                                           {DayKey(11, 3), {0, 0, 8, 0, 0}},
                                           {DayKey(12, 31), {0, 0, 0, 0, 4}},
                                           {DayKey(3, 5), {0, 0, 0, 4, 0}}};
  const std::vector<Row> unprotected_rows = {{DayKey(1, 3), {0, 0, 1, 0, 0}},
                                             {DayKey(10, 1), {10, 0, 0, 0, 0}}};
  struct Case {
    const char* file;
    Text password;
    std::vector<Row> rows;
  };
  const Case cases[] = {{"v1-protected.edb", "密码pw"_gbk, protected_rows},
                        {"v1-unprotected.edb", "", unprotected_rows}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::copy_file(fs::path(RECORDS_TEST_DATA) / c.file, FilePath(),
                  fs::copy_options::overwrite_existing);
    OvertimeStore store;  // the default cost: the file's own is what counts
    ASSERT_TRUE(store.OpenStore(kBareName, c.password));
    EXPECT_EQ(ReadRows(store), c.rows);
    store.GoToFirst();
    for (size_t i = 0; i < c.rows.size(); ++i, store.SkipNext()) {
      EXPECT_EQ(store.ReadStamp(), std::nullopt);
    }

    const RecordStamp stamp{46088, 3982000000};
    ASSERT_TRUE(store.AppendRecord({TextValue(kThird.key), std::nullopt, std::nullopt,
                                    IntegerValue(5)},
                                   stamp));
    store.CloseStore();
    EXPECT_EQ(ReadBytes(FilePath())[format::kVersionOffset], format::kVersion3);
    ASSERT_TRUE(store.OpenStore(kBareName, c.password));
    std::vector<Row> expected = c.rows;
    expected.push_back(kThird);
    EXPECT_EQ(ReadRows(store), expected);
    store.GoToLast();
    EXPECT_EQ(store.ReadStamp(), stamp);
    store.GoToFirst();
    EXPECT_EQ(store.ReadStamp(), std::nullopt);
    store.CloseStore();
  }
}

// A cached key serves exactly its password: not a prefix, not a longer one.
TEST(KeyCacheTest, AKeyIsFoundOnlyForItsWholePassword) {
  const format::Salt salt{1, 2, 3};
  KeyCache cache;
  cache.Keep(DeriveKey("secret", salt, kTestCost));
  EXPECT_NE(cache.Find(salt, kTestCost, "secret"), nullptr);
  for (const char* other : {"secre", "secret2", "", "Secret"}) {
    EXPECT_EQ(cache.Find(salt, kTestCost, other), nullptr) << other;
  }
  EXPECT_EQ(cache.Find(format::Salt{1, 2, 4}, kTestCost, "secret"), nullptr);
}

// Sets the file's modification time back to what it was, as a program that
// covers its tracks would.
void SetModified(const fs::path& p, const timespec& modified) {
  const timespec times[2] = {{0, UTIME_OMIT}, modified};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Bytes in the middle of the file changed in place by another program: the
// size, header and last bytes stay, and the modification time may be set
// back too. What the system says of the file tells the change, so the next
// opening reads the file again and finds the damage instead of serving the
// records read before.
TEST_F(StoreSafetyTest, AFileChangedInTheMiddleIsReadAgain) {
  for (const bool timesSetBack : {false, true}) {
    SCOPED_TRACE(timesSetBack ? "modification time set back" : "plain write");
    MakeFile(kBareName, "pw", kTwo);
    OvertimeStore store(kTestCost);
    ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
    ASSERT_TRUE(Append(store, kThird));
    store.CloseStore();
    // The other program comes later than the clock tick of this write (see
    // FileIdentity).
    ::usleep(20000);

    struct stat before;
    ASSERT_EQ(::stat(FilePath().c_str(), &before), 0);
    Bytes bytes = ReadBytes(FilePath());
    // Between the header and the last bytes, which the store compares.
    const size_t middle = (format::kHeaderSize + bytes.size() - format::kChecksumSize) / 2;
    ASSERT_GT(middle, format::kHeaderSize);
    ASSERT_LT(middle, bytes.size() - format::kChecksumSize);
    {
      std::fstream in_place(FilePath(), std::ios::in | std::ios::out | std::ios::binary);
      in_place.seekp(static_cast<std::streamoff>(middle));
      in_place.put(static_cast<char>(bytes[middle] ^ 0x04));
    }
    if (timesSetBack) SetModified(FilePath(), before.st_mtim);

    EXPECT_EQ(store.OpenStore(kBareName, "pw").outcome, OpenOutcome::Damaged);
  }
}

// The piece that tells whether a file is still the very file read before:
// the same file untouched is; touched, changed in place with its times set
// back, or replaced by a copy of the same bytes, it is not.
TEST_F(StoreSafetyTest, TheFileReadIsToldByWhatTheSystemSaysAndItsEnds) {
  MakeFile(kBareName, "pw", kTwo);
  const Descriptor dir(::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(dir.ok());
  const auto still = [&](const ReadResult& read) {
    return StillTheFileRead(dir.get(), kDiskName, read.identity, read.bytes, 16, 16);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"touched", [&] { ASSERT_EQ(::utimensat(dir.get(), kDiskName.c_str(), nullptr, 0), 0); }},
      {"the same byte written over itself, times set back",
       [&] {
         struct stat st;
         ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
         const Bytes bytes = ReadBytes(FilePath());
         std::fstream in_place(FilePath(), std::ios::in | std::ios::out | std::ios::binary);
         in_place.seekp(40);
         in_place.put(static_cast<char>(bytes[40]));
         in_place.close();
         SetModified(FilePath(), st.st_mtim);
       }},
      {"replaced by a copy",
       [&] {
         fs::copy_file(FilePath(), dir_ / "copy.edb");
         fs::rename(dir_ / "copy.edb", FilePath());
       }},
      {"removed", [&] { fs::remove(FilePath()); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    MakeFile(kBareName, "pw", kTwo);
    const ReadResult read = ReadFile(dir.get(), kDiskName, format::kMaxFileSize);
    ASSERT_EQ(read.failure, ReadFailure::None);
    EXPECT_TRUE(still(read));
    // Clock ticks of a few milliseconds: a change right after the reading
    // could keep the times; the change time moves on once the tick has.
    ::usleep(20000);
    change();
    EXPECT_FALSE(still(read));
  }
}

// A recovery sets the damaged file aside and writes the backup in its place
// with the damaged file's permission bits, of a plain file and of the target
// of a link, as every other change keeps them.
TEST_F(StoreSafetyTest, ARecoveryKeepsTheDamagedFilesPermissionBits) {
  values::SetClock([] { return values::MakeDateTime(2026, 3, 7, 9, 30, 15); });
  for (const bool linked : {false, true}) {
    for (const mode_t mode : {mode_t{0640}, mode_t{0644}}) {
      SCOPED_TRACE(std::string(linked ? "link, " : "plain, ") + std::to_string(mode));
      for (const std::string& name : DirectoryEntries()) fs::remove_all(dir_ / name);
      fs::path file = FilePath();
      if (linked) {
        fs::create_directory(dir_ / "elsewhere");
        MakeFile("elsewhere/" + kBareName, "pw", kTwo);
        file = dir_ / "elsewhere" / kDiskName;
        fs::create_symlink("elsewhere/" + kDiskName, FilePath());
      } else {
        MakeFile(kBareName, "pw", kTwo);
      }
      fs::copy_file(file, dir_ / "backup.edb");
      fs::permissions(file, fs::perms(mode));
      Bytes damaged = ReadBytes(file);
      damaged[format::kHeaderSize + 3] ^= 0x20;
      WriteBytes(file, damaged);

      OvertimeStore store(kTestCost);
      ASSERT_TRUE(
          store.RestoreFrom(kBareName, "backup"_gbk, "pw", OvertimeStore::Replaced::SetAside));
      EXPECT_EQ(RowsOnDisk(kBareName, "pw"), kTwo);
      EXPECT_EQ(ModeOf(file), mode);
      EXPECT_EQ(fs::is_symlink(FilePath()), linked);
      EXPECT_EQ(ReadBytes(file.string() + ".损坏-20260307-093015"), damaged);
    }
  }
}

// A new derivation may be bounded by the keys derived before: it is
// covered when it takes no more memory and no more work (passes times
// memory) than one of them.
TEST(KeyCacheTest, AKeyCoversCostsOfNoMoreMemoryAndWork) {
  constexpr size_t kMiB = size_t{1} << 20;
  KeyCache cache;
  EXPECT_FALSE(cache.Covers(kTestCost));
  cache.Keep(DeriveKey("pw", format::Salt{1}, {2, 16 * kMiB / 1024}));  // 2 passes, 16 KiB
  const std::vector<std::pair<KeyCost, bool>> cases = {
      {{2, 16 * kMiB / 1024}, true}, {{1, 8 * kMiB / 1024}, true},   {{4, 8 * kMiB / 1024}, true},
      {{5, 8 * kMiB / 1024}, false}, {{1, 32 * kMiB / 1024}, false}, {{3, 512 * kMiB}, false},
      {{~uint64_t{0}, 8192}, false},
  };
  for (const auto& [cost, covered] : cases) {
    EXPECT_EQ(cache.Covers(cost), covered) << cost.opslimit << " x " << cost.memlimit;
  }
}

}  // namespace
}  // namespace records::testing
