#include "records/record_book.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "file_access.h"
#include "records/overtime_store.h"
#include "values/fatal.h"
#include "values/gbk.h"
#include "values/numbers.h"
#include "values/system.h"
#include "values/text.h"

namespace records {
namespace {

using namespace values::literals;

constexpr int64_t kSecondsPerDay = 86400;

const Text& MonthMark() {
  static const Text text = "月"_gbk;
  return text;
}

// The fatal error of a day key that is not a text.
values::FatalError KeyNotText() {
  return values::FatalError(5, "数据或数组类型不匹配"_gbk);
}

// The day key of the record at the current position, which must be a text;
// valid until the file changes.
std::string_view KeyAtPosition(const OvertimeStore& store) {
  const std::optional<std::string_view> key = store.ReadTextField(1);
  if (!key) throw KeyNotText();
  return *key;
}

// The hours of a column at the current position; any numeric kind counts.
int32_t HoursAtPosition(const OvertimeStore& store, int column) {
  const FieldValue value = store.ReadField(column);
  if (value.kind != FieldKind::Integer) throw values::FatalError(2, "未得到所需要的数值型数据"_gbk);
  return value.integer;
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The month and day numbers of a day key "3月7日"; 0 where it holds none.
void SplitDayKey(std::string_view key, int32_t& month, int32_t& day) {
  const std::vector<Text> parts = values::SplitText(key, MonthMark(), 2);
  if (parts.size() != 2) return;
  month = values::TextToInt(parts[0]);
  day = values::TextToInt(parts[1]);
}

// The years of the archives "加班-YYYY.edb" in a directory (GBK), ascending.
std::vector<int32_t> ArchiveYearsIn(const Text& directory) {
  std::vector<int32_t> years;
  std::error_code error;
  for (const auto& item :
       std::filesystem::directory_iterator(values::GbkToUtf8(directory), error)) {
    const std::optional<Text> name = values::Utf8ToGbkStrict(item.path().filename().string());
    if (!name) continue;
    const BookFile file = FileOfCopyName(*name);
    if (file.archiveYear && FoldCase(*name) == FoldCase(FileNameOf(file))) {
      years.push_back(*file.archiveYear);
    }
  }
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

// The newest backup of the file `name` that opens with the password. Every
// backup is opened with the keys the store holds; only where `mayDerive`
// does the first backup that asks for another key get one derivation.
std::optional<BackupInfo> NewestOpening(OvertimeStore& store, const Text& name, BookFile of,
                                        std::string_view password, bool mayDerive) {
  for (const OvertimeStore::Backup& backup : store.Backups(name)) {
    OpenResult opened = store.OpenStore(backup.name, password, KeyUse::KnownOnly);
    if (opened.outcome == OpenOutcome::KeyNotKnown && mayDerive) {
      mayDerive = false;
      opened = store.OpenStore(backup.name, password, KeyUse::Derive);
    }
    if (opened) {
      const int32_t count = store.RecordCount();
      store.CloseStore();
      return BackupInfo{backup.name, backup.madeAt, of, count, false};
    }
  }
  return std::nullopt;
}

}  // namespace

// ---- Files of the session -------------------------------------------------------

Text FileNameOf(BookFile file) {
  if (!file.archiveYear) return "加班.edb"_gbk;
  return values::JoinText("加班-"_gbk, values::NumberToText(*file.archiveYear), ".edb");
}

BookFile FileOfCopyName(std::string_view gbkName) {
  // "加班-" and four digits, then the end of the stem.
  const Text prefix = "加班-"_gbk;
  if (gbkName.size() < prefix.size() + 5 || !gbkName.starts_with(prefix)) return {};
  const std::string_view year = gbkName.substr(prefix.size(), 4);
  const char after = gbkName[prefix.size() + 4];
  if (!std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      (after != '.' && after != '-')) {
    return {};
  }
  return {std::stoi(std::string(year))};
}

// ---- PasswordKey ---------------------------------------------------------------

PasswordKey PasswordKey::FromTyped(std::string_view utf8) {
  std::optional<Text> gbk = values::Utf8ToGbkStrict(utf8);
  PasswordKey key(SecretText(gbk ? std::string_view(*gbk) : utf8));
  if (gbk) WipeMemory(gbk->data(), gbk->size());
  return key;
}

PasswordKey PasswordKey::Clone() const {
  return PasswordKey(SecretText(bytes_.view()));
}

bool PasswordKey::SameAs(const PasswordKey& other) const {
  return values::CompareText(bytes(), other.bytes()) == 0;
}

// ---- RecordFile ----------------------------------------------------------------

RecordFile::RecordFile(Text directory, KeyCost cost)
    : directory_(std::move(directory)),
      cost_(cost),
      store_(std::make_unique<OvertimeStore>(cost)) {}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&& other) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept = default;

Text RecordFile::Path() const {
  return values::JoinText(directory_, std::string_view(&values::kPathSeparator, 1),
                          "加班.edb"_gbk);
}

Text RecordFile::StoreName() const {
  // The store resolves names with '/' whatever the platform's separator.
  return values::JoinText(directory_, "/", records::StoreName());
}

bool RecordFile::Exists() const {
  return values::FileExists(Path());
}

RecordFile::CreateOutcome RecordFile::Create(const std::function<PasswordPair()>& askTwice) {
  const auto remove = [this] {
    std::error_code ignored;
    std::filesystem::remove(values::GbkToUtf8(Path()), ignored);
  };
  OvertimeStore store(cost_);
  if (!store.CreateStore(StoreName(), OvertimeSchema())) {
    remove();
    return CreateOutcome::CannotCreate;
  }
  // The file is opened only once the password is known, so that no other
  // running program waits on it while the user types.
  const PasswordPair passwords = askTwice();
  if (!passwords.first.SameAs(passwords.second)) {
    remove();
    return CreateOutcome::PasswordsDiffer;
  }
  const bool protectedFile = static_cast<bool>(store.OpenStore(StoreName())) &&
                             static_cast<bool>(store.SetStorePassword(passwords.second.bytes()));
  store.CloseStore();
  if (!protectedFile) {
    remove();
    return CreateOutcome::CannotCreate;
  }
  return CreateOutcome::Created;
}

RecordFile::Opened RecordFile::Open(PasswordKey key) {
  std::unique_ptr<OvertimeStore>& store = store_;
  store->KeepBackups(true);
  const OpenResult opened = store->OpenStore(StoreName(), key.bytes());
  lastOutcome_ = opened.outcome;
  switch (opened.outcome) {
    case OpenOutcome::Opened: {
      store->CloseStore();
      // Backups beyond the newest ten, which a program that ended between
      // keeping one and removing the oldest leaves, go now.
      store->TrimBackups(StoreName());
      for (const int32_t year : ArchiveYearsIn(directory_)) {
        store->TrimBackups(
            values::JoinText(directory_, "/", "加班-"_gbk, values::NumberToText(year)));
      }
      Text name = StoreName();
      std::unique_ptr<OvertimeStore> taken =
          std::exchange(store, std::make_unique<OvertimeStore>(cost_));
      return {OpenStatus::Opened, std::unique_ptr<RecordBook>(
                                      new RecordBook(RecordFile(directory_, cost_), std::move(name),
                                                     std::move(key), std::move(taken)))};
    }
    case OpenOutcome::NewerVersion:
      return {OpenStatus::NewerVersion, nullptr};
    case OpenOutcome::Damaged:
    case OpenOutcome::NotRecordFile:
      // No password can open a file that is not a record file: it is as
      // damaged as one whose records do not read.
      return {OpenStatus::Damaged, nullptr};
    case OpenOutcome::Refused:
    case OpenOutcome::Missing:
    case OpenOutcome::WrongPassword:
    case OpenOutcome::KeyNotKnown:
      return {OpenStatus::WrongPassword, nullptr};
  }
  return {};
}

std::optional<BackupInfo> RecordFile::NewestGoodBackup(const PasswordKey& key) {
  // A damaged body was opened with the key its header asks for, which the
  // store keeps; a header that no longer reads asked for none.
  return NewestOpening(*store_, StoreName(), {}, key.bytes(), lastOutcome_ != OpenOutcome::Damaged);
}

RecordFile::Opened RecordFile::RecoverFromBackup(PasswordKey key, const BackupInfo& backup) {
  if (!store_->RestoreFrom(StoreName(), backup.path, key.bytes(),
                           OvertimeStore::Replaced::SetAside)) {
    return {OpenStatus::Damaged, nullptr};
  }
  return Open(std::move(key));
}

// ---- RecordBook ----------------------------------------------------------------

RecordBook::RecordBook(RecordFile file, Text name, PasswordKey key,
                       std::unique_ptr<OvertimeStore> store)
    : file_(std::move(file)), name_(std::move(name)), key_(std::move(key)), store_(std::move(store)) {}

RecordBook::~RecordBook() = default;

Text RecordBook::Path() const {
  return file_.Path();
}

bool RecordBook::Open() {
  // Not examined by the record buttons: a file that does not open leaves no
  // file current, and the first read of a field then stops the program with
  // the fatal error.
  const OpenResult opened = store_->OpenStore(name_, key_.bytes());
  foundDamage_ =
      opened.outcome == OpenOutcome::Damaged || opened.outcome == OpenOutcome::NotRecordFile;
  return static_cast<bool>(opened);
}

void RecordBook::OpenOrFail() {
  if (!Open()) throw NoCurrentFileError();
}

Text RecordBook::LastKeyOfOpenFile() {
  store_->GoToLast();
  return Text(KeyAtPosition(*store_));
}

RecordResult RecordBook::Record(values::DateTime day, std::string_view hoursText,
                                std::optional<EntryCategory> category) {
  Open();
  const int32_t hours = values::TextToInt(hoursText);
  if (hours < 1 || hours > 10) {
    store_->CloseStore();
    return {RecordOutcome::BadHours, {}};
  }

  // The day's key in any record, of any year: the key holds none.
  const std::optional<bool> recorded = store_->ContainsText(1, DayKey(day));
  if (!recorded) throw KeyNotText();
  if (*recorded) {
    store_->CloseStore();
    return {RecordOutcome::AlreadyRecorded, {}};
  }

  if (category) {
    std::vector<std::optional<FieldValue>> values(ColumnOf(*category));
    values.front() = TextValue(DayKey(day));
    values.back() = IntegerValue(hours);
    const RecordStamp stamp{
        static_cast<int32_t>(FloorDiv(values::SecondsOf(day), kSecondsPerDay)),
        values::SecondsOf(values::CurrentDate())};
    const StoreResult appended = store_->AppendRecord(values, stamp);
    store_->CloseStore();
    // With no file open the append is refused, and the report below stops
    // the program; any other refusal is a change that was not written.
    if (!appended && appended.failure != StoreFailure::NoCurrentFile) {
      return {RecordOutcome::NotSaved, {}, appended.failure};
    }
  }

  Open();
  RecordResult result{RecordOutcome::Recorded, LastKeyOfOpenFile()};
  store_->CloseStore();
  return result;
}

Text RecordBook::LastKey() {
  Open();
  Text key = LastKeyOfOpenFile();
  store_->CloseStore();
  return key;
}

StoreResult RecordBook::DeleteLast() {
  Open();
  // A purge takes every marked record, and a file may carry marks of a
  // delete that never finished; their entries are shown as any other, so
  // they are taken back first and the delete takes the last entry only.
  StoreResult result = store_->RecallDeleted();
  store_->GoToLast();
  if (result) result = store_->MarkDeleted();
  if (result) result = store_->PurgeDeleted();
  store_->CloseStore();
  // An empty file has nothing to delete, and a file that did not open shows
  // at the totals that follow; neither is a change that failed.
  if (result.failure == StoreFailure::NoRecord || result.failure == StoreFailure::NoCurrentFile) {
    return {};
  }
  return result;
}

MonthTotals RecordBook::Totals(std::string_view monthText) {
  Open();
  // Sums wrap around like every 32-bit integer of the system.
  std::array<uint32_t, kCategoryCount> sums{};
  for (int32_t n = store_->RecordCount(); n > 0; --n) {
    // The month part: the first piece of the key split at "月".
    const std::string_view key = KeyAtPosition(*store_);
    const std::optional<std::string_view> month = values::FirstPiece(key, MonthMark());
    if (!month) throw values::FatalError(1, "数组成员引用下标超出定义范围"_gbk);
    if (values::CompareText(*month, monthText) == 0) {
      for (int c = 0; c < kCategoryCount; ++c) {
        sums[c] += static_cast<uint32_t>(
            HoursAtPosition(*store_, ColumnOf(static_cast<EntryCategory>(c))));
      }
    }
    store_->SkipNext();
  }
  MonthTotals totals;
  for (int c = 0; c < kCategoryCount; ++c) totals.hours[c] = static_cast<int32_t>(sums[c]);
  totals.lastKey = LastKeyOfOpenFile();
  store_->CloseStore();
  return totals;
}

std::vector<Entry> RecordBook::Entries() {
  OpenOrFail();
  std::vector<Entry> entries = EntriesOfOpenFile();
  store_->CloseStore();
  return entries;
}

std::vector<Entry> RecordBook::EntriesOfOpenFile() {
  std::vector<Entry> entries;
  const int32_t count = store_->RecordCount();
  entries.reserve(static_cast<size_t>(count));
  store_->GoToFirst();
  for (int32_t n = 0; n < count; ++n) {
    Entry entry;
    entry.dayKey = Text(KeyAtPosition(*store_));
    SplitDayKey(entry.dayKey, entry.month, entry.day);
    // The category is the first column that holds hours (an entry has one).
    for (int c = 0; c < kCategoryCount; ++c) {
      const auto category = static_cast<EntryCategory>(c);
      const int32_t hours = HoursAtPosition(*store_, ColumnOf(category));
      if (hours != 0) {
        entry.category = category;
        entry.hours = hours;
        break;
      }
    }
    if (const std::optional<RecordStamp> stamp = store_->ReadStamp()) {
      entry.date = values::DateTimeOfSeconds(int64_t{stamp->day} * kSecondsPerDay);
      entry.recordedAt = values::DateTimeOfSeconds(stamp->recordedAt);
    }
    entries.push_back(std::move(entry));
    store_->SkipNext();
  }
  return entries;
}

std::optional<BackupInfo> RecordBook::NewestGoodBackup() {
  store_->CloseStore();
  return NewestOpening(*store_, name_, {}, key_.bytes(), false);
}

StoreResult RecordBook::RecoverFromBackup(const BackupInfo& backup) {
  store_->CloseStore();
  const StoreResult restored =
      store_->RestoreFrom(name_, backup.path, key_.bytes(), OvertimeStore::Replaced::SetAside);
  if (restored) foundDamage_ = false;
  return restored;
}

Text RecordBook::StoreNameOf(BookFile file) const {
  return file.archiveYear ? ArchiveName(*file.archiveYear) : name_;
}

std::vector<BookFile> RecordBook::Files() {
  std::vector<BookFile> files{BookFile{}};
  for (const int32_t year : ArchivedYears()) files.push_back({year});
  return files;
}

std::vector<BackupInfo> RecordBook::Backups(BookFile file) {
  std::vector<BackupInfo> backups;
  for (OvertimeStore::Backup& backup : store_->Backups(StoreNameOf(file))) {
    BackupInfo info{std::move(backup.name), backup.madeAt, file, std::nullopt, false};
    const OpenResult opened = store_->OpenStore(info.path, key_.bytes(), KeyUse::KnownOnly);
    if (opened) {
      info.entryCount = store_->RecordCount();
      store_->CloseStore();
    }
    info.unchecked = opened.outcome == OpenOutcome::KeyNotKnown;
    backups.push_back(std::move(info));
  }
  return backups;
}

FileCheck RecordBook::Check(const Text& path) {
  FileCheck check{store_->OpenStore(path, key_.bytes(), KeyUse::WithinKnownCost).outcome, 0};
  if (check) {
    check.entryCount = store_->RecordCount();
    store_->CloseStore();
  }
  return check;
}

StoreResult RecordBook::Restore(const BackupInfo& backup) {
  return RestoreFromFile(backup.path, backup.of);
}

StoreResult RecordBook::RestoreFromFile(const Text& path, BookFile into) {
  return store_->RestoreFrom(StoreNameOf(into), path, key_.bytes(),
                             OvertimeStore::Replaced::KeptAsBackup, KeyUse::WithinKnownCost);
}

RecordBook::CopyResult RecordBook::CopyTo(const Text& directory) {
  const std::vector<BookFile> files = Files();
  const Text stamp = values::MomentStamp(values::CurrentDate());
  const auto copyName = [&](BookFile file, int n) {
    Text name = values::JoinText(directory, "/", "加班-"_gbk);
    if (file.archiveYear)
      name = values::JoinText(name, values::NumberToText(*file.archiveYear), "-");
    name = values::JoinText(name, "备份-"_gbk, stamp);
    return n == 1 ? name : values::JoinText(name, "-", values::NumberToText(n));
  };
  CopyResult result;
  OpenOrFail();
  // A copy never replaces a file: a second copy within the same second gets
  // a number, the same for every file of the copy.
  int number = 1;
  for (size_t i = 0; i < files.size(); ++i) {
    const BookFile file = files[i];
    if (i > 0 && !store_->OpenStore(StoreNameOf(file), key_.bytes())) {
      result.failure = StoreFailure::DoesNotOpen;
      result.failed = file;
      break;
    }
    StoreResult copied{StoreFailure::NoCurrentFile};
    for (int n = number; n < 10; ++n) {
      copied = store_->CopyTo(copyName(file, n));
      if (copied) {
        number = n;
        result.copies.push_back(values::JoinText(copyName(file, n), ".edb"));
        break;
      }
      // Only the record file, copied first, finds the number; a name taken
      // among the archives' is a failure.
      if (copied.failure != StoreFailure::BadValue || i > 0) break;
    }
    if (!copied) {
      result.failure = copied.failure;
      result.failed = file;
      break;
    }
  }
  store_->CloseStore();
  return result;
}

Text RecordBook::ArchiveName(int32_t year) const {
  return values::JoinText(file_.Directory(), "/", "加班-"_gbk, values::NumberToText(year));
}

std::vector<int32_t> RecordBook::ArchivedYears() {
  return ArchiveYearsIn(file_.Directory());
}

std::optional<std::vector<Entry>> RecordBook::ArchivedEntries(int32_t year) {
  if (!store_->OpenStore(ArchiveName(year), key_.bytes())) return std::nullopt;
  std::vector<Entry> entries = EntriesOfOpenFile();
  store_->CloseStore();
  return entries;
}

RecordBook::ArchiveResult RecordBook::ArchiveYearsBefore(int32_t currentYear) {
  // The record file's entries of each earlier year, with their positions.
  struct Moving {
    int32_t position;  // 1-based
    OvertimeStore::NewRecord record;
  };
  std::map<int32_t, std::vector<Moving>> byYear;
  OpenOrFail();
  const int32_t count = store_->RecordCount();
  const size_t columns = OvertimeSchema().size();
  store_->GoToFirst();
  for (int32_t position = 1; position <= count; ++position, store_->SkipNext()) {
    const std::optional<RecordStamp> stamp = store_->ReadStamp();
    if (!stamp) continue;
    const int32_t year = values::YearOf(static_cast<values::DateTime>(stamp->day));
    if (year >= currentYear) continue;
    Moving moving{position, {{}, stamp}};
    for (size_t c = 1; c <= columns; ++c) {
      moving.record.values.push_back(store_->ReadField(static_cast<int>(c)));
    }
    byYear[year].push_back(std::move(moving));
  }
  ArchiveResult result;
  if (byYear.empty()) {
    store_->CloseStore();
    return result;
  }

  // Every file of the directory is opened in turn without letting go of the
  // directory's lock, so no other program comes between. An archive that
  // exists keeps the version it had as a backup, as the record file does.
  const auto fail = [&](StoreFailure failure, BookFile file) {
    store_->CloseStore();
    result.failure = failure;
    result.failed = file;
    return result;
  };
  for (const auto& [year, entries] : byYear) {
    const Text archive = ArchiveName(year);
    const BookFile archiveFile{year};
    OpenResult opened = store_->OpenStore(archive, key_.bytes());
    if (opened.outcome == OpenOutcome::Missing) {
      if (const StoreResult created = store_->CreateStoreLike(archive); !created) {
        return fail(created.failure, archiveFile);
      }
      opened = store_->OpenStore(archive, key_.bytes());
    }
    if (!opened) return fail(StoreFailure::DoesNotOpen, archiveFile);
    // What the archive holds already is not added again.
    std::vector<std::pair<std::vector<FieldValue>, std::optional<RecordStamp>>> present;
    store_->GoToFirst();
    for (int32_t n = store_->RecordCount(); n > 0; --n, store_->SkipNext()) {
      std::vector<FieldValue> values;
      for (size_t c = 1; c <= columns; ++c) values.push_back(store_->ReadField(static_cast<int>(c)));
      present.emplace_back(std::move(values), store_->ReadStamp());
    }
    std::vector<OvertimeStore::NewRecord> adding;
    for (const Moving& m : entries) {
      std::vector<FieldValue> values;
      for (const auto& v : m.record.values) values.push_back(*v);
      const auto same = [&](const auto& p) { return p.first == values && p.second == m.record.stamp; };
      if (std::none_of(present.begin(), present.end(), same)) adding.push_back(m.record);
    }
    if (!adding.empty()) {
      if (const StoreResult added = store_->AppendRecords(adding); !added) {
        return fail(added.failure, archiveFile);
      }
    }
  }

  // Only now does anything leave the record file, in one change.
  if (!store_->OpenStore(name_, key_.bytes())) return fail(StoreFailure::NoCurrentFile, {});
  std::vector<int32_t> positions;
  for (const auto& [year, entries] : byYear) {
    for (const Moving& m : entries) positions.push_back(m.position);
  }
  std::sort(positions.begin(), positions.end());
  // Only the moved entries go, whatever marks the file carries (see DeleteLast).
  if (const StoreResult recalled = store_->RecallDeleted(); !recalled) {
    return fail(recalled.failure, {});
  }
  store_->GoToFirst();
  size_t next = 0;
  for (int32_t position = 1; position <= count && next < positions.size();
       ++position, store_->SkipNext()) {
    if (position != positions[next]) continue;
    ++next;
    if (const StoreResult marked = store_->MarkDeleted(); !marked) return fail(marked.failure, {});
  }
  if (const StoreResult purged = store_->PurgeDeleted(); !purged) return fail(purged.failure, {});
  store_->CloseStore();
  for (const auto& [year, entries] : byYear) {
    result.years.push_back({year, static_cast<int32_t>(entries.size())});
  }
  return result;
}

}  // namespace records
