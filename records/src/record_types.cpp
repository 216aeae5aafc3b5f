#include "records/record_types.h"

#include "values/gbk.h"
#include "values/numbers.h"

namespace records {

using namespace values::literals;

Text DayKey(values::DateTime date) {
  static const Text kMonthMark = "月"_gbk;
  static const Text kDayMark = "日"_gbk;
  return values::JoinText(values::NumberToText(values::MonthOf(date)), kMonthMark,
                          values::NumberToText(values::DayOf(date)), kDayMark);
}

}  // namespace records
