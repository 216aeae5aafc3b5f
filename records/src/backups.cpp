#include "backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace records {
namespace {

constexpr char kBackupFolderSuffix[] = "备份";
constexpr char kSetAsideMark[] = ".损坏-";
constexpr char kBackupExtension[] = ".edb";
// "-YYYYMMDD-HHMMSS-NNN" between the stem and the extension.
constexpr size_t kStampLength = 20;
constexpr int kMaxPerSecond = 999;

std::string StemOf(const std::string& entry) {
  const size_t dot = entry.rfind('.');
  return dot == std::string::npos ? entry : entry.substr(0, dot);
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The moment in a backup's name, when the name is one of the stem's backups.
std::optional<values::DateTime> MomentOfName(const std::string& name, const std::string& stem) {
  const std::string_view n(name);
  if (n.size() != stem.size() + kStampLength + 4 || !n.starts_with(stem) ||
      !n.ends_with(kBackupExtension)) {
    return std::nullopt;
  }
  const std::string_view s = n.substr(stem.size(), kStampLength);
  if (s[0] != '-' || s[9] != '-' || s[16] != '-' || !AllDigits(s.substr(1, 8)) ||
      !AllDigits(s.substr(10, 6)) || !AllDigits(s.substr(17, 3))) {
    return std::nullopt;
  }
  return values::MakeDateTime(Number(s.substr(1, 4)), Number(s.substr(5, 2)),
                              Number(s.substr(7, 2)), Number(s.substr(10, 2)),
                              Number(s.substr(12, 2)), Number(s.substr(14, 2)));
}

// Whether the backup `name` in the folder is the very file `file` (a hard
// link to it).
bool SameFile(int folder_fd, const std::string& name, const TargetFile& file) {
  struct stat a;
  struct stat b;
  return ::fstatat(folder_fd, name.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(file.dir_fd, file.entry.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::vector<std::string> Entries(int dir_fd) {
  std::vector<std::string> names;
  const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return names;
  }
  while (const dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
  ::closedir(dir);
  return names;
}

// A durable copy of `from` as `to` in `to_dir`, made under a temporary name.
bool CopyFile(const TargetFile& from, int to_dir, const std::string& to) {
  Descriptor in(::openat(from.dir_fd, from.entry.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!in.ok()) return false;
  const std::string temporary = "." + to + ".tmp";
  Descriptor out(::openat(to_dir, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!out.ok()) return false;
  int error = 0;
  bool ok = true;
  uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(out.get(), {buffer, static_cast<size_t>(n)}, error)) {
      ok = false;
      break;
    }
  }
  ok = ok && SyncFile(out.get(), error) && RenameFile(to_dir, temporary, to_dir, to, error);
  if (!ok) ::unlinkat(to_dir, temporary.c_str(), 0);
  return ok;
}

}  // namespace

std::string BackupFolderName(const std::string& entry) {
  return StemOf(entry) + kBackupFolderSuffix;
}

std::vector<BackupFile> ListBackups(int dir_fd, const std::string& entry) {
  std::vector<BackupFile> backups;
  Descriptor folder(::openat(dir_fd, BackupFolderName(entry).c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.ok()) return backups;
  const std::string stem = StemOf(entry);
  for (std::string& name : Entries(folder.get())) {
    if (const std::optional<values::DateTime> moment = MomentOfName(name, stem)) {
      backups.push_back({std::move(name), *moment});
    }
  }
  // The names sort by their moment and counter.
  std::sort(backups.begin(), backups.end(),
            [](const BackupFile& a, const BackupFile& b) { return a.name > b.name; });
  return backups;
}

std::optional<OutdatedBackups> KeepBackupLeavingOutdated(int dir_fd, const std::string& entry,
                                                         const TargetFile& file,
                                                         values::DateTime now) {
  const std::string folder_name = BackupFolderName(entry);
  const bool made = MakeDirectory(dir_fd, folder_name, 0700);
  if (!made && errno != EEXIST) return std::nullopt;
  OutdatedBackups kept{
      Descriptor(::openat(dir_fd, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), {}};
  if (!kept.folder.ok()) return std::nullopt;

  const std::vector<BackupFile> before = ListBackups(dir_fd, entry);
  if (!before.empty() && SameFile(kept.folder.get(), before.front().name, file)) return kept;
  // The counter follows the newest backup of the same second, so that the
  // names keep the order in which the versions were kept.
  const std::string prefix = StemOf(entry) + "-" + values::MomentStamp(now) + "-";
  int counter = 1;
  if (!before.empty() && before.front().name.starts_with(prefix)) {
    counter = Number(std::string_view(before.front().name).substr(prefix.size(), 3)) + 1;
  }
  if (counter > kMaxPerSecond) return std::nullopt;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", counter);
  const std::string name = prefix + digits + kBackupExtension;

  int error = 0;
  if (!LinkFile(file.dir_fd, file.entry, kept.folder.get(), name, error) &&
      !CopyFile(file, kept.folder.get(), name)) {
    return std::nullopt;
  }
  // The new name is on disk only once the folder is flushed: before the
  // change replaces the file, so that no power loss after the change can
  // take the version it replaced. (A folder just made is on disk with the
  // flush of the record file's directory that ends the change.)
  SyncDirectory(kept.folder.get());

  // The oldest beyond the newest kMaxBackups (the one just kept included).
  for (size_t i = kMaxBackups - 1; i < before.size(); ++i) kept.names.push_back(before[i].name);
  return kept;
}

void RemoveOutdated(const OutdatedBackups& outdated) {
  for (const std::string& name : outdated.names) {
    ::unlinkat(outdated.folder.get(), name.c_str(), 0);
  }
}

void RemoveBeyondNewest(int dir_fd, const std::string& entry) {
  const std::vector<BackupFile> backups = ListBackups(dir_fd, entry);
  if (backups.size() <= kMaxBackups) return;
  OutdatedBackups outdated{Descriptor(::openat(dir_fd, BackupFolderName(entry).c_str(),
                                               O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                           {}};
  if (!outdated.folder.ok()) return;
  for (size_t i = kMaxBackups; i < backups.size(); ++i) outdated.names.push_back(backups[i].name);
  RemoveOutdated(outdated);
}

bool KeepBackup(int dir_fd, const std::string& entry, const TargetFile& file,
                values::DateTime now) {
  const std::optional<OutdatedBackups> outdated =
      KeepBackupLeavingOutdated(dir_fd, entry, file, now);
  if (!outdated) return false;
  RemoveOutdated(*outdated);
  return true;
}

std::optional<std::string> SetAside(const TargetFile& file, values::DateTime now) {
  const std::string name = file.entry + kSetAsideMark + values::MomentStamp(now);
  int error = 0;
  if (!RenameFile(file.dir_fd, file.entry, file.dir_fd, name, error)) return std::nullopt;
  SyncDirectory(file.dir_fd);
  return name;
}

}  // namespace records
