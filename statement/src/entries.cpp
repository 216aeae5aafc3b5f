#include "statement/entries.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "listing.h"
#include "values/gbk.h"

namespace statement {

namespace {

using namespace values::literals;

const char* CategoryCode(Category category) {
  switch (category) {
    case Category::G1:
      return "G1";
    case Category::G2:
      return "G2";
    case Category::G3:
      return "G3";
    case Category::PersonalLeave:
      return "PL";
    case Category::SickLeave:
      break;
  }
  return "SL";
}

void AppendEntryLine(std::string& out, const Entry& e) {
  char line[128];
  int n = std::snprintf(line, sizeof line, "%04d-%02d-%02d\t%s\t%d\t", e.date.year, e.date.month,
                        e.date.day, CategoryCode(e.category), e.hours);
  out.append(line, static_cast<std::size_t>(n));
  if (e.recordedAt) {
    const int64_t seconds = values::SecondsOf(*e.recordedAt);
    const int64_t day = values::DayNumberOfMoment(seconds);
    const int64_t ofDay = values::SecondOfDayOfMoment(seconds);
    const values::CivilDate civil = values::CivilOfDayNumber(day);
    n = std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d", civil.year, civil.month,
                      civil.day, static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60),
                      static_cast<int>(ofDay % 60));
    out.append(line, static_cast<std::size_t>(n));
  } else {
    out += '-';
  }
  out += e.timeOff ? "\t1\n" : "\t0\n";
}

}  // namespace

namespace detail {

ListingKey ListingKeyOf(const Entry& e) {
  ListingKey key;
  key.year = e.date.year;
  key.month = e.date.month;
  key.day = e.date.day;
  key.known = e.recordedAt.has_value();
  key.seconds = key.known ? values::SecondsOf(*e.recordedAt) : 0;
  key.category = static_cast<int32_t>(e.category);
  key.hours = e.hours;
  key.timeOff = e.timeOff;
  return key;
}

}  // namespace detail

bool ListsBefore(const Entry& a, const Entry& b) {
  return detail::ListingKeyOf(a) < detail::ListingKeyOf(b);
}

std::string CanonicalEntriesText(std::span<const Entry> entries) {
  std::vector<std::pair<detail::ListingKey, const Entry*>> listed;
  listed.reserve(entries.size());
  for (const Entry& e : entries) listed.emplace_back(detail::ListingKeyOf(e), &e);
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text = "VandrelQuorvin statement entries 1\n";
  text += std::to_string(entries.size());
  text += '\n';
  text.reserve(text.size() + entries.size() * 40);
  for (const auto& [key, e] : listed) AppendEntryLine(text, *e);
  return text;
}

std::string EntriesDigest(std::span<const Entry> entries) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  const std::string text = CanonicalEntriesText(entries);
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return std::string(hex, crypto_hash_sha256_BYTES * 2);
}

RateOfMonth RatesFromTable(std::vector<MonthRate> table) {
  // Sorted by month, a later entry of the same month ahead of an earlier one.
  std::vector<std::pair<std::size_t, MonthRate>> sorted;
  sorted.reserve(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) sorted.emplace_back(i, table[i]);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    if (a.second.month != b.second.month) return a.second.month < b.second.month;
    return a.first > b.first;
  });
  std::vector<MonthRate> rates;
  rates.reserve(sorted.size());
  for (const auto& [index, rate] : sorted) {
    if (rates.empty() || rates.back().month != rate.month) rates.push_back(rate);
  }
  return [rates = std::move(rates)](YearMonth month) -> std::optional<values::Money> {
    const auto it =
        std::lower_bound(rates.begin(), rates.end(), month,
                         [](const MonthRate& rate, const YearMonth& m) { return rate.month < m; });
    if (it == rates.end() || it->month != month) return std::nullopt;
    return it->rate;
  };
}

RateOfMonth SameRate(values::Money rate) {
  return [rate](YearMonth) -> std::optional<values::Money> { return rate; };
}

YearMonth NextMonth(YearMonth month) {
  return month.month >= 12 ? YearMonth{month.year + 1, 1} : YearMonth{month.year, month.month + 1};
}

YearMonth PreviousMonth(YearMonth month) {
  return month.month <= 1 ? YearMonth{month.year - 1, 12} : YearMonth{month.year, month.month - 1};
}

int32_t MonthsFromTo(YearMonth from, YearMonth to) {
  return (to.year - from.year) * 12 + (to.month - from.month) + 1;
}

values::Text HoursText(HourHundredths hours) {
  const bool negative = hours < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(hours) : static_cast<uint64_t>(hours);
  values::Text text = negative ? "-" : "";
  text += std::to_string(magnitude / kHundredthsPerHour);
  const uint64_t fraction = magnitude % kHundredthsPerHour;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

}  // namespace statement
