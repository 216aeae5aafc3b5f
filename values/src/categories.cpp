#include "values/categories.h"

#include <array>

#include "values/gbk.h"

namespace values {

const Text& HourCategoryName(HourCategory category) {
  using namespace values::literals;
  static const std::array<Text, kHourCategoryCount> names = {"G1", "G2", "G3", "事假旷工"_gbk,
                                                             "病假"_gbk};
  return names[static_cast<size_t>(category)];
}

}  // namespace values
