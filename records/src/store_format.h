// The byte layout of a record file.
//
// A file is a fixed header followed by the payload. The header of version 3,
// which this program writes (104 bytes, as version 2):
//
//   offset size
//        0    8  magic "\x89QVEDB\r\n"
//        8    1  major version (3)
//        9    1  minor version (0 here; see below)
//       10    2  flags: bit 0 set = protected by a password
//       12    4  payload length in bytes
//       16    8  Argon2id opslimit   }
//       24    8  Argon2id memlimit   }
//       32   16  Argon2id salt       } zero in an unprotected file
//       48   24  stream header       }  (the XChaCha20 nonce in versions 1 and 2)
//       72   16  key check           }
//       88   16  BLAKE2b-128 of bytes 0..87, so a damaged header is refused
//                before any key derivation
//
// The key check is the BLAKE2b-128 of "QVEDB key check" keyed with the file
// key: an opening tells a wrong password (the check differs) from a damaged
// body (the check matches, the body does not authenticate) without storing
// anything from which the password could be recovered.
//
// Versions 1 and 2, written by earlier releases and still read (never
// written), kept the version in the 16 bits at offset 8, so their major
// version is the byte at 8 and their minor version 0. Version 2 has the
// header above; version 1 the same without the key check, the header
// checksum at offset 72, 88 bytes in all. A file of either is written as
// version 3 at its next change, with every entry as it was.
//
// Versions: a later minor version of 3 has this header and may add item kinds
// (below); this program opens it, keeps its items byte for byte and in their
// place, and writes it with the minor version it had. A later major version
// (the magic, then a major version above 3) is neither read nor written: the
// program tells that the file comes from a newer version.
//
// Key cost: a file may ask for at most twice the work of the store's default
// derivation (kDefaultKeyCost, 3 passes over 256 MiB): at most 512 MiB and at
// most 1536 MiB-passes (opslimit x memlimit). A header asking for more is not
// a record file, so no file can make an opening take minutes or gigabytes.
//
// All integers are little-endian. A protected file's payload is the body
// sealed with libsodium's secretstream (XChaCha20-Poly1305) in chunks of
// kChunkSize bytes of body, each sealed chunk kStreamTagSize bytes longer:
// the stream's header takes the place of the nonce at offset 48, the whole
// file header is the associated data of the first chunk, and the last chunk
// (shorter than kChunkSize, possibly empty) alone carries the final tag, so
// that a file cut or extended at a chunk's end does not open. Chunks let a
// change write the first part of the file while it seals the rest. (Versions
// 1 and 2 sealed the body whole with XChaCha20-Poly1305 (IETF), the nonce at
// offset 48, the whole header as associated data.) An unprotected file's
// payload is the plain body, followed by the BLAKE2b-256 of header and body.
//
// The body of version 3 is a sequence of items to its end, each
//
//   kind    1 byte
//   length  unsigned varint (shortest form): the payload's size
//   payload
//
// of these kinds:
//
//   1  fields: the field list of the entries, first and exactly once: a
//      field count (1 byte, 1..255); per field its kind (1 byte: 0 text,
//      1 integer), size (1 byte: text 1..255, integer 4), name length
//      (1 byte, 1..255) and name.
//   2  entry: a flags byte (bit 0 = marked deleted, bit 1 = stamped); per
//      field either a text (length byte, at most the field size, then the
//      bytes) or a 32-bit signed integer (a signed varint); when stamped the
//      picked day (days since 1899-12-30, 32 bits) and the moment of
//      recording as seconds from the start of that day (local time,
//      64 bits), both signed varints; nothing after. Of the record file's
//      schema an entry holds the day key and all five hour columns, so an
//      entry of any earlier file, whichever columns it filled, is kept
//      whole.
//   3  a month's pay settings  }
//   4  a deduction             } kept for the features that write them;
//   5  a use of time off       } their payloads are theirs to encode
//   any other kind but 0: of a later minor version, kept as it is.
//
// Entries keep the order of the items; items of other kinds stay between
// them where they were. A signed varint is zigzag-encoded, then seven bits a
// byte, lowest first, the high bit set on all but the last byte, in its
// shortest form only; an hour count takes one byte. An unsigned varint is
// the same without the zigzag step.
//
// The body of version 2 was the field list as above, the record count
// (4 bytes) and the entries' payloads one after the other; version 1 the
// same without stamps, its integers 4 bytes, little-endian. Both are held in
// memory, and written, in the form of version 3.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fields.h"
#include "records/outcomes.h"

namespace records::format {

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t kVersion1 = 1;
inline constexpr uint16_t kVersion2 = 2;
inline constexpr uint16_t kVersion3 = 3;
// The minor version of 3 that this program writes.
inline constexpr uint8_t kMinorVersion = 0;
inline constexpr size_t kHeaderSizeV1 = 88;
inline constexpr size_t kHeaderSize = 104;  // versions 2 and 3
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kKeySize = 32;
inline constexpr size_t kKeyCheckSize = 16;
inline constexpr size_t kTagSize = 16;
inline constexpr size_t kChecksumSize = 32;
inline constexpr size_t kHeaderChecksumSize = 16;
inline constexpr size_t kChunkSize = size_t{64} << 10;
inline constexpr size_t kStreamTagSize = 17;
// Where the header's fields lie (see above).
inline constexpr size_t kMagicSize = 8;
inline constexpr size_t kVersionOffset = 8;  // the major version; versions 1 and 2: 16 bits
inline constexpr size_t kMinorOffset = 9;
inline constexpr size_t kFlagsOffset = 10;
inline constexpr size_t kPayloadSizeOffset = 12;
inline constexpr size_t kOpslimitOffset = 16;
inline constexpr size_t kMemlimitOffset = 24;
inline constexpr size_t kSaltOffset = 32;
inline constexpr size_t kNonceOffset = 48;
inline constexpr size_t kKeyCheckOffset = 72;
inline constexpr size_t kHeaderChecksumOffset = 88;    // versions 2 and 3
inline constexpr size_t kHeaderChecksumOffsetV1 = 72;  // version 1
// Larger payloads are refused unread, and a change that would make one is not
// written.
inline constexpr size_t kMaxPayload = size_t{16} << 20;
// The largest file of any version.
inline constexpr size_t kMaxFileSize = kHeaderSize + kMaxPayload + kChecksumSize;

// The item kinds of a version 3 body that this program reads itself.
inline constexpr uint8_t kItemFields = 1;
inline constexpr uint8_t kItemEntry = 2;

using Salt = std::array<uint8_t, kSaltSize>;
using KeyCheck = std::array<uint8_t, kKeyCheckSize>;

// How a file is protected: no password, or a password-derived key.
struct Protection {
  bool is_protected = false;
  Salt salt{};
  KeyCost cost{0, 0};
};

// True for a cost that files may carry; costs outside are refused on read.
bool CostAllowed(const KeyCost& cost);
// True for a field list the body format can hold: 1..255 fields, names of 1
// to 255 bytes, no name twice, text sizes 1..255.
bool FieldListValid(const FieldList& fields);

// A decoded body: its items as encoded (version 3), where each item and each
// entry starts. Reading a field parses it where it lies; appending encodes
// one item at the end. The bytes are wiped when the body is dropped.
class Body {
 public:
  // An empty body with these fields (integer sizes forced to 4).
  static Body Empty(FieldList fields);
  // The body these bytes encode, which it then holds; std::nullopt (and the
  // bytes wiped) for anything that is not a well-formed body of the version,
  // trailing bytes included. `minor` is the file's minor version.
  static std::optional<Body> Decode(Bytes bytes, uint16_t version = kVersion3, uint8_t minor = 0);

  Body(const Body& other);
  Body& operator=(const Body& other);
  Body(Body&& other) noexcept = default;
  Body& operator=(Body&& other) noexcept;
  ~Body();

  const FieldList& fields() const { return fields_; }
  size_t record_count() const { return entries_.size(); }
  std::span<const uint8_t> bytes() const { return bytes_; }
  // The minor version the body is written with: this program's, or the
  // later one of the file it was read from.
  uint8_t minor() const { return minor_; }

  // Field `index` (0-based) of entry `record` (0-based); both in range.
  FieldValue Field(size_t record, size_t index) const;
  // The text of a text field without copying it.
  std::string_view TextField(size_t record, size_t index) const;
  int32_t IntegerField(size_t record, size_t index) const;
  // The integer fields `first`, `first` + 1, … of an entry, as many as `out`
  // holds; all of them integers.
  void IntegerFields(size_t record, size_t first, std::span<int32_t> out) const;
  // The first entry whose text field `index` holds exactly `text`.
  std::optional<size_t> FindText(size_t index, std::string_view text) const;
  std::optional<RecordStamp> Stamp(size_t record) const;
  bool Deleted(size_t record) const;
  void SetDeleted(size_t record, bool deleted);

  // Adds an entry as the last item: one value per field, each of its field's
  // kind, texts at most their field's size.
  void Append(const std::vector<FieldValue>& values, const std::optional<RecordStamp>& stamp);
  // Removes the last entry (the undo of Append).
  void RemoveLast();
  // Removes one entry; the items after it keep their order.
  void Remove(size_t record);
  // Removes these entries (ascending), keeping the other items in order.
  void RemoveRecords(const std::vector<size_t>& records);
  // Items of any kind, the field list included.
  size_t item_count() const { return items_.size(); }
  // Removes every entry marked deleted, keeping the other items in order;
  // returns how many were removed.
  size_t Purge();

  // Items of the kinds other than fields and entries, in file order.
  std::vector<std::span<const uint8_t>> Payloads(uint8_t kind) const;
  // Replaces every item of `kind` (not fields, not entries) by items with
  // these payloads, where the first of them was (at the end when there was
  // none). False, changing nothing, for the kinds of fields and entries.
  bool ReplaceItems(uint8_t kind, const std::vector<std::string>& payloads);

 private:
  struct Item {
    uint32_t start;    // the kind byte
    uint32_t payload;  // the payload's first byte
    uint32_t end;      // one past the payload
    uint8_t kind;
  };
  Body() = default;
  void Wipe();
  size_t FieldOffset(size_t record, size_t index) const;
  const Item& EntryItem(size_t record) const { return items_[entries_[record]]; }
  // Rebuilds the items and entries from well-formed bytes.
  void Index();
  // Keeps the items for which `keep` holds, in order; returns how many went.
  template <typename Keep>
  size_t KeepItems(Keep keep);

  Bytes bytes_;
  FieldList fields_;
  std::vector<Item> items_;
  std::vector<uint32_t> entries_;  // the item of each entry
  uint8_t minor_ = kMinorVersion;
};

// The header fields of a file whose header, size and cost are consistent.
struct Envelope {
  uint16_t version = kVersion3;  // the major version
  uint8_t minor = 0;
  Protection protection;
  std::optional<KeyCheck> key_check;  // protected files of version 2 and later
  std::span<const uint8_t> header;    // the whole header, associated data
  std::span<const uint8_t> payload;   // ciphertext and tag, or plain body
};
std::optional<Envelope> ParseEnvelope(std::span<const uint8_t> file);
// Whether the bytes start as a record file of a later major version than
// this program reads.
bool IsNewerVersion(std::span<const uint8_t> file);

// The key check of a file key.
KeyCheck KeyCheckOf(const uint8_t* key);

// The body of an unprotected file whose checksum matches.
std::optional<Body> OpenUnprotected(const Envelope& envelope);
// The body of a protected file that authenticates with this key.
std::optional<Body> OpenProtected(const Envelope& envelope, const uint8_t* key);

// The size of the sealed payload of a protected version 3 file whose body
// has `plain` bytes.
size_t SealedSize(size_t plain);

// The body of a protected file that authenticates with this key, as plain
// bytes, not yet decoded; false when it does not.
bool Unseal(const Envelope& envelope, const uint8_t* key, Bytes& plain);

// A sealing in two steps, so that the first bytes of the file can be written
// while the rest is sealed: Begin sizes the file and writes its header,
// Finish seals the body after it, telling how many of the file's first bytes
// are final after each chunk. The stream's state is wiped when it is
// dropped.
class Sealer {
 public:
  Sealer();
  ~Sealer();
  Sealer(const Sealer&) = delete;
  Sealer& operator=(const Sealer&) = delete;

  // False (and `file` unspecified) when the body outgrows kMaxPayload. The
  // body's bytes and `file` must stay as they are until Finish returns.
  bool Begin(const Body& body, const Protection& protection, const uint8_t* key, Bytes& file);
  // The same for plain bytes that need not be a body (tests and fuzzing).
  bool Begin(std::span<const uint8_t> plain, uint8_t minor, const Protection& protection,
             const uint8_t* key, Bytes& file);
  // The header's size: the bytes final once Begin returned.
  size_t header_size() const { return kHeaderSize; }
  void Finish(const std::function<void(size_t)>& progress = nullptr);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  std::span<const uint8_t> plain_;
  Bytes* file_ = nullptr;
  bool protected_ = false;
};

// A complete version 3 file; std::nullopt when the body outgrows kMaxPayload.
// `key` is used only when the protection says so; a fresh random nonce is
// drawn for every sealing.
std::optional<Bytes> SealFile(const Body& body, const Protection& protection, const uint8_t* key);
// The same into `file`, whose memory is reused; false (and `file` left
// unspecified) when the body outgrows kMaxPayload.
bool SealFileInto(const Body& body, const Protection& protection, const uint8_t* key,
                  Bytes& file);

}  // namespace records::format
