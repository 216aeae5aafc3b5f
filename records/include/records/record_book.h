// The record file as the program works with it: a RecordFile names the file
// of a directory before it is opened; opening it with a PasswordKey gives the
// RecordBook, the open session that holds the file's items and the password
// for the rest of the run. The window builds the key once from the typed
// text, keeps the book, and never sees the password's bytes again.
//
// The book holds the file's items, decoded once, in memory that is wiped
// when it is dropped, and month totals and day keys beside them. A reading
// (totals, entries, last key) checks under the directory's lock that the
// file on disk is still the version read (what the system says of it, and
// its first and last bytes) and answers from memory; a file changed on disk
// meanwhile is read again. A change takes the lock, reads the file again
// only if it changed, applies itself to the items, seals them, keeps the
// replaced version as a backup, replaces the file durably and lets go of the
// lock, in one pass: no operation opens the file twice, and another running
// program may use the file between two of them. A change that is not
// written leaves the file as it was, and the book reads it again.
//
// A file that disappeared or was damaged while the program runs throws
// values::FatalError, as reading a field of no open file does, and the book
// says whether it found damage (FoundDamage), which the program tells as at
// the gate; a file that a later version of the program wrote meanwhile is
// neither read nor written (FoundNewerVersion).
//
// Keys: the gate derives the key of the file's salt and cost from the
// password once, and every later opening of the session, its backups' and
// archives' included, uses that key. Files of another salt or cost (a backup
// of a file set up anew, or one made to look like a backup) are opened only
// when the user picks one, and only where deriving their key costs no more
// than the record file's own did.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/items.h"
#include "records/outcomes.h"
#include "records/record_types.h"
#include "records/secret_text.h"
#include "values/dates.h"
#include "values/text.h"

namespace records {

// A typed password as the bytes the file is keyed with: its GBK text, or its
// UTF-8 text when GBK lacks one of its characters, so that no two typed
// passwords become the same bytes. Kept in locked memory, wiped when dropped.
class PasswordKey {
 public:
  static PasswordKey FromTyped(std::string_view utf8);
  PasswordKey Clone() const;
  // Byte for byte, letter case counting.
  bool SameAs(const PasswordKey& other) const;

 private:
  friend class RecordFile;
  friend class RecordBook;
  explicit PasswordKey(SecretText bytes) : bytes_(std::move(bytes)) {}
  std::string_view bytes() const { return bytes_.view(); }
  SecretText bytes_;
};

// One entry of the file, as the history shows it.
struct Entry {
  Text dayKey;                                // "3月7日"
  int32_t month = 0;                          // of the day key; 0 where it holds none
  int32_t day = 0;
  std::optional<values::DateTime> date;       // the picked day, when the year is known
  EntryCategory category = EntryCategory::G1;  // the column that holds the hours
  int32_t hours = 0;
  std::optional<values::DateTime> recordedAt;  // the moment of recording, when known
};

// An automatic backup of the record file or of an archive.
struct BackupInfo {
  Text path;  // GBK
  values::DateTime madeAt = 0;
  BookFile of;  // the file it is a backup of
  // Entries in it; std::nullopt when it was not opened.
  std::optional<int32_t> entryCount;
  // Not opened: it asks for a key of another salt or cost than the
  // session's, which is derived only when the user picks it (Check).
  bool unchecked = false;
};

// A file looked at before it is used: whether it opens with the password,
// and how many entries it holds.
struct [[nodiscard]] FileCheck {
  OpenOutcome outcome = OpenOutcome::Refused;
  int32_t entryCount = 0;
  explicit operator bool() const { return outcome == OpenOutcome::Opened; }
};

class RecordBook;

// The record file "加班.edb" of a directory, not yet opened.
class RecordFile {
 public:
  // `directory` is a GBK path; `cost` is the cost of deriving a key from a
  // new password.
  explicit RecordFile(Text directory, KeyCost cost = kDefaultKeyCost);
  ~RecordFile();
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;

  Text Path() const;  // the file's full path (GBK)
  const Text& Directory() const { return directory_; }
  bool Exists() const;

  enum class CreateOutcome { Created, PasswordsDiffer, CannotCreate };
  struct PasswordPair {
    PasswordKey first;
    PasswordKey second;
  };
  // The first start: the empty file is made, then `askTwice` asks for the
  // password twice, and two equal entries become the file's password.
  // Different entries, or a file that cannot be made or protected, leave no
  // file behind, so that the next start asks again.
  [[nodiscard]] CreateOutcome Create(const std::function<PasswordPair()>& askTwice);

  enum class OpenStatus {
    Opened,
    WrongPassword,  // also a file that vanished, or no memory for the key
    Damaged,        // the password is right (or none can be) but the file does not read
    NewerVersion,   // a record file of a later major version, left as it is
  };
  struct [[nodiscard]] Opened {
    OpenStatus status = OpenStatus::WrongPassword;
    std::unique_ptr<RecordBook> book;  // set when opened
  };
  // Opens the file with the password; the book keeps both.
  Opened Open(PasswordKey key);

  // After a damaged file: the newest backup that opens with the password.
  // Only backups of the damaged file's salt and cost are tried, with the key
  // its opening derived; where its header no longer tells them, the newest
  // backup's stands in (one derivation).
  std::optional<BackupInfo> NewestGoodBackup(const PasswordKey& key);
  // Sets the damaged file aside (renamed, never deleted), puts the backup in
  // its place and opens it.
  Opened RecoverFromBackup(PasswordKey key, const BackupInfo& backup);

 private:
  Text StoreName() const;  // the name the store opens
  Text directory_;
  KeyCost cost_;
  // What the gate's openings know: the keys derived, the last outcome.
  struct Gate;
  std::unique_ptr<Gate> gate_;
};

// The open record file of the session.
class RecordBook {
 public:
  ~RecordBook();
  RecordBook(const RecordBook&) = delete;
  RecordBook& operator=(const RecordBook&) = delete;

  Text Path() const;

  // 加班记录: appends the day's entry with the hours (read as an integer, 1 to
  // 10) in the column of the category, stamped with the whole date and the
  // moment of recording, unless the day's key (which holds no year) is in the
  // file already. With no category nothing is appended, and the last key is
  // still reported.
  RecordResult Record(values::DateTime day, std::string_view hoursText,
                      std::optional<EntryCategory> category);

  // The day key of the file's last record (empty for an empty file).
  Text LastKey();

  // 删除: removes the file's last record, if any; a failure says why and
  // leaves the file as it was.
  [[nodiscard]] StoreResult DeleteLast();

  // Sums each category over the records whose key's month part equals
  // `monthText` ("3" for 3月…, of any year).
  MonthTotals Totals(std::string_view monthText);

  // Every entry, in file order.
  std::vector<Entry> Entries();

  // The entries whose day falls in `year`, in file order, and how many
  // entries have no known year: what a view of one year reads, without
  // building the entries of every other year.
  struct YearEntries {
    std::vector<Entry> entries;
    int32_t unknownYear = 0;
  };
  YearEntries EntriesOfYear(int32_t year);

  // ---- Items of other kinds ------------------------------------------------
  // The features that keep data of their own in the file (see ItemKind) do
  // it through these: the payloads of one kind, in file order, and their
  // replacement in one change. Items of every other kind stay as they are.
  std::vector<std::string> Items(ItemKind kind);
  [[nodiscard]] StoreResult ReplaceItems(ItemKind kind, const std::vector<std::string>& payloads);
  // The payloads of one kind changed by `change` from those the file holds
  // now, in one change: another program's change of the same kind made
  // meanwhile is what `change` is given, never lost.
  [[nodiscard]] StoreResult UpdateItems(
      ItemKind kind,
      const std::function<std::vector<std::string>(std::vector<std::string>)>& change);

  // Named settings, kept as items of the kind Setting, each the name (ASCII,
  // without a zero byte), a zero byte and the value's bytes. std::nullopt for
  // a setting never set.
  std::optional<std::string> Setting(std::string_view name);
  // Sets one setting, leaving every other as it is, in one change.
  [[nodiscard]] StoreResult SetSetting(std::string_view name, std::string_view value);

  // ---- Damage found while the program runs -----------------------------------
  // Whether the last opening found the file damaged (its records do not read
  // with the password, or it is no record file any more).
  bool FoundDamage() const { return foundDamage_; }
  // Whether the last reading found a file of a later major version in its
  // place, which the book neither reads nor writes.
  bool FoundNewerVersion() const { return foundNewerVersion_; }
  // The newest backup that opens with the password (with the session's key).
  std::optional<BackupInfo> NewestGoodBackup();
  // Sets the damaged file aside (renamed, never deleted) and puts the backup
  // in its place.
  [[nodiscard]] StoreResult RecoverFromBackup(const BackupInfo& backup);

  // ---- Backups, copies and restores ------------------------------------------
  // The record file, then each archive, ascending.
  std::vector<BookFile> Files();
  // The automatic backups of a file, newest first, with their entry counts;
  // a backup of another key is listed unchecked, nothing is derived.
  std::vector<BackupInfo> Backups(BookFile file = {});
  // Whether a file (GBK path) opens with the password, and its entries; a
  // file of another key is derived for where that costs no more than the
  // record file's own key (else KeyNotKnown).
  FileCheck Check(const Text& path);
  // Puts a backup in its file's place; the file it replaces becomes a backup
  // first, so that a restore can be undone.
  [[nodiscard]] StoreResult Restore(const BackupInfo& backup);
  // The same with any record file (GBK path) that opens with the password,
  // derived for as Check does.
  [[nodiscard]] StoreResult RestoreFromFile(const Text& path, BookFile into = {});

  struct [[nodiscard]] CopyResult {
    StoreFailure failure = StoreFailure::None;
    BookFile failed;           // on failure: the file not copied
    std::vector<Text> copies;  // full paths (GBK) of the copies made, in Files() order
    explicit operator bool() const { return failure == StoreFailure::None; }
  };
  // Copies the record file and every archive, protected as they are, into
  // `directory` (GBK path): "加班-备份-YYYYMMDD-HHMMSS.edb" and
  // "加班-2025-备份-YYYYMMDD-HHMMSS.edb", all of one moment. Stops at the
  // first that cannot be copied.
  CopyResult CopyTo(const Text& directory);

  // ---- Archives of earlier years --------------------------------------------
  // Entries of a known year before the current one can be moved into
  // "加班-YYYY.edb" beside the record file, one file per year, protected
  // exactly as the record file. The record file then holds this year's
  // entries and those of unknown year only, so that the day keys, which hold
  // no year, mean this year's days again.

  // The years that have an archive file, ascending.
  std::vector<int32_t> ArchivedYears();
  // The entries of one year's archive in file order; std::nullopt when it
  // does not open with the password.
  std::optional<std::vector<Entry>> ArchivedEntries(int32_t year);

  struct ArchivedYear {
    int32_t year = 0;
    int32_t moved = 0;  // entries taken out of the record file
  };
  struct [[nodiscard]] ArchiveResult {
    StoreFailure failure = StoreFailure::None;
    BookFile failed;  // on failure: the file that stopped it
    std::vector<ArchivedYear> years;
    explicit operator bool() const { return failure == StoreFailure::None; }
  };
  // Moves every entry whose year is known and before `currentYear` into its
  // year's archive (created or added to). Each archive is written durably
  // before anything leaves the record file; an entry already in its archive
  // (from an attempt that stopped halfway) is not added twice. An archive
  // that exists keeps the version a change replaces as a backup, as the
  // record file does. Another program waits until all of it is done.
  ArchiveResult ArchiveYearsBefore(int32_t currentYear);

 private:
  friend class RecordFile;
  struct Session;
  RecordBook(RecordFile file, Text name, PasswordKey key, std::unique_ptr<Session> session);
  // Holds the record file's directory locked while it lives: one operation.
  class Operation;
  // The file as it is on disk now, under the lock `session_` holds: the
  // items in memory when it is still the version read, else read again;
  // nullptr when it does not open (FoundDamage and FoundNewerVersion say
  // why).
  struct Held;
  Held* Current();
  // The same; a file that does not open throws the fatal error of no open
  // file.
  Held& CurrentOrFail();
  Text ArchiveName(int32_t year) const;
  // The name that opens a file of the session (GBK).
  Text NameOf(BookFile file) const;

  RecordFile file_;
  Text name_;  // the record file's name as opened (GBK)
  PasswordKey key_;
  std::unique_ptr<Session> session_;
  bool foundDamage_ = false;
  bool foundNewerVersion_ = false;
};

}  // namespace records
