// A file written beside its final name and renamed over it once it is whole
// and on disk: readers see the earlier file or the new one, never a part.
#pragma once

#include <filesystem>
#include <string_view>

#include "history/export.h"

namespace history {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::filesystem::path target);
  ~ReplacingFile();  // removes the temporary file unless it was committed
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file: hidden, in the target's folder, with the
  // permissions a new file gets there.
  ExportResult Create();
  // Its path, for a writer that opens files by name.
  const std::filesystem::path& TemporaryPath() const { return temporary_; }

  ExportResult Write(std::string_view bytes);
  // Puts the written file on disk and gives it the target's name.
  ExportResult Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace history
