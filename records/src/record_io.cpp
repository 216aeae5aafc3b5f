#include "record_io.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

#include "backups.h"
#include "values/dates.h"
#include "values/gbk.h"

namespace records {

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

StoreResult FailureOfError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return {StoreFailure::DiskFull};
    case EACCES:
    case EPERM:
    case EROFS:
      return {StoreFailure::NoPermission};
    case EFBIG:
      return {StoreFailure::FileFull};
    default:
      return {StoreFailure::DiskError};
  }
}

DecodedFile DecodeFile(std::span<const uint8_t> bytes, std::string_view password, KeyUse use,
                       KeyCache& keys) {
  DecodedFile opened;
  if (!SodiumReady()) return opened;
  const std::optional<format::Envelope> envelope = format::ParseEnvelope(bytes);
  if (!envelope) {
    opened.outcome =
        format::IsNewerVersion(bytes) ? OpenOutcome::NewerVersion : OpenOutcome::NotRecordFile;
    return opened;
  }
  opened.protection = envelope->protection;
  if (!envelope->protection.is_protected) {
    if (!password.empty()) {
      opened.outcome = OpenOutcome::WrongPassword;
      return opened;
    }
    opened.body = format::OpenUnprotected(*envelope);
    opened.outcome = opened.body ? OpenOutcome::Opened : OpenOutcome::Damaged;
    return opened;
  }
  if (password.empty()) {
    opened.outcome = OpenOutcome::WrongPassword;
    return opened;
  }
  const format::Protection& p = envelope->protection;
  std::shared_ptr<const DerivedKey> key = keys.Find(p.salt, p.cost, password);
  if (key == nullptr &&
      (use == KeyUse::KnownOnly || (use == KeyUse::WithinKnownCost && !keys.Covers(p.cost)))) {
    opened.outcome = OpenOutcome::KeyNotKnown;
    return opened;
  }
  if (key == nullptr) key = DeriveKey(password, p.salt, p.cost);
  if (key == nullptr) return opened;  // no memory for the derivation: refused
  if (envelope->key_check &&
      sodium_memcmp(format::KeyCheckOf(key->key.data()).data(), envelope->key_check->data(),
                    format::kKeyCheckSize) != 0) {
    opened.outcome = OpenOutcome::WrongPassword;
    return opened;
  }
  opened.body = format::OpenProtected(*envelope, key->key.data());
  if (opened.body) {
    opened.outcome = OpenOutcome::Opened;
  } else {
    // Without a key check (version 1) a damaged body and a wrong password
    // look alike.
    opened.outcome = envelope->key_check ? OpenOutcome::Damaged : OpenOutcome::WrongPassword;
  }
  if (envelope->key_check) keys.Keep(key);  // the check proved it right
  opened.key = std::move(key);
  return opened;
}

LoadedFile LoadFile(int dir_fd, const std::string& entry, std::string_view password, KeyUse use,
                    KeyCache& keys) {
  LoadedFile file;
  ReadResult read = ReadFile(dir_fd, entry, format::kMaxFileSize);
  switch (read.failure) {
    case ReadFailure::None:
      break;
    case ReadFailure::Missing:
      file.decoded.outcome = OpenOutcome::Missing;
      return file;
    case ReadFailure::NotRegular:
    case ReadFailure::TooLarge:
    case ReadFailure::Unreadable:
      file.decoded.outcome = OpenOutcome::NotRecordFile;
      return file;
  }
  file.bytes = std::move(read.bytes);
  file.identity = read.identity;
  file.decoded = DecodeFile(file.bytes, password, use, keys);
  if (file.decoded.outcome == OpenOutcome::Opened && file.decoded.key) keys.Keep(file.decoded.key);
  return file;
}

Saved SealAndReplace(const SaveTarget& target, const format::Body& body,
                     const format::Protection& protection, const uint8_t* key,
                     format::Bytes& sealed) {
  // Step 1 beside steps 2 and 3: the version replaced is kept, and the
  // oldest backup removed, on a thread of their own.
  std::jthread keeping;
  std::jthread removing;
  if (target.keep_backup) {
    if (std::optional<TargetFile> old = ResolveTarget(target.dir_fd, target.entry)) {
      struct stat st;
      if (::fstatat(old->dir_fd, old->entry.c_str(), &st, 0) == 0) {
        keeping = std::jthread([&target, &removing, old = std::move(*old)] {
          // A backup that cannot be made does not stop the change: the
          // change itself is what the user asked for, and the old file has
          // been kept by every earlier change.
          std::optional<OutdatedBackups> outdated =
              KeepBackupLeavingOutdated(target.dir_fd, target.name, old, values::CurrentDateTime());
          if (outdated && !outdated->names.empty()) {
            removing =
                std::jthread([outdated = std::move(*outdated)] { RemoveOutdated(outdated); });
          }
        });
      }
    }
  }
  const auto join = [&keeping] {
    if (keeping.joinable()) keeping.join();
  };
  // Steps 2 and 3 side by side: the body is sealed on a thread of its own,
  // and what is sealed is written as it comes.
  format::Sealer sealer;
  if (!sealer.Begin(body, protection, key, sealed)) {
    join();
    return {{StoreFailure::FileFull}, std::nullopt};
  }
  std::atomic<size_t> ready{sealer.header_size()};
  std::jthread sealing([&sealer, &ready] {
    sealer.Finish([&ready](size_t final) {
      ready.store(final, std::memory_order_release);
      ready.notify_all();
    });
  });
  const auto wait = [&] {
    join();
    // Everything sealed is written before the rename; the thread is done.
    if (sealing.joinable()) sealing.join();
  };
  const WriteStatus status =
      ReplaceFile(target.dir_fd, target.entry, sealed, nullptr, std::nullopt, wait, &ready);
  wait();
  if (!status.written) return {FailureOfError(status.error), std::nullopt};
  return {{}, status.identity};
}

std::optional<NamedFile> LockNamed(std::string_view gbk_name, const DirectoryLock* held) {
  if (!SodiumReady()) return std::nullopt;
  std::optional<ResolvedName> resolved = ResolveName(gbk_name);
  if (!resolved) return std::nullopt;
  NamedFile file{std::move(*resolved), std::nullopt, -1, {}, false};
  if (held != nullptr && held->directory() == file.name.directory) {
    file.dir_fd = held->fd();
  } else {
    file.own = DirectoryLock::Acquire(file.name.directory);
    if (!file.own) return std::nullopt;
    file.dir_fd = file.own->fd();
  }
  RemoveStaleTemporary(file.dir_fd, file.name.entry);
  const std::optional<std::string> entry = FindEntry(file.dir_fd, file.name.entry);
  file.exists = entry.has_value();
  file.entry = entry.value_or(file.name.entry);
  return file;
}

std::vector<NamedBackup> BackupsOfNamed(std::string_view gbk_name) {
  std::vector<NamedBackup> backups;
  const std::optional<ResolvedName> resolved = ResolveName(gbk_name);
  if (!resolved) return backups;
  Descriptor dir(::open(resolved->directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) return backups;
  const std::string folder = resolved->directory + "/" + BackupFolderName(resolved->entry) + "/";
  for (const BackupFile& b : ListBackups(dir.get(), resolved->entry)) {
    if (std::optional<Text> path = values::Utf8ToGbkStrict(folder + b.name)) {
      backups.push_back({std::move(*path), b.madeAt});
    }
  }
  return backups;
}

StoreResult RestoreInto(const NamedFile& target, std::span<const uint8_t> bytes,
                        Replaced replaced) {
  std::optional<TargetFile> file = ResolveTarget(target.dir_fd, target.entry);
  if (!file) return {StoreFailure::DiskError};
  // The restored file takes the permission bits of the file it replaces, also
  // of one set aside, which then is no longer there to take them from; its
  // owner may always read it, even where damage was a file nobody could read.
  // What is no file (a directory in its place) gives none: owner-only.
  std::optional<mode_t> mode;
  if (struct stat st; ::fstatat(file->dir_fd, file->entry.c_str(), &st, 0) == 0) {
    if (S_ISREG(st.st_mode)) mode = (st.st_mode & 07777) | S_IRUSR;
    const values::DateTime now = values::CurrentDateTime();
    // A restore is never a loss: the file it replaces is kept first, as a
    // backup or set aside, or the restore does not happen.
    const bool kept = replaced == Replaced::SetAside
                          ? SetAside(*file, now).has_value()
                          : KeepBackup(target.dir_fd, target.name.entry, *file, now);
    if (!kept) return {StoreFailure::DiskError};
  }
  const WriteStatus status = ReplaceFile(target.dir_fd, target.entry, bytes, nullptr, mode);
  return status.written ? StoreResult{} : FailureOfError(status.error);
}

}  // namespace records
