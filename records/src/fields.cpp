#include "fields.h"

#include <utility>

#include "values/categories.h"
#include "values/gbk.h"

namespace records {

using namespace values::literals;

FieldList OvertimeSchema() {
  // The day key, then an hour column per category, named as the category.
  FieldList fields{{"日期"_gbk, FieldKind::Text, 8}};
  for (int c = 0; c < values::kHourCategoryCount; ++c) {
    fields.push_back(
        {values::HourCategoryName(static_cast<values::HourCategory>(c)), FieldKind::Integer, 4});
  }
  return fields;
}

FieldValue TextValue(Text text) {
  return {FieldKind::Text, std::move(text), 0};
}
FieldValue IntegerValue(int32_t value) {
  return {FieldKind::Integer, {}, value};
}

}  // namespace records
