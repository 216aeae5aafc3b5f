// The fields of a record file's entries: a field list (the schema) and the
// typed values of one entry.
#pragma once

#include <cstdint>
#include <vector>

#include "records/outcomes.h"

namespace records {

enum class FieldKind { Text, Integer };

// One field of a record file. `size` is the byte size of a text field
// (1 to 255); an integer field is a 32-bit signed integer and ignores it.
struct FieldDef {
  Text name;
  FieldKind kind = FieldKind::Integer;
  int32_t size = 4;
};
using FieldList = std::vector<FieldDef>;

// The record file's schema: 日期 (text, 8 bytes), then G1, G2, G3, 事假旷工
// and 病假 (integers).
FieldList OvertimeSchema();

// A typed value: the kind, and the text or the integer that goes with it.
struct FieldValue {
  FieldKind kind = FieldKind::Integer;
  Text text;
  int32_t integer = 0;

  bool operator==(const FieldValue&) const = default;
};
FieldValue TextValue(Text text);
FieldValue IntegerValue(int32_t value);

// What an entry knows beyond its fields, kept beside them in the encrypted
// body: the whole date of the day it is for (with its year), and the moment
// it was recorded. Entries of files from before stamps have none.
struct RecordStamp {
  int32_t day = 0;         // days since 1899-12-30, as a DateTime's whole part
  int64_t recordedAt = 0;  // seconds since 1899-12-30 00:00, local time

  bool operator==(const RecordStamp&) const = default;
};

}  // namespace records
