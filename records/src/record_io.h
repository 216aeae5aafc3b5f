// The file layer of record files, below both the store (overtime_store.h) and
// the record book (record_book.h): reading a file and opening its bytes with
// a password, and writing a body back: sealed, the replaced version kept as a
// backup, the file replaced durably.
//
// A change goes in this order, so that a power loss at any step, on any POSIX
// file system (a name is on disk only once its directory is flushed, data
// only once its file is), leaves the file as it was before or after the
// change, and a change reported done has its replaced version among the
// backups:
//   1. on a thread of its own, beside steps 2 and 3: the old file is linked
//      (or copied) into the backup folder and the folder is flushed (a
//      folder just made is on disk with the flush of step 5);
//   2. the body is sealed into a new file's bytes;
//   3. they are written to a temporary file beside the record file and
//      flushed;
//   4. the backup of step 1 is waited for;
//   5. the temporary file is renamed over the record file, and the directory
//      is flushed.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_access.h"
#include "key_cache.h"
#include "records/outcomes.h"
#include "store_format.h"
#include "values/dates.h"

namespace records {

// How an opening comes by the key of a protected file: the key derived before
// for the file's salt, cost and password, or else
enum class KeyUse {
  Derive,           // a new derivation at the cost the file asks
  WithinKnownCost,  // a new derivation costing no more than a key derived before did
  KnownOnly,        // none: a file of another salt or cost is not opened
};

// Whether libsodium is ready; every file operation checks it first.
bool SodiumReady();

// The failure that an errno value of a failed write stands for.
StoreResult FailureOfError(int error);

// A file's bytes opened with a password: its body, protection and key.
struct DecodedFile {
  OpenOutcome outcome = OpenOutcome::Refused;
  std::optional<format::Body> body;
  format::Protection protection;
  std::shared_ptr<const DerivedKey> key;  // protected files
};
// Opens the bytes of a record file with the password: a protected file only
// with its password (a key the cache holds, or one derived as `use` lets),
// an unprotected one only with the empty password. Keys proved right by the
// file's key check are kept in the cache.
DecodedFile DecodeFile(std::span<const uint8_t> bytes, std::string_view password, KeyUse use,
                       KeyCache& keys);

// A file read and opened.
struct LoadedFile {
  DecodedFile decoded;
  format::Bytes bytes;
  FileIdentity identity;
};
// Reads the file `entry` of the directory (links followed) and opens it.
LoadedFile LoadFile(int dir_fd, const std::string& entry, std::string_view password, KeyUse use,
                    KeyCache& keys);

// Where a change writes: the directory (locked by the caller), the file's
// name as resolved (its backups are named after it) and as spelt on disk.
struct SaveTarget {
  int dir_fd = -1;
  std::string name;
  std::string entry;
  bool keep_backup = false;  // keep the version replaced, when there is one
};
struct [[nodiscard]] Saved {
  StoreResult result;
  std::optional<FileIdentity> identity;  // written: the new file's, when the system gave it
};
// Seals the body into `sealed` (whose memory is reused) and replaces the file
// with it in the order above. Not written: `sealed` is unspecified and the
// file as it was.
Saved SealAndReplace(const SaveTarget& target, const format::Body& body,
                     const format::Protection& protection, const uint8_t* key,
                     format::Bytes& sealed);

// A file named as the program names it (GBK; the extension rule applied),
// with its directory locked: newly, or by `held` where that is the lock of
// the same directory (a second lock of a directory that the program holds
// would wait forever). What a crashed write left behind is removed.
struct NamedFile {
  ResolvedName name;
  std::optional<DirectoryLock> own;
  int dir_fd = -1;
  std::string entry;  // as spelt on disk where it exists, else as resolved
  bool exists = false;
};
std::optional<NamedFile> LockNamed(std::string_view gbk_name, const DirectoryLock* held = nullptr);

// The backups of a named file, newest first, by names that LockNamed takes.
struct NamedBackup {
  Text name;
  values::DateTime madeAt = 0;
};
std::vector<NamedBackup> BackupsOfNamed(std::string_view gbk_name);

// What becomes of the file a restore replaces.
enum class Replaced { KeptAsBackup, SetAside };
// Puts `bytes` (a record file that opened with the password) in place of the
// file: the file it replaces is kept first, as a backup or set aside as
// "<name>.损坏-YYYYMMDD-HHMMSS" beside it, or the restore does not happen.
// The restored file has the permission bits of the one it replaces.
StoreResult RestoreInto(const NamedFile& target, std::span<const uint8_t> bytes, Replaced replaced);

}  // namespace records
