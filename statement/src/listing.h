// The key of the listing order (entries.h), computed once per entry so that
// sorting many entries compares plain numbers.
#pragma once

#include <compare>
#include <cstdint>

#include "statement/entries.h"

namespace statement::detail {

struct ListingKey {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  bool known = false;   // the moment is known: unknown ones first
  int64_t seconds = 0;  // the moment, in whole seconds
  int32_t category = 0;
  int32_t hours = 0;
  bool timeOff = false;

  auto operator<=>(const ListingKey&) const = default;
};

[[nodiscard]] ListingKey ListingKeyOf(const Entry& entry);

}  // namespace statement::detail
