// What the values layer asks of the operating system.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "values/text.h"

namespace values {

// The separator between a directory and a file name on this platform.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// The path up to, not including, its last separator; GBK-aware, so the trail
// byte of a double-byte character is never taken for a separator.
Text DirectoryOfPath(std::string_view path, char separator = kPathSeparator);

// The directory of the running program's executable, as a GBK text,
// without a trailing separator.
Text ProgramDirectory();

// True when the path (a GBK text) names an existing file or directory.
bool FileExists(std::string_view path);

// True when this process can create a file in the directory (a GBK path):
// write permission, and a file really made there (and removed at once), so
// that a read-only mount or a full quota answers false as well.
bool CanCreateFileIn(std::string_view directory);

// The name of the user's data folder of the program.
inline constexpr std::string_view kDataFolderName = "VandrelQuorvin";

// What decides where the record file lives.
struct DataPlaces {
  Text programDirectory;    // GBK, as ProgramDirectory gives it
  Text installedDirectory;  // GBK; the directory the build installs the program into
  std::string xdgDataHome;  // $XDG_DATA_HOME as the environment holds it; empty when unset
  std::string home;         // the user's home directory; empty when unknown
  // The program's directory holds a record file already.
  bool recordFileBesideProgram = false;
};

// The directory of the record file, its backups and its archives; it is
// also the working directory.
//
// A record file beside the program is the one used, whatever else holds:
// a portable copy started from a read-only medium, or by a user who may not
// write its folder, still opens the records it carries (and a change then
// says that it cannot be written). Otherwise a copy of the program run from
// a folder where a file can be created (a folder of its own, the build
// folder) keeps its data beside itself: the program's directory. A program
// installed for all users keeps it in the user's data folder instead:
// $XDG_DATA_HOME/VandrelQuorvin, or ~/.local/share/VandrelQuorvin when
// XDG_DATA_HOME is unset, empty or not absolute. The program counts as
// installed when it runs from the directory the build installs it into (so
// that also an administrator's run keeps /usr/bin clean) or when no file can
// be created beside it.
//
// The data folder and any missing parent are made with owner-only
// permissions (0700); a folder that exists already is used as it is. When
// it cannot be made (no home directory, a file in its place, a parent that
// cannot be written, a name that GBK cannot hold), the answer is the
// program's directory, where creating the record file then fails and says
// so with its path.
Text ChooseDataDirectory(
    const DataPlaces& places,
    const std::function<bool(std::string_view)>& canCreateFileIn = CanCreateFileIn);

// ChooseDataDirectory for this process: its program directory and whether
// it holds the record file `recordFileName` (GBK), the install directory of
// the build, its environment, and the home directory from $HOME or, when
// that is unset, the user database. Determined once.
Text DataDirectory(std::string_view recordFileName);

}  // namespace values
