// Wrote v2-landed.edb with the records library of commit 9375ee6, the last
// version that landed before format 3. Not part of the build: it is written
// against that commit's headers.
//
//   git worktree add /tmp/landed 9375ee6
//   cmake -S /tmp/landed -B /tmp/landed-build -DBUILD_TESTING=OFF
//   cmake --build /tmp/landed-build --target records
//   g++ -std=c++20 -I/tmp/landed/records/include -I/tmp/landed/values/include \
//     write_v2_landed.cpp /tmp/landed-build/records/librecords.a \
//     /tmp/landed-build/values/libvalues.a -lsodium -o write-v2-landed
//   ./write-v2-landed DIRECTORY    # writes DIRECTORY/加班.edb
#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/record_book.h"
#include "values/dates.h"
#include "values/gbk.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  values::DateTime now = 0;
  values::SetClock([&now] { return now; });
  records::RecordFile file(values::Utf8ToGbk(argv[1]), records::KeyCost{1, 8192});
  const auto key = [] { return records::PasswordKey::FromTyped("旧版pw"); };
  now = values::MakeDateTime(2026, 12, 5, 19, 0, 0);
  if (file.Create([&] { return records::RecordFile::PasswordPair{key(), key()}; }) !=
      records::RecordFile::CreateOutcome::Created) return 1;
  records::RecordFile::Opened opened = file.Open(key());
  if (!opened.book) return 1;
  records::RecordBook& book = *opened.book;
  using C = records::EntryCategory;
  const auto record = [&](int y, int m, int d, const char* hours, C c) {
    if (book.Record(values::MakeDate(y, m, d), hours, c).outcome != records::RecordOutcome::Recorded) {
      std::fprintf(stderr, "not recorded: %d-%d-%d\n", y, m, d);
      std::exit(1);
    }
  };
  record(2026, 12, 5, "4", C::G2);
  now = values::MakeDateTime(2026, 12, 7, 20, 30, 0);
  record(2026, 12, 6, "8", C::G3);
  record(2026, 12, 7, "2", C::G1);
  record(2026, 12, 4, "3", C::PersonalLeave);
  if (!book.DeleteLast()) return 1;
  now = values::MakeDateTime(2026, 12, 8, 8, 15, 0);
  record(2024, 2, 29, "5", C::SickLeave);
  record(2025, 12, 31, "6", C::G2);
  return 0;
}
