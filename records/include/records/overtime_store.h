// The overtime record store: one single-table record file with typed fields,
// one current file with a current position, append, delete-marking, purging
// and a file password.
//
// A protected file keeps its records encrypted and authenticated with a key
// derived from the password (Argon2id, XChaCha20-Poly1305); an unprotected
// file carries a checksum. Every change replaces the file atomically and
// durably, and an open file holds an exclusive lock on its directory until it
// is closed, so two running programs never lose each other's entries. Memory
// and disk always agree: a change that is not written leaves the open file as
// it was, and one that is written is the file's state.
//
// Names, passwords and texts are GBK bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/dates.h"
#include "values/fatal.h"
#include "values/text.h"

namespace records {

using values::Text;

enum class FieldKind { Text, Integer };

// One field of a record file. `size` is the byte size of a text field
// (1 to 255); an integer field is a 32-bit signed integer and ignores it.
struct FieldDef {
  Text name;
  FieldKind kind = FieldKind::Integer;
  int32_t size = 4;
};
using FieldList = std::vector<FieldDef>;

// The record file's schema: 日期 (text, 8 bytes), then G1, G2, G3, 事假旷工
// and 病假 (integers).
FieldList OvertimeSchema();

// A typed value: the kind, and the text or the integer that goes with it.
struct FieldValue {
  FieldKind kind = FieldKind::Integer;
  Text text;
  int32_t integer = 0;

  bool operator==(const FieldValue&) const = default;
};
FieldValue TextValue(Text text);
FieldValue IntegerValue(int32_t value);

// What a record knows beyond its fields, kept beside them in the encrypted
// body: the whole date of the day it is for (with its year), and the moment
// it was recorded. Records of files from before stamps have none.
struct RecordStamp {
  int32_t day = 0;         // days since 1899-12-30, as a DateTime's whole part
  int64_t recordedAt = 0;  // seconds since 1899-12-30 00:00, local time

  bool operator==(const RecordStamp&) const = default;
};

// Argon2id cost of deriving a file key from a password. New passwords are
// set with the store's cost; an existing file is always opened with the cost
// stored in it, which may be at most twice the default (see the file format).
struct KeyCost {
  uint64_t opslimit;
  size_t memlimit;  // bytes
};
// 256 MiB, 3 passes: about 0.6 s on the target machines.
inline constexpr KeyCost kDefaultKeyCost{3, size_t{256} << 20};

enum class OpenOutcome {
  Opened,
  Refused,        // an empty or impossible name, or the file that is current already
  Missing,        // no such file
  NotRecordFile,  // not a regular file, or not a record file (damaged header included)
  WrongPassword,  // the password is not the file's
  Damaged,        // the password is the file's, but the records do not read
  KeyNotKnown,    // the file asks for a key that KeyUse does not let the opening derive
};

// How an opening comes by the key of a protected file: the key derived before
// for the file's salt, cost and password, or else
enum class KeyUse {
  Derive,           // a new derivation at the cost the file asks
  WithinKnownCost,  // a new derivation costing no more than a key derived before did
  KnownOnly,        // none: a file of another salt or cost is not opened
};

struct [[nodiscard]] OpenResult {
  OpenOutcome outcome = OpenOutcome::Refused;
  explicit operator bool() const { return outcome == OpenOutcome::Opened; }
};

enum class StoreFailure {
  None,
  NoCurrentFile,  // no file is open
  NoRecord,       // the position holds no record
  BadValue,       // a value of the wrong kind, an invalid field list, a name taken
  DoesNotOpen,    // a file to restore or to add to does not open with the password
  FileFull,       // the change would make the file larger than a record file may be
  DiskFull,
  NoPermission,   // no write access, or a read-only file system
  DiskError,      // any other failure of the disk
};

struct [[nodiscard]] StoreResult {
  StoreFailure failure = StoreFailure::None;
  explicit operator bool() const { return failure == StoreFailure::None; }
};

class OvertimeStore {
 public:
  explicit OvertimeStore(KeyCost cost = kDefaultKeyCost);
  ~OvertimeStore();  // closes the current file and wipes every cached key
  OvertimeStore(const OvertimeStore&) = delete;
  OvertimeStore& operator=(const OvertimeStore&) = delete;

  // Creates (or replaces) the named file with these fields, no records,
  // unprotected. Refused for an invalid field list and for the file that is
  // current in this store.
  StoreResult CreateStore(std::string_view name, const FieldList& fields);

  // Opens the named file; it becomes the current file at position 1. A
  // protected file opens only with its password (letter case counting), an
  // unprotected one only with the empty password. Refused, changing nothing,
  // for an empty name, the file that is current already, a missing, damaged
  // or foreign file and a wrong password. Opening another file closes the
  // previously current one. Waits while another program has the file open;
  // never waits on anything else (a named pipe of the file's name is refused
  // at once).
  //
  // A file that another program may have changed since this store last had
  // it open is read again: the bytes kept from then serve only while the
  // system says the file is the same (device, inode, size, modification and
  // change times) and its first and last bytes are too.
  //
  // Deriving a key costs what the file's header asks (at most twice the
  // default, see the file format); KeyUse::KnownOnly opens no file that would
  // need a new derivation, so that files nobody picked cannot make the
  // program wait, and KeyUse::WithinKnownCost none that would cost more than
  // the file opened before (KeyNotKnown).
  OpenResult OpenStore(std::string_view name, std::string_view password = {},
                       KeyUse keys = KeyUse::Derive);
  void CloseStore();

  // Records of the current file, marked ones included; 0 with none current.
  int32_t RecordCount() const;
  void GoToFirst();
  void GoToLast();
  bool SkipNext();

  // The field of the record at the current position; the field's empty value
  // (empty text, 0) where the position holds no record. Throws
  // values::FatalError with no current file or a field not in the schema.
  FieldValue ReadField(int column) const;  // 1-based
  FieldValue ReadField(std::string_view name) const;
  // The same for a text field, without copying the text: valid until the
  // open file changes; std::nullopt when the field is not a text.
  std::optional<std::string_view> ReadTextField(int column) const;
  // Whether any record of the current file holds exactly `text` in the text
  // field `column`, as reading that field of every record in turn would tell;
  // false with no current file or no record, std::nullopt when the field is
  // not a text. The position stays. Throws as ReadField for a field not in
  // the schema.
  std::optional<bool> ContainsText(int column, std::string_view text) const;
  // The stamp of the record at the current position, if it has one.
  std::optional<RecordStamp> ReadStamp() const;

  // Adds a record after the last one and moves to it. Values fill the columns
  // in order; an omitted value (std::nullopt, or a short list) leaves 0 or the
  // empty text; values beyond the last column are ignored; a text longer than
  // its field is cut to the field size. A value of the wrong kind for its
  // column refuses the whole append.
  StoreResult AppendRecord(const std::vector<std::optional<FieldValue>>& values,
                           const std::optional<RecordStamp>& stamp = std::nullopt);
  // Several records added with one write: all of them or, refused, none.
  struct NewRecord {
    std::vector<std::optional<FieldValue>> values;
    std::optional<RecordStamp> stamp;
  };
  StoreResult AppendRecords(const std::vector<NewRecord>& records);
  // A mark is written with the purge that follows it, or when the file
  // closes; a purge that cannot be written drops the marks not yet written.
  StoreResult MarkDeleted();
  StoreResult PurgeDeleted();
  // Takes back every mark of the current file, those a file was written with
  // included; written and dropped as marks are.
  StoreResult RecallDeleted();
  // A non-empty password protects the file; the empty one removes protection.
  StoreResult SetStorePassword(std::string_view password);

  // A new, empty file of the current file's fields and protection (the same
  // password, salt and cost), so that the key already derived opens it too.
  // Refused where the name exists. The current file stays current.
  StoreResult CreateStoreLike(std::string_view name);
  // A copy of the current file as it is on disk, still protected, under a
  // name that does not exist yet.
  StoreResult CopyTo(std::string_view name);

  // ---- Backups -------------------------------------------------------------
  // With backups on, before a change replaces a file the version it replaces
  // is kept in the folder "<stem>备份" beside it (the newest 10).
  void KeepBackups(bool on);

  struct Backup {
    Text name;  // a name that OpenStore takes (GBK)
    values::DateTime madeAt;
  };
  // The backups of the named file, newest first.
  std::vector<Backup> Backups(std::string_view name);
  // Removes the named file's backups beyond the newest 10, which a program
  // that ended between keeping a backup and removing the oldest leaves.
  void TrimBackups(std::string_view name);

  // What becomes of the file a restore replaces.
  enum class Replaced { KeptAsBackup, SetAside };
  // Replaces the named file with the file `source`, which must open with the
  // password (and is left as it is): the file it replaces is kept as a backup,
  // or, when damaged, renamed to "<name>.损坏-YYYYMMDD-HHMMSS" beside it. The
  // restored file has the permission bits of the one it replaces. No file may
  // be current.
  StoreResult RestoreFrom(std::string_view name, std::string_view source, std::string_view password,
                          Replaced replaced, KeyUse keys = KeyUse::Derive);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The fatal error of reading a field with no file open.
values::FatalError NoCurrentFileError();

// The reason of a failed change, in plain Chinese (GBK): 磁盘已满, 没有写入权限,
// 记录文件已达上限, …
Text StoreFailureText(StoreFailure failure);

}  // namespace records
