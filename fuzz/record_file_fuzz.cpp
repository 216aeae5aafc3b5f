// The record file reader on any bytes, of every format version: no read
// outside the buffer, and every file or body it accepts is exactly what the
// writer makes of its contents, items of kinds it does not know kept as they
// are.
//
// Each input is read three ways: as a whole file; as a bare body; and as a
// whole file after its checksums (or its authentication, under a fixed key)
// have been made right, so that the body behind them is reached too.
#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check.h"
#include "store_format.h"

namespace {

namespace format = records::format;
using format::Bytes;

constexpr std::array<uint8_t, format::kKeySize> kKey = {1, 2, 3, 4, 5, 6, 7, 8};

using format::kFlagsOffset;
using format::kHeaderChecksumSize;
using format::kKeyCheckOffset;
using format::kMinorOffset;
using format::kNonceOffset;
using format::kPayloadSizeOffset;
using format::kVersionOffset;

// The body rebuilt record by record from what the decoded body reads.
Bytes Rebuilt(const format::Body& body) {
  format::Body again = format::Body::Empty(body.fields());
  for (size_t r = 0; r < body.record_count(); ++r) {
    std::vector<records::FieldValue> values;
    for (size_t i = 0; i < body.fields().size(); ++i) values.push_back(body.Field(r, i));
    again.Append(values, body.Stamp(r));
    again.SetDeleted(r, body.Deleted(r));
  }
  return Bytes(again.bytes().begin(), again.bytes().end());
}

// The body's field list and entries, each after its kind and length, without
// the items of other kinds.
Bytes FieldsAndEntries(const format::Body& body) {
  Bytes out;
  for (const uint8_t kind : {format::kItemFields, format::kItemEntry}) {
    for (const std::span<const uint8_t> payload : body.Payloads(kind)) {
      out.push_back(kind);
      for (uint64_t size = payload.size();; size >>= 7) {
        out.push_back(static_cast<uint8_t>(size < 0x80 ? size : (size & 0x7F) | 0x80));
        if (size < 0x80) break;
      }
      out.insert(out.end(), payload.begin(), payload.end());
    }
  }
  return out;
}

bool Same(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void CheckBody(const format::Body& body) {
  FUZZ_CHECK(format::FieldListValid(body.fields()));
  // The entries are what the writer makes of their values; the whole body
  // (other items included) reads back the same.
  FUZZ_CHECK(Same(Rebuilt(body), FieldsAndEntries(body)));
  const std::optional<format::Body> again =
      format::Body::Decode(Bytes(body.bytes().begin(), body.bytes().end()), format::kVersion3,
                           body.minor());
  FUZZ_CHECK(again && Same(again->bytes(), body.bytes()) &&
             again->record_count() == body.record_count() && again->minor() == body.minor());
  // An entry added and taken back, and items of a kind replaced by the same,
  // leave the body as it was.
  format::Body changed = body;
  std::vector<records::FieldValue> values;
  for (const records::FieldDef& f : body.fields()) {
    values.push_back(f.kind == records::FieldKind::Text ? records::TextValue("k")
                                                        : records::IntegerValue(-1));
  }
  changed.Append(values, records::RecordStamp{1, 2});
  changed.RemoveLast();
  FUZZ_CHECK(Same(changed.bytes(), body.bytes()));
  for (int kind = format::kItemEntry + 1; kind < 256; ++kind) {
    const auto payloads = body.Payloads(static_cast<uint8_t>(kind));
    if (payloads.empty()) continue;
    std::vector<std::string> same;
    for (const auto& p : payloads) same.emplace_back(p.begin(), p.end());
    FUZZ_CHECK(changed.ReplaceItems(static_cast<uint8_t>(kind), same));
    break;  // the first kind: items of one kind may stand apart, and join
  }
  FUZZ_CHECK(changed.record_count() == body.record_count());
}

void ReadFile(std::span<const uint8_t> file) {
  const std::optional<format::Envelope> envelope = format::ParseEnvelope(file);
  if (!envelope) {
    static_cast<void>(format::IsNewerVersion(file));
    return;
  }
  FUZZ_CHECK(!format::IsNewerVersion(file));
  const size_t header_size =
      envelope->version == format::kVersion1 ? format::kHeaderSizeV1 : format::kHeaderSize;
  FUZZ_CHECK(envelope->header.size() == header_size);
  if (envelope->protection.is_protected) {
    FUZZ_CHECK(format::CostAllowed(envelope->protection.cost));
    FUZZ_CHECK(envelope->key_check.has_value() == (envelope->version >= format::kVersion2));
    const std::optional<format::Body> body = format::OpenProtected(*envelope, kKey.data());
    if (body) CheckBody(*body);
    return;
  }
  const std::optional<format::Body> body = format::OpenUnprotected(*envelope);
  if (!body) return;
  CheckBody(*body);
  // An accepted unprotected file of this version is the one the writer makes
  // of its body, minor version included; one of an earlier version reads back
  // the same after the writer's upgrade.
  const std::optional<Bytes> again = format::SealFile(*body, format::Protection{}, nullptr);
  FUZZ_CHECK(again.has_value());
  if (envelope->version == format::kVersion3) {
    FUZZ_CHECK(std::equal(again->begin(), again->end(), file.begin(), file.end()));
  } else {
    const std::optional<format::Envelope> upgraded = format::ParseEnvelope(*again);
    FUZZ_CHECK(upgraded.has_value());
    const std::optional<format::Body> reread = format::OpenUnprotected(*upgraded);
    FUZZ_CHECK(reread && std::equal(reread->bytes().begin(), reread->bytes().end(),
                                    body->bytes().begin(), body->bytes().end()));
  }
}

void ReadBody(std::span<const uint8_t> bytes) {
  for (const uint16_t version : {format::kVersion1, format::kVersion2, format::kVersion3}) {
    const std::optional<format::Body> body =
        format::Body::Decode(Bytes(bytes.begin(), bytes.end()), version);
    if (body) CheckBody(*body);
  }
}

uint64_t GetLe(const uint8_t* at) {
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) v |= uint64_t{at[i]} << (8 * i);
  return v;
}

// The input with the payload size, the key check, the header checksum and
// the trailing checksum (unprotected) or the authentication tag (protected,
// the payload's bytes before the tag taken as the body) made to fit.
Bytes Repaired(std::span<const uint8_t> input) {
  Bytes file(input.begin(), input.end());
  const bool v1 = file[kVersionOffset] == format::kVersion1 && file[kMinorOffset] == 0;
  const size_t header_size = v1 ? format::kHeaderSizeV1 : format::kHeaderSize;
  const bool is_protected = (file[kFlagsOffset] & 1) != 0;
  const size_t trailer = is_protected ? format::kTagSize : format::kChecksumSize;
  if (file.size() < header_size + trailer) return {};
  const size_t payload = file.size() - header_size - (is_protected ? 0 : trailer);
  for (size_t i = 0; i < 4; ++i) {
    file[kPayloadSizeOffset + i] = static_cast<uint8_t>(payload >> (8 * i));
  }
  if (!v1 && is_protected) {
    const format::KeyCheck check = format::KeyCheckOf(kKey.data());
    std::copy(check.begin(), check.end(), file.begin() + kKeyCheckOffset);
  }
  const size_t checksum_offset = header_size - kHeaderChecksumSize;
  crypto_generichash(file.data() + checksum_offset, kHeaderChecksumSize, file.data(),
                     checksum_offset, nullptr, 0);
  uint8_t* body = file.data() + header_size;
  if (is_protected && file[kVersionOffset] == format::kVersion3) {
    // Sealed anew in chunks: the salt, cost and minor version of the input,
    // the body what fits of the payload.
    format::Protection protection{true, {}, {0, 0}};
    std::copy_n(file.begin() + format::kSaltOffset, format::kSaltSize, protection.salt.begin());
    protection.cost.opslimit = GetLe(file.data() + format::kOpslimitOffset);
    protection.cost.memlimit = static_cast<size_t>(GetLe(file.data() + format::kMemlimitOffset));
    size_t plain = payload;
    while (plain > 0 && format::SealedSize(plain) > payload) --plain;
    const Bytes clear(body, body + plain);
    Bytes sealed;
    format::Sealer sealer;
    if (!sealer.Begin(clear, file[kMinorOffset], protection, kKey.data(), sealed)) return {};
    sealer.Finish();
    return sealed;
  }
  if (is_protected) {
    unsigned long long sealed = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(body, &sealed, body, payload - format::kTagSize,
                                               file.data(), header_size, nullptr,
                                               file.data() + kNonceOffset, kKey.data());
  } else {
    crypto_generichash(body + payload, format::kChecksumSize, file.data(), header_size + payload,
                       nullptr, 0);
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return sodium_init() < 0 ? 1 : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  ReadFile(input);
  ReadBody(input);
  const Bytes repaired = size > kPayloadSizeOffset ? Repaired(input) : Bytes();
  if (!repaired.empty()) ReadFile(repaired);
  return 0;
}
