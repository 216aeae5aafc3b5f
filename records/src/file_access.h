// Where a record file lives and how it is read, locked and replaced.
//
// Names on disk are UTF-8, as the file system holds them. A record file may be
// a symbolic link: it is followed for reading, and a change replaces the
// link's final target in the target's own directory, so the link stays.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace records {

// A record file name resolved against the working directory: the canonical
// directory and the last component after the extension rule (a component
// without "." gets ".edb", one ending in "." gets "edb", an extension equal
// to "edb" in any letter case is written in lower case). UTF-8.
struct ResolvedName {
  std::string directory;
  std::string entry;
};
std::optional<ResolvedName> ResolveName(std::string_view gbk_name);

// ASCII letters folded to lower case; other bytes unchanged. Letter case of
// file names is not significant for the store.
std::string FoldCase(std::string_view s);

// An open file descriptor, closed when dropped.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Gives the descriptor up, to be closed by the caller.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// An exclusive lock on a directory, held while the object lives. Every
// reading and replacing of a record file happens under the lock of its
// directory, so a program that has the file open keeps it to itself until it
// closes it.
class DirectoryLock {
 public:
  // Waits until the lock is had; std::nullopt when the directory cannot be
  // opened.
  static std::optional<DirectoryLock> Acquire(const std::string& directory);

  int fd() const { return fd_.get(); }
  const std::string& directory() const { return directory_; }

 private:
  DirectoryLock(Descriptor fd, std::string directory)
      : fd_(std::move(fd)), directory_(std::move(directory)) {}
  Descriptor fd_;  // closing the last descriptor releases the lock
  std::string directory_;
};

// The existing entry of the directory that equals `entry` ignoring letter
// case: the exact spelling if present, else the first in byte order.
std::optional<std::string> FindEntry(int dir_fd, std::string_view entry);

// The file an entry stands for: the entry itself, or the final target of a
// chain of symbolic links (which need not exist yet). `dir_fd` is the
// target's directory: borrowed from the caller, or owned by `owned_dir`.
struct TargetFile {
  int dir_fd = -1;
  std::string entry;
  Descriptor owned_dir;
};
std::optional<TargetFile> ResolveTarget(int dir_fd, const std::string& entry);

// What the operating system says of a file: where it lies (device and
// inode), its size, and when its content and its inode last changed, to the
// nanosecond. Every write to the file, in place or by a rename over it,
// changes the change time, which no program can set back. The times advance
// with the system's clock tick (a few milliseconds): a write within the tick
// in which the identity was taken may leave them as they were, so the
// identity is compared together with the bytes that every version of a
// record file changes (see StillTheFileRead).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool operator==(const FileIdentity& other) const;
};
FileIdentity IdentityOf(const struct stat& st);

enum class ReadFailure { None, Missing, NotRegular, TooLarge, Unreadable };
struct ReadResult {
  std::vector<uint8_t> bytes;
  ReadFailure failure = ReadFailure::None;
  // The file's identity as it was when it was read.
  FileIdentity identity;
};
// The whole content of a regular file (symbolic links followed) of at most
// `limit` bytes. Anything else, a named pipe or a device, is refused without
// being waited on.
ReadResult ReadFile(int dir_fd, const std::string& entry, size_t limit);

// The outcome of a change: written, or not written with the errno value that
// stopped it. Once the new content has been renamed into place it is the
// file, and the change counts as written even when the directory could not be
// flushed after several tries.
struct WriteStatus {
  bool written = false;
  int error = 0;
  // Written: the new file's identity in its place, when the system gave it.
  std::optional<FileIdentity> identity;
  // Not written because the rename failed (the content was whole and flushed).
  bool renameFailed = false;
};

// A new content's temporary file beside the file it will replace (in the
// directory of a link's target).
struct Temporary {
  Descriptor fd;
  int dir_fd = -1;    // borrowed: the directory holds it as long as it is needed
  std::string name;   // the temporary's entry
  std::string entry;  // the entry it will replace
};
// Opens the temporary for `target`, empty, with the permission bits `mode`
// (std::nullopt: those a new file of the user gets). A record file's has the
// one name ".<entry>.tmp", written under its directory's lock; with `unique`
// a name no other writer takes (".<entry>.<pid>-<n>.part").
std::optional<Temporary> OpenTemporary(const TargetFile& target, std::optional<mode_t> mode,
                                       bool unique, int& error);
// Puts the written temporary in place, the durable replace itself: it is
// flushed, `before_rename` runs, it is renamed over its entry and the
// directory is flushed. Removed again when anything before the rename fails.
WriteStatus PutInPlace(Temporary temporary, const std::function<void()>& before_rename = nullptr);

// Called before the new content is written, with the old file in place and
// unchanged until the rename: the moment to keep it elsewhere. What it starts
// may go on beside the write.
using BeforeReplace = std::function<void(const TargetFile& target)>;

// Whether the file `entry` (links followed) is still the very file that was
// read as `bytes` with `identity`, without reading it whole: the same
// identity, and the same first `head` and last `tail` bytes (a record file's
// header holds a fresh random nonce, and its last bytes the authentication
// tag or checksum of everything before). Any other file, or none, is not.
bool StillTheFileRead(int dir_fd, const std::string& entry, const FileIdentity& identity,
                      std::span<const uint8_t> bytes, size_t head, size_t tail);

// Replaces the file (the target of a symbolic link) atomically and durably
// (OpenTemporary, then PutInPlace): a temporary file in the target's
// directory is written and flushed with the
// permission bits `mode` (by default the old file's, owner-only for a new
// file), renamed over the target and the directory flushed. A crash at any
// moment leaves the old or the new content.
// `before_rename`, when given, runs once the new content is flushed, right
// before the rename: the moment to wait for what `before_replace` started
// beside the write. `ready`, when given, counts the first bytes of `content`
// that are final while another thread still makes the rest: they are written
// as they come, and handed to the disk at once, so that the writing goes on
// beside the making.
WriteStatus ReplaceFile(int dir_fd, const std::string& entry, std::span<const uint8_t> content,
                        const BeforeReplace& before_replace = nullptr,
                        std::optional<mode_t> mode = std::nullopt,
                        const std::function<void()>& before_rename = nullptr,
                        const std::atomic<size_t>* ready = nullptr);

// Removes what a crash during ReplaceFile may have left behind.
void RemoveStaleTemporary(int dir_fd, const std::string& entry);

// Flushes a directory, so that the names changed in it are on disk; tried a
// few times. False when every try failed.
bool SyncDirectory(int dir_fd);

// Test seam: after `skip` calls that are made, the next `times` calls of one
// system operation fail with `error` (an errno value). Tests only.
enum class DiskOperation { Open, Write, SyncFile, Rename, SyncDirectory, Link, MakeDirectory };
struct InjectedFault {
  DiskOperation operation;
  int error;
  int times = 1;
  int skip = 0;
};
void InjectFault(std::optional<InjectedFault> fault);

// Test seam: the operations made through the functions below, as a checker
// of crash states needs them. Directories and files are named by inode.
// Open: `name` created in `directory` as `file`; Write and SyncFile: of
// `file`; Rename and Link: `name` of `directory` to `to_name` of
// `to_directory`; SyncDirectory: of `directory`; MakeDirectory: `name` made
// in `directory` as the directory `file`. Tests only.
struct DiskStep {
  DiskOperation operation;
  ino_t directory = 0;
  std::string name;
  ino_t to_directory = 0;
  std::string to_name;
  ino_t file = 0;
};
// Starts (a log to append to) or stops (nullptr) logging.
void LogDiskSteps(std::vector<DiskStep>* log);

// Makes a directory through the seam; false (errno set) on failure, also
// when it exists.
bool MakeDirectory(int dir_fd, const std::string& name, mode_t mode);

// The store's other file work goes through the same seam: each returns false
// and sets `error` to the errno value on failure.
bool WriteAll(int fd, std::span<const uint8_t> content, int& error);
bool SyncFile(int fd, int& error);
bool LinkFile(int from_dir, const std::string& from, int to_dir, const std::string& to,
              int& error);
bool RenameFile(int from_dir, const std::string& from, int to_dir, const std::string& to,
                int& error);

}  // namespace records
