// The byte layout of a record file.
//
// A file is a fixed header followed by the payload. The header of version 2,
// which this program writes:
//
//   offset size
//        0    8  magic "\x89QVEDB\r\n"
//        8    2  format version (2)
//       10    2  flags: bit 0 set = protected by a password
//       12    4  payload length in bytes
//       16    8  Argon2id opslimit   }
//       24    8  Argon2id memlimit   }
//       32   16  Argon2id salt       } zero in an unprotected file
//       48   24  XChaCha20 nonce     }
//       72   16  key check           }
//       88   16  BLAKE2b-128 of bytes 0..87, so a damaged header is refused
//                before any key derivation
//
// The key check is the BLAKE2b-128 of "QVEDB key check" keyed with the file
// key: an opening tells a wrong password (the check differs) from a damaged
// body (the check matches, the body does not authenticate) without storing
// anything from which the password could be recovered.
//
// Version 1, written by earlier releases and still read (never written): the
// same without the key check, the header checksum at offset 72, 88 bytes in
// all. A version 1 file is written as version 2 at its next change.
//
// Key cost: a file may ask for at most twice the work of the store's default
// derivation (kDefaultKeyCost, 3 passes over 256 MiB): at most 512 MiB and at
// most 1536 MiB-passes (opslimit x memlimit). A header asking for more is not
// a record file, so no file can make an opening take minutes or gigabytes.
//
// All integers are little-endian. A protected file's payload is the body
// sealed with XChaCha20-Poly1305 (IETF), the whole header as associated data.
// An unprotected file's payload is the plain body, followed by the
// BLAKE2b-256 of header and body.
//
// The body: a field count (1 byte, 1..255); per field its kind (1 byte:
// 0 text, 1 integer), size (1 byte: text 1..255, integer 4), name length
// (1 byte, 1..255) and name; the record count (4 bytes); per record a flags
// byte (bit 0 = marked deleted, bit 1 = stamped), per field either a text
// (length byte, at most the field size, then the bytes) or a 32-bit signed
// integer, and when stamped the picked day (days since 1899-12-30, 32 bits)
// and the moment of recording as seconds from the start of that day (local
// time, 64 bits). The numbers of a record are varints: zigzag-encoded, then
// seven bits a byte, lowest first, the high bit set on all but the last
// byte, in their shortest form only; an hour count takes one byte.
//
// A version 1 body has no stamped records and its integers take 4 bytes,
// little-endian; it is held in memory, and written, in the form above.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "records/overtime_store.h"

namespace records::format {

using Bytes = std::vector<uint8_t>;

inline constexpr uint16_t kVersion1 = 1;
inline constexpr uint16_t kVersion2 = 2;
inline constexpr size_t kHeaderSizeV1 = 88;
inline constexpr size_t kHeaderSize = 104;  // version 2
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kKeySize = 32;
inline constexpr size_t kKeyCheckSize = 16;
inline constexpr size_t kTagSize = 16;
inline constexpr size_t kChecksumSize = 32;
// Larger payloads are refused unread, and a change that would make one is not
// written.
inline constexpr size_t kMaxPayload = size_t{16} << 20;
// The largest file of any version.
inline constexpr size_t kMaxFileSize = kHeaderSize + kMaxPayload + kChecksumSize;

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

// A decoded body: its bytes as encoded, and where each record starts. Reading
// a field parses it where it lies; appending encodes one record at the end.
// The bytes are wiped when the body is dropped.
class Body {
 public:
  // An empty body with these fields (integer sizes forced to 4).
  static Body Empty(FieldList fields);
  // The body these bytes encode, which it then holds; std::nullopt (and the
  // bytes wiped) for anything that is not a well-formed body of the version,
  // trailing bytes included.
  static std::optional<Body> Decode(Bytes bytes, uint16_t version = kVersion2);

  Body(const Body& other);
  Body& operator=(const Body& other);
  Body(Body&& other) noexcept = default;
  Body& operator=(Body&& other) noexcept;
  ~Body();

  const FieldList& fields() const { return fields_; }
  size_t record_count() const { return offsets_.size(); }
  std::span<const uint8_t> bytes() const { return bytes_; }

  // Field `index` (0-based) of record `record` (0-based); both in range.
  FieldValue Field(size_t record, size_t index) const;
  // The text of a text field without copying it.
  std::string_view TextField(size_t record, size_t index) const;
  int32_t IntegerField(size_t record, size_t index) const;
  // The first record whose text field `index` holds exactly `text`.
  std::optional<size_t> FindText(size_t index, std::string_view text) const;
  std::optional<RecordStamp> Stamp(size_t record) const;
  bool Deleted(size_t record) const;
  void SetDeleted(size_t record, bool deleted);

  // Adds a record: one value per field, each of its field's kind, texts at
  // most their field's size.
  void Append(const std::vector<FieldValue>& values, const std::optional<RecordStamp>& stamp);
  // Removes the last record (the undo of Append).
  void RemoveLast();
  // Removes every record marked deleted, keeping the others in order;
  // returns how many were removed.
  size_t Purge();

 private:
  Body() = default;
  void Wipe();
  size_t FieldOffset(size_t record, size_t index) const;
  void SetCount();

  Bytes bytes_;
  FieldList fields_;
  size_t count_offset_ = 0;
  std::vector<uint32_t> offsets_;  // of each record's flags byte
};

// The header fields of a file whose header, size and cost are consistent.
struct Envelope {
  uint16_t version = kVersion2;
  Protection protection;
  std::optional<KeyCheck> key_check;  // protected version 2 files only
  std::span<const uint8_t> header;    // the whole header, associated data
  std::span<const uint8_t> payload;   // ciphertext and tag, or plain body
};
std::optional<Envelope> ParseEnvelope(std::span<const uint8_t> file);

// The key check of a file key.
KeyCheck KeyCheckOf(const uint8_t* key);

// The body of an unprotected file whose checksum matches.
std::optional<Body> OpenUnprotected(const Envelope& envelope);
// The body of a protected file that authenticates with this key.
std::optional<Body> OpenProtected(const Envelope& envelope, const uint8_t* key);

// A complete version 2 file; std::nullopt when the body outgrows kMaxPayload.
// `key` is used only when the protection says so; a fresh random nonce is
// drawn for every sealing.
std::optional<Bytes> SealFile(const Body& body, const Protection& protection, const uint8_t* key);
// The same into `file`, whose memory is reused; false (and `file` left
// unspecified) when the body outgrows kMaxPayload.
bool SealFileInto(const Body& body, const Protection& protection, const uint8_t* key,
                  Bytes& file);

}  // namespace records::format
