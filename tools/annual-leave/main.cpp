// A year's paid annual leave with one employer (leave/annual_leave.h), for
// scripts and for checking.
//
//   annual-leave --year YYYY --work-start YYYY-MM-DD --join YYYY-MM-DD
//                [--leave YYYY-MM-DD] [--taken DAYS] [--monthly-wage AMOUNT]
//
// --work-start is the first day of work with any employer, --join the first
// day with this one, --leave the last (both count); --taken the whole days
// taken this year (0 without it); --monthly-wage yuan with up to two decimals.
//
// Standard output, one line, tab-separated:
//   ENTITLED THIS_YEAR TAKEN LEFT UNUSED_PAY
// ENTITLED the days of a full year at the tier held on 31 December, THIS_YEAR
// the days earned with the employer in the year, LEFT THIS_YEAR − TAKEN (never
// below 0), UNUSED_PAY the pay for the days left (200 % of the monthly wage ÷
// 21.75 a day) with two decimals, only with --monthly-wage.
//
// Bad input prints one line naming the option on standard error, nothing on
// standard output, and exits with status 2.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "leave/annual_leave.h"
#include "leave/kept.h"
#include "payroll/amount.h"
#include "values/civil.h"
#include "values/dates.h"

namespace {

constexpr int kBadInput = 2;

struct BadInput {
  std::string message;
};

struct Options {
  std::optional<int> year;
  std::optional<values::CivilDate> workStart;
  std::optional<values::CivilDate> join;
  std::optional<values::CivilDate> leave;
  std::optional<int> taken;
  std::optional<payroll::Fen> wage;
};

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

values::CivilDate ParseDate(const std::string& option, std::string_view text) {
  const std::optional<values::CivilDate> date = leave::ParseIsoDate(text);
  if (!date || date->year < 1900) {
    throw BadInput{option + ": not a date YYYY-MM-DD: \"" + std::string(text) + "\""};
  }
  return *date;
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
    const auto value = [&](bool seen) -> std::string {
      if (seen) throw BadInput{arg + " given twice"};
      if (attached) return *attached;
      if (i + 1 >= argc) throw BadInput{arg + " needs a value"};
      return argv[++i];
    };
    if (arg == "--year") {
      const std::string text = value(o.year.has_value());
      if (!AllDigits(text) || text.size() != 4) {
        throw BadInput{"--year: not a year YYYY: \"" + text + "\""};
      }
      o.year = Number(text);
      if (*o.year < leave::kFirstLeaveYear) {
        throw BadInput{"--year " + text + ": before 2008, when the regulation came into force"};
      }
    } else if (arg == "--work-start") {
      o.workStart = ParseDate(arg, value(o.workStart.has_value()));
    } else if (arg == "--join") {
      o.join = ParseDate(arg, value(o.join.has_value()));
    } else if (arg == "--leave") {
      o.leave = ParseDate(arg, value(o.leave.has_value()));
    } else if (arg == "--taken") {
      const std::string text = value(o.taken.has_value());
      if (!AllDigits(text) || text.size() > 3 || Number(text) > leave::kMaxLeaveDays) {
        throw BadInput{"--taken: not a number of whole days 0 to 366: \"" + text + "\""};
      }
      o.taken = Number(text);
    } else if (arg == "--monthly-wage") {
      const std::string text = value(o.wage.has_value());
      const values::ParsedAmount parsed = values::ParseYuan(text);
      if (!parsed) {
        throw BadInput{"--monthly-wage: " + std::string(values::AmountErrorText(parsed.error)) +
                       ": \"" + text + "\""};
      }
      o.wage = parsed.amount.fen;
    } else if (arg.rfind("-", 0) == 0) {
      throw BadInput{"unknown option: " + std::string(argv[i])};
    } else {
      throw BadInput{"unexpected argument: " + arg};
    }
  }
  if (!o.year) throw BadInput{"--year is needed"};
  if (!o.workStart) throw BadInput{"--work-start is needed"};
  if (!o.join) throw BadInput{"--join is needed"};
  return o;
}

// The option an error of the computation is about.
std::string RuleError(leave::AnnualLeaveError error) {
  using leave::AnnualLeaveError;
  const std::string text(leave::AnnualLeaveErrorText(error));
  switch (error) {
    case AnnualLeaveError::JoinedBeforeWorkStart:
      return "--join: " + text;
    case AnnualLeaveError::LeftBeforeJoined:
      return "--leave: " + text;
    case AnnualLeaveError::NotEmployedInYear:
      return "--year: " + text;
    case AnnualLeaveError::TakenDays:
      return "--taken: " + text;
    default:
      return text;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    for (int i = 1; i < argc; ++i) {
      if (std::string_view(argv[i]) == "--help") {
        std::fputs(
            "usage: annual-leave --year YYYY --work-start YYYY-MM-DD --join YYYY-MM-DD\n"
            "                    [--leave YYYY-MM-DD] [--taken DAYS] [--monthly-wage AMOUNT]\n"
            "output: ENTITLED<TAB>THIS_YEAR<TAB>TAKEN<TAB>LEFT[<TAB>UNUSED_PAY]\n",
            stdout);
        return 0;
      }
    }
    const Options options = ParseOptions(argc, argv);
    leave::AnnualLeaveInput in;
    in.year = *options.year;
    in.workStart = *options.workStart;
    in.joined = *options.join;
    in.left = options.leave;
    in.takenDays = options.taken.value_or(0);
    in.monthlyWage = options.wage;
    const leave::AnnualLeaveResult result = leave::ComputeAnnualLeave(in);
    if (!result) throw BadInput{RuleError(result.error)};
    const leave::AnnualLeave& l = result.leave;
    std::string line = std::to_string(l.entitled) + '\t' + std::to_string(l.thisYear) + '\t' +
                       std::to_string(l.taken) + '\t' + std::to_string(l.left);
    if (l.unusedPay) line += '\t' + payroll::YuanText(*l.unusedPay);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  } catch (const BadInput& bad) {
    std::fprintf(stderr, "annual-leave: %s\n", bad.message.c_str());
    return kBadInput;
  }
}
