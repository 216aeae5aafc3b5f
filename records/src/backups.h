// The automatic backups of a record file and the setting aside of a damaged
// one.
//
// Before a change replaces a record file, the version it replaces is kept in
// the folder "<stem>备份" beside the file ("加班备份" for 加班.edb) as
// "<stem>-YYYYMMDD-HHMMSS-NNN.edb", named by the moment it was kept (NNN counts
// the versions kept within one second). It is a hard link to the old file,
// which the change then leaves alone, or, where the file system has no hard
// links, a durable copy. The newest kMaxBackups are kept, older ones removed.
// An archive of earlier years is a record file of its own, kept the same way
// in a folder of its own: the versions of 加班-2025.edb are
// "加班-2025备份/加班-2025-YYYYMMDD-HHMMSS-NNN.edb".
// A crash at any moment leaves the record file, old or new, and every backup
// whole: a backup appears under its name only once it is complete.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "file_access.h"
#include "values/dates.h"

namespace records {

inline constexpr size_t kMaxBackups = 10;

// The backup folder's name for a record file's entry ("加班.edb").
std::string BackupFolderName(const std::string& entry);

struct BackupFile {
  std::string name;  // the entry in the backup folder
  values::DateTime madeAt;
};

// The backups of a record file, newest first; empty without a folder.
std::vector<BackupFile> ListBackups(int dir_fd, const std::string& entry);

// The backups that a newly kept one leaves beyond the newest kMaxBackups.
struct OutdatedBackups {
  Descriptor folder;
  std::vector<std::string> names;
};

// Keeps `file` (the current record file, about to be replaced) as the newest
// backup of the record file `entry` of the directory, unless the newest
// backup already is that very file (a change that could not be written after
// keeping it). Gives the backups now beyond kMaxBackups, for RemoveOutdated;
// std::nullopt when the file could not be kept.
[[nodiscard]] std::optional<OutdatedBackups> KeepBackupLeavingOutdated(
    int dir_fd, const std::string& entry, const TargetFile& file, values::DateTime now);

// Removes them. Removing a file frees its blocks, which takes about as long
// as writing a good part of it: a change runs this beside its own write.
void RemoveOutdated(const OutdatedBackups& outdated);

// Removes the backups of the record file beyond the newest kMaxBackups, which
// a program that ended between keeping one and removing the oldest leaves.
void RemoveBeyondNewest(int dir_fd, const std::string& entry);

// Both in one: keeps `file` as above and removes the oldest beyond
// kMaxBackups. False when it could not be kept.
[[nodiscard]] bool KeepBackup(int dir_fd, const std::string& entry, const TargetFile& file,
                              values::DateTime now);

// Renames a damaged record file (the target of a link) to
// "<entry>.损坏-YYYYMMDD-HHMMSS" beside it; the name it got, or std::nullopt.
std::optional<std::string> SetAside(const TargetFile& file, values::DateTime now);

}  // namespace records
