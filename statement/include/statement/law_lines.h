// The lines of law a statement's overtime classes rest on, each in its own
// words, with the instrument that holds it and the days it is in force.
//
// Texts here are UTF-8, held as constants as the payroll's law tables are, so
// that each can be read against its source; the statement turns the ones it
// cites into GBK.
//
//   中华人民共和国劳动法, 第四十四条 (the three classes: 150 %, 200 % unless
//     time off is given, 300 %) and 第四十一条 (at most 36 hours of overtime
//     a month): passed 1994-07-05, in force from 1995-01-01, amended on
//     2009-08-27 and 2018-12-29 with both articles unchanged.
//   工资支付暂行规定 (劳部发〔1994〕489号), 第十三条 (the same classes on the
//     hourly wage, and the hours of a comprehensive working-hour period beyond
//     its standard counted as overtime): issued 1994-12-06, in force from
//     1995-01-01.
//   全国年节及纪念日放假办法, 第二条 (the statutory holidays), in the version
//     in force on each day:
//       国务院令第270号, 1999-09-18 to 2007-12-31 (in force on publication);
//       国务院令第513号, 2008-01-01 to 2013-12-31;
//       国务院令第644号, 2014-01-01 to 2024-12-31;
//       国务院令第795号 (the 2024 revision, published 2024-11-10), from
//       2025-01-01.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace statement {

// A day as the number YYYYMMDD: 19950101.
using LawDate = int32_t;
inline constexpr LawDate kNoEndSet = 99991231;

constexpr LawDate LawDateOf(int32_t year, int32_t month, int32_t day) {
  return year * 10000 + month * 100 + day;
}

// What a line of law stands behind in a statement.
enum class LawTopic : uint8_t {
  OvertimeClasses,  // the three classes and their factors
  MonthlyLimit,     // 36 hours a month
  Holidays,         // which days are statutory holidays
};

// One article of one version of a law or regulation.
struct LawLine {
  LawTopic topic;
  std::string_view instrument;  // "中华人民共和国劳动法"
  std::string_view source;      // how it was made, with its number and dates
  std::string_view article;     // "第四十四条"
  std::string_view text;        // the article's own words
  LawDate from;                 // the first day this wording is in force
  LawDate until;                // the last; kNoEndSet where no end is set

  [[nodiscard]] constexpr bool InForceOn(LawDate day) const { return from <= day && day <= until; }
  // In force on any day from `first` to `last`.
  [[nodiscard]] constexpr bool InForceWithin(LawDate first, LawDate last) const {
    return from <= last && first <= until;
  }
};

// Every line, in the order a statement cites them: 劳动法第四十四条,
// 工资支付暂行规定第十三条, 劳动法第四十一条, then 放假办法第二条 from the
// earliest version to the latest.
[[nodiscard]] std::span<const LawLine> LawLines();

// The lines a statement of the days `first` to `last` cites: every line of
// the classes and the limit, and each version of the holidays' article in
// force on any of those days.
[[nodiscard]] std::vector<const LawLine*> LawLinesFor(LawDate first, LawDate last);

}  // namespace statement
