// What the values layer asks of the operating system.
#include "values/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "values/gbk.h"

#ifndef QUORVIN_INSTALLED_BINDIR
#define QUORVIN_INSTALLED_BINDIR ""
#endif

namespace values {

Text DirectoryOfPath(std::string_view path, char separator) {
  size_t last = std::string_view::npos;
  size_t i = 0;
  while (i < path.size()) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (byte >= 0x80) {
      i += 2;  // lead and trail byte: one character, never a separator
    } else {
      if (path[i] == separator) last = i;
      ++i;
    }
  }
  if (last == std::string_view::npos) return Text();
  return Text(path.substr(0, last));
}

Text ProgramDirectory() {
  static const Text directory = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return Text();
    return DirectoryOfPath(Utf8ToGbk(exe.string()), '/');
  }();
  return directory;
}

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  const auto utf8 = GbkToUtf8Strict(path);
  if (!utf8) return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(*utf8), ec);
}

namespace {

namespace fs = std::filesystem;

// Owner-only: the record file's folder is nobody else's business.
constexpr mode_t kDataFolderMode = S_IRWXU;

// A GBK path as the file system's bytes; std::nullopt when it is not GBK.
std::optional<fs::path> FileSystemPath(std::string_view gbk) {
  if (gbk.empty()) return std::nullopt;
  std::optional<std::string> utf8 = GbkToUtf8Strict(gbk);
  if (!utf8) return std::nullopt;
  return fs::path(std::move(*utf8));
}

// Both paths name the same existing directory.
bool SameDirectory(std::string_view a, std::string_view b) {
  const std::optional<fs::path> first = FileSystemPath(a);
  const std::optional<fs::path> second = FileSystemPath(b);
  if (!first || !second) return false;
  std::error_code ec;
  return fs::equivalent(*first, *second, ec) && !ec;
}

// `folder` as a directory, made with its missing parents when needed, each
// new one with owner-only permissions; an existing folder is left alone.
bool MakeDataFolder(const fs::path& folder) {
  std::vector<fs::path> missing;
  fs::path at = folder;
  std::error_code ec;
  while (!fs::exists(at, ec)) {
    if (ec || at == at.parent_path()) return false;
    missing.push_back(at);
    at = at.parent_path();
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::mkdir(it->c_str(), kDataFolderMode) != 0) {
      if (errno == EEXIST) continue;  // made meanwhile by someone else: theirs
      return false;
    }
    // A restrictive umask must not take the owner's own rights away.
    if (::chmod(it->c_str(), kDataFolderMode) != 0) return false;
  }
  return fs::is_directory(folder, ec);
}

// The user's data folder of the program, or std::nullopt when the
// environment names none.
std::optional<fs::path> DataFolderOf(const DataPlaces& places) {
  // The base must be an absolute path; anything else is ignored.
  const auto absolute = [](const std::string& value) -> std::optional<fs::path> {
    if (value.empty() || value.front() != '/') return std::nullopt;
    // The folder must be nameable in the program's GBK texts.
    if (!Utf8ToGbkStrict(value)) return std::nullopt;
    return fs::path(value);
  };
  std::optional<fs::path> base = absolute(places.xdgDataHome);
  if (!base) {
    const std::optional<fs::path> home = absolute(places.home);
    if (!home) return std::nullopt;
    base = *home / ".local" / "share";
  }
  return (*base / kDataFolderName).lexically_normal();
}

// The home directory: $HOME, else the user database's entry.
std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return std::string();
}

}  // namespace

bool CanCreateFileIn(std::string_view directory) {
  const std::optional<fs::path> path = FileSystemPath(directory);
  if (!path) return false;
  if (::access(path->c_str(), W_OK | X_OK) != 0) return false;
  // A file without a name, gone when it is closed.
  int fd = ::open(path->c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // File systems without unnamed files: a named one, removed at once.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  std::string name = (*path / ".VandrelQuorvin-XXXXXX").string();
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

Text ChooseDataDirectory(const DataPlaces& places,
                         const std::function<bool(std::string_view)>& canCreateFileIn) {
  if (places.recordFileBesideProgram) return places.programDirectory;
  const bool installed = !places.installedDirectory.empty() &&
                         SameDirectory(places.programDirectory, places.installedDirectory);
  if (!installed && canCreateFileIn(places.programDirectory)) return places.programDirectory;
  const std::optional<fs::path> folder = DataFolderOf(places);
  if (!folder || !MakeDataFolder(*folder)) return places.programDirectory;
  return Utf8ToGbk(folder->string());
}

Text DataDirectory(std::string_view recordFileName) {
  static const Text directory = [recordFileName] {
    DataPlaces places;
    places.programDirectory = ProgramDirectory();
    places.recordFileBesideProgram = FileExists(
        JoinText(places.programDirectory, std::string_view(&kPathSeparator, 1), recordFileName));
    places.installedDirectory = Utf8ToGbk(QUORVIN_INSTALLED_BINDIR);
    if (const char* xdg = std::getenv("XDG_DATA_HOME")) places.xdgDataHome = xdg;
    places.home = HomeDirectory();
    return ChooseDataDirectory(places);
  }();
  return directory;
}

}  // namespace values
