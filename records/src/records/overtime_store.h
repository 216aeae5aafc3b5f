// The overtime record store: one single-table record file with typed fields,
// one current file with a current position, append, delete-marking, purging
// and a file password. It is the record file's own store, private to
// records/: the program creates the record file through it at the first
// start; everything else works on the file through the record book
// (record_book.h), which shares the layers below (the file format, the keys
// and the file access) but never the cursor.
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

#include "fields.h"
#include "record_io.h"
#include "records/outcomes.h"
#include "values/dates.h"
#include "values/fatal.h"
#include "values/text.h"

namespace records {

struct [[nodiscard]] OpenResult {
  OpenOutcome outcome = OpenOutcome::Refused;
  explicit operator bool() const { return outcome == OpenOutcome::Opened; }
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
  using Replaced = records::Replaced;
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

}  // namespace records
