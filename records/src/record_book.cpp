#include "records/record_book.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "values/fatal.h"
#include "values/gbk.h"
#include "values/numbers.h"
#include "values/system.h"

namespace records {
namespace {

using namespace values::literals;

constexpr int64_t kSecondsPerDay = 86400;

const Text& MonthMark() {
  static const Text text = "月"_gbk;
  return text;
}

// The day key of the record at the current position, which must be a text;
// valid until the file changes.
std::string_view KeyAtPosition(const OvertimeStore& store) {
  const std::optional<std::string_view> key = store.ReadTextField(1);
  if (!key) throw values::FatalError(5, "数据或数组类型不匹配"_gbk);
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
  const size_t mark = key.find(MonthMark());
  if (mark == std::string_view::npos) return;
  month = values::TextToInt(key.substr(0, mark));
  day = values::TextToInt(key.substr(mark + MonthMark().size()));
}

}  // namespace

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
    : directory_(std::move(directory)), cost_(cost) {}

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
  auto store = std::make_unique<OvertimeStore>(cost_);
  store->KeepBackups(true);
  const OpenResult opened = store->OpenStore(StoreName(), key.bytes());
  switch (opened.outcome) {
    case OpenOutcome::Opened: {
      store->CloseStore();
      Text name = StoreName();
      return {OpenStatus::Opened,
              std::unique_ptr<RecordBook>(
                  new RecordBook(*this, std::move(name), std::move(key), std::move(store)))};
    }
    case OpenOutcome::Damaged:
    case OpenOutcome::NotRecordFile:
      // No password can open a file that is not a record file: it is as
      // damaged as one whose records do not read.
      return {OpenStatus::Damaged, nullptr};
    case OpenOutcome::Refused:
    case OpenOutcome::Missing:
    case OpenOutcome::WrongPassword:
      return {OpenStatus::WrongPassword, nullptr};
  }
  return {};
}

std::optional<BackupInfo> RecordFile::NewestGoodBackup(const PasswordKey& key) {
  OvertimeStore store(cost_);
  for (const OvertimeStore::Backup& backup : store.Backups(StoreName())) {
    if (store.OpenStore(backup.name, key.bytes())) {
      const int32_t count = store.RecordCount();
      store.CloseStore();
      return BackupInfo{backup.name, backup.madeAt, count};
    }
  }
  return std::nullopt;
}

RecordFile::Opened RecordFile::RecoverFromBackup(PasswordKey key, const BackupInfo& backup) {
  OvertimeStore store(cost_);
  if (!store.RestoreFrom(StoreName(), backup.path, key.bytes(),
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

void RecordBook::Open() {
  // Not examined: a file that does not open leaves no file current, and the
  // first read of a field then stops the program with the fatal error.
  static_cast<void>(store_->OpenStore(name_, key_.bytes()));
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

  const Text key = DayKey(day);
  for (int32_t n = store_->RecordCount(); n > 0; --n) {
    if (values::CompareText(KeyAtPosition(*store_), key) == 0) {
      store_->CloseStore();
      return {RecordOutcome::AlreadyRecorded, {}};
    }
    store_->SkipNext();
  }

  if (category) {
    std::vector<std::optional<FieldValue>> values(ColumnOf(*category));
    values.front() = TextValue(key);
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
  store_->GoToLast();
  StoreResult result = store_->MarkDeleted();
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
  Open();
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
  store_->CloseStore();
  return entries;
}

std::vector<BackupInfo> RecordBook::Backups() {
  std::vector<BackupInfo> backups;
  for (OvertimeStore::Backup& backup : store_->Backups(name_)) {
    BackupInfo info{std::move(backup.name), backup.madeAt, std::nullopt};
    if (store_->OpenStore(info.path, key_.bytes())) {
      info.entryCount = store_->RecordCount();
      store_->CloseStore();
    }
    backups.push_back(std::move(info));
  }
  return backups;
}

StoreResult RecordBook::Restore(const BackupInfo& backup) {
  return store_->RestoreFrom(name_, backup.path, key_.bytes(),
                             OvertimeStore::Replaced::KeptAsBackup);
}

}  // namespace records
