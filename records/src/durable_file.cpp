#include "records/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "file_access.h"

namespace records {

struct DurableFile::State {
  std::filesystem::path target;
  Descriptor folder;
  std::optional<TargetFile> file;
  std::optional<Temporary> temporary;
  std::filesystem::path temporaryPath;
};

DurableFile::DurableFile(std::filesystem::path target) : state_(std::make_unique<State>()) {
  state_->target = std::move(target);
}

DurableFile::~DurableFile() {
  if (state_->temporary) ::unlinkat(state_->temporary->dir_fd, state_->temporary->name.c_str(), 0);
}

int DurableFile::Create() {
  State& s = *state_;
  std::filesystem::path folder = s.target.parent_path();
  if (folder.empty()) folder = ".";
  s.folder = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!s.folder.ok()) return errno;
  s.file = ResolveTarget(s.folder.get(), s.target.filename().string());
  if (!s.file) return errno != 0 ? errno : ELOOP;
  // An existing file keeps its permission bits; a new one gets a new file's.
  std::optional<mode_t> mode;
  struct stat st;
  if (::fstatat(s.file->dir_fd, s.file->entry.c_str(), &st, 0) == 0) mode = st.st_mode & 07777;
  int error = 0;
  s.temporary = OpenTemporary(*s.file, mode, true, error);
  if (!s.temporary) return error;
  // The temporary lies beside the target, which is the link's target when
  // the name is a link: its folder's path is the one the descriptor names.
  std::error_code ignored;
  const std::filesystem::path linked =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(s.file->dir_fd), ignored);
  s.temporaryPath = (linked.empty() ? folder : linked) / s.temporary->name;
  return 0;
}

const std::filesystem::path& DurableFile::TemporaryPath() const {
  return state_->temporaryPath;
}

int DurableFile::Write(std::span<const char> bytes) {
  int error = 0;
  if (!WriteAll(state_->temporary->fd.get(),
                {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error)) {
    return error;
  }
  return 0;
}

DurableFile::Outcome DurableFile::PutInPlace() {
  State& s = *state_;
  Temporary temporary = std::move(*s.temporary);
  s.temporary.reset();
  const WriteStatus status = records::PutInPlace(std::move(temporary));
  return {status.written ? 0 : status.error, status.renameFailed};
}

}  // namespace records
