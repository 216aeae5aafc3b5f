#include "records/record_book.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "backups.h"
#include "fields.h"
#include "file_access.h"
#include "key_cache.h"
#include "record_io.h"
#include "records/overtime_store.h"
#include "store_format.h"
#include "values/civil.h"
#include "values/fatal.h"
#include "values/gbk.h"
#include "values/numbers.h"
#include "values/system.h"
#include "values/text.h"

namespace records {
namespace {

using namespace values::literals;

const Text& MonthMark() {
  static const Text text = "月"_gbk;
  return text;
}

// The fatal error of a day key that is not a text.
values::FatalError KeyNotText() {
  return values::FatalError(5, "数据或数组类型不匹配"_gbk);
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
    if (const std::optional<int32_t> year = ArchiveYearOfFileName(*name)) years.push_back(*year);
  }
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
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

// ---- What the book holds -------------------------------------------------------

namespace {

const uint8_t* KeyBytes(const std::shared_ptr<const DerivedKey>& key) {
  return key ? key->key.data() : nullptr;
}

// A day key as the program writes it, "3月7日": month 1 to 12 and day 1 to
// 31 in plain digits without leading zeros; 0 for any other text.
struct KeyNumbers {
  int month = 0;
  int day = 0;
};
KeyNumbers NumbersOfKey(std::string_view key) {
  static const Text kMonthMark = "月"_gbk;
  static const Text kDayMark = "日"_gbk;
  const auto number = [&](size_t& at, int max) {
    int value = 0;
    const size_t start = at;
    while (at < key.size() && at - start < 2 && key[at] >= '0' && key[at] <= '9') {
      value = value * 10 + (key[at++] - '0');
    }
    const bool plain = at > start && key[start] != '0' && value <= max;
    return plain ? value : 0;
  };
  size_t at = 0;
  const int month = number(at, 12);
  if (month == 0 || key.substr(at, kMonthMark.size()) != kMonthMark) return {};
  at += kMonthMark.size();
  const int day = number(at, 31);
  if (day == 0 || key.substr(at) != kDayMark) return {};
  return {month, day};
}

// The month totals and day keys of a body's entries, kept beside it so that
// a reading answers without a scan and a recording finds the day's key at
// once. They are what the entries give in file order: sums wrap around like
// every 32-bit integer of the program. Keys as the program writes them are
// counted by their numbers; any other key by its text.
struct EntryIndex {
  using Sums = std::array<uint32_t, kCategoryCount>;
  bool keyed = false;    // the first field is a text: the day key
  bool fits = false;     // and the next five integers: the hours of each category
  size_t emptyKeys = 0;  // keys without a month part
  std::array<std::array<uint32_t, 32>, 13> days{};        // entries of each written key
  std::array<Sums, 13> monthSums{};                       // by the month of a written key
  std::vector<std::pair<std::string, Sums>> otherMonths;  // by another key's month part
  std::unordered_map<std::string, uint32_t> otherKeys;    // entries of each other key

  EntryIndex(const EntryIndex&) = default;
  EntryIndex& operator=(const EntryIndex&) = default;
  // What it tells of the entries is wiped with it, as the entries are.
  ~EntryIndex() {
    WipeMemory(days.data(), sizeof days);
    WipeMemory(monthSums.data(), sizeof monthSums);
    for (auto& [month, sums] : otherMonths) {
      WipeMemory(month.data(), month.size());
      WipeMemory(sums.data(), sizeof sums);
    }
  }

  explicit EntryIndex(const format::Body& body) {
    const FieldList& fields = body.fields();
    keyed = fields[0].kind == FieldKind::Text;
    fits = keyed && fields.size() >= 1 + kCategoryCount &&
           std::all_of(fields.begin() + 1, fields.begin() + 1 + kCategoryCount,
                       [](const FieldDef& f) { return f.kind == FieldKind::Integer; });
    if (!keyed) return;
    for (size_t r = 0; r < body.record_count(); ++r) Count(body, r, 1);
  }

  bool Holds(std::string_view key) const {
    const KeyNumbers n = NumbersOfKey(key);
    if (n.month != 0) return days[n.month][n.day] != 0;
    return otherKeys.contains(std::string(key));
  }

  // The sums of the entries whose key's month part is `month`.
  Sums MonthOf(std::string_view month) const {
    Sums sums{};
    const auto add = [&](const Sums& more) {
      for (int c = 0; c < kCategoryCount; ++c) sums[c] += more[c];
    };
    if (const KeyNumbers n = NumbersOfKey(values::JoinText(month, "月"_gbk, "1日"_gbk)); n.month) {
      add(monthSums[n.month]);
    }
    for (const auto& [text, more] : otherMonths) {
      if (values::CompareText(text, month) == 0) add(more);
    }
    return sums;
  }

  // Counts an entry in (+1) or out (-1).
  void Count(const format::Body& body, size_t record, int sign) {
    if (!keyed) return;
    const std::string_view key = body.TextField(record, 0);
    const KeyNumbers n = NumbersOfKey(key);
    if (n.month != 0) {
      days[n.month][n.day] += static_cast<uint32_t>(sign);
    } else {
      const std::string text(key);
      uint32_t& count = otherKeys[text];
      count += static_cast<uint32_t>(sign);
      if (count == 0) otherKeys.erase(text);
    }
    if (!fits) return;
    Sums* sums = nullptr;
    if (n.month != 0) {
      sums = &monthSums[n.month];
    } else {
      const std::optional<std::string_view> month = values::FirstPiece(key, MonthMark());
      if (!month) {
        emptyKeys += static_cast<size_t>(sign);
        return;
      }
      auto at = std::find_if(otherMonths.begin(), otherMonths.end(),
                             [&](const auto& m) { return m.first == *month; });
      if (at == otherMonths.end()) {
        at = otherMonths.insert(otherMonths.end(), {std::string(*month), Sums{}});
      }
      sums = &at->second;
    }
    std::array<int32_t, kCategoryCount> hours;
    body.IntegerFields(record, 1, hours);
    for (int c = 0; c < kCategoryCount; ++c) {
      (*sums)[c] += static_cast<uint32_t>(sign) * static_cast<uint32_t>(hours[c]);
    }
  }
};

// The day key of an entry, which must be a text.
std::string_view KeyOf(const format::Body& body, size_t record) {
  if (body.fields()[0].kind != FieldKind::Text) throw KeyNotText();
  return body.TextField(record, 0);
}

// The hours of a column (1-based) of an entry; any numeric kind counts.
int32_t HoursOf(const format::Body& body, size_t record, int column) {
  const FieldList& fields = body.fields();
  if (static_cast<size_t>(column) > fields.size()) {
    throw values::FatalError(0, "指定字段不存在"_gbk);
  }
  if (fields[static_cast<size_t>(column - 1)].kind != FieldKind::Integer) {
    throw values::FatalError(2, "未得到所需要的数值型数据"_gbk);
  }
  return body.IntegerField(record, static_cast<size_t>(column - 1));
}

// The day key of the last entry (empty for none).
Text LastKeyOf(const format::Body& body) {
  if (body.fields()[0].kind != FieldKind::Text) throw KeyNotText();
  if (body.record_count() == 0) return {};
  return Text(body.TextField(body.record_count() - 1, 0));
}

// The record `r` as an entry, with its stamp where it has one.
Entry EntryAt(const format::Body& body, size_t r, const std::optional<RecordStamp>& stamp) {
  Entry entry;
  entry.dayKey = Text(KeyOf(body, r));
  SplitDayKey(entry.dayKey, entry.month, entry.day);
  // The category is the first column that holds hours (an entry has one).
  for (int c = 0; c < kCategoryCount; ++c) {
    const auto category = static_cast<EntryCategory>(c);
    const int32_t hours = HoursOf(body, r, ColumnOf(category));
    if (hours != 0) {
      entry.category = category;
      entry.hours = hours;
      break;
    }
  }
  if (stamp) {
    entry.date = values::DateTimeOfSeconds(int64_t{stamp->day} * values::kSecondsPerDay);
    entry.recordedAt = values::DateTimeOfSeconds(stamp->recordedAt);
  }
  return entry;
}

std::vector<Entry> EntriesOf(const format::Body& body) {
  std::vector<Entry> entries;
  entries.reserve(body.record_count());
  for (size_t r = 0; r < body.record_count(); ++r) {
    entries.push_back(EntryAt(body, r, body.Stamp(r)));
  }
  return entries;
}

// A named file (GBK) read and opened; Missing where it is not there.
LoadedFile LoadNamedFile(std::string_view name, std::string_view password, KeyUse use,
                         KeyCache& keys, const DirectoryLock* held = nullptr) {
  const std::optional<NamedFile> file = LockNamed(name, held);
  if (!file) return {};
  if (!file->exists) {
    LoadedFile missing;
    missing.decoded.outcome = OpenOutcome::Missing;
    return missing;
  }
  return LoadFile(file->dir_fd, file->entry, password, use, keys);
}

bool Opened(const LoadedFile& file) {
  return file.decoded.outcome == OpenOutcome::Opened;
}

// The newest backup of the file `name` that opens with the password. Every
// backup is opened with the keys known; only where `mayDerive` does the
// first backup that asks for another key get one derivation.
std::optional<BackupInfo> NewestOpening(KeyCache& keys, const Text& name, BookFile of,
                                        std::string_view password, bool mayDerive) {
  for (const NamedBackup& backup : BackupsOfNamed(name)) {
    LoadedFile file = LoadNamedFile(backup.name, password, KeyUse::KnownOnly, keys);
    if (file.decoded.outcome == OpenOutcome::KeyNotKnown && mayDerive) {
      mayDerive = false;
      file = LoadNamedFile(backup.name, password, KeyUse::Derive, keys);
    }
    if (Opened(file)) {
      return BackupInfo{backup.name, backup.madeAt, of,
                        static_cast<int32_t>(file.decoded.body->record_count()), false};
    }
  }
  return std::nullopt;
}

// Puts the file `source` (GBK), which must open with the password, in place
// of the file `name`.
StoreResult RestoreNamed(const Text& name, const Text& source, std::string_view password,
                         Replaced replaced, KeyUse use, KeyCache& keys) {
  const LoadedFile from = LoadNamedFile(source, password, use, keys);
  if (!Opened(from)) return {StoreFailure::DoesNotOpen};
  const std::optional<NamedFile> target = LockNamed(name);
  if (!target) return {StoreFailure::NoCurrentFile};
  return RestoreInto(*target, from.bytes, replaced);
}

}  // namespace

// The record file as read: its bytes and identity (to tell whether it is
// still the file on disk), its items, and the index beside them, made when
// a reading or a change first needs it (the gate opens without it).
struct RecordBook::Held {
  std::string entry;  // as spelt on disk
  format::Bytes bytes;
  FileIdentity identity;
  format::Body body;
  format::Protection protection;
  std::shared_ptr<const DerivedKey> key;
  std::optional<EntryIndex> made;

  static Held Of(std::string entry, LoadedFile file) {
    return Held{std::move(entry),
                std::move(file.bytes),
                file.identity,
                std::move(*file.decoded.body),
                file.decoded.protection,
                std::move(file.decoded.key),
                std::nullopt};
  }

  EntryIndex& index() {
    if (!made) made.emplace(body);
    return *made;
  }
};

struct RecordBook::Session {
  KeyCache keys;
  std::optional<Held> held;
  // The record file during an operation, its directory locked.
  std::optional<NamedFile> named;
  format::Bytes spare;  // memory for the next sealing

  const DirectoryLock* lock() const { return named && named->own ? &*named->own : nullptr; }

  // Writes the held body over the file. Not written: the file is as it was,
  // and the items are read again at the next operation.
  StoreResult Save(bool keepBackup) {
    Held& h = *held;
    const Saved saved = SealAndReplace({named->dir_fd, named->name.entry, h.entry, keepBackup},
                                       h.body, h.protection, KeyBytes(h.key), spare);
    if (!saved.result || !saved.identity) held.reset();
    if (!saved.result) return saved.result;
    if (held) {
      std::swap(held->bytes, spare);
      held->identity = *saved.identity;
    }
    return {};
  }
};

class RecordBook::Operation {
 public:
  explicit Operation(RecordBook& book) : session_(*book.session_) {
    session_.named = LockNamed(book.name_);
  }
  ~Operation() { session_.named.reset(); }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

 private:
  RecordBook::Session& session_;
};

// ---- RecordFile ----------------------------------------------------------------

struct RecordFile::Gate {
  KeyCache keys;
  OpenOutcome last = OpenOutcome::Refused;
};

RecordFile::RecordFile(Text directory, KeyCost cost)
    : directory_(std::move(directory)), cost_(cost), gate_(std::make_unique<Gate>()) {}

RecordFile::~RecordFile() = default;
RecordFile::RecordFile(RecordFile&& other) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&& other) noexcept = default;

Text RecordFile::Path() const {
  return values::JoinText(directory_, std::string_view(&values::kPathSeparator, 1),
                          RecordFileName());
}

Text RecordFile::StoreName() const {
  // Names are resolved with '/' whatever the platform's separator.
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
  // The store's own sequence: the file with its schema, then its password.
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
  const Text name = StoreName();
  const std::optional<NamedFile> named = LockNamed(name);
  LoadedFile file;
  if (named && named->exists) {
    file = LoadFile(named->dir_fd, named->entry, key.bytes(), KeyUse::Derive, gate_->keys);
  } else {
    file.decoded.outcome = named ? OpenOutcome::Missing : OpenOutcome::Refused;
  }
  gate_->last = file.decoded.outcome;
  switch (file.decoded.outcome) {
    case OpenOutcome::Opened: {
      // Backups beyond the newest ten, which a program that ended between
      // keeping one and removing the oldest leaves, go now.
      RemoveBeyondNewest(named->dir_fd, named->name.entry);
      for (const int32_t year : ArchiveYearsIn(directory_)) {
        RemoveBeyondNewest(named->dir_fd, values::GbkToUtf8(FileNameOf({year})));
      }
      auto session = std::make_unique<RecordBook::Session>();
      session->keys = std::move(gate_->keys);
      gate_->keys = KeyCache();
      session->held.emplace(RecordBook::Held::Of(named->entry, std::move(file)));
      return {OpenStatus::Opened,
              std::unique_ptr<RecordBook>(new RecordBook(RecordFile(directory_, cost_), name,
                                                         std::move(key), std::move(session)))};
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
  // gate keeps; a header that no longer reads asked for none.
  return NewestOpening(gate_->keys, StoreName(), {}, key.bytes(),
                       gate_->last != OpenOutcome::Damaged);
}

RecordFile::Opened RecordFile::RecoverFromBackup(PasswordKey key, const BackupInfo& backup) {
  if (!RestoreNamed(StoreName(), backup.path, key.bytes(), Replaced::SetAside, KeyUse::Derive,
                    gate_->keys)) {
    return {OpenStatus::Damaged, nullptr};
  }
  return Open(std::move(key));
}

// ---- RecordBook ----------------------------------------------------------------

RecordBook::RecordBook(RecordFile file, Text name, PasswordKey key,
                       std::unique_ptr<Session> session)
    : file_(std::move(file)),
      name_(std::move(name)),
      key_(std::move(key)),
      session_(std::move(session)) {}

RecordBook::~RecordBook() = default;

Text RecordBook::Path() const {
  return file_.Path();
}

RecordBook::Held* RecordBook::Current() {
  Session& s = *session_;
  foundDamage_ = false;
  foundNewerVersion_ = false;
  if (!s.named || !s.named->exists) {
    s.held.reset();
    return nullptr;
  }
  const NamedFile& named = *s.named;
  if (s.held && s.held->entry == named.entry &&
      StillTheFileRead(named.dir_fd, named.entry, s.held->identity, s.held->bytes,
                       format::kHeaderSizeV1, format::kChecksumSize)) {
    return &*s.held;
  }
  s.held.reset();
  LoadedFile file = LoadFile(named.dir_fd, named.entry, key_.bytes(), KeyUse::Derive, s.keys);
  switch (file.decoded.outcome) {
    case OpenOutcome::Opened:
      s.held.emplace(Held::Of(named.entry, std::move(file)));
      return &*s.held;
    case OpenOutcome::Damaged:
    case OpenOutcome::NotRecordFile:
      foundDamage_ = true;
      return nullptr;
    case OpenOutcome::NewerVersion:
      foundNewerVersion_ = true;
      return nullptr;
    default:
      return nullptr;
  }
}

RecordBook::Held& RecordBook::CurrentOrFail() {
  Held* held = Current();
  if (held == nullptr) throw NoCurrentFileError();
  return *held;
}

RecordResult RecordBook::Record(values::DateTime day, std::string_view hoursText,
                                std::optional<EntryCategory> category) {
  const Operation operation(*this);
  Held* const h = Current();
  const int32_t hours = values::TextToInt(hoursText);
  if (hours < 1 || hours > 10) return {RecordOutcome::BadHours, {}};
  // With no file open the report of the last key stops the program.
  if (h == nullptr) throw NoCurrentFileError();

  // The day's key in any entry, of any year: the key holds none. The index
  // is made before the change, which then counts the new entry in.
  const Text key = DayKey(day);
  static_cast<void>(h->index());
  if (h->body.record_count() > 0) {
    if (!h->index().keyed) throw KeyNotText();
    if (h->index().Holds(key)) return {RecordOutcome::AlreadyRecorded, {}};
  }

  if (category) {
    const FieldList& fields = h->body.fields();
    std::vector<FieldValue> values;
    values.reserve(fields.size());
    for (const FieldDef& f : fields) {
      values.push_back(f.kind == FieldKind::Text ? TextValue({}) : IntegerValue(0));
    }
    values[0] = TextValue(key.substr(0, static_cast<size_t>(fields[0].size)));
    const size_t column = static_cast<size_t>(ColumnOf(*category));
    if (column <= fields.size()) {
      if (fields[column - 1].kind != FieldKind::Integer) {
        return {RecordOutcome::NotSaved, {}, StoreFailure::BadValue};
      }
      values[column - 1] = IntegerValue(hours);
    }
    const RecordStamp stamp{static_cast<int32_t>(values::DayNumberOfMoment(values::SecondsOf(day))),
                            values::SecondsOf(values::CurrentDateTime())};
    const bool hadItems = h->body.item_count() > 1;
    h->body.Append(values, stamp);
    if (const StoreResult saved = session_->Save(hadItems); !saved) {
      return {RecordOutcome::NotSaved, {}, saved.failure};
    }
    if (Held* const now = session_->held ? &*session_->held : nullptr) {
      now->index().Count(now->body, now->body.record_count() - 1, 1);
      return {RecordOutcome::Recorded, LastKeyOf(now->body)};
    }
    return {RecordOutcome::Recorded, LastKeyOf(CurrentOrFail().body)};
  }
  return {RecordOutcome::Recorded, LastKeyOf(h->body)};
}

Text RecordBook::LastKey() {
  const Operation operation(*this);
  return LastKeyOf(CurrentOrFail().body);
}

StoreResult RecordBook::DeleteLast() {
  const Operation operation(*this);
  Held* const h = Current();
  // An empty file has nothing to delete, and a file that did not open shows
  // at the totals that follow; neither is a change that failed. Only the last
  // entry goes: marks that entries carry from an earlier version stay as
  // they are.
  if (h == nullptr || h->body.record_count() == 0) return {};
  const size_t last = h->body.record_count() - 1;
  h->index().Count(h->body, last, -1);
  h->body.Remove(last);
  return session_->Save(true);
}

MonthTotals RecordBook::Totals(std::string_view monthText) {
  const Operation operation(*this);
  Held& h = CurrentOrFail();
  const format::Body& body = h.body;
  MonthTotals totals;
  if (body.record_count() > 0 && h.index().fits) {
    if (h.index().emptyKeys > 0) throw values::FatalError(1, "数组成员引用下标超出定义范围"_gbk);
    const EntryIndex::Sums sums = h.index().MonthOf(monthText);
    for (int c = 0; c < kCategoryCount; ++c) totals.hours[c] = static_cast<int32_t>(sums[c]);
  } else {
    // A file of another field list: entry by entry, failing where the
    // entries do not hold what the totals read.
    EntryIndex::Sums sums{};
    for (size_t r = 0; r < body.record_count(); ++r) {
      const std::optional<std::string_view> month = values::FirstPiece(KeyOf(body, r), MonthMark());
      if (!month) throw values::FatalError(1, "数组成员引用下标超出定义范围"_gbk);
      if (values::CompareText(*month, monthText) != 0) continue;
      for (int c = 0; c < kCategoryCount; ++c) {
        sums[c] += static_cast<uint32_t>(HoursOf(body, r, ColumnOf(static_cast<EntryCategory>(c))));
      }
    }
    for (int c = 0; c < kCategoryCount; ++c) totals.hours[c] = static_cast<int32_t>(sums[c]);
  }
  totals.lastKey = LastKeyOf(body);
  return totals;
}

std::vector<Entry> RecordBook::Entries() {
  const Operation operation(*this);
  return EntriesOf(CurrentOrFail().body);
}

RecordBook::YearEntries RecordBook::EntriesOfYear(int32_t year) {
  const Operation operation(*this);
  const format::Body& body = CurrentOrFail().body;
  // The year's days as day numbers: from its 1 January to the next one.
  const auto first = static_cast<int64_t>(values::MakeDate(year, 1, 1));
  const auto next = static_cast<int64_t>(values::MakeDate(year + 1, 1, 1));
  YearEntries out;
  for (size_t r = 0; r < body.record_count(); ++r) {
    const std::optional<RecordStamp> stamp = body.Stamp(r);
    if (!stamp) {
      ++out.unknownYear;
    } else if (stamp->day >= first && stamp->day < next) {
      out.entries.push_back(EntryAt(body, r, stamp));
    }
  }
  return out;
}

std::vector<std::string> RecordBook::Items(ItemKind kind) {
  const Operation operation(*this);
  std::vector<std::string> items;
  for (const auto payload : CurrentOrFail().body.Payloads(static_cast<uint8_t>(kind))) {
    items.emplace_back(payload.begin(), payload.end());
  }
  return items;
}

StoreResult RecordBook::ReplaceItems(ItemKind kind, const std::vector<std::string>& payloads) {
  const Operation operation(*this);
  Held* const h = Current();
  if (h == nullptr) return {StoreFailure::NoCurrentFile};
  const bool hadItems = h->body.item_count() > 1;
  if (!h->body.ReplaceItems(static_cast<uint8_t>(kind), payloads)) return {StoreFailure::BadValue};
  return session_->Save(hadItems);
}

StoreResult RecordBook::UpdateItems(
    ItemKind kind, const std::function<std::vector<std::string>(std::vector<std::string>)>& change) {
  const Operation operation(*this);
  Held* const h = Current();
  if (h == nullptr) return {StoreFailure::NoCurrentFile};
  std::vector<std::string> items;
  for (const auto payload : h->body.Payloads(static_cast<uint8_t>(kind))) {
    items.emplace_back(payload.begin(), payload.end());
  }
  const bool hadItems = h->body.item_count() > 1;
  if (!h->body.ReplaceItems(static_cast<uint8_t>(kind), change(std::move(items)))) {
    return {StoreFailure::BadValue};
  }
  return session_->Save(hadItems);
}

namespace {

// A setting's payload: its name, a zero byte, its value.
std::string SettingPayload(std::string_view name, std::string_view value) {
  std::string payload(name);
  payload += '\0';
  payload += value;
  return payload;
}

bool IsSetting(std::string_view payload, std::string_view name) {
  return payload.size() > name.size() && payload.starts_with(name) &&
         payload[name.size()] == '\0';
}

}  // namespace

std::optional<std::string> RecordBook::Setting(std::string_view name) {
  for (const std::string& payload : Items(ItemKind::Setting)) {
    if (IsSetting(payload, name)) return payload.substr(name.size() + 1);
  }
  return std::nullopt;
}

StoreResult RecordBook::SetSetting(std::string_view name, std::string_view value) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return {StoreFailure::BadValue};
  return UpdateItems(ItemKind::Setting, [&](std::vector<std::string> settings) {
    std::erase_if(settings, [&](const std::string& payload) { return IsSetting(payload, name); });
    settings.push_back(SettingPayload(name, value));
    return settings;
  });
}

std::optional<BackupInfo> RecordBook::NewestGoodBackup() {
  return NewestOpening(session_->keys, name_, {}, key_.bytes(), false);
}

StoreResult RecordBook::RecoverFromBackup(const BackupInfo& backup) {
  const StoreResult restored = RestoreNamed(name_, backup.path, key_.bytes(), Replaced::SetAside,
                                            KeyUse::Derive, session_->keys);
  session_->held.reset();
  if (restored) foundDamage_ = false;
  return restored;
}

Text RecordBook::NameOf(BookFile file) const {
  return file.archiveYear ? ArchiveName(*file.archiveYear) : name_;
}

std::vector<BookFile> RecordBook::Files() {
  std::vector<BookFile> files{BookFile{}};
  for (const int32_t year : ArchivedYears()) files.push_back({year});
  return files;
}

std::vector<BackupInfo> RecordBook::Backups(BookFile file) {
  std::vector<BackupInfo> backups;
  for (NamedBackup& backup : BackupsOfNamed(NameOf(file))) {
    const LoadedFile opened =
        LoadNamedFile(backup.name, key_.bytes(), KeyUse::KnownOnly, session_->keys);
    BackupInfo info{std::move(backup.name), backup.madeAt, file, std::nullopt, false};
    if (Opened(opened)) info.entryCount = static_cast<int32_t>(opened.decoded.body->record_count());
    info.unchecked = opened.decoded.outcome == OpenOutcome::KeyNotKnown;
    backups.push_back(std::move(info));
  }
  return backups;
}

FileCheck RecordBook::Check(const Text& path) {
  const LoadedFile opened =
      LoadNamedFile(path, key_.bytes(), KeyUse::WithinKnownCost, session_->keys);
  FileCheck check{opened.decoded.outcome, 0};
  if (check) check.entryCount = static_cast<int32_t>(opened.decoded.body->record_count());
  return check;
}

StoreResult RecordBook::Restore(const BackupInfo& backup) {
  return RestoreFromFile(backup.path, backup.of);
}

StoreResult RecordBook::RestoreFromFile(const Text& path, BookFile into) {
  const StoreResult restored =
      RestoreNamed(NameOf(into), path, key_.bytes(), Replaced::KeptAsBackup,
                   KeyUse::WithinKnownCost, session_->keys);
  if (!into.archiveYear) session_->held.reset();
  return restored;
}

RecordBook::CopyResult RecordBook::CopyTo(const Text& directory) {
  const std::vector<BookFile> files = Files();
  const Text stamp = values::MomentStamp(values::CurrentDateTime());
  const auto copyName = [&](BookFile file, int n) {
    Text name = values::JoinText(directory, "/", StoreName(), "-");
    if (file.archiveYear)
      name = values::JoinText(name, values::NumberToText(*file.archiveYear), "-");
    name = values::JoinText(name, "备份-"_gbk, stamp);
    return n == 1 ? name : values::JoinText(name, "-", values::NumberToText(n));
  };
  // A copy never replaces a file.
  const auto copy = [&](const Text& name, std::span<const uint8_t> bytes) -> StoreResult {
    const std::optional<NamedFile> target = LockNamed(name, session_->lock());
    if (!target) return {StoreFailure::BadValue};
    if (target->exists) return {StoreFailure::BadValue};
    const WriteStatus status = ReplaceFile(target->dir_fd, target->name.entry, bytes);
    return status.written ? StoreResult{} : FailureOfError(status.error);
  };
  CopyResult result;
  const Operation operation(*this);
  const Held& held = CurrentOrFail();
  // A second copy within the same second gets a number, the same for every
  // file of the copy.
  int number = 1;
  for (size_t i = 0; i < files.size(); ++i) {
    const BookFile file = files[i];
    LoadedFile archive;
    std::span<const uint8_t> bytes = held.bytes;
    if (i > 0) {
      archive = LoadNamedFile(NameOf(file), key_.bytes(), KeyUse::Derive, session_->keys,
                              session_->lock());
      if (!Opened(archive)) {
        result.failure = StoreFailure::DoesNotOpen;
        result.failed = file;
        break;
      }
      bytes = archive.bytes;
    }
    StoreResult copied{StoreFailure::NoCurrentFile};
    for (int n = number; n < 10; ++n) {
      copied = copy(copyName(file, n), bytes);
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
  return result;
}

Text RecordBook::ArchiveName(int32_t year) const {
  return values::JoinText(file_.Directory(), "/", StoreName(), "-", values::NumberToText(year));
}

std::vector<int32_t> RecordBook::ArchivedYears() {
  return ArchiveYearsIn(file_.Directory());
}

std::optional<std::vector<Entry>> RecordBook::ArchivedEntries(int32_t year) {
  const LoadedFile archive =
      LoadNamedFile(ArchiveName(year), key_.bytes(), KeyUse::Derive, session_->keys);
  if (!Opened(archive)) return std::nullopt;
  return EntriesOf(*archive.decoded.body);
}

RecordBook::ArchiveResult RecordBook::ArchiveYearsBefore(int32_t currentYear) {
  // Every file of the directory is read and written under the record file's
  // lock, so no other program comes between.
  const Operation operation(*this);
  Held* h = &CurrentOrFail();
  const format::Body& body = h->body;
  const size_t columns = body.fields().size();

  // The record file's entries of each earlier year, with their places.
  struct Moving {
    size_t record;
    std::vector<FieldValue> values;
    RecordStamp stamp;
  };
  std::map<int32_t, std::vector<Moving>> byYear;
  for (size_t r = 0; r < body.record_count(); ++r) {
    const std::optional<RecordStamp> stamp = body.Stamp(r);
    if (!stamp) continue;
    const std::optional<int32_t> archiveYear =
        ArchiveYearOf(static_cast<values::DateTime>(stamp->day), currentYear);
    if (!archiveYear) continue;
    const int32_t year = *archiveYear;
    Moving moving{r, {}, *stamp};
    for (size_t c = 0; c < columns; ++c) moving.values.push_back(body.Field(r, c));
    byYear[year].push_back(std::move(moving));
  }
  ArchiveResult result;
  if (byYear.empty()) return result;

  const auto fail = [&](StoreFailure failure, BookFile file) {
    result.failure = failure;
    result.failed = file;
    return result;
  };
  // Each archive is written durably before anything leaves the record file;
  // one that exists keeps the version it had as a backup, as the record file
  // does, and what it holds already is not added again.
  for (const auto& [year, entries] : byYear) {
    const BookFile archiveFile{year};
    const std::optional<NamedFile> named = LockNamed(ArchiveName(year), session_->lock());
    if (!named) return fail(StoreFailure::DoesNotOpen, archiveFile);
    std::optional<format::Body> archive;
    format::Protection protection = h->protection;
    std::shared_ptr<const DerivedKey> key = h->key;
    if (named->exists) {
      LoadedFile file =
          LoadFile(named->dir_fd, named->entry, key_.bytes(), KeyUse::Derive, session_->keys);
      if (!Opened(file)) return fail(StoreFailure::DoesNotOpen, archiveFile);
      archive = std::move(file.decoded.body);
      protection = file.decoded.protection;
      key = std::move(file.decoded.key);
    } else {
      archive = format::Body::Empty(body.fields());
    }
    if (archive->fields().size() != columns) return fail(StoreFailure::BadValue, archiveFile);
    const bool hadItems = archive->item_count() > 1;
    const size_t present = archive->record_count();
    size_t added = 0;
    for (const Moving& m : entries) {
      bool there = false;
      for (size_t r = 0; r < present && !there; ++r) {
        there = archive->Stamp(r) == m.stamp;
        for (size_t c = 0; c < columns && there; ++c) there = archive->Field(r, c) == m.values[c];
      }
      if (there) continue;
      for (size_t c = 0; c < columns; ++c) {
        if (m.values[c].kind != archive->fields()[c].kind) {
          return fail(StoreFailure::BadValue, archiveFile);
        }
      }
      archive->Append(m.values, m.stamp);
      ++added;
    }
    if (added == 0) continue;
    format::Bytes sealed;
    const Saved saved = SealAndReplace({named->dir_fd, named->name.entry, named->entry, hadItems},
                                       *archive, protection, KeyBytes(key), sealed);
    if (!saved.result) return fail(saved.result.failure, archiveFile);
  }

  // Only now does anything leave the record file, in one change: the moved
  // entries only, whatever marks the file carries.
  std::vector<size_t> moved;
  for (const auto& [year, entries] : byYear) {
    for (const Moving& m : entries) moved.push_back(m.record);
  }
  std::sort(moved.begin(), moved.end());
  h->body.RemoveRecords(moved);
  h->made.reset();
  if (const StoreResult saved = session_->Save(true); !saved) return fail(saved.failure, {});
  for (const auto& [year, entries] : byYear) {
    result.years.push_back({year, static_cast<int32_t>(entries.size())});
  }
  return result;
}

}  // namespace records
