// The record file on disk: what a protected file reveals, and refusal of
// damaged, truncated and foreign files.
#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "records/overtime_store.h"
#include "key_cache.h"
#include "store_format.h"
#include "store_test_support.h"

namespace records::testing {
namespace {

using Bytes = std::vector<uint8_t>;

const std::vector<Row> kRows = {{DayKey(12, 31), {7, 0, 0, 0, 0}},
                                {DayKey(3, 7), {0, 0, 9, 0, 0}},
                                {DayKey(11, 3), {0, 0, 0, 0, 6}}};

bool Contains(const Bytes& haystack, const std::string& needle) {
  return std::string(haystack.begin(), haystack.end()).find(needle) != std::string::npos;
}
// A record of the overtime schema as the body holds it, unstamped: the
// key's length and bytes, then each hour count (below 64) as one byte, twice
// its value.
std::string RecordBytes(const Row& r) {
  std::string bytes(1, static_cast<char>(r.key.size()));
  bytes += r.key;
  for (int32_t h : r.hours) bytes += static_cast<char>(2 * h);
  return bytes;
}

class StoreFileTest : public TempDirTest {};

TEST_F(StoreFileTest, AProtectedFileShowsNoKeyHourOrPasswordInTheClear) {
  const Text password = "Pw-7密"_gbk;
  for (const bool with_password : {false, true}) {
    SCOPED_TRACE(with_password ? "protected" : "unprotected");
    MakeFile(kBareName, with_password ? password : "", kRows);
    const Bytes file = ReadBytes(FilePath());
    // The unprotected file shows what the search looks for.
    for (const Row& r : kRows) {
      EXPECT_EQ(Contains(file, r.key), !with_password);
      EXPECT_EQ(Contains(file, RecordBytes(r)), !with_password);
    }
    EXPECT_FALSE(Contains(file, password));
    EXPECT_FALSE(Contains(file, "Pw-7"));
  }
}

TEST_F(StoreFileTest, ResavingKeepsTheSaltAndDrawsAFreshNonce) {
  MakeFile(kBareName, "pw", kRows);
  const Bytes before = ReadBytes(FilePath());
  OvertimeStore store(kTestCost);
  ASSERT_TRUE(store.OpenStore(kBareName, "pw"));
  ASSERT_TRUE(store.AppendRecord({TextValue(DayKey(1, 2)), IntegerValue(3)}));
  store.CloseStore();
  const Bytes after = ReadBytes(FilePath());
  ASSERT_GE(after.size(), format::kHeaderSize);
  auto part = [](const Bytes& b, size_t at, size_t n) {
    return Bytes(b.begin() + at, b.begin() + at + n);
  };
  EXPECT_EQ(part(after, 16, 32), part(before, 16, 32));  // cost and salt
  EXPECT_NE(part(after, 48, 24), part(before, 48, 24));  // nonce
}

// Every shorter prefix, a longer file, and every single flipped bit of a
// sound file are refused; the sound file itself still opens afterwards.
TEST_F(StoreFileTest, TruncatedExtendedAndBitFlippedFilesAreRefused) {
  for (const Text& password : {Text(""), Text("pw")}) {
    SCOPED_TRACE(password.empty() ? "unprotected" : "protected");
    MakeFile(kBareName, password, kRows);
    const Bytes sound = ReadBytes(FilePath());
    // Each opening by a store of its own, as at a start: nothing read before
    // stands in for the file.
    const auto opens = [&] { return static_cast<bool>(OvertimeStore(kTestCost).OpenStore(kBareName, password)); };

    for (size_t n = 0; n < sound.size(); ++n) {
      WriteBytes(FilePath(), Bytes(sound.begin(), sound.begin() + n));
      ASSERT_FALSE(opens()) << "length " << n;
    }
    for (const Bytes& tail : {Bytes{0}, Bytes(100, 0xAB)}) {
      Bytes longer = sound;
      longer.insert(longer.end(), tail.begin(), tail.end());
      WriteBytes(FilePath(), longer);
      ASSERT_FALSE(opens()) << "tail " << tail.size();
    }
    for (size_t bit = 0; bit < sound.size() * 8; ++bit) {
      Bytes flipped = sound;
      flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
      WriteBytes(FilePath(), flipped);
      ASSERT_FALSE(opens()) << "bit " << bit;
    }
    WriteBytes(FilePath(), sound);
    OvertimeStore store(kTestCost);
    ASSERT_TRUE(store.OpenStore(kBareName, password));
    EXPECT_EQ(ReadRows(store), kRows);
  }
}

// A protected body is sealed in chunks: bodies at and around the chunks'
// ends read back whole, and damage in any chunk, or a header changed with
// its checksum made to fit, is refused.
TEST(StoreSealTest, BodiesOfManyChunksReadBackAndEveryChunkIsChecked) {
  const format::Salt salt{4, 5, 6};
  const auto key = DeriveKey("pw", salt, kTestCost);
  ASSERT_TRUE(key);
  const format::Protection protection{true, salt, kTestCost};
  const size_t chunk = format::kChunkSize;
  for (const size_t size : {size_t{0}, size_t{1}, chunk - 1, chunk, chunk + 1, 2 * chunk + 7}) {
    SCOPED_TRACE(size);
    Bytes plain(size);
    for (size_t i = 0; i < size; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 3);
    Bytes file;
    format::Sealer sealer;
    ASSERT_TRUE(sealer.Begin(plain, 0, protection, key->key.data(), file));
    size_t last = 0;
    sealer.Finish([&](size_t final) {
      EXPECT_GT(final, last);
      last = final;
    });
    EXPECT_EQ(last, file.size());
    EXPECT_EQ(file.size(), format::kHeaderSize + format::SealedSize(size));
    const std::optional<format::Envelope> e = format::ParseEnvelope(file);
    ASSERT_TRUE(e);
    Bytes read;
    ASSERT_TRUE(format::Unseal(*e, key->key.data(), read));
    EXPECT_EQ(read, plain);
    // A flip in each chunk, the last byte of its tag included.
    for (size_t at = format::kHeaderSize; at < file.size(); at += chunk) {
      for (const size_t offset : {at, std::min(at + chunk + format::kStreamTagSize, file.size()) - 1}) {
        Bytes damaged = file;
        damaged[offset] ^= 0x01;
        const std::optional<format::Envelope> d = format::ParseEnvelope(damaged);
        ASSERT_TRUE(d);
        EXPECT_FALSE(format::Unseal(*d, key->key.data(), read)) << offset;
      }
    }
    Bytes header_changed = file;
    header_changed[format::kMinorOffset] ^= 0x01;
    crypto_generichash(header_changed.data() + format::kHeaderChecksumOffset,
                       format::kHeaderChecksumSize, header_changed.data(),
                       format::kHeaderChecksumOffset, nullptr, 0);
    const std::optional<format::Envelope> h = format::ParseEnvelope(header_changed);
    ASSERT_TRUE(h);
    EXPECT_FALSE(format::Unseal(*h, key->key.data(), read));
  }
}

TEST_F(StoreFileTest, ForeignFilesAreRefused) {
  MakeFile("sound", "", kRows);
  const Bytes sound = ReadBytes(dir_ / "sound.edb");
  std::mt19937 rng(7);
  Bytes noise(4096);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
  Bytes other_version = sound;
  other_version[format::kVersionOffset] = 4;
  Bytes earlier_with_minor = sound;
  earlier_with_minor[format::kVersionOffset] = 2;
  earlier_with_minor[format::kMinorOffset] = 1;
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
      {"noise", noise},
      {"magic only", Bytes(sound.begin(), sound.begin() + 8)},
      {"header only", Bytes(sound.begin(), sound.begin() + format::kHeaderSize)},
      {"later major version", other_version},
      {"version 2 with a minor version", earlier_with_minor},
      {"zeros", Bytes(sound.size(), 0)},
  };
  OvertimeStore store(kTestCost);
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    WriteBytes(FilePath(), bytes);
    EXPECT_FALSE(store.OpenStore(kBareName));
    EXPECT_FALSE(store.OpenStore(kBareName, "pw"));
  }
  std::filesystem::remove(FilePath());
  std::filesystem::create_directory(FilePath());
  EXPECT_FALSE(store.OpenStore(kBareName));
}

// A header that passes its own checksum but asks for an impossible payload
// or a key cost beyond twice the default is not a record file: it is refused
// before anything is allocated or derived, whatever the password.
TEST_F(StoreFileTest, HeadersWithImpossibleSizesOrCostsAreRefusedWithoutDeriving) {
  MakeFile(kBareName, "pw", kRows);
  const Bytes sound = ReadBytes(FilePath());
  auto with_fields = [&](std::vector<std::tuple<size_t, size_t, uint64_t>> fields) {
    Bytes b = sound;
    for (const auto& [offset, size, value] : fields) {
      for (size_t i = 0; i < size; ++i) b[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    crypto_generichash(b.data() + 88, 16, b.data(), 88, nullptr, 0);
    return b;
  };
  auto with_field = [&](size_t offset, size_t size, uint64_t value) {
    return with_fields({{offset, size, value}});
  };
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"payload longer than the file", with_field(12, 4, sound.size())},
      {"payload of 4 GiB", with_field(12, 4, 0xFFFFFFFF)},
      {"payload shorter than a tag", with_field(12, 4, 3)},
      {"no passes", with_field(16, 8, 0)},
      {"2^64-1 passes", with_field(16, 8, ~uint64_t{0})},
      {"1 TiB of memory", with_field(24, 8, uint64_t{1} << 40)},
      {"32 passes over 2 GiB", with_fields({{16, 8, 32}, {24, 8, 2048 * kMiB}})},
      {"1 GiB, once", with_fields({{16, 8, 1}, {24, 8, 1024 * kMiB}})},
      {"7 passes over 256 MiB", with_fields({{16, 8, 7}, {24, 8, 256 * kMiB}})},
      {"unknown flag", with_field(10, 2, 3)},
  };
  OvertimeStore store(kTestCost);
  const uint64_t derivations = KeyDerivationCount();
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    WriteBytes(FilePath(), bytes);
    EXPECT_EQ(store.OpenStore(kBareName, "pw").outcome, OpenOutcome::NotRecordFile);
    EXPECT_EQ(store.OpenStore(kBareName, "other").outcome, OpenOutcome::NotRecordFile);
  }
  EXPECT_EQ(KeyDerivationCount(), derivations);
}

// The most a file may ask for is twice the default work: such a header is
// still a record file.
TEST(StoreCostTest, TheBoundIsTwiceTheDefaultWork) {
  constexpr size_t kMiB = size_t{1} << 20;
  const std::vector<std::pair<KeyCost, bool>> cases = {
      {kDefaultKeyCost, true},         {kTestCost, true},
      {{6, 256 * kMiB}, true},         {{7, 256 * kMiB}, false},
      {{3, 512 * kMiB}, true},         {{4, 512 * kMiB}, false},
      {{1, 513 * kMiB}, false},        {{32, size_t{2048} * kMiB}, false},
      {{1536, 1 * kMiB}, true},        {{1537, 1 * kMiB}, false},
  };
  for (const auto& [cost, allowed] : cases) {
    EXPECT_EQ(format::CostAllowed(cost), allowed) << cost.opslimit << " x " << cost.memlimit;
  }
}

// A body rebuilt record by record from what a decoded body reads: the bytes
// the writer makes of that content.
Bytes Rebuilt(const format::Body& body) {
  format::Body again = format::Body::Empty(body.fields());
  for (size_t r = 0; r < body.record_count(); ++r) {
    std::vector<FieldValue> values;
    for (size_t i = 0; i < body.fields().size(); ++i) values.push_back(body.Field(r, i));
    again.Append(values, body.Stamp(r));
    again.SetDeleted(r, body.Deleted(r));
  }
  return Bytes(again.bytes().begin(), again.bytes().end());
}

// The same content in the body of version 2: the field list, the record
// count, the records one after the other.
Bytes Version2Of(const format::Body& body) {
  Bytes v2;
  for (const auto& payload : body.Payloads(format::kItemFields)) {
    v2.insert(v2.end(), payload.begin(), payload.end());
  }
  const uint32_t count = static_cast<uint32_t>(body.record_count());
  for (int i = 0; i < 4; ++i) v2.push_back(static_cast<uint8_t>(count >> (8 * i)));
  for (const auto& payload : body.Payloads(format::kItemEntry)) {
    v2.insert(v2.end(), payload.begin(), payload.end());
  }
  return v2;
}

// Whether a body holds items of other kinds than fields and entries.
bool HasOtherItems(const format::Body& body) {
  for (int kind = 3; kind < 256; ++kind) {
    if (!body.Payloads(static_cast<uint8_t>(kind)).empty()) return true;
  }
  return false;
}

// The body parser sits behind the checksum and the authentication; it is
// still strict on its own, for any bytes, of this version and the earlier.
TEST(StoreBodyTest, MalformedBodiesAreRefusedWithoutReadingPastTheBuffer) {
  format::Body built = format::Body::Empty(OvertimeSchema());
  for (const Row& r : kRows) {
    std::vector<FieldValue> values{TextValue(r.key)};
    for (int32_t h : r.hours) values.push_back(IntegerValue(h));
    built.Append(values, r.key == kRows[0].key ? std::optional<RecordStamp>({46022, 3976000000})
                                               : std::nullopt);
  }
  built.SetDeleted(1, true);
  const Bytes body(built.bytes().begin(), built.bytes().end());
  const Bytes body2 = Version2Of(built);
  for (const auto& [version, bytes] : {std::pair{format::kVersion3, body},
                                       std::pair{format::kVersion2, body2}}) {
    SCOPED_TRACE(version);
    const std::optional<format::Body> decoded = format::Body::Decode(bytes, version);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->record_count(), 3u);
    EXPECT_TRUE(decoded->Deleted(1));
    EXPECT_EQ(decoded->Field(0, 0), TextValue(kRows[0].key));
    EXPECT_EQ(decoded->Stamp(0), (RecordStamp{46022, 3976000000}));
    EXPECT_EQ(decoded->Stamp(2), std::nullopt);
    // Held, and written, as this version's body.
    EXPECT_EQ(Bytes(decoded->bytes().begin(), decoded->bytes().end()), body);
  }
  // A version 1 body has no stamps.
  EXPECT_FALSE(format::Body::Decode(body2, format::kVersion1));

  // Version 2 counts its records: no shorter body is whole. Version 3 runs
  // to its end: only a body cut between two items is one, of those items.
  for (size_t n = 0; n < body.size(); ++n) {
    // A copy of exactly n bytes, so that a sanitizer sees any read past it.
    const Bytes cut(body.begin(), body.begin() + static_cast<ptrdiff_t>(n));
    if (const std::optional<format::Body> b = format::Body::Decode(cut)) {
      EXPECT_EQ(Rebuilt(*b), cut) << "length " << n;
    }
  }
  for (size_t n = 0; n < body2.size(); ++n) {
    EXPECT_FALSE(format::Body::Decode(Bytes(body2.begin(), body2.begin() + n), format::kVersion2))
        << "length " << n;
  }
  for (const auto& [version, bytes] : {std::pair{format::kVersion3, body},
                                       std::pair{format::kVersion2, body2}}) {
    Bytes longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(format::Body::Decode(longer, version));
  }
  for (size_t bit = 0; bit < body.size() * 8; ++bit) {
    Bytes flipped = body;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    const std::optional<format::Body> b = format::Body::Decode(flipped);
    // A flip inside a value may still be well-formed, and one of a kind may
    // make an item of a later version: it must round-trip.
    if (!b) continue;
    if (!HasOtherItems(*b)) {
      EXPECT_EQ(Rebuilt(*b), flipped) << "bit " << bit;
    }
    EXPECT_EQ(Bytes(b->bytes().begin(), b->bytes().end()), flipped) << "bit " << bit;
  }
  for (size_t bit = 0; bit < body2.size() * 8; ++bit) {
    Bytes flipped = body2;
    flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    const std::optional<format::Body> b = format::Body::Decode(flipped, format::kVersion2);
    if (b) {  // a flip inside a value may still be well-formed: it must round-trip
      EXPECT_EQ(Version2Of(*b), flipped) << "bit " << bit;
    }
  }
  const std::vector<std::pair<const char*, Bytes>> items = {
      {"no items", {}},
      {"an entry before the fields", {2, 1, 0, 1, 6, 1, 0, 4, 1, 'a'}},
      {"the fields twice", {1, 5, 1, 1, 4, 1, 'a', 1, 5, 1, 1, 4, 1, 'a'}},
      {"kind 0", {1, 5, 1, 1, 4, 1, 'a', 0, 0}},
      {"a length beyond the end", {1, 5, 1, 1, 4, 1, 'a', 7, 3, 'x'}},
      {"a length that counts its own byte", {1, 5, 1, 1, 4, 1, 'a', 7, 1}},
      {"only a kind and a length", {1, 1}},
      {"a length in a longer form than needed", {1, 5, 1, 1, 4, 1, 'a', 7, 0x81, 0x00, 'x'}},
      {"an entry with a byte after it", {1, 5, 1, 1, 4, 1, 'a', 2, 3, 0, 2, 9}},
      {"an entry cut short", {1, 5, 1, 1, 4, 1, 'a', 2, 1, 0}},
      {"fields with a byte after them", {1, 6, 1, 1, 4, 1, 'a', 0}},
  };
  for (const auto& [what, bytes] : items) {
    EXPECT_FALSE(format::Body::Decode(bytes)) << what;
  }
  const std::optional<format::Body> later =
      format::Body::Decode(Bytes{1, 5, 1, 1, 4, 1, 'a', 9, 2, 'x', 'y', 2, 2, 0, 6});
  ASSERT_TRUE(later);
  EXPECT_EQ(later->record_count(), 1u);
  EXPECT_EQ(later->IntegerField(0, 0), 3);
  ASSERT_EQ(later->Payloads(9).size(), 1u);
  EXPECT_EQ(Bytes(later->Payloads(9)[0].begin(), later->Payloads(9)[0].end()), (Bytes{'x', 'y'}));

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"no fields", {0, 0, 0, 0, 0}},
      {"unknown kind", {1, 2, 4, 1, 'a', 0, 0, 0, 0}},
      {"integer of size 8", {1, 1, 8, 1, 'a', 0, 0, 0, 0}},
      {"text of size 0", {1, 0, 0, 1, 'a', 0, 0, 0, 0}},
      {"empty name", {1, 1, 4, 0, 0, 0, 0, 0}},
      {"name twice", {2, 1, 4, 1, 'a', 1, 4, 1, 'a', 0, 0, 0, 0}},
      {"2^32-1 records", {1, 1, 4, 1, 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 2, 3, 4}},
      {"text longer than its field", {1, 0, 2, 1, 'a', 1, 0, 0, 0, 0, 3, 'x', 'y', 'z'}},
      {"unknown record flag", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 4, 1, 2, 3, 4}},
      {"stamp cut short", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 2, 1, 2, 3, 4}},
      {"integer in a longer form than needed", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 0, 0x82, 0x00}},
      {"integer beyond 32 bits", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F}},
      {"integer cut short", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 0, 0x82}},
      {"day beyond 32 bits", {1, 1, 4, 1, 'a', 1, 0, 0, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0, 0}},
  };
  for (const auto& [what, bytes] : cases) {
    EXPECT_FALSE(format::Body::Decode(bytes, format::kVersion2)) << what;
  }
  // A body of the earlier format whose last record ends before its last
  // integer, with as many bytes left as records need at the least.
  const Bytes earlier = {2, 0, 8, 1, 'k', 1, 4, 1, 'a', 2, 0, 0, 0,       // fields, 2 records
                         0, 0, 1, 0, 0, 0,                                 // "", 1
                         0, 5, 'a', 'b', 'c', 'd', 'e'};                   // "abcde", cut
  EXPECT_FALSE(format::Body::Decode(earlier, format::kVersion1));
  Bytes whole = earlier;
  whole.insert(whole.end(), {2, 0, 0, 0});
  const std::optional<format::Body> upgraded = format::Body::Decode(whole, format::kVersion1);
  ASSERT_TRUE(upgraded);
  EXPECT_EQ(upgraded->Field(1, 0), TextValue("abcde"));
  EXPECT_EQ(upgraded->IntegerField(1, 1), 2);
  // Integers are zigzag varints: -1 is one byte, 2^31 - 1 five.
  const std::optional<format::Body> small = format::Body::Decode(
      Bytes{1, 1, 4, 1, 'a', 2, 0, 0, 0, 0, 0x01, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x0F},
      format::kVersion2);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->IntegerField(0, 0), -1);
  EXPECT_EQ(small->IntegerField(1, 0), INT32_MAX);
}

}  // namespace
}  // namespace records::testing
