#include "store_format.h"

#include "values/civil.h"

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
constexpr std::string_view kKeyCheckMessage = "QVEDB key check";

// Twice the work of the default derivation, in memory and in passes over it.
constexpr uint64_t kMaxMemlimit = uint64_t{2} * kDefaultKeyCost.memlimit;
constexpr uint64_t kMaxWork = uint64_t{2} * kDefaultKeyCost.opslimit * kDefaultKeyCost.memlimit;

constexpr uint8_t kKindText = 0;
constexpr uint8_t kKindInteger = 1;
constexpr uint8_t kRecordDeleted = 1;
constexpr uint8_t kRecordStamped = 2;
using values::kSecondsPerDay;

static_assert(kMagic.size() == kMagicSize);
static_assert(kHeaderChecksumOffset + kHeaderChecksumSize == kHeaderSize);
static_assert(kHeaderChecksumOffsetV1 + kHeaderChecksumSize == kHeaderSizeV1);

size_t HeaderSizeOf(uint16_t version) {
  return version == kVersion1 ? kHeaderSizeV1 : kHeaderSize;
}

void PutLe(Bytes& out, uint64_t v, size_t size) {
  for (size_t i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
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
// Item lengths: unsigned, seven bits a byte as above.
void PutLength(Bytes& out, uint64_t u) {
  while (u >= 0x80) {
    out.push_back(static_cast<uint8_t>(u | 0x80));
    u >>= 7;
  }
  out.push_back(static_cast<uint8_t>(u));
}
// An item's kind and length before its payload of `size` bytes.
void PutItemHeader(Bytes& out, uint8_t kind, size_t size) {
  out.push_back(kind);
  PutLength(out, size);
}

Bytes EncodeHeader(const Protection& p, uint8_t minor, uint32_t payload_size,
                   const std::array<uint8_t, kNonceSize>& nonce, const KeyCheck& check) {
  Bytes h;
  h.reserve(kHeaderSize);
  h.insert(h.end(), kMagic.begin(), kMagic.end());
  h.push_back(static_cast<uint8_t>(kVersion3));
  h.push_back(minor);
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
  // An unsigned varint in its shortest form of at most `max`.
  bool Length(uint64_t& v, uint64_t max) {
    uint64_t u = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      if (shift == 63 && b > 1) return false;
      u |= uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) {
        if (b == 0 && shift > 0) return false;
        v = u;
        return v <= max;
      }
    }
    return false;
  }
  // A varint in its shortest form whose value lies in [min, max].
  bool Varint(int64_t& v, int64_t min, int64_t max) {
    // Most numbers (an hour count) take one byte.
    if (Left() > 0 && data_[pos_] < 0x80) {
      v = UnZigZag(data_[pos_++]);
      return v >= min && v <= max;
    }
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

namespace {

// Reads a field list: the payload of a fields item, or the start of a body
// of an earlier version. `min_record` becomes the fewest bytes an entry's
// flags and fields can take, integers taking `integer_size`.
bool ReadFields(Reader& in, FieldList& fields, size_t integer_size, size_t& min_record) {
  uint8_t count = 0;
  if (!in.U8(count) || count == 0) return false;
  min_record = 1;
  for (int i = 0; i < count; ++i) {
    uint8_t kind = 0, size = 0, name_size = 0;
    FieldDef f;
    if (!in.U8(kind) || !in.U8(size) || !in.U8(name_size) || name_size == 0) return false;
    if (!in.Str(name_size, f.name)) return false;
    if (kind == kKindText) {
      if (size == 0) return false;
      f.kind = FieldKind::Text;
      min_record += 1;
    } else if (kind == kKindInteger) {
      if (size != 4) return false;
      f.kind = FieldKind::Integer;
      min_record += integer_size;
    } else {
      return false;
    }
    f.size = size;
    fields.push_back(std::move(f));
  }
  return FieldListValid(fields);
}

// Reads one entry as versions 2 and 3 encode it: flags, fields, stamp.
bool ReadEntry(Reader& in, const FieldList& fields) {
  uint8_t flags = 0;
  if (!in.U8(flags) || (flags & ~(kRecordDeleted | kRecordStamped)) != 0) return false;
  for (const FieldDef& f : fields) {
    if (f.kind == FieldKind::Text) {
      uint8_t n = 0;
      if (!in.U8(n) || n > f.size || !in.Skip(n)) return false;
    } else {
      int64_t v = 0;
      if (!in.Varint(v, INT32_MIN, INT32_MAX)) return false;
    }
  }
  if ((flags & kRecordStamped) != 0) {
    int64_t day = 0;
    int64_t offset = 0;
    int64_t moment = 0;
    if (!in.Varint(day, INT32_MIN, INT32_MAX) || !in.Varint(offset, INT64_MIN, INT64_MAX) ||
        __builtin_add_overflow(day * kSecondsPerDay, offset, &moment)) {
      return false;
    }
  }
  return true;
}

// A version 1 entry (4-byte integers, no stamps) in the encoding of today,
// appended to `out`.
bool ConvertVersion1Entry(Reader& in, const FieldList& fields, Bytes& out) {
  uint8_t flags = 0;
  if (!in.U8(flags) || (flags & ~kRecordDeleted) != 0) return false;
  out.push_back(flags);
  for (const FieldDef& f : fields) {
    if (f.kind == FieldKind::Text) {
      uint8_t n = 0;
      Text t;
      const bool whole = in.U8(n) && n <= f.size && in.Str(n, t);
      if (whole) {
        out.push_back(n);
        out.insert(out.end(), t.begin(), t.end());
      }
      sodium_memzero(t.data(), t.size());
      if (!whole) return false;
    } else {
      uint32_t v = 0;
      if (!in.U32(v)) return false;
      PutVarint(out, static_cast<int32_t>(v));
    }
  }
  return true;
}

Bytes EncodeFields(const FieldList& fields) {
  Bytes out;
  out.push_back(static_cast<uint8_t>(fields.size()));
  for (const FieldDef& f : fields) {
    out.push_back(f.kind == FieldKind::Text ? kKindText : kKindInteger);
    out.push_back(static_cast<uint8_t>(f.size));
    out.push_back(static_cast<uint8_t>(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
  }
  return out;
}

void WipeBytes(Bytes& bytes) {
  if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
}

}  // namespace

Body Body::Empty(FieldList fields) {
  Body body;
  for (FieldDef& f : fields) {
    if (f.kind != FieldKind::Text) f.size = 4;
  }
  const Bytes list = EncodeFields(fields);
  PutItemHeader(body.bytes_, kItemFields, list.size());
  body.bytes_.insert(body.bytes_.end(), list.begin(), list.end());
  body.fields_ = std::move(fields);
  body.Index();
  return body;
}

std::optional<Body> Body::Decode(Bytes bytes, uint16_t version, uint8_t minor) {
  Body body;
  body.bytes_ = std::move(bytes);  // wiped with the body, whatever the outcome
  body.minor_ = std::max(minor, kMinorVersion);
  Reader in(body.bytes_);

  if (version == kVersion3) {
    // An entry takes some 20 bytes.
    body.items_.reserve(body.bytes_.size() / 16 + 1);
    body.entries_.reserve(body.bytes_.size() / 16 + 1);
    while (in.Left() > 0) {
      uint8_t kind = 0;
      uint64_t size = 0;
      const size_t start = in.pos();
      if (!in.U8(kind) || kind == 0 || !in.Length(size, UINT32_MAX) || size > in.Left()) {
        return std::nullopt;
      }
      const size_t payload = in.pos();
      Reader item(std::span<const uint8_t>(body.bytes_).subspan(payload, size));
      const bool first = body.items_.empty();
      if ((kind == kItemFields) != first) return std::nullopt;  // first and only once
      if (kind == kItemFields) {
        size_t min_record = 0;
        if (!ReadFields(item, body.fields_, 1, min_record) || item.Left() != 0) return std::nullopt;
      } else if (kind == kItemEntry) {
        if (!ReadEntry(item, body.fields_) || item.Left() != 0) return std::nullopt;
        body.entries_.push_back(static_cast<uint32_t>(body.items_.size()));
      }
      if (!in.Skip(size)) return std::nullopt;
      body.items_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(payload),
                             static_cast<uint32_t>(in.pos()), kind});
    }
    if (body.items_.empty()) return std::nullopt;
    return body;
  }

  // Versions 1 and 2: the field list, the count, the entries' payloads.
  const size_t integer_size = version == kVersion1 ? 4 : 1;
  size_t min_record = 0;
  if (!ReadFields(in, body.fields_, integer_size, min_record)) return std::nullopt;
  const size_t fields_end = in.pos();
  uint32_t records = 0;
  if (!in.U32(records) || records > in.Left() / min_record) return std::nullopt;

  Bytes converted;
  converted.reserve(body.bytes_.size() + size_t{records} * 2 + 8);
  PutItemHeader(converted, kItemFields, fields_end);
  converted.insert(converted.end(), body.bytes_.begin(),
                   body.bytes_.begin() + static_cast<ptrdiff_t>(fields_end));
  Bytes entry;
  bool whole = true;
  for (uint32_t r = 0; r < records && whole; ++r) {
    entry.clear();
    if (version == kVersion1) {
      whole = ConvertVersion1Entry(in, body.fields_, entry);
    } else {
      const size_t start = in.pos();
      whole = ReadEntry(in, body.fields_);
      if (whole) {
        entry.assign(body.bytes_.begin() + static_cast<ptrdiff_t>(start),
                     body.bytes_.begin() + static_cast<ptrdiff_t>(in.pos()));
      }
    }
    if (whole) {
      PutItemHeader(converted, kItemEntry, entry.size());
      converted.insert(converted.end(), entry.begin(), entry.end());
    }
  }
  WipeBytes(entry);
  whole = whole && in.Left() == 0;
  std::swap(body.bytes_, converted);
  WipeBytes(converted);
  if (!whole) return std::nullopt;
  body.Index();
  return body;
}

void Body::Index() {
  items_.clear();
  entries_.clear();
  items_.reserve(bytes_.size() / 16 + 1);
  entries_.reserve(bytes_.size() / 16 + 1);
  const uint8_t* const begin = bytes_.data();
  const uint8_t* at = begin;
  const uint8_t* const end = begin + bytes_.size();
  while (at < end) {
    const uint32_t start = static_cast<uint32_t>(at - begin);
    const uint8_t kind = *at++;
    uint64_t size = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t b = *at++;
      size |= uint64_t{b & 0x7Fu} << shift;
      if ((b & 0x80) == 0) break;
    }
    const uint32_t payload = static_cast<uint32_t>(at - begin);
    at += size;
    if (kind == kItemEntry) entries_.push_back(static_cast<uint32_t>(items_.size()));
    items_.push_back({start, payload, static_cast<uint32_t>(at - begin), kind});
  }
}

Body::Body(const Body& other)
    : bytes_(other.bytes_),
      fields_(other.fields_),
      items_(other.items_),
      entries_(other.entries_),
      minor_(other.minor_) {}

Body& Body::operator=(const Body& other) {
  if (this != &other) {
    Wipe();
    bytes_ = other.bytes_;
    fields_ = other.fields_;
    items_ = other.items_;
    entries_ = other.entries_;
    minor_ = other.minor_;
  }
  return *this;
}

Body& Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    Wipe();
    bytes_ = std::move(other.bytes_);
    fields_ = std::move(other.fields_);
    items_ = std::move(other.items_);
    entries_ = std::move(other.entries_);
    minor_ = other.minor_;
  }
  return *this;
}

Body::~Body() {
  Wipe();
}

void Body::Wipe() {
  WipeBytes(bytes_);
}

size_t Body::FieldOffset(size_t record, size_t index) const {
  const uint8_t* at = bytes_.data() + EntryItem(record).payload + 1;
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

void Body::IntegerFields(size_t record, size_t first, std::span<int32_t> out) const {
  const uint8_t* at = bytes_.data() + FieldOffset(record, first);
  for (int32_t& v : out) v = static_cast<int32_t>(TakeVarint(at));
}

FieldValue Body::Field(size_t record, size_t index) const {
  if (fields_[index].kind == FieldKind::Text) return TextValue(Text(TextField(record, index)));
  return IntegerValue(IntegerField(record, index));
}

std::optional<RecordStamp> Body::Stamp(size_t record) const {
  if ((bytes_[EntryItem(record).payload] & kRecordStamped) == 0) return std::nullopt;
  const uint8_t* at = bytes_.data() + FieldOffset(record, fields_.size());
  const int64_t day = TakeVarint(at);
  const int64_t offset = TakeVarint(at);
  return RecordStamp{static_cast<int32_t>(day), day * kSecondsPerDay + offset};
}

std::optional<size_t> Body::FindText(size_t index, std::string_view text) const {
  for (size_t r = 0; r < entries_.size(); ++r) {
    const uint8_t* at = bytes_.data() + FieldOffset(r, index);
    if (*at == text.size() && std::memcmp(at + 1, text.data(), text.size()) == 0) return r;
  }
  return std::nullopt;
}

bool Body::Deleted(size_t record) const {
  return (bytes_[EntryItem(record).payload] & kRecordDeleted) != 0;
}

void Body::SetDeleted(size_t record, bool deleted) {
  uint8_t& flags = bytes_[EntryItem(record).payload];
  flags = deleted ? (flags | kRecordDeleted) : (flags & ~kRecordDeleted);
}

void Body::Append(const std::vector<FieldValue>& values, const std::optional<RecordStamp>& stamp) {
  // The payload is short (a key and a few one-byte numbers): made aside,
  // then put after its kind and length.
  Bytes entry;
  entry.reserve(64);
  entry.push_back(stamp ? kRecordStamped : 0);
  for (size_t i = 0; i < fields_.size(); ++i) {
    const FieldValue& v = values[i];
    if (fields_[i].kind == FieldKind::Text) {
      entry.push_back(static_cast<uint8_t>(v.text.size()));
      entry.insert(entry.end(), v.text.begin(), v.text.end());
    } else {
      PutVarint(entry, v.integer);
    }
  }
  if (stamp) {
    // The moment as seconds from the start of the day, a short number.
    PutVarint(entry, stamp->day);
    PutVarint(entry, stamp->recordedAt - int64_t{stamp->day} * kSecondsPerDay);
  }
  const uint32_t start = static_cast<uint32_t>(bytes_.size());
  PutItemHeader(bytes_, kItemEntry, entry.size());
  const uint32_t payload = static_cast<uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), entry.begin(), entry.end());
  WipeBytes(entry);
  entries_.push_back(static_cast<uint32_t>(items_.size()));
  items_.push_back({start, payload, static_cast<uint32_t>(bytes_.size()), kItemEntry});
}

void Body::RemoveLast() {
  Remove(entries_.size() - 1);
}

void Body::Remove(size_t record) {
  const size_t index = entries_[record];
  const Item gone = items_[index];
  const size_t size = gone.end - gone.start;
  std::memmove(bytes_.data() + gone.start, bytes_.data() + gone.end, bytes_.size() - gone.end);
  sodium_memzero(bytes_.data() + bytes_.size() - size, size);
  bytes_.resize(bytes_.size() - size);
  items_.erase(items_.begin() + static_cast<ptrdiff_t>(index));
  for (size_t i = index; i < items_.size(); ++i) {
    items_[i].start -= static_cast<uint32_t>(size);
    items_[i].payload -= static_cast<uint32_t>(size);
    items_[i].end -= static_cast<uint32_t>(size);
  }
  entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(record));
  for (size_t r = record; r < entries_.size(); ++r) --entries_[r];
}

template <typename Keep>
size_t Body::KeepItems(Keep keep) {
  size_t write = 0;
  size_t removed = 0;
  for (const Item& item : items_) {
    const size_t size = item.end - item.start;
    if (!keep(item)) {
      ++removed;
      continue;
    }
    if (write != item.start) std::memmove(bytes_.data() + write, bytes_.data() + item.start, size);
    write += size;
  }
  if (removed == 0) return 0;
  sodium_memzero(bytes_.data() + write, bytes_.size() - write);
  bytes_.resize(write);
  Index();
  return removed;
}

void Body::RemoveRecords(const std::vector<size_t>& records) {
  size_t entry = 0;
  size_t next = 0;
  KeepItems([&](const Item& item) {
    if (item.kind != kItemEntry) return true;
    const bool gone = next < records.size() && records[next] == entry;
    if (gone) ++next;
    ++entry;
    return !gone;
  });
}

size_t Body::Purge() {
  return KeepItems([this](const Item& item) {
    return item.kind != kItemEntry || (bytes_[item.payload] & kRecordDeleted) == 0;
  });
}

std::vector<std::span<const uint8_t>> Body::Payloads(uint8_t kind) const {
  std::vector<std::span<const uint8_t>> payloads;
  for (const Item& item : items_) {
    if (item.kind == kind) {
      payloads.emplace_back(bytes_.data() + item.payload, item.end - item.payload);
    }
  }
  return payloads;
}

bool Body::ReplaceItems(uint8_t kind, const std::vector<std::string>& payloads) {
  if (kind == 0 || kind == kItemFields || kind == kItemEntry) return false;
  Bytes rebuilt;
  rebuilt.reserve(bytes_.size());
  bool placed = false;
  const auto place = [&] {
    for (const std::string& p : payloads) {
      PutItemHeader(rebuilt, kind, p.size());
      rebuilt.insert(rebuilt.end(), p.begin(), p.end());
    }
    placed = true;
  };
  for (const Item& item : items_) {
    if (item.kind == kind) {
      if (!placed) place();
      continue;
    }
    rebuilt.insert(rebuilt.end(), bytes_.begin() + item.start, bytes_.begin() + item.end);
  }
  if (!placed) place();
  std::swap(bytes_, rebuilt);
  WipeBytes(rebuilt);
  Index();
  return true;
}

// ---- Files ------------------------------------------------------------------

std::optional<Envelope> ParseEnvelope(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSizeV1) return std::nullopt;
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return std::nullopt;
  // Versions 1 and 2 have no minor version: their second version byte is 0.
  const uint16_t version = file[kVersionOffset];
  const uint8_t minor = file[kMinorOffset];
  if (version == 0 || version > kVersion3 || (version < kVersion3 && minor != 0)) {
    return std::nullopt;
  }
  const size_t header_size = HeaderSizeOf(version);
  if (file.size() < header_size) return std::nullopt;
  std::span<const uint8_t> header = file.first(header_size);
  const size_t checksum_offset = header_size - kHeaderChecksumSize;
  std::array<uint8_t, kHeaderChecksumSize> sum;
  crypto_generichash(sum.data(), sum.size(), header.data(), checksum_offset, nullptr, 0);
  if (sodium_memcmp(sum.data(), header.data() + checksum_offset, sum.size()) != 0) {
    return std::nullopt;
  }
  const uint64_t flags = GetLe(header.data() + kFlagsOffset, 2);
  if ((flags & ~uint64_t{kFlagProtected}) != 0) return std::nullopt;
  const uint64_t payload_size = GetLe(header.data() + kPayloadSizeOffset, 4);
  if (payload_size > kMaxPayload) return std::nullopt;

  Envelope e;
  e.version = version;
  e.minor = minor;
  e.header = header;
  e.protection.is_protected = (flags & kFlagProtected) != 0;
  const size_t trailer = e.protection.is_protected ? 0 : kChecksumSize;
  if (file.size() != header_size + payload_size + trailer) return std::nullopt;
  e.payload = file.subspan(header_size, payload_size);
  if (e.protection.is_protected) {
    e.protection.cost.opslimit = GetLe(header.data() + kOpslimitOffset, 8);
    const uint64_t memlimit = GetLe(header.data() + kMemlimitOffset, 8);
    if (memlimit > kMaxMemlimit) return std::nullopt;
    e.protection.cost.memlimit = static_cast<size_t>(memlimit);
    if (!CostAllowed(e.protection.cost)) return std::nullopt;
    std::copy_n(header.begin() + kSaltOffset, kSaltSize, e.protection.salt.begin());
    if (e.version >= kVersion2) {
      KeyCheck check;
      std::copy_n(header.begin() + kKeyCheckOffset, kKeyCheckSize, check.begin());
      e.key_check = check;
    }
    if (payload_size < (e.version == kVersion3 ? kStreamTagSize : kTagSize)) return std::nullopt;
  } else if (!AllZero(header.subspan(kOpslimitOffset, checksum_offset - kOpslimitOffset))) {
    return std::nullopt;
  }
  return e;
}

bool IsNewerVersion(std::span<const uint8_t> file) {
  return file.size() > kVersionOffset &&
         std::equal(kMagic.begin(), kMagic.end(), file.begin()) && file[kVersionOffset] > kVersion3;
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
  return Body::Decode(Bytes(e.payload.begin(), e.payload.end()), e.version, e.minor);
}

size_t SealedSize(size_t plain) {
  return plain + (plain / kChunkSize + 1) * kStreamTagSize;
}

bool Unseal(const Envelope& e, const uint8_t* key, Bytes& plain) {
  if (!e.protection.is_protected) return false;
  if (e.version != kVersion3) {
    if (e.payload.size() < kTagSize) return false;
    plain.resize(e.payload.size() - kTagSize);
    unsigned long long plain_size = 0;
    const uint8_t* nonce = e.header.data() + kNonceOffset;
    return crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plain_size, nullptr,
                                                      e.payload.data(), e.payload.size(),
                                                      e.header.data(), e.header.size(), nonce,
                                                      key) == 0 &&
           plain_size == plain.size();
  }
  // Whole chunks, then the last one, shorter, with the final tag.
  const size_t sealed_chunk = kChunkSize + kStreamTagSize;
  const size_t whole = e.payload.size() / sealed_chunk;
  const size_t rest = e.payload.size() - whole * sealed_chunk;
  if (rest < kStreamTagSize) return false;
  plain.resize(whole * kChunkSize + rest - kStreamTagSize);
  crypto_secretstream_xchacha20poly1305_state state;
  bool ok = crypto_secretstream_xchacha20poly1305_init_pull(&state, e.header.data() + kNonceOffset,
                                                            key) == 0;
  for (size_t i = 0; i <= whole && ok; ++i) {
    const size_t in_size = i < whole ? sealed_chunk : rest;
    unsigned char tag = 0;
    unsigned long long out_size = 0;
    ok = crypto_secretstream_xchacha20poly1305_pull(
             &state, plain.data() + i * kChunkSize, &out_size, &tag,
             e.payload.data() + i * sealed_chunk, in_size, i == 0 ? e.header.data() : nullptr,
             i == 0 ? e.header.size() : 0) == 0 &&
         out_size == in_size - kStreamTagSize &&
         tag == (i < whole ? crypto_secretstream_xchacha20poly1305_TAG_MESSAGE
                           : crypto_secretstream_xchacha20poly1305_TAG_FINAL);
  }
  sodium_memzero(&state, sizeof state);
  return ok;
}

std::optional<Body> OpenProtected(const Envelope& e, const uint8_t* key) {
  Bytes plain;
  if (!Unseal(e, key, plain)) {
    WipeBytes(plain);
    return std::nullopt;
  }
  return Body::Decode(std::move(plain), e.version, e.minor);
}

struct Sealer::Stream {
  crypto_secretstream_xchacha20poly1305_state state;
  ~Stream() { sodium_memzero(&state, sizeof state); }
};

Sealer::Sealer() = default;
Sealer::~Sealer() = default;

bool Sealer::Begin(const Body& body, const Protection& protection, const uint8_t* key,
                   Bytes& file) {
  return Begin(body.bytes(), body.minor(), protection, key, file);
}

bool Sealer::Begin(std::span<const uint8_t> plain, uint8_t minor, const Protection& protection,
                   const uint8_t* key, Bytes& file) {
  protected_ = protection.is_protected;
  plain_ = plain;
  file_ = &file;
  if (!protected_) {
    if (plain.size() > kMaxPayload) return false;
    file = EncodeHeader(protection, minor, static_cast<uint32_t>(plain.size()), {}, KeyCheck{});
    file.resize(kHeaderSize + plain.size() + kChecksumSize);
    return true;
  }
  const size_t sealed = SealedSize(plain.size());
  if (sealed > kMaxPayload) return false;
  stream_ = std::make_unique<Stream>();
  std::array<uint8_t, kNonceSize> stream_header{};
  static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == kNonceSize);
  static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == kStreamTagSize);
  crypto_secretstream_xchacha20poly1305_init_push(&stream_->state, stream_header.data(), key);
  const Bytes header = EncodeHeader(protection, minor, static_cast<uint32_t>(sealed),
                                    stream_header, KeyCheckOf(key));
  file.resize(kHeaderSize + sealed);
  std::copy(header.begin(), header.end(), file.begin());
  return true;
}

void Sealer::Finish(const std::function<void(size_t)>& progress) {
  Bytes& file = *file_;
  if (!protected_) {
    std::copy(plain_.begin(), plain_.end(), file.begin() + kHeaderSize);
    crypto_generichash(file.data() + kHeaderSize + plain_.size(), kChecksumSize, file.data(),
                       kHeaderSize + plain_.size(), nullptr, 0);
    if (progress) progress(file.size());
    return;
  }
  const size_t whole = plain_.size() / kChunkSize;
  uint8_t* out = file.data() + kHeaderSize;
  for (size_t i = 0; i <= whole; ++i) {
    const size_t size = i < whole ? kChunkSize : plain_.size() - whole * kChunkSize;
    unsigned long long sealed = 0;
    crypto_secretstream_xchacha20poly1305_push(
        &stream_->state, out, &sealed, plain_.data() + i * kChunkSize, size,
        i == 0 ? file.data() : nullptr, i == 0 ? kHeaderSize : 0,
        i < whole ? crypto_secretstream_xchacha20poly1305_TAG_MESSAGE
                  : crypto_secretstream_xchacha20poly1305_TAG_FINAL);
    out += sealed;
    if (progress) progress(static_cast<size_t>(out - file.data()));
  }
  stream_.reset();
}

std::optional<Bytes> SealFile(const Body& body, const Protection& protection,
                              const uint8_t* key) {
  Bytes file;
  if (!SealFileInto(body, protection, key, file)) return std::nullopt;
  return file;
}

bool SealFileInto(const Body& body, const Protection& protection, const uint8_t* key,
                  Bytes& file) {
  Sealer sealer;
  if (!sealer.Begin(body, protection, key, file)) return false;
  sealer.Finish();
  return true;
}

}  // namespace records::format
