#include "store_format.h"

#include <sodium.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string_view>

namespace records::format {
namespace {

constexpr std::array<uint8_t, 8> kMagic = {0x89, 'Q', 'V', 'E', 'D', 'B', '\r', '\n'};
constexpr uint16_t kFlagProtected = 1;
constexpr size_t kVersionOffset = 8;
constexpr size_t kNonceOffset = 48;
constexpr size_t kKeyCheckOffset = 72;
constexpr size_t kHeaderChecksumSize = 16;
constexpr std::string_view kKeyCheckMessage = "QVEDB key check";

// Twice the work of the default derivation, in memory and in passes over it.
constexpr uint64_t kMaxMemlimit = uint64_t{2} * kDefaultKeyCost.memlimit;
constexpr uint64_t kMaxWork = uint64_t{2} * kDefaultKeyCost.opslimit * kDefaultKeyCost.memlimit;

constexpr uint8_t kKindText = 0;
constexpr uint8_t kKindInteger = 1;
constexpr uint8_t kRecordDeleted = 1;
constexpr uint8_t kRecordStamped = 2;
constexpr int64_t kSecondsPerDay = 86400;

size_t HeaderSizeOf(uint16_t version) {
  return version == kVersion1 ? kHeaderSizeV1 : kHeaderSize;
}

void PutLe(Bytes& out, uint64_t v, size_t size) {
  for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void SetLe(uint8_t* at, uint64_t v, size_t size) {
  for (size_t i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint64_t GetLe(const uint8_t* at, size_t size) {
  uint64_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= uint64_t{at[i]} << (8 * i);
  return v;
}

// Integers of a version 2 body: zigzag, then LEB128 (seven bits a byte,
// lowest first, the high bit set on every byte but the last), the shortest
// form only.
uint64_t ZigZag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t u) {
  return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
}
void PutVarint(Bytes& out, int64_t v) {
  uint64_t u = ZigZag(v);
  while (u >= 0x80) {
    out.push_back(static_cast<uint8_t>(u | 0x80));
    u >>= 7;
  }
  out.push_back(static_cast<uint8_t>(u));
}
// A varint of bytes already checked.
int64_t TakeVarint(const uint8_t*& at) {
  uint64_t u = 0;
  for (int shift = 0;; shift += 7) {
    const uint8_t b = *at++;
    u |= uint64_t{b & 0x7Fu} << shift;
    if ((b & 0x80) == 0) return UnZigZag(u);
  }
}
void SkipVarint(const uint8_t*& at) {
  while ((*at++ & 0x80) != 0) {
  }
}

Bytes EncodeHeader(const Protection& p, uint32_t payload_size,
                   const std::array<uint8_t, kNonceSize>& nonce, const KeyCheck& check) {
  Bytes h;
  h.reserve(kHeaderSize);
  h.insert(h.end(), kMagic.begin(), kMagic.end());
  PutLe(h, kVersion2, 2);
  PutLe(h, p.is_protected ? kFlagProtected : 0, 2);
  PutLe(h, payload_size, 4);
  PutLe(h, p.is_protected ? p.cost.opslimit : 0, 8);
  PutLe(h, p.is_protected ? p.cost.memlimit : 0, 8);
  if (p.is_protected) {
    h.insert(h.end(), p.salt.begin(), p.salt.end());
    h.insert(h.end(), nonce.begin(), nonce.end());
    h.insert(h.end(), check.begin(), check.end());
  } else {
    h.resize(h.size() + kSaltSize + kNonceSize + kKeyCheckSize, 0);
  }
  std::array<uint8_t, kHeaderChecksumSize> sum;
  crypto_generichash(sum.data(), sum.size(), h.data(), h.size(), nullptr, 0);
  h.insert(h.end(), sum.begin(), sum.end());
  return h;
}

bool AllZero(std::span<const uint8_t> s) {
  return std::all_of(s.begin(), s.end(), [](uint8_t b) { return b == 0; });
}

// Reads a body front to back; every read checks the bytes left first.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  bool U8(uint8_t& v) {
    if (Left() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = static_cast<uint32_t>(GetLe(data_.data() + pos_, 4));
    pos_ += 4;
    return true;
  }
  // A varint in its shortest form whose value lies in [min, max].
  bool Varint(int64_t& v, int64_t min, int64_t max) {
    uint64_t u = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      if (shift == 63 && b > 1) return false;
      u |= uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) {
        if (b == 0 && shift > 0) return false;  // a longer form than needed
        v = UnZigZag(u);
        return v >= min && v <= max;
      }
    }
    return false;
  }
  bool Skip(size_t n) {
    if (Left() < n) return false;
    pos_ += n;
    return true;
  }
  bool Str(size_t n, Text& v) {
    if (Left() < n) return false;
    v.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  size_t Left() const { return data_.size() - pos_; }
  size_t pos() const { return pos_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace

bool CostAllowed(const KeyCost& cost) {
  return cost.opslimit >= crypto_pwhash_argon2id_OPSLIMIT_MIN &&
         cost.memlimit >= crypto_pwhash_argon2id_MEMLIMIT_MIN && cost.memlimit <= kMaxMemlimit &&
         cost.opslimit <= kMaxWork / cost.memlimit;
}

bool FieldListValid(const FieldList& fields) {
  if (fields.empty() || fields.size() > 255) return false;
  std::set<std::string_view> names;
  for (const FieldDef& f : fields) {
    if (f.name.empty() || f.name.size() > 255) return false;
    if (!names.insert(f.name).second) return false;
    if (f.kind == FieldKind::Text && (f.size < 1 || f.size > 255)) return false;
  }
  return true;
}

// ---- Body -------------------------------------------------------------------

Body Body::Empty(FieldList fields) {
  Body body;
  body.bytes_.push_back(static_cast<uint8_t>(fields.size()));
  for (FieldDef& f : fields) {
    const bool text = f.kind == FieldKind::Text;
    if (!text) f.size = 4;
    body.bytes_.push_back(text ? kKindText : kKindInteger);
    body.bytes_.push_back(static_cast<uint8_t>(f.size));
    body.bytes_.push_back(static_cast<uint8_t>(f.name.size()));
    body.bytes_.insert(body.bytes_.end(), f.name.begin(), f.name.end());
  }
  body.count_offset_ = body.bytes_.size();
  PutLe(body.bytes_, 0, 4);
  body.fields_ = std::move(fields);
  return body;
}

std::optional<Body> Body::Decode(Bytes bytes, uint16_t version) {
  Body body;
  body.bytes_ = std::move(bytes);  // wiped with the body, whatever the outcome
  Reader in(body.bytes_);
  uint8_t count = 0;
  if (!in.U8(count) || count == 0) return std::nullopt;
  // The fewest bytes a record can take: its flags, a length byte per text
  // and an integer of 4 bytes (version 1) or 1 (version 2).
  const size_t integer_size = version == kVersion1 ? 4 : 1;
  size_t min_record = 1;
  for (int i = 0; i < count; ++i) {
    uint8_t kind = 0, size = 0, name_size = 0;
    FieldDef f;
    if (!in.U8(kind) || !in.U8(size) || !in.U8(name_size) || name_size == 0) return std::nullopt;
    if (!in.Str(name_size, f.name)) return std::nullopt;
    if (kind == kKindText) {
      if (size == 0) return std::nullopt;
      f.kind = FieldKind::Text;
      min_record += 1;
    } else if (kind == kKindInteger) {
      if (size != 4) return std::nullopt;
      f.kind = FieldKind::Integer;
      min_record += integer_size;
    } else {
      return std::nullopt;
    }
    f.size = size;
    body.fields_.push_back(std::move(f));
  }
  if (!FieldListValid(body.fields_)) return std::nullopt;
  body.count_offset_ = in.pos();
  uint32_t records = 0;
  if (!in.U32(records) || records > in.Left() / min_record) return std::nullopt;
  body.offsets_.reserve(records);

  if (version == kVersion1) {
    // Held in the form of this version: the same records, integers as
    // varints, so that every body in memory reads alike.
    Bytes converted(body.bytes_.begin(), body.bytes_.begin() + static_cast<ptrdiff_t>(in.pos()));
    converted.reserve(body.bytes_.size());
    bool whole = true;
    for (uint32_t r = 0; r < records && whole; ++r) {
      body.offsets_.push_back(static_cast<uint32_t>(converted.size()));
      uint8_t flags = 0;
      whole = in.U8(flags) && (flags & ~kRecordDeleted) == 0;
      if (whole) converted.push_back(flags);
      for (size_t i = 0; i < body.fields_.size() && whole; ++i) {
        if (body.fields_[i].kind == FieldKind::Text) {
          uint8_t n = 0;
          Text t;
          whole = in.U8(n) && n <= body.fields_[i].size && in.Str(n, t);
          if (whole) {
            converted.push_back(n);
            converted.insert(converted.end(), t.begin(), t.end());
          }
          sodium_memzero(t.data(), t.size());
        } else {
          uint32_t v = 0;
          whole = in.U32(v);
          if (whole) PutVarint(converted, static_cast<int32_t>(v));
        }
      }
    }
    whole = whole && in.Left() == 0;
    std::swap(body.bytes_, converted);
    sodium_memzero(converted.data(), converted.size());
    if (!whole) return std::nullopt;
    return body;
  }

  for (uint32_t r = 0; r < records; ++r) {
    body.offsets_.push_back(static_cast<uint32_t>(in.pos()));
    uint8_t flags = 0;
    if (!in.U8(flags) || (flags & ~(kRecordDeleted | kRecordStamped)) != 0) return std::nullopt;
    for (const FieldDef& f : body.fields_) {
      if (f.kind == FieldKind::Text) {
        uint8_t n = 0;
        if (!in.U8(n) || n > f.size || !in.Skip(n)) return std::nullopt;
      } else {
        int64_t v = 0;
        if (!in.Varint(v, INT32_MIN, INT32_MAX)) return std::nullopt;
      }
    }
    if ((flags & kRecordStamped) != 0) {
      int64_t day = 0;
      int64_t offset = 0;
      int64_t moment = 0;
      if (!in.Varint(day, INT32_MIN, INT32_MAX) ||
          !in.Varint(offset, INT64_MIN, INT64_MAX) ||
          __builtin_add_overflow(day * kSecondsPerDay, offset, &moment)) {
        return std::nullopt;
      }
    }
  }
  if (in.Left() != 0) return std::nullopt;
  return body;
}

Body::Body(const Body& other)
    : bytes_(other.bytes_),
      fields_(other.fields_),
      count_offset_(other.count_offset_),
      offsets_(other.offsets_) {}

Body& Body::operator=(const Body& other) {
  if (this != &other) {
    Wipe();
    bytes_ = other.bytes_;
    fields_ = other.fields_;
    count_offset_ = other.count_offset_;
    offsets_ = other.offsets_;
  }
  return *this;
}

Body& Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    Wipe();
    bytes_ = std::move(other.bytes_);
    fields_ = std::move(other.fields_);
    count_offset_ = other.count_offset_;
    offsets_ = std::move(other.offsets_);
  }
  return *this;
}

Body::~Body() {
  Wipe();
}

void Body::Wipe() {
  if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
}

size_t Body::FieldOffset(size_t record, size_t index) const {
  const uint8_t* at = bytes_.data() + offsets_[record] + 1;
  for (size_t i = 0; i < index; ++i) {
    if (fields_[i].kind == FieldKind::Text) {
      at += 1 + size_t{*at};
    } else {
      SkipVarint(at);
    }
  }
  return static_cast<size_t>(at - bytes_.data());
}

std::string_view Body::TextField(size_t record, size_t index) const {
  const size_t at = FieldOffset(record, index);
  return {reinterpret_cast<const char*>(bytes_.data() + at + 1), bytes_[at]};
}

int32_t Body::IntegerField(size_t record, size_t index) const {
  const uint8_t* at = bytes_.data() + FieldOffset(record, index);
  return static_cast<int32_t>(TakeVarint(at));
}

FieldValue Body::Field(size_t record, size_t index) const {
  if (fields_[index].kind == FieldKind::Text) return TextValue(Text(TextField(record, index)));
  return IntegerValue(IntegerField(record, index));
}

std::optional<RecordStamp> Body::Stamp(size_t record) const {
  if ((bytes_[offsets_[record]] & kRecordStamped) == 0) return std::nullopt;
  const uint8_t* at = bytes_.data() + FieldOffset(record, fields_.size());
  const int64_t day = TakeVarint(at);
  const int64_t offset = TakeVarint(at);
  return RecordStamp{static_cast<int32_t>(day), day * kSecondsPerDay + offset};
}

std::optional<size_t> Body::FindText(size_t index, std::string_view text) const {
  for (size_t r = 0; r < offsets_.size(); ++r) {
    const uint8_t* at = bytes_.data() + FieldOffset(r, index);
    if (*at == text.size() && std::memcmp(at + 1, text.data(), text.size()) == 0) return r;
  }
  return std::nullopt;
}

bool Body::Deleted(size_t record) const {
  return (bytes_[offsets_[record]] & kRecordDeleted) != 0;
}

void Body::SetDeleted(size_t record, bool deleted) {
  uint8_t& flags = bytes_[offsets_[record]];
  flags = deleted ? (flags | kRecordDeleted) : (flags & ~kRecordDeleted);
}

void Body::SetCount() {
  SetLe(bytes_.data() + count_offset_, offsets_.size(), 4);
}

void Body::Append(const std::vector<FieldValue>& values, const std::optional<RecordStamp>& stamp) {
  offsets_.push_back(static_cast<uint32_t>(bytes_.size()));
  bytes_.push_back(stamp ? kRecordStamped : 0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const FieldValue& v = values[i];
    if (fields_[i].kind == FieldKind::Text) {
      bytes_.push_back(static_cast<uint8_t>(v.text.size()));
      bytes_.insert(bytes_.end(), v.text.begin(), v.text.end());
    } else {
      PutVarint(bytes_, v.integer);
    }
  }
  if (stamp) {
    // The moment as seconds from the start of the day, a short number.
    PutVarint(bytes_, stamp->day);
    PutVarint(bytes_, stamp->recordedAt - int64_t{stamp->day} * kSecondsPerDay);
  }
  SetCount();
}

void Body::RemoveLast() {
  const size_t start = offsets_.back();
  sodium_memzero(bytes_.data() + start, bytes_.size() - start);
  bytes_.resize(start);
  offsets_.pop_back();
  SetCount();
}

size_t Body::Purge() {
  size_t write = offsets_.empty() ? bytes_.size() : offsets_.front();
  size_t kept = 0;
  for (size_t r = 0; r < offsets_.size(); ++r) {
    const size_t start = offsets_[r];
    const size_t end = r + 1 < offsets_.size() ? offsets_[r + 1] : bytes_.size();
    if ((bytes_[start] & kRecordDeleted) != 0) continue;
    if (write != start) std::memmove(bytes_.data() + write, bytes_.data() + start, end - start);
    offsets_[kept++] = static_cast<uint32_t>(write);
    write += end - start;
  }
  const size_t removed = offsets_.size() - kept;
  if (removed == 0) return 0;
  sodium_memzero(bytes_.data() + write, bytes_.size() - write);
  bytes_.resize(write);
  offsets_.resize(kept);
  SetCount();
  return removed;
}

// ---- Files ------------------------------------------------------------------

std::optional<Envelope> ParseEnvelope(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSizeV1) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return std::nullopt;
  const uint64_t version = GetLe(file.data() + kVersionOffset, 2);
  if (version != kVersion1 && version != kVersion2) return std::nullopt;
  const size_t header_size = HeaderSizeOf(static_cast<uint16_t>(version));
  if (file.size() < header_size) return std::nullopt;
  std::span<const uint8_t> header = file.first(header_size);
  const size_t checksum_offset = header_size - kHeaderChecksumSize;
  std::array<uint8_t, kHeaderChecksumSize> sum;
  crypto_generichash(sum.data(), sum.size(), header.data(), checksum_offset, nullptr, 0);
  if (sodium_memcmp(sum.data(), header.data() + checksum_offset, sum.size()) != 0) {
    return std::nullopt;
  }
  const uint64_t flags = GetLe(header.data() + 10, 2);
  if ((flags & ~uint64_t{kFlagProtected}) != 0) return std::nullopt;
  const uint64_t payload_size = GetLe(header.data() + 12, 4);
  if (payload_size > kMaxPayload) return std::nullopt;

  Envelope e;
  e.version = static_cast<uint16_t>(version);
  e.header = header;
  e.protection.is_protected = (flags & kFlagProtected) != 0;
  const size_t trailer = e.protection.is_protected ? 0 : kChecksumSize;
  if (file.size() != header_size + payload_size + trailer) return std::nullopt;
  e.payload = file.subspan(header_size, payload_size);
  if (e.protection.is_protected) {
    e.protection.cost.opslimit = GetLe(header.data() + 16, 8);
    const uint64_t memlimit = GetLe(header.data() + 24, 8);
    if (memlimit > kMaxMemlimit) return std::nullopt;
    e.protection.cost.memlimit = static_cast<size_t>(memlimit);
    if (!CostAllowed(e.protection.cost)) return std::nullopt;
    std::copy_n(header.begin() + 32, kSaltSize, e.protection.salt.begin());
    if (e.version == kVersion2) {
      KeyCheck check;
      std::copy_n(header.begin() + kKeyCheckOffset, kKeyCheckSize, check.begin());
      e.key_check = check;
    }
    if (payload_size < kTagSize) return std::nullopt;
  } else if (!AllZero(header.subspan(16, checksum_offset - 16))) {
    return std::nullopt;
  }
  return e;
}

KeyCheck KeyCheckOf(const uint8_t* key) {
  KeyCheck check;
  crypto_generichash(check.data(), check.size(),
                     reinterpret_cast<const uint8_t*>(kKeyCheckMessage.data()),
                     kKeyCheckMessage.size(), key, kKeySize);
  return check;
}

std::optional<Body> OpenUnprotected(const Envelope& e) {
  if (e.protection.is_protected) return std::nullopt;
  // The checksum follows the payload directly; ParseEnvelope checked its room.
  const uint8_t* stored = e.payload.data() + e.payload.size();
  std::array<uint8_t, kChecksumSize> sum;
  crypto_generichash_state st;
  crypto_generichash_init(&st, nullptr, 0, sum.size());
  crypto_generichash_update(&st, e.header.data(), e.header.size());
  crypto_generichash_update(&st, e.payload.data(), e.payload.size());
  crypto_generichash_final(&st, sum.data(), sum.size());
  if (sodium_memcmp(sum.data(), stored, sum.size()) != 0) return std::nullopt;
  return Body::Decode(Bytes(e.payload.begin(), e.payload.end()), e.version);
}

std::optional<Body> OpenProtected(const Envelope& e, const uint8_t* key) {
  if (!e.protection.is_protected || e.payload.size() < kTagSize) return std::nullopt;
  Bytes plain(e.payload.size() - kTagSize);
  unsigned long long plain_size = 0;
  const uint8_t* nonce = e.header.data() + kNonceOffset;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plain_size, nullptr,
                                                 e.payload.data(), e.payload.size(),
                                                 e.header.data(), e.header.size(), nonce,
                                                 key) != 0 ||
      plain_size != plain.size()) {
    sodium_memzero(plain.data(), plain.size());
    return std::nullopt;
  }
  return Body::Decode(std::move(plain), e.version);
}

std::optional<Bytes> SealFile(const Body& body, const Protection& protection,
                              const uint8_t* key) {
  Bytes file;
  if (!SealFileInto(body, protection, key, file)) return std::nullopt;
  return file;
}

bool SealFileInto(const Body& body, const Protection& protection, const uint8_t* key,
                  Bytes& file) {
  const std::span<const uint8_t> plain = body.bytes();
  if (plain.size() + kTagSize > kMaxPayload) return false;
  std::array<uint8_t, kNonceSize> nonce{};
  if (protection.is_protected) {
    randombytes_buf(nonce.data(), nonce.size());
    const Bytes header = EncodeHeader(protection, static_cast<uint32_t>(plain.size() + kTagSize),
                                      nonce, KeyCheckOf(key));
    file.resize(kHeaderSize + plain.size() + kTagSize);
    std::copy(header.begin(), header.end(), file.begin());
    unsigned long long sealed = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(file.data() + kHeaderSize, &sealed, plain.data(),
                                               plain.size(), file.data(), kHeaderSize, nullptr,
                                               nonce.data(), key);
  } else {
    file = EncodeHeader(protection, static_cast<uint32_t>(plain.size()), nonce, KeyCheck{});
    file.reserve(file.size() + plain.size() + kChecksumSize);
    file.insert(file.end(), plain.begin(), plain.end());
    std::array<uint8_t, kChecksumSize> sum;
    crypto_generichash(sum.data(), sum.size(), file.data(), file.size(), nullptr, 0);
    file.insert(file.end(), sum.begin(), sum.end());
  }
  return true;
}

}  // namespace records::format
