#include "file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "values/gbk.h"

namespace records {
namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kDirectorySyncTries = 3;

std::optional<InjectedFault>& Fault() {
  static std::optional<InjectedFault> fault;
  return fault;
}

// A change keeps its backup on a thread of its own, beside its write: the
// seam is shared by both.
std::mutex& FaultMutex() {
  static std::mutex mutex;
  return mutex;
}

// True (and errno set) when the seam fails this call of `operation`.
bool Injected(DiskOperation operation) {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  std::optional<InjectedFault>& fault = Fault();
  if (!fault || fault->operation != operation || fault->times <= 0) return false;
  if (fault->skip > 0) {
    --fault->skip;
    return false;
  }
  errno = fault->error;
  if (--fault->times == 0) fault.reset();
  return true;
}

std::string TemporaryName(const std::string& entry) {
  std::string name(".");
  name += FoldCase(entry);
  name += ".tmp";
  return name;
}

std::vector<DiskStep>*& StepLog() {
  static std::vector<DiskStep>* log = nullptr;
  return log;
}

ino_t InodeOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t InodeAt(int dir_fd, const std::string& name) {
  struct stat st;
  return ::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_ino : 0;
}

// A change keeps its backup on a thread of its own, beside its write.
std::mutex& StepLogMutex() {
  static std::mutex mutex;
  return mutex;
}

void Log(DiskStep step) {
  const std::lock_guard<std::mutex> lock(StepLogMutex());
  if (StepLog() != nullptr) StepLog()->push_back(std::move(step));
}

// Logs the flush of a file or a directory.
void LogSync(int fd, DiskOperation operation) {
  if (StepLog() == nullptr) return;
  const ino_t inode = InodeOf(fd);
  Log({operation, operation == DiskOperation::SyncDirectory ? inode : 0, {}, 0, {}, inode});
}

bool Fsync(int fd, DiskOperation operation) {
  if (Injected(operation)) return false;
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  LogSync(fd, operation);
  return true;
}

}  // namespace

void InjectFault(std::optional<InjectedFault> fault) {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  Fault() = fault;
}

void LogDiskSteps(std::vector<DiskStep>* log) {
  const std::lock_guard<std::mutex> lock(StepLogMutex());
  StepLog() = log;
}

bool MakeDirectory(int dir_fd, const std::string& name, mode_t mode) {
  if (Injected(DiskOperation::MakeDirectory) || ::mkdirat(dir_fd, name.c_str(), mode) != 0) {
    return false;
  }
  if (StepLog() != nullptr) {
    Log({DiskOperation::MakeDirectory, InodeOf(dir_fd), name, 0, {}, InodeAt(dir_fd, name)});
  }
  return true;
}

bool WriteAll(int fd, std::span<const uint8_t> content, int& error) {
  if (Injected(DiskOperation::Write)) {
    error = errno;
    return false;
  }
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (StepLog() != nullptr) Log({DiskOperation::Write, 0, {}, 0, {}, InodeOf(fd)});
  return true;
}

bool SyncFile(int fd, int& error) {
  if (Fsync(fd, DiskOperation::SyncFile)) return true;
  error = errno;
  return false;
}

bool LinkFile(int from_dir, const std::string& from, int to_dir, const std::string& to,
              int& error) {
  if (Injected(DiskOperation::Link) || ::linkat(from_dir, from.c_str(), to_dir, to.c_str(), 0) != 0) {
    error = errno;
    return false;
  }
  if (StepLog() != nullptr) {
    Log({DiskOperation::Link, InodeOf(from_dir), from, InodeOf(to_dir), to, InodeAt(to_dir, to)});
  }
  return true;
}

bool RenameFile(int from_dir, const std::string& from, int to_dir, const std::string& to,
                int& error) {
  if (Injected(DiskOperation::Rename) ||
      ::renameat(from_dir, from.c_str(), to_dir, to.c_str()) != 0) {
    error = errno;
    return false;
  }
  if (StepLog() != nullptr) {
    Log({DiskOperation::Rename, InodeOf(from_dir), from, InodeOf(to_dir), to, InodeAt(to_dir, to)});
  }
  return true;
}

bool SyncDirectory(int dir_fd) {
  for (int i = 0; i < kDirectorySyncTries; ++i) {
    if (Fsync(dir_fd, DiskOperation::SyncDirectory)) return true;
  }
  return false;
}

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::optional<ResolvedName> ResolveName(std::string_view gbk_name) {
  if (gbk_name.empty()) return std::nullopt;
  std::optional<std::string> name = values::GbkToUtf8Strict(gbk_name);
  if (!name || name->empty() || name->find('\0') != std::string::npos) return std::nullopt;

  // In UTF-8 every byte of a non-ASCII character is >= 0x80, so '/' and '.'
  // are found byte by byte.
  const size_t slash = name->rfind('/');
  std::string directory;
  std::string entry;
  if (slash == std::string::npos) {
    directory = ".";
    entry = *name;
  } else {
    directory = slash == 0 ? "/" : name->substr(0, slash);
    entry = name->substr(slash + 1);
  }
  if (entry.empty() || entry == "." || entry == "..") return std::nullopt;

  const size_t dot = entry.rfind('.');
  if (dot == std::string::npos) {
    entry += ".edb";
  } else if (dot + 1 == entry.size()) {
    entry += "edb";
  } else if (FoldCase(entry.substr(dot + 1)) == "edb") {
    entry.replace(dot + 1, std::string::npos, "edb");
  }

  char resolved[PATH_MAX];
  if (::realpath(directory.c_str(), resolved) == nullptr) return std::nullopt;
  return ResolvedName{resolved, std::move(entry)};
}

Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<DirectoryLock> DirectoryLock::Acquire(const std::string& directory) {
  Descriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return std::nullopt;
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return DirectoryLock(std::move(fd), directory);
}

std::optional<std::string> FindEntry(int dir_fd, std::string_view entry) {
  // The exact spelling, found without reading the directory.
  const std::string exact(entry);
  struct stat st;
  if (::fstatat(dir_fd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
  const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return std::nullopt;
  }
  const std::string folded = FoldCase(entry);
  std::optional<std::string> found;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view candidate(d->d_name);
    if (candidate == entry) {
      found = std::string(candidate);
      break;
    }
    if (FoldCase(candidate) == folded && (!found || candidate < *found)) {
      found = std::string(candidate);
    }
  }
  ::closedir(dir);
  return found;
}

std::optional<TargetFile> ResolveTarget(int dir_fd, const std::string& entry) {
  TargetFile target{dir_fd, entry, Descriptor()};
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (::fstatat(target.dir_fd, target.entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) return target;  // a file still to be made
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return target;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(target.dir_fd, target.entry.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return std::nullopt;
    const std::string link(buffer, static_cast<size_t>(n));
    const size_t slash = link.rfind('/');
    std::string name = slash == std::string::npos ? link : link.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    if (slash != std::string::npos) {
      // A relative link is relative to the directory of the link itself.
      const std::string directory = slash == 0 ? "/" : link.substr(0, slash);
      Descriptor next(::openat(target.dir_fd, directory.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (!next.ok()) return std::nullopt;
      target.owned_dir = std::move(next);
      target.dir_fd = target.owned_dir.get();
    }
    target.entry = std::move(name);
  }
  return std::nullopt;  // a loop of links
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

ReadResult ReadFile(int dir_fd, const std::string& entry, size_t limit) {
  ReadResult result;
  // Look before opening: opening a device may have effects of its own.
  struct stat st;
  if (::fstatat(dir_fd, entry.c_str(), &st, 0) != 0) {
    result.failure = errno == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable;
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.failure = ReadFailure::NotRegular;
    return result;
  }
  // Non-blocking, so that what was swapped in for a named pipe meanwhile
  // cannot make the opening wait.
  Descriptor fd(::openat(dir_fd, entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.ok()) {
    result.failure = errno == ENOENT ? ReadFailure::Missing : ReadFailure::Unreadable;
    return result;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result.failure = ReadFailure::NotRegular;
    return result;
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) {
    result.failure = ReadFailure::TooLarge;
    return result;
  }
  // Taken before the reading: a change meanwhile makes it differ from the
  // file's next one.
  result.identity = IdentityOf(st);
  // One byte more than fstat gave, to notice a file that grew meanwhile.
  std::vector<uint8_t> content(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::read(fd.get(), content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.failure = ReadFailure::Unreadable;
      return result;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done != static_cast<size_t>(st.st_size)) {
    result.failure = ReadFailure::Unreadable;
    return result;
  }
  content.resize(done);
  result.bytes = std::move(content);
  return result;
}

namespace {

// Reads exactly `size` bytes at `offset`.
bool ReadAt(int fd, uint8_t* data, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool StillTheFileRead(int dir_fd, const std::string& entry, const FileIdentity& identity,
                      std::span<const uint8_t> bytes, size_t head, size_t tail) {
  struct stat st;
  if (::fstatat(dir_fd, entry.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode) ||
      !(IdentityOf(st) == identity)) {
    return false;
  }
  Descriptor fd(::openat(dir_fd, entry.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !(IdentityOf(st) == identity)) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size != bytes.size() || size < head || size < tail) return false;
  std::vector<uint8_t> read(head + tail);
  return ReadAt(fd.get(), read.data(), head, 0) &&
         ReadAt(fd.get(), read.data() + head, tail, size - tail) &&
         std::equal(read.begin(), read.begin() + static_cast<ptrdiff_t>(head), bytes.begin()) &&
         std::equal(read.begin() + static_cast<ptrdiff_t>(head), read.end(),
                    bytes.end() - static_cast<ptrdiff_t>(tail));
}

std::optional<Temporary> OpenTemporary(const TargetFile& target, std::optional<mode_t> mode,
                                       bool unique, int& error) {
  if (Injected(DiskOperation::Open)) {
    error = errno;
    return std::nullopt;
  }
  // A record file's temporary has one name, written under its directory's
  // lock; another writer's needs a name of its own.
  Temporary temporary{Descriptor(), target.dir_fd, TemporaryName(target.entry), target.entry};
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (unique ? O_EXCL : O_TRUNC);
  const mode_t created = mode ? 0600 : 0666;  // without a mode, as any new file of the user
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (unique) {
      temporary.name = "." + target.entry + "." + std::to_string(::getpid()) + "-" +
                       std::to_string(attempt) + ".part";
    }
    temporary.fd = Descriptor(::openat(target.dir_fd, temporary.name.c_str(), flags, created));
    if (temporary.fd.ok() || !unique || errno != EEXIST) break;
  }
  if (!temporary.fd.ok()) {
    error = errno;
    return std::nullopt;
  }
  if (StepLog() != nullptr) {
    Log({DiskOperation::Open, InodeOf(target.dir_fd), temporary.name, 0, {},
         InodeOf(temporary.fd.get())});
  }
  if (mode && ::fchmod(temporary.fd.get(), *mode) != 0) {
    error = errno;
    ::unlinkat(target.dir_fd, temporary.name.c_str(), 0);
    return std::nullopt;
  }
  return temporary;
}

WriteStatus PutInPlace(Temporary temporary, const std::function<void()>& before_rename) {
  int error = 0;
  bool ok = SyncFile(temporary.fd.get(), error);
  // A second descriptor tells the new file's identity once it is in place
  // (the rename changes its change time).
  const Descriptor written(ok ? ::fcntl(temporary.fd.get(), F_DUPFD_CLOEXEC, 0) : -1);
  if (::close(temporary.fd.Release()) != 0 && ok) {
    error = errno;
    ok = false;
  }
  if (before_rename) before_rename();
  if (ok && !RenameFile(temporary.dir_fd, temporary.name, temporary.dir_fd, temporary.entry,
                        error)) {
    ::unlinkat(temporary.dir_fd, temporary.name.c_str(), 0);
    return {false, error, std::nullopt, true};
  }
  if (!ok) {
    ::unlinkat(temporary.dir_fd, temporary.name.c_str(), 0);
    return {false, error, std::nullopt};
  }
  std::optional<FileIdentity> identity;
  struct stat st;
  if (written.ok() && ::fstat(written.get(), &st) == 0) identity = IdentityOf(st);
  // The rename is the change: from here on the new content is the file. It
  // is on disk for certain only once the directory is; should flushing it
  // fail, the file system still holds the new name, and the next change or
  // the system's own writeback flushes it.
  SyncDirectory(temporary.dir_fd);
  return {true, 0, identity};
}

WriteStatus ReplaceFile(int dir_fd, const std::string& entry, std::span<const uint8_t> content,
                        const BeforeReplace& before_replace, std::optional<mode_t> mode,
                        const std::function<void()>& before_rename,
                        const std::atomic<size_t>* ready) {
  const std::optional<TargetFile> target = ResolveTarget(dir_fd, entry);
  if (!target) return {false, errno != 0 ? errno : ELOOP, std::nullopt};
  // Unless told otherwise, the new file takes the old one's permission bits.
  if (!mode) {
    mode = 0600;
    struct stat st;
    if (::fstatat(target->dir_fd, target->entry.c_str(), &st, 0) == 0) mode = st.st_mode & 07777;
  }

  if (before_replace) before_replace(*target);
  int error = 0;
  std::optional<Temporary> temporary = OpenTemporary(*target, mode, false, error);
  if (!temporary) return {false, error, std::nullopt};
  const int fd = temporary->fd.get();
  bool ok = true;
  for (size_t done = 0; ok && done < content.size();) {
    const size_t final = ready != nullptr ? ready->load(std::memory_order_acquire) : content.size();
    if (final == done) {
      ready->wait(done, std::memory_order_acquire);
      continue;
    }
    ok = WriteAll(fd, content.subspan(done, final - done), error);
#ifdef __linux__
    // The disk may take these bytes now, beside the making of the rest.
    if (ok && ready != nullptr) {
      ::sync_file_range(fd, static_cast<off_t>(done), static_cast<off_t>(final - done),
                        SYNC_FILE_RANGE_WRITE);
    }
#endif
    done = final;
  }
  if (!ok) {
    ::unlinkat(temporary->dir_fd, temporary->name.c_str(), 0);
    return {false, error, std::nullopt};
  }
  return PutInPlace(std::move(*temporary), before_rename);
}

void RemoveStaleTemporary(int dir_fd, const std::string& entry) {
  ::unlinkat(dir_fd, TemporaryName(entry).c_str(), 0);
  if (const std::optional<TargetFile> target = ResolveTarget(dir_fd, entry);
      target && (target->dir_fd != dir_fd || target->entry != entry)) {
    ::unlinkat(target->dir_fd, TemporaryName(target->entry).c_str(), 0);
  }
}

}  // namespace records
