#include "records/overtime_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "backups.h"
#include "file_access.h"
#include "key_cache.h"
#include "record_io.h"
#include "store_format.h"
#include "values/fatal.h"
#include "values/gbk.h"

namespace records {
namespace {

using namespace values::literals;

const Text kNoSuchField = "指定字段不存在"_gbk;

FieldValue EmptyValue(const FieldDef& field) {
  return field.kind == FieldKind::Text ? TextValue({}) : IntegerValue(0);
}

StoreResult Failed(StoreFailure failure) {
  return {failure};
}

bool Exists(const TargetFile& file) {
  struct stat st;
  return ::fstatat(file.dir_fd, file.entry.c_str(), &st, 0) == 0;
}

const uint8_t* KeyBytes(const std::shared_ptr<const DerivedKey>& key) {
  return key ? key->key.data() : nullptr;
}

}  // namespace

// The open file: everything an opening read from it, and the lock that keeps
// other programs out until it is closed.
struct OpenFile {
  DirectoryLock lock;
  std::string name;   // the name as resolved (backups are named after it)
  std::string entry;  // the name as spelt on disk
  format::Body body;
  format::Protection protection;
  std::shared_ptr<const DerivedKey> key;  // set when protected
  format::Bytes bytes;                    // the file as it is on disk
  std::optional<FileIdentity> identity;   // of the file on disk, when known
  size_t records_on_disk = 0;
  // Records whose mark this opening changed (marked or recalled), not yet
  // written; changing them back, newest first, gives the marks on disk.
  std::vector<size_t> unsaved_marks;
  int32_t position = 1;
};

// The last file closed, decoded: an opening that finds the very same file on
// disk, and a password that opens it, takes its body without decrypting it
// again.
struct KeptFile {
  std::string directory;
  std::string entry;
  format::Bytes bytes;
  FileIdentity identity;
  format::Body body;
  format::Protection protection;
  std::shared_ptr<const DerivedKey> key;
};

struct OvertimeStore::State {
  KeyCost cost;
  KeyCache keys;
  bool keep_backups = false;
  std::optional<OpenFile> current;
  std::optional<KeptFile> kept;
  format::Bytes spare;  // memory for the next sealing

  // Writes `body` with `protection` over the current file. Only when it is
  // written do the file's bytes and protection change; the caller undoes its
  // change of the body otherwise.
  StoreResult Save(const format::Body& body, const format::Protection& protection,
                   std::shared_ptr<const DerivedKey> key) {
    OpenFile& f = *current;
    // The new file is sealed into the memory of the one before last, so that
    // a large file costs no fresh allocation per change.
    format::Bytes& bytes = spare;
    const Saved saved =
        SealAndReplace({f.lock.fd(), f.name, f.entry, keep_backups && f.records_on_disk > 0}, body,
                       protection, KeyBytes(key), bytes);
    if (!saved.result) return saved.result;
    f.protection = protection;
    f.key = std::move(key);
    std::swap(f.bytes, bytes);
    f.identity = saved.identity;
    f.records_on_disk = body.record_count();
    f.unsaved_marks.clear();
    return {};
  }

  // Undoes the changes of marks that no write has carried to disk.
  void DropUnsavedMarks() {
    OpenFile& f = *current;
    for (auto r = f.unsaved_marks.rbegin(); r != f.unsaved_marks.rend(); ++r) {
      f.body.SetDeleted(*r, !f.body.Deleted(*r));
    }
    f.unsaved_marks.clear();
  }

  // Closes the current file, writing marks that no purge has written, and
  // keeps its decoded body for the next opening.
  void Close() {
    if (!current) return;
    OpenFile& f = *current;
    if ((!f.unsaved_marks.empty() && !Save(f.body, f.protection, f.key)) || !f.identity) {
      kept.reset();  // the file on disk differs from the body, or may
    } else {
      kept =
          KeptFile{f.lock.directory(), f.entry, std::move(f.bytes), *f.identity, std::move(f.body),
                   f.protection,       f.key};
    }
    current.reset();
  }

  // The kept file, when the file on disk is still the one its body was
  // decoded from and the password opens it. The file is not read whole for
  // this: what the system says of it (any write changes its change time),
  // its header (with the nonce drawn afresh for every sealing) and its last
  // bytes (the tag or checksum of all before) tell it apart from any version
  // another program writes and from damage done to it meanwhile, which the
  // opening then finds as at a start.
  std::optional<KeptFile> TakeKept(int dir_fd, const std::string& directory,
                                   const std::string& entry, std::string_view password) {
    if (!kept || kept->directory != directory || kept->entry != entry) return std::nullopt;
    if (!StillTheFileRead(dir_fd, entry, kept->identity, kept->bytes, format::kHeaderSizeV1,
                          format::kChecksumSize)) {
      kept.reset();
      return std::nullopt;
    }
    if (kept->protection.is_protected) {
      // Only the password whose key decrypted these bytes finds that key.
      if (password.empty() ||
          keys.Find(kept->protection.salt, kept->protection.cost, password) != kept->key) {
        return std::nullopt;
      }
    } else if (!password.empty()) {
      return std::nullopt;
    }
    std::optional<KeptFile> file = std::move(kept);
    kept.reset();
    return file;
  }

  bool IsCurrent(const ResolvedName& name) const {
    return current && current->lock.directory() == name.directory &&
           FoldCase(current->entry) == FoldCase(name.entry);
  }

  // A named file made ready to be created or opened: its name resolved, its
  // directory locked, and what a crashed write left behind removed.
  // std::nullopt when that is refused, and for the current file.
  struct Target {
    ResolvedName name;
    std::optional<DirectoryLock> own;  // a lock newly acquired for it
    int dir_fd = -1;
  };
  std::optional<Target> Prepare(std::string_view name) {
    if (!SodiumReady()) return std::nullopt;
    std::optional<ResolvedName> resolved = ResolveName(name);
    if (!resolved || IsCurrent(*resolved)) return std::nullopt;
    Target target{std::move(*resolved), std::nullopt, -1};
    // The lock held for the current file when it is the same directory (a
    // second lock of the same directory would wait on that one forever), else
    // a newly acquired one.
    if (current && current->lock.directory() == target.name.directory) {
      target.dir_fd = current->lock.fd();
    } else {
      target.own = DirectoryLock::Acquire(target.name.directory);
      if (!target.own) return std::nullopt;
      target.dir_fd = target.own->fd();
    }
    RemoveStaleTemporary(target.dir_fd, target.name.entry);
    return target;
  }

};

OvertimeStore::OvertimeStore(KeyCost cost) : state_(std::make_unique<State>()) {
  state_->cost = cost;
}

OvertimeStore::~OvertimeStore() {
  CloseStore();
}

StoreResult OvertimeStore::CreateStore(std::string_view name, const FieldList& fields) {
  if (!format::FieldListValid(fields)) return Failed(StoreFailure::BadValue);
  const std::optional<State::Target> target = state_->Prepare(name);
  if (!target) return Failed(StoreFailure::NoCurrentFile);
  const int dir_fd = target->dir_fd;
  const std::string entry = FindEntry(dir_fd, target->name.entry).value_or(target->name.entry);
  const std::optional<format::Bytes> bytes =
      format::SealFile(format::Body::Empty(fields), {}, nullptr);
  if (!bytes) return Failed(StoreFailure::FileFull);
  BeforeReplace keep;
  if (state_->keep_backups) {
    keep = [&](const TargetFile& old) {
      // The file that a creation replaces is kept whatever it holds; a backup
      // that cannot be made does not stop the creation.
      if (Exists(old)) {
        static_cast<void>(KeepBackup(dir_fd, target->name.entry, old, values::CurrentDateTime()));
      }
    };
  }
  const WriteStatus status = ReplaceFile(dir_fd, entry, *bytes, keep);
  return status.written ? StoreResult{} : FailureOfError(status.error);
}

OpenResult OvertimeStore::OpenStore(std::string_view name, std::string_view password, KeyUse keys) {
  std::optional<State::Target> target = state_->Prepare(name);
  if (!target) return {OpenOutcome::Refused};
  const int dir_fd = target->dir_fd;
  std::optional<DirectoryLock>& own = target->own;
  const std::optional<std::string> entry = FindEntry(dir_fd, target->name.entry);
  if (!entry) return {OpenOutcome::Missing};

  format::Bytes bytes;
  std::optional<FileIdentity> identity;
  DecodedFile opened;
  if (std::optional<KeptFile> file =
          state_->TakeKept(dir_fd, target->name.directory, *entry, password)) {
    opened.outcome = OpenOutcome::Opened;
    opened.body = std::move(file->body);
    opened.protection = file->protection;
    opened.key = std::move(file->key);
    bytes = std::move(file->bytes);
    identity = file->identity;
  } else {
    LoadedFile loaded = LoadFile(dir_fd, *entry, password, keys, state_->keys);
    if (loaded.decoded.outcome != OpenOutcome::Opened) return {loaded.decoded.outcome};
    opened = std::move(loaded.decoded);
    bytes = std::move(loaded.bytes);
    identity = loaded.identity;
  }

  const size_t records = opened.body->record_count();
  if (own) {
    // Another directory, or none open: the previous file (if any) closes.
    state_->Close();
    state_->current.emplace(OpenFile{std::move(*own),
                                     target->name.entry,
                                     *entry,
                                     std::move(*opened.body),
                                     opened.protection,
                                     std::move(opened.key),
                                     std::move(bytes),
                                     identity,
                                     records,
                                     {},
                                     1});
  } else {
    // Same directory: the lock carries over to the newly current file. Marks
    // of the file that closes are written first; should that fail, they are
    // dropped, as closing does.
    OpenFile& f = *state_->current;
    if (!f.unsaved_marks.empty()) static_cast<void>(state_->Save(f.body, f.protection, f.key));
    f.name = target->name.entry;
    f.entry = *entry;
    f.body = std::move(*opened.body);
    f.protection = opened.protection;
    f.key = std::move(opened.key);
    f.bytes = std::move(bytes);
    f.identity = identity;
    f.records_on_disk = records;
    f.unsaved_marks.clear();
    f.position = 1;
  }
  return {OpenOutcome::Opened};
}

void OvertimeStore::CloseStore() {
  state_->Close();
}

int32_t OvertimeStore::RecordCount() const {
  return state_->current ? static_cast<int32_t>(state_->current->body.record_count()) : 0;
}

void OvertimeStore::GoToFirst() {
  if (state_->current) state_->current->position = 1;
}

void OvertimeStore::GoToLast() {
  if (state_->current) state_->current->position = std::max(RecordCount(), 1);
}

bool OvertimeStore::SkipNext() {
  if (!state_->current) return false;
  const int32_t count = RecordCount();
  if (count == 0 || state_->current->position > count) return false;
  ++state_->current->position;
  return true;
}

FieldValue OvertimeStore::ReadField(int column) const {
  if (!state_->current) throw NoCurrentFileError();
  const OpenFile& f = *state_->current;
  if (column < 1 || static_cast<size_t>(column) > f.body.fields().size()) {
    throw values::FatalError(0, kNoSuchField);
  }
  const size_t index = static_cast<size_t>(column - 1);
  if (f.position > RecordCount()) return EmptyValue(f.body.fields()[index]);
  return f.body.Field(static_cast<size_t>(f.position - 1), index);
}

FieldValue OvertimeStore::ReadField(std::string_view name) const {
  if (!state_->current) throw NoCurrentFileError();
  const FieldList& fields = state_->current->body.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) return ReadField(static_cast<int>(i + 1));
  }
  throw values::FatalError(0, kNoSuchField);
}

std::optional<std::string_view> OvertimeStore::ReadTextField(int column) const {
  if (!state_->current) throw NoCurrentFileError();
  const OpenFile& f = *state_->current;
  if (column < 1 || static_cast<size_t>(column) > f.body.fields().size()) {
    throw values::FatalError(0, kNoSuchField);
  }
  const size_t index = static_cast<size_t>(column - 1);
  if (f.body.fields()[index].kind != FieldKind::Text) return std::nullopt;
  if (f.position > RecordCount()) return std::string_view();
  return f.body.TextField(static_cast<size_t>(f.position - 1), index);
}

std::optional<bool> OvertimeStore::ContainsText(int column, std::string_view text) const {
  if (!state_->current || RecordCount() == 0) return false;
  const OpenFile& f = *state_->current;
  if (column < 1 || static_cast<size_t>(column) > f.body.fields().size()) {
    throw values::FatalError(0, kNoSuchField);
  }
  const size_t index = static_cast<size_t>(column - 1);
  if (f.body.fields()[index].kind != FieldKind::Text) return std::nullopt;
  return f.body.FindText(index, text).has_value();
}

std::optional<RecordStamp> OvertimeStore::ReadStamp() const {
  if (!state_->current) return std::nullopt;
  const OpenFile& f = *state_->current;
  if (f.position > RecordCount()) return std::nullopt;
  return f.body.Stamp(static_cast<size_t>(f.position - 1));
}

StoreResult OvertimeStore::AppendRecord(const std::vector<std::optional<FieldValue>>& values,
                                        const std::optional<RecordStamp>& stamp) {
  return AppendRecords({NewRecord{values, stamp}});
}

StoreResult OvertimeStore::AppendRecords(const std::vector<NewRecord>& records) {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  OpenFile& f = *state_->current;
  const FieldList& fields = f.body.fields();
  // Every value is checked before any record is added.
  std::vector<std::vector<FieldValue>> rows;
  rows.reserve(records.size());
  for (const NewRecord& r : records) {
    std::vector<FieldValue>& row = rows.emplace_back();
    row.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& field = fields[i];
      if (i >= r.values.size() || !r.values[i]) {
        row.push_back(EmptyValue(field));
        continue;
      }
      const FieldValue& v = *r.values[i];
      if (v.kind != field.kind) return Failed(StoreFailure::BadValue);
      if (field.kind == FieldKind::Text) {
        row.push_back(TextValue(v.text.substr(0, static_cast<size_t>(field.size))));
      } else {
        row.push_back(IntegerValue(v.integer));
      }
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) f.body.Append(rows[i], records[i].stamp);
  if (StoreResult saved = state_->Save(f.body, f.protection, f.key); !saved) {
    for (size_t i = 0; i < rows.size(); ++i) f.body.RemoveLast();
    return saved;
  }
  f.position = std::max(RecordCount(), 1);
  return {};
}

StoreResult OvertimeStore::MarkDeleted() {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  OpenFile& f = *state_->current;
  if (f.position > RecordCount()) return Failed(StoreFailure::NoRecord);
  const size_t index = static_cast<size_t>(f.position - 1);
  if (!f.body.Deleted(index)) {
    f.body.SetDeleted(index, true);
    f.unsaved_marks.push_back(index);
  }
  return {};
}

StoreResult OvertimeStore::RecallDeleted() {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  OpenFile& f = *state_->current;
  for (size_t index = 0; index < f.body.record_count(); ++index) {
    if (f.body.Deleted(index)) {
      f.body.SetDeleted(index, false);
      f.unsaved_marks.push_back(index);
    }
  }
  return {};
}

StoreResult OvertimeStore::PurgeDeleted() {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  OpenFile& f = *state_->current;
  format::Body purged = f.body;
  if (purged.Purge() == 0) return {};
  if (StoreResult saved = state_->Save(purged, f.protection, f.key); !saved) {
    state_->DropUnsavedMarks();
    return saved;
  }
  // The same purge again in place, rather than taking the copy: the body
  // keeps its spare room, so that the next append does not move it whole.
  f.body.Purge();
  f.position = std::min(f.position, RecordCount() + 1);
  return {};
}

StoreResult OvertimeStore::SetStorePassword(std::string_view password) {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  OpenFile& f = *state_->current;
  if (password.empty()) return state_->Save(f.body, {}, nullptr);

  format::Protection protection = f.protection;
  std::shared_ptr<const DerivedKey> key;
  if (protection.is_protected) {
    // The same password again keeps the salt and the key already derived.
    key = state_->keys.Find(protection.salt, protection.cost, password);
  }
  if (key == nullptr) {
    if (!format::CostAllowed(state_->cost)) return Failed(StoreFailure::BadValue);
    protection.is_protected = true;
    protection.cost = state_->cost;
    randombytes_buf(protection.salt.data(), protection.salt.size());
    key = DeriveKey(password, protection.salt, protection.cost);
    if (key == nullptr) return Failed(StoreFailure::DiskError);
  }
  if (StoreResult saved = state_->Save(f.body, protection, key); !saved) return saved;
  state_->keys.Keep(std::move(key));
  return {};
}

StoreResult OvertimeStore::CreateStoreLike(std::string_view name) {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  const OpenFile& f = *state_->current;
  const std::optional<State::Target> target = state_->Prepare(name);
  if (!target) return Failed(StoreFailure::BadValue);
  if (FindEntry(target->dir_fd, target->name.entry)) return Failed(StoreFailure::BadValue);
  const std::optional<format::Bytes> bytes =
      format::SealFile(format::Body::Empty(f.body.fields()), f.protection, KeyBytes(f.key));
  if (!bytes) return Failed(StoreFailure::FileFull);
  const WriteStatus status = ReplaceFile(target->dir_fd, target->name.entry, *bytes);
  return status.written ? StoreResult{} : FailureOfError(status.error);
}

StoreResult OvertimeStore::CopyTo(std::string_view name) {
  if (!state_->current) return Failed(StoreFailure::NoCurrentFile);
  const std::optional<State::Target> target = state_->Prepare(name);
  if (!target) return Failed(StoreFailure::BadValue);
  if (FindEntry(target->dir_fd, target->name.entry)) return Failed(StoreFailure::BadValue);
  const WriteStatus status =
      ReplaceFile(target->dir_fd, target->name.entry, state_->current->bytes);
  return status.written ? StoreResult{} : FailureOfError(status.error);
}

void OvertimeStore::KeepBackups(bool on) {
  state_->keep_backups = on;
}

std::vector<OvertimeStore::Backup> OvertimeStore::Backups(std::string_view name) {
  std::vector<Backup> backups;
  for (NamedBackup& b : BackupsOfNamed(name)) backups.push_back({std::move(b.name), b.madeAt});
  return backups;
}

void OvertimeStore::TrimBackups(std::string_view name) {
  const std::optional<State::Target> target = state_->Prepare(name);
  if (target) RemoveBeyondNewest(target->dir_fd, target->name.entry);
}

StoreResult OvertimeStore::RestoreFrom(std::string_view name, std::string_view source,
                                       std::string_view password, Replaced replaced, KeyUse keys) {
  if (state_->current) return Failed(StoreFailure::BadValue);
  // The source must open with the password; its bytes are what it held then.
  if (!OpenStore(source, password, keys)) return Failed(StoreFailure::DoesNotOpen);
  const format::Bytes bytes = state_->current->bytes;
  CloseStore();

  const std::optional<NamedFile> target = LockNamed(name);
  if (!target) return Failed(StoreFailure::NoCurrentFile);
  const StoreResult restored = RestoreInto(*target, bytes, replaced);
  state_->kept.reset();
  return restored;
}

}  // namespace records
