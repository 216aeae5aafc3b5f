#include "replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace history {

namespace fs = std::filesystem;

namespace {

ExportResult Failed(ExportFailure failure, int error) {
  return ExportResult{failure, error};
}

fs::path FolderOf(const fs::path& file) {
  const fs::path parent = file.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Best effort: the rename is made durable with its folder.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplacingFile::ReplacingFile(fs::path target) : target_(std::move(target)) {}

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

ExportResult ReplacingFile::Create() {
  const fs::path folder = FolderOf(target_);
  // ".name.PID-N.part"
  std::string stem = ".";
  stem += target_.filename().string();
  stem += '.';
  stem += std::to_string(::getpid());
  stem += '-';
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = stem;
    name += std::to_string(attempt);
    name += ".part";
    fs::path candidate = folder / name;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = std::move(candidate);
      return {};
    }
    if (errno != EEXIST) return Failed(ExportFailure::CannotCreate, errno);
  }
  return Failed(ExportFailure::CannotCreate, EEXIST);
}

ExportResult ReplacingFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failed(ExportFailure::CannotWrite, errno);
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

ExportResult ReplacingFile::Commit() {
  // The descriptor still names the file a writer may have rewritten by name.
  if (::fsync(fd_) != 0) return Failed(ExportFailure::CannotWrite, errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return Failed(ExportFailure::CannotWrite, errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return Failed(ExportFailure::CannotReplace, errno);
  }
  committed_ = true;
  SyncFolder(FolderOf(target_));
  return {};
}

}  // namespace history
