// The entries' canonical text and digest, the rate table, months and hours.
#include "statement/entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace statement {
namespace {

std::vector<Entry> ThreeEntries() {
  return {
      {{2026, 3, 7}, Category::G2, 8, values::MakeDateTime(2026, 3, 7, 18, 2, 5), false},
      {{2026, 2, 17}, Category::G3, 3, std::nullopt, true},
      {{2026, 3, 7}, Category::PersonalLeave, 4, std::nullopt, false},
  };
}

TEST(EntriesDigest, CanonicalTextIsTheDocumentedOneAndItsHashIsSha256sum) {
  const std::vector<Entry> entries = ThreeEntries();
  // Listed by day, an unknown moment before a known one.
  EXPECT_EQ(CanonicalEntriesText(entries),
            "VandrelQuorvin statement entries 1\n3\n"
            "2026-02-17\tG3\t3\t-\t1\n"
            "2026-03-07\tPL\t4\t-\t0\n"
            "2026-03-07\tG2\t8\t2026-03-07T18:02:05\t0\n");
  // `printf '…' | sha256sum` of the text above.
  EXPECT_EQ(EntriesDigest(entries),
            "74e4c850a7901c58d1d5e5449b37793bd4b8b3ae97820630a194c31d4574f89d");
  EXPECT_EQ(EntriesDigest({}), "736f41308583adafaab759777b00095d52c3c128866f2d9f996422d83ebdfa23");
}

TEST(EntriesDigest, EqualForEqualEntriesInAnyOrder) {
  std::vector<Entry> entries = ThreeEntries();
  entries.push_back(entries[0]);  // a repeated entry stays two entries
  const std::string digest = EntriesDigest(entries);
  std::mt19937 random(7);
  for (int i = 0; i < 10; ++i) {
    std::shuffle(entries.begin(), entries.end(), random);
    EXPECT_EQ(EntriesDigest(entries), digest);
  }
  entries.pop_back();
  EXPECT_NE(EntriesDigest(entries), digest) << "one entry fewer";
}

TEST(EntriesDigest, DiffersForEveryChangedField) {
  const std::vector<Entry> base = ThreeEntries();
  struct Change {
    const char* what;
    void (*apply)(Entry&);
  };
  const Change changes[] = {
      {"an hour more", [](Entry& e) { e.hours += 1; }},
      {"an hour less", [](Entry& e) { e.hours -= 1; }},
      {"the next day", [](Entry& e) { e.date.day += 1; }},
      {"the same day a year later", [](Entry& e) { e.date.year += 1; }},
      {"another month", [](Entry& e) { e.date.month -= 1; }},
      {"G1 for G2", [](Entry& e) { e.category = Category::G1; }},
      {"G3 for G2", [](Entry& e) { e.category = Category::G3; }},
      {"sick leave for G2", [](Entry& e) { e.category = Category::SickLeave; }},
      {"recorded a second later",
       [](Entry& e) { e.recordedAt = values::MakeDateTime(2026, 3, 7, 18, 2, 6); }},
      {"recorded a day later",
       [](Entry& e) { e.recordedAt = values::MakeDateTime(2026, 3, 8, 18, 2, 5); }},
      {"moment unknown", [](Entry& e) { e.recordedAt.reset(); }},
      {"taken as time off", [](Entry& e) { e.timeOff = true; }},
  };
  std::set<std::string> digests = {EntriesDigest(base)};
  for (const Change& change : changes) {
    std::vector<Entry> changed = base;
    change.apply(changed[0]);
    EXPECT_TRUE(digests.insert(EntriesDigest(changed)).second) << change.what;
  }
}

TEST(EntriesDigest, ListingOrderByDayMomentCategoryHoursAndTimeOff) {
  const Entry early{
      {2026, 3, 6}, Category::SickLeave, 9, values::MakeDateTime(2026, 3, 9, 0, 0, 0), false};
  const Entry unknown{{2026, 3, 7}, Category::SickLeave, 9, std::nullopt, false};
  const Entry morning{
      {2026, 3, 7}, Category::SickLeave, 1, values::MakeDateTime(2026, 3, 7, 8, 0, 0), false};
  const Entry evening{
      {2026, 3, 7}, Category::G1, 1, values::MakeDateTime(2026, 3, 7, 20, 0, 0), false};
  const Entry eveningG2{
      {2026, 3, 7}, Category::G2, 1, values::MakeDateTime(2026, 3, 7, 20, 0, 0), false};
  const Entry eveningG2More{
      {2026, 3, 7}, Category::G2, 2, values::MakeDateTime(2026, 3, 7, 20, 0, 0), false};
  Entry eveningG2MoreOff = eveningG2More;
  eveningG2MoreOff.timeOff = true;
  const std::vector<Entry> ordered = {early,     unknown,       morning,         evening,
                                      eveningG2, eveningG2More, eveningG2MoreOff};
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    EXPECT_TRUE(ListsBefore(ordered[i], ordered[i + 1])) << i;
    EXPECT_FALSE(ListsBefore(ordered[i + 1], ordered[i])) << i;
  }
  EXPECT_FALSE(ListsBefore(early, early));
}

TEST(RateTable, AMonthNotInTheTableHasNoRateAndALaterEntryWins) {
  const RateOfMonth rate = RatesFromTable(
      {{{2026, 3}, {2500}}, {{2025, 12}, {1046}}, {{2026, 3}, {2600}}, {{2026, 1}, {0}}});
  EXPECT_EQ(rate({2026, 3}), values::Money{2600});
  EXPECT_EQ(rate({2025, 12}), values::Money{1046});
  EXPECT_EQ(rate({2026, 1}), values::Money{0}) << "a rate of 0 is a rate";
  EXPECT_EQ(rate({2026, 2}), std::nullopt);
  EXPECT_EQ(rate({2024, 3}), std::nullopt);
  EXPECT_EQ(SameRate({1234})({1999, 1}), values::Money{1234});
}

TEST(Months, StepAndCountAcrossTheYear) {
  EXPECT_EQ(NextMonth({2025, 12}), (YearMonth{2026, 1}));
  EXPECT_EQ(PreviousMonth({2026, 1}), (YearMonth{2025, 12}));
  EXPECT_EQ(MonthsFromTo({2026, 3}, {2026, 3}), 1);
  EXPECT_EQ(MonthsFromTo({2025, 4}, {2026, 3}), 12);
  EXPECT_EQ(MonthsFromTo({2026, 4}, {2026, 3}), 0);
}

TEST(Hours, HundredthsAsText) {
  const std::pair<HourHundredths, const char*> cases[] = {
      {0, "0"},    {800, "8"},    {664, "6.64"},    {650, "6.5"},
      {5, "0.05"}, {-50, "-0.5"}, {16536, "165.36"}};
  for (const auto& [hours, text] : cases) EXPECT_EQ(HoursText(hours), text) << hours;
}

}  // namespace
}  // namespace statement
