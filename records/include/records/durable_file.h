// A file written durably beside its final name and renamed over it once it
// is whole and on disk, so that readers see the earlier file or the new one,
// never a part, and a crash leaves one of them: the program's one durable
// replace, which the record file's changes use too. For files that other
// programs read (exports); a symbolic link in the target's place stays a
// link, its target replaced, and an existing file keeps its permission bits.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

namespace records {

class DurableFile {
 public:
  explicit DurableFile(std::filesystem::path target);
  ~DurableFile();  // removes the temporary file unless it was put in place
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  // Creates the temporary file, hidden, beside the target (of a link, beside
  // the link's target); 0, or the errno value that stopped it.
  [[nodiscard]] int Create();
  // Its path, for a writer that opens files by name.
  const std::filesystem::path& TemporaryPath() const;
  // Appends bytes; 0 or an errno value.
  [[nodiscard]] int Write(std::span<const char> bytes);

  struct [[nodiscard]] Outcome {
    int error = 0;              // 0: the file is in place
    bool renameFailed = false;  // the content was whole but could not take the name
  };
  // Flushes the content, renames it over the target and flushes the folder.
  Outcome PutInPlace();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace records
