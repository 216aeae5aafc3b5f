#include "fields.h"

#include <utility>

#include "values/gbk.h"

namespace records {

using namespace values::literals;

FieldList OvertimeSchema() {
  return {{"日期"_gbk, FieldKind::Text, 8},        {"G1", FieldKind::Integer, 4},
          {"G2", FieldKind::Integer, 4},           {"G3", FieldKind::Integer, 4},
          {"事假旷工"_gbk, FieldKind::Integer, 4}, {"病假"_gbk, FieldKind::Integer, 4}};
}

FieldValue TextValue(Text text) {
  return {FieldKind::Text, std::move(text), 0};
}
FieldValue IntegerValue(int32_t value) {
  return {FieldKind::Integer, {}, value};
}

}  // namespace records
