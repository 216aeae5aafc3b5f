// Writes seed inputs of the record_file fuzz target into the directory given:
// files made by the store itself (unprotected, protected, empty), the bare
// body of one, a protected file with its body in the clear, which the target
// seals before reading, and a file of a later minor version with items of
// kinds this version does not know.
//
// Usage: make_record_seeds DIRECTORY
#include <sodium.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "records/overtime_store.h"
#include "store_format.h"
#include "values/gbk.h"

namespace {

namespace fs = std::filesystem;
using records::format::Bytes;

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The day key "<month>月<day>日" in GBK.
records::Text DayKey(int month, int day) {
  using namespace values::literals;
  return std::to_string(month) + "月"_gbk + std::to_string(day) + "日"_gbk;
}

bool Append(records::OvertimeStore& store, int month, int day, std::vector<int32_t> hours,
            std::optional<records::RecordStamp> stamp = std::nullopt) {
  std::vector<std::optional<records::FieldValue>> values = {records::TextValue(DayKey(month, day))};
  for (int32_t h : hours) values.emplace_back(records::IntegerValue(h));
  return static_cast<bool>(store.AppendRecord(values, stamp));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  char work_template[] = "/tmp/record-seeds.XXXXXX";
  if (mkdtemp(work_template) == nullptr || chdir(work_template) != 0) return 1;
  const fs::path work = work_template;

  {
    records::OvertimeStore store(records::KeyCost{1, 8192});  // the cheapest allowed cost
    if (!store.CreateStore("empty", records::OvertimeSchema())) return 1;
    if (!store.CreateStore("seed", records::OvertimeSchema()) || !store.OpenStore("seed")) return 1;
    if (!Append(store, 12, 31, {7, 0, 0, 0, 0}) ||
        !Append(store, 3, 7, {0, 0, 9, 0, 0}, records::RecordStamp{45358, 3919000000}) ||
        !store.MarkDeleted() || !Append(store, 11, 3, {0, 0, 0, -4, 6})) {
      return 1;
    }
    WriteAll(out / "v3-store-unprotected", ReadAll(work / "seed.edb"));
    if (!store.SetStorePassword("Pw-7")) return 1;
    WriteAll(out / "v3-store-protected", ReadAll(work / "seed.edb"));
    store.CloseStore();
  }
  WriteAll(out / "v3-store-empty", ReadAll(work / "empty.edb"));

  namespace format = records::format;
  const Bytes plain = ReadAll(out / "v3-store-unprotected");
  const Bytes sealed = ReadAll(out / "v3-store-protected");
  const Bytes body(plain.begin() + format::kHeaderSize, plain.end() - format::kChecksumSize);
  WriteAll(out / "v3-body", body);
  Bytes clear(sealed.begin(), sealed.begin() + format::kHeaderSize);
  clear.insert(clear.end(), body.begin(), body.end());
  clear.resize(clear.size() + format::kTagSize, 0);
  WriteAll(out / "v3-protected-clear-body", clear);

  std::optional<format::Body> later = format::Body::Decode(body, format::kVersion3, 1);
  if (!later || !later->ReplaceItems(9, {"later"}) || !later->ReplaceItems(4, {"", "d"})) return 1;
  const std::optional<Bytes> later_file = format::SealFile(*later, format::Protection{}, nullptr);
  if (!later_file) return 1;
  WriteAll(out / "v3-later-minor", *later_file);

  fs::remove_all(work);
  return 0;
}
