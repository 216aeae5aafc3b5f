// Texts the pay year's pieces share, built in UTF-8 and turned into GBK once.
#pragma once

#include <string>

#include "payroll/amount.h"
#include "values/gbk.h"

namespace payyear {

// An amount as yuan with two decimals: "818.51" (ASCII, so UTF-8 and GBK alike).
inline std::string Yuan(payroll::Fen amount) {
  return payroll::YuanText(amount);
}

}  // namespace payyear
