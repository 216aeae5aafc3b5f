// Income tax on one employer's wages for a year, by the cumulative
// withholding method, for scripts and for checking.
//
//   income-tax [--year YYYY] [--first-job | --low-income-last-year]
//              [--bonus AMOUNT --bonus-month M [--bonus-mode separate|combined|best]]
//
// Standard input: one line per month of employment, tab-separated,
//   MONTH<TAB>INCOME<TAB>INSURANCE<TAB>SPECIAL<TAB>OTHER
// MONTH 1 to 12 (no leading zero), ascending and consecutive from the first
// month with this employer; INCOME the wage (应发), INSURANCE the employee's
// social insurance and housing fund (专项扣除), SPECIAL the special additional
// deductions, OTHER other deductions, each yuan with up to two decimals
// ("5000", "818.5", "818.51"). Lines starting with '#' are comments; every
// other line, an empty one included, is a month.
//
// Standard output, one line per month:
//   MONTH CUM_INCOME CUM_DEDUCTIONS CUM_TAXABLE RATE_PERCENT QUICK_DEDUCTION CUM_TAX TAX NET
// then, with a bonus,
//   BONUS MODE BONUS_TAX YEAR_TAX
// and last
//   YEAR TOTAL_INCOME TOTAL_TAX TOTAL_NET
// tab-separated, every amount with two decimals. NET is the month's income
// less INSURANCE and TAX; a bonus taxed with its month's wages (combined) is
// part of that month's income, CUM_INCOME and NET. MODE is the way used (for
// best, the one of the lower YEAR_TAX, separate on a tie); BONUS_TAX is the
// bonus's own tax taxed alone, whichever way is used; YEAR_TAX and the totals
// include the bonus and its tax. --year defaults to the current year; the
// bonus mode to best.
//
// Bad input prints one line naming the line (by its number) or the option on
// standard error, nothing on standard output, and exits with status 2.
#include <cstdio>
#include <ctime>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/amount.h"
#include "payroll/law.h"
#include "payroll/withholding.h"

namespace {

using payroll::Fen;

constexpr int kBadInput = 2;

struct BadInput {
  std::string message;
};

struct Options {
  std::optional<int> year;
  bool firstJob = false;
  bool lowIncome = false;
  std::optional<Fen> bonus;
  std::optional<int> bonusMonth;
  std::optional<payroll::BonusMode> bonusMode;
};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "1" to "12", no sign, space or leading zero.
std::optional<int> ParseMonth(std::string_view text) {
  if (!AllDigits(text) || text.size() > 2 || text[0] == '0') return std::nullopt;
  const int month = text.size() == 1 ? text[0] - '0' : (text[0] - '0') * 10 + (text[1] - '0');
  if (month > 12) return std::nullopt;
  return month;
}

Fen ParseAmount(std::string_view text, const std::string& where) {
  const values::ParsedAmount parsed = values::ParseYuan(text);
  if (!parsed) {
    throw BadInput{where + ": " + std::string(payroll::AmountErrorText(parsed.error)) + ": \"" +
                   std::string(text) + "\""};
  }
  return parsed.amount.fen;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> attached;
    if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      attached = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const auto flag = [&](bool& seen) {
      if (attached) throw BadInput{arg + " takes no value"};
      if (seen) throw BadInput{arg + " given twice"};
      seen = true;
    };
    const auto value = [&](bool seen) -> std::string {
      if (seen) throw BadInput{arg + " given twice"};
      if (attached) return *attached;
      if (i + 1 >= argc) throw BadInput{arg + " needs a value"};
      return argv[++i];
    };
    if (arg == "--first-job") {
      flag(o.firstJob);
    } else if (arg == "--low-income-last-year") {
      flag(o.lowIncome);
    } else if (arg == "--year") {
      const std::string text = value(o.year.has_value());
      if (!AllDigits(text) || text.size() != 4) {
        throw BadInput{"--year: not a year YYYY: \"" + text + "\""};
      }
      o.year = std::stoi(text);
      if (*o.year < payroll::kFirstTaxYear) {
        throw BadInput{"--year " + text + ": before 2019, which the tables do not cover"};
      }
    } else if (arg == "--bonus") {
      o.bonus = ParseAmount(value(o.bonus.has_value()), "--bonus");
    } else if (arg == "--bonus-month") {
      const std::string text = value(o.bonusMonth.has_value());
      o.bonusMonth = ParseMonth(text);
      if (!o.bonusMonth) throw BadInput{"--bonus-month: not a month 1 to 12: \"" + text + "\""};
    } else if (arg == "--bonus-mode") {
      const std::string text = value(o.bonusMode.has_value());
      if (text == "separate") {
        o.bonusMode = payroll::BonusMode::Separate;
      } else if (text == "combined") {
        o.bonusMode = payroll::BonusMode::Combined;
      } else if (text == "best") {
        o.bonusMode = payroll::BonusMode::Best;
      } else {
        throw BadInput{"--bonus-mode: not separate, combined or best: \"" + text + "\""};
      }
    } else if (arg.rfind("-", 0) == 0) {
      throw BadInput{"unknown option: " + std::string(argv[i])};
    } else {
      throw BadInput{"unexpected argument: " + arg};
    }
  }
  if (o.firstJob && o.lowIncome) {
    throw BadInput{"--first-job and --low-income-last-year exclude each other"};
  }
  if (o.bonus && !o.bonusMonth) throw BadInput{"--bonus needs --bonus-month"};
  if (!o.bonus && o.bonusMonth) throw BadInput{"--bonus-month needs --bonus"};
  if (!o.bonus && o.bonusMode) throw BadInput{"--bonus-mode needs --bonus"};
  return o;
}

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

constexpr const char* kFieldNames[] = {"MONTH", "INCOME", "INSURANCE", "SPECIAL", "OTHER"};

std::vector<payroll::MonthAmounts> ReadMonths(std::string_view input) {
  std::vector<payroll::MonthAmounts> months;
  int lineNumber = 0;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber);
    if (!line.empty() && line.front() == '#') continue;
    if (line.empty()) throw BadInput{where + ": empty line"};
    if (line.find('\r') != std::string_view::npos) {
      throw BadInput{where + ": carriage return (lines end with a line feed alone)"};
    }
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
      const std::size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    for (std::string_view field : fields) {
      const bool spaced = !field.empty() && (field.front() == ' ' || field.back() == ' ');
      if (field.empty() || spaced || (fields.size() != 5 && field.find(' ') != field.npos)) {
        throw BadInput{where + ": fields not separated by one tab"};
      }
    }
    if (fields.size() != 5) {
      throw BadInput{where + ": " + std::to_string(fields.size()) +
                     " fields, not 5 (MONTH, INCOME, INSURANCE, SPECIAL, OTHER)"};
    }
    if (months.size() == 12) throw BadInput{where + ": more than twelve months"};
    const std::optional<int> month = ParseMonth(fields[0]);
    if (!month) {
      throw BadInput{where + ": MONTH: not a month 1 to 12: \"" + std::string(fields[0]) + "\""};
    }
    if (!months.empty() && *month != months.back().month + 1) {
      throw BadInput{where + ": month " + std::to_string(*month) + " out of order: month " +
                     std::to_string(months.back().month + 1) + " comes next"};
    }
    payroll::MonthAmounts m;
    m.month = *month;
    Fen* amounts[] = {&m.income, &m.insurance, &m.special, &m.other};
    for (int f = 1; f < 5; ++f) {
      *amounts[f - 1] = ParseAmount(fields[f], where + ": " + kFieldNames[f]);
    }
    months.push_back(m);
  }
  return months;
}

// The option an error of the year's rules is about.
std::string RuleError(payroll::WithholdingError error, const payroll::WithholdingInput& in) {
  using payroll::WithholdingError;
  const std::string text(payroll::WithholdingErrorText(error));
  switch (error) {
    case WithholdingError::FirstJobNotInForce:
      return "--first-job: " + text;
    case WithholdingError::LowIncomeNotInForce:
    case WithholdingError::LowIncomeNotJanuary:
      return "--low-income-last-year: " + text;
    case WithholdingError::BonusMonthNotEmployed:
      return "--bonus-month " + std::to_string(in.bonus->month) + ": no such month in the input";
    case WithholdingError::AloneNotInForce:
      return "--bonus-mode separate: " + text;
    default:
      return text;
  }
}

const char* ModeWord(payroll::BonusMode mode) {
  switch (mode) {
    case payroll::BonusMode::Separate:
      return "separate";
    case payroll::BonusMode::Combined:
      return "combined";
    case payroll::BonusMode::Best:
      return "best";
  }
  return "?";
}

std::string Report(int year, const payroll::YearTax& tax) {
  using payroll::YuanText;
  std::string out;
  const auto field = [&out](const std::string& text, char after) {
    out += text;
    out += after;
  };
  for (const payroll::MonthTax& m : tax.months) {
    field(std::to_string(m.month), '\t');
    field(YuanText(m.cumIncome), '\t');
    field(YuanText(m.cumDeductions), '\t');
    field(YuanText(m.cumTaxable), '\t');
    field(std::to_string(m.band.ratePercent), '\t');
    field(YuanText(m.band.quickDeduction), '\t');
    field(YuanText(m.cumTax), '\t');
    field(YuanText(m.tax), '\t');
    field(YuanText(m.net), '\n');
  }
  if (tax.bonus) {
    field(YuanText(tax.bonus->amount), '\t');
    field(ModeWord(tax.bonus->mode), '\t');
    field(YuanText(tax.bonus->aloneTax), '\t');
    field(YuanText(tax.bonus->yearTax), '\n');
  }
  field(std::to_string(year), '\t');
  field(YuanText(tax.totalIncome), '\t');
  field(YuanText(tax.totalTax), '\t');
  field(YuanText(tax.totalNet), '\n');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--help") {
        std::fputs(
            "usage: income-tax [--year YYYY] [--first-job | --low-income-last-year]\n"
            "                  [--bonus AMOUNT --bonus-month M [--bonus-mode "
            "separate|combined|best]]\n"
            "input: MONTH<TAB>INCOME<TAB>INSURANCE<TAB>SPECIAL<TAB>OTHER, one line a month\n",
            stdout);
        return 0;
      }
    }
    const Options options = ParseOptions(argc, argv);
    const std::string input{std::istreambuf_iterator<char>(std::cin),
                            std::istreambuf_iterator<char>()};
    if (std::cin.bad()) {
      std::fputs("income-tax: standard input could not be read\n", stderr);
      return 1;
    }
    payroll::WithholdingInput in;
    in.year = options.year.value_or(CurrentYear());
    in.firstJob = options.firstJob;
    in.lowIncomeLastYear = options.lowIncome;
    in.months = ReadMonths(input);
    if (options.bonus) {
      in.bonus = payroll::BonusChoice{*options.bonus, *options.bonusMonth,
                                      options.bonusMode.value_or(payroll::BonusMode::Best)};
    }
    const payroll::Withholding withholding = payroll::WithholdYear(in);
    if (!withholding) throw BadInput{RuleError(withholding.error, in)};
    const std::string report = Report(in.year, withholding.result);
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const BadInput& bad) {
    std::fprintf(stderr, "income-tax: %s\n", bad.message.c_str());
    return kBadInput;
  }
}
