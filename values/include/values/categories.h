// The categories of recorded hours: three classes of overtime (G1, G2, G3)
// and two of leave (事假旷工, 病假), in the order of the record file's hour
// columns and of the window's radio buttons. Their names are the same
// wherever they are shown or written.
#pragma once

#include <cstdint>

#include "values/text.h"

namespace values {

enum class HourCategory : uint8_t { G1, G2, G3, PersonalLeave, SickLeave };
inline constexpr int kHourCategoryCount = 5;

// "G1", "G2", "G3", "事假旷工", "病假" (GBK).
[[nodiscard]] const Text& HourCategoryName(HourCategory category);

// G1, G2 and G3 are overtime; 事假旷工 and 病假 are leave.
[[nodiscard]] constexpr bool IsOvertime(HourCategory category) {
  return category == HourCategory::G1 || category == HourCategory::G2 ||
         category == HourCategory::G3;
}

}  // namespace values
