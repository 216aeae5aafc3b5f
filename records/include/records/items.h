// The kinds of item a record file holds besides its overtime and leave
// entries, for the features that keep data of their own in the file. Each
// item is a kind and a payload of bytes that the feature encodes; the record
// book keeps the items of every kind, known or not, in the order the file has
// them (see RecordBook::Items and RecordBook::ReplaceItems).
#pragma once

#include <cstdint>

namespace records {

enum class ItemKind : uint8_t {
  MonthPaySettings = 3,  // one month's pay settings (年度工资, payroll/year_settings.h)
  Deduction = 4,         // a deduction claimed once in a year (年度工资: a certificate, illness)
  TimeOffUse = 5,        // a use of time off
  WorkSchedule = 6,      // a period of the user's working schedule
  Setting = 7,           // one named setting (RecordBook::Setting)
  EntryTimeOff = 8,      // an entry's overtime taken as time off instead of pay
};

}  // namespace records
