// What the record file's operations tell: the outcome of an opening, the
// failure of a change in plain words, and the cost of deriving a key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "values/fatal.h"
#include "values/text.h"

namespace records {

using values::Text;

// Argon2id cost of deriving a file key from a password. New passwords are
// set with the program's cost; an existing file is always opened with the
// cost stored in it, which may be at most twice the default (see the file
// format).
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
  KeyNotKnown,    // the file asks for a key that the opening may not derive
  NewerVersion,   // a record file of a later major version: neither read nor written
};

enum class StoreFailure {
  None,
  NoCurrentFile,  // no file is open
  NoRecord,       // the position holds no record
  BadValue,       // a value of the wrong kind, an invalid field list, a name taken
  DoesNotOpen,    // a file to restore or to add to does not open with the password
  FileFull,       // the change would make the file larger than a record file may be
  DiskFull,
  NoPermission,  // no write access, or a read-only file system
  DiskError,     // any other failure of the disk
  NewerVersion,  // the file is of a later major version, which this program never writes
};

struct [[nodiscard]] StoreResult {
  StoreFailure failure = StoreFailure::None;
  explicit operator bool() const { return failure == StoreFailure::None; }
};

// The reason of a failed change, in plain Chinese (GBK): 磁盘已满, 没有写入权限,
// 记录文件已达上限, …
Text StoreFailureText(StoreFailure failure);

// The fatal error of reading a field with no file open.
values::FatalError NoCurrentFileError();

}  // namespace records
