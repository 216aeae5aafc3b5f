// The income-tax tool, run as a script runs it: months on standard input,
// figures on standard output, one error line and status 2 for bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "payroll/amount.h"
#include "payroll/withholding.h"
#include "tool_run.h"

namespace {

using payroll::Fen;
using payroll::Yuan;
using testing_support::ToolRun;

// Runs the tool with these arguments and this standard input.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input) {
  // Returns the exit status, standard output and standard error of one run, which the tests
  // compare as whole strings or split with Lines and Fields.
  return testing_support::RunTool(INCOME_TAX, args, input);
}

// Splits on newlines with getline, which drops each newline, so "a\nb\n" gives two lines, not
// three with an empty last one, and empty text gives none; a blank line in the middle stays as an
// empty element.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Splits on tabs with getline, so "a\t\tb" gives {"a", "", "b"}, but a trailing tab adds no empty
// last field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

// Month 1: deductions are 4,500 + 2,000 plus 5,000, giving 11,500, and 18,500 is taxed at 3% for
// 555. By month 2 the cumulative 37,000 is over 36,000, so 10% less 2,520 gives 1,180, and 625 is
// due that month. Net is income less insurance less that month's tax, so month 1 gives 30,000 −
// 4,500 − 555 = 24,945. The comment line is skipped, and "30000.00" and "4500.0" read as the same
// amounts as plain "30000" and "4500".
TEST(IncomeTaxToolTest, TheAdministrationsWorkedExample) {
  const ToolRun run = RunTool({"--year", "2024"},
                              "# January to March\n"
                              "1\t30000\t4500\t2000\t0\n"
                              "2\t30000.00\t4500\t2000\t0\n"
                              "3\t30000\t4500.0\t2000\t0\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "1\t30000.00\t11500.00\t18500.00\t3\t0.00\t555.00\t555.00\t24945.00\n"
            "2\t60000.00\t23000.00\t37000.00\t10\t2520.00\t1180.00\t625.00\t24875.00\n"
            "3\t90000.00\t34500.00\t55500.00\t10\t2520.00\t3030.00\t1850.00\t23650.00\n"
            "2024\t90000.00\t3030.00\t73470.00\n");
}

// Each boundary is checked with a single zero-wage month, so the year tax equals the bonus's own
// tax. Going one yuan over a band edge moves the whole bonus into the next band. For example,
// 36,001 at 10% less 210 gives 3,390.10, and 144,001 at 20% less 1,410 gives 27,390.20.
TEST(IncomeTaxToolTest, BonusBoundariesAndTheChoice) {
  const struct {
    const char* bonus;
    const char* line;
  } boundaries[] = {
      {"36000", "36000.00\tseparate\t1080.00\t1080.00"},
      {"36001", "36001.00\tseparate\t3390.10\t3390.10"},
      {"144000", "144000.00\tseparate\t14190.00\t14190.00"},
      {"144001", "144001.00\tseparate\t27390.20\t27390.20"},
  };
  // Each run prints three lines: the month, then the bonus line (amount, mode, tax alone, year
  // tax), then the year totals.
  for (const auto& b : boundaries) {
    const ToolRun run = RunTool(
        {"--year", "2025", "--bonus", b.bonus, "--bonus-month", "6", "--bonus-mode", "separate"},
        "6\t0\t0\t0\t0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], b.line);
  }

  // 30,000 a month: the bonus alone costs 1,080, with December's wages 9,000.
  std::string year;
  // These are twelve months of 30,000 with no insurance. Through November, 275,000 is taxable at
  // 20% less 16,920, giving 38,080. December reaches 300,000, giving 43,080, so 5,000 is due in
  // December.
  for (int m = 1; m <= 12; ++m) year += std::to_string(m) + "\t30000\t0\t0\t0\n";
  // The "--name=value" form is accepted here as well as the two-argument form. With no
  // --bonus-mode, the tool prints "separate", the mode whose year tax of 44,160 is below the
  // combined run's 52,080.
  const ToolRun best = RunTool({"--year=2025", "--bonus=36000", "--bonus-month=12"}, year);
  ASSERT_EQ(best.status, 0) << best.err;
  std::vector<std::string> lines = Lines(best.out);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[11],
            "12\t360000.00\t60000.00\t300000.00\t20\t16920.00\t43080.00\t5000.00\t25000.00");
  EXPECT_EQ(lines[12], "36000.00\tseparate\t1080.00\t44160.00");
  // Totals: 396,000 is the wages plus the bonus, and 351,840 is that amount less 44,160.
  EXPECT_EQ(lines[13], "2025\t396000.00\t44160.00\t351840.00");
  const ToolRun combined = RunTool(
      {"--year", "2025", "--bonus", "36000", "--bonus-month", "12", "--bonus-mode", "combined"},
      year);
  ASSERT_EQ(combined.status, 0) << combined.err;
  lines = Lines(combined.out);
  ASSERT_EQ(lines.size(), 14u);
  // December's income is wage and bonus: 66,000, 14,000 withheld.
  EXPECT_EQ(lines[11],
            "12\t396000.00\t60000.00\t336000.00\t25\t31920.00\t52080.00\t14000.00\t52000.00");
  // The bonus line still reports the bonus's tax alone, 1,080, beside the year tax of the mode
  // that was used.
  EXPECT_EQ(lines[12], "36000.00\tcombined\t1080.00\t52080.00");
  EXPECT_EQ(lines[13], "2025\t396000.00\t52080.00\t343920.00");
}

// With --first-job, July's deductions are 35,000, which is 5,000 for each of the months January to
// July, so 12,000 leaves nothing taxable. With --low-income-last-year, January already deducts
// 60,000 plus its 1,000 of insurance.
TEST(IncomeTaxToolTest, FirstJobAndLowIncomeOptions) {
  const ToolRun firstJob = RunTool({"--year", "2024", "--first-job"}, "7\t12000\t0\t0\t0\n");
  ASSERT_EQ(firstJob.status, 0) << firstJob.err;
  EXPECT_EQ(Lines(firstJob.out)[0], "7\t12000.00\t35000.00\t0.00\t3\t0.00\t0.00\t0.00\t12000.00");
  const ToolRun lowIncome =
      RunTool({"--year", "2024", "--low-income-last-year"}, "1\t12000\t1000\t0\t0\n");
  ASSERT_EQ(lowIncome.status, 0) << lowIncome.err;
  EXPECT_EQ(Lines(lowIncome.out)[0], "1\t12000.00\t61000.00\t0.00\t3\t0.00\t0.00\t0.00\t11000.00");
}

// A comment line is not a month, so only the year line is printed, with zeros and status 0.
TEST(IncomeTaxToolTest, NoMonthsIsAYearWithoutWages) {
  const ToolRun run = RunTool({"--year", "2024"}, "# nothing this year\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2024\t0.00\t0.00\t0.00\n");
}

// Line numbers in the messages count comment lines, as the out-of-order case shows. The thirteenth
// line is also out of order, but the message expected is the twelve-month limit. A leading zero
// such as "01" is not a month.
TEST(IncomeTaxToolTest, BadInputGivesOneErrorLineAndNoFigures) {
  const std::string good = "1\t30000\t4500\t2000\t0\n";
  std::string thirteen;
  for (int m = 1; m <= 12; ++m) thirteen += std::to_string(m) + "\t1\t0\t0\t0\n";
  thirteen += "1\t1\t0\t0\t0\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    const char* message;  // a part of the error line
  } cases[] = {
      {"a word", {}, "1\tabc\t0\t0\t0\n", "line 1: INCOME: not an amount"},
      {"three decimals", {}, "1\t1.234\t0\t0\t0\n", "line 1: INCOME: more than two decimals"},
      {"inf", {}, "1\t100\tinf\t0\t0\n", "line 1: INSURANCE: not an amount"},
      {"nan", {}, "1\t100\t0\tnan\t0\n", "line 1: SPECIAL: not an amount"},
      {"hexadecimal", {}, "1\t100\t0\t0\t0x10\n", "line 1: OTHER: not an amount"},
      {"exponent", {}, "1\t1e4\t0\t0\t0\n", "line 1: INCOME: not an amount"},
      {"full-width digits",
       {},
       "1\t\xEF\xBC\x91\xEF\xBC\x92\t0\t0\t0\n",
       "line 1: INCOME: not an amount"},
      {"negative", {}, "1\t-5\t0\t0\t0\n", "line 1: INCOME: negative amount"},
      {"spaces for tabs", {}, "1 30000 0 0 0\n", "line 1: fields not separated by one tab"},
      {"two tabs", {}, "1\t\t30000\t0\t0\n", "line 1: fields not separated by one tab"},
      {"space beside a tab", {}, "1\t 30000\t0\t0\t0\n", "line 1: fields not separated by one tab"},
      {"four fields", {}, "1\t30000\t0\t0\n", "line 1: 4 fields, not 5"},
      {"six fields", {}, "1\t30000\t0\t0\t0\t0\n", "line 1: 6 fields, not 5"},
      {"empty line", {}, good + "\n" + "2\t1\t0\t0\t0\n", "line 2: empty line"},
      {"carriage return", {}, "1\t30000\t0\t0\t0\r\n", "line 1: carriage return"},
      {"month 13", {}, "13\t1\t0\t0\t0\n", "line 1: MONTH: not a month 1 to 12"},
      {"month 0", {}, "0\t1\t0\t0\t0\n", "line 1: MONTH: not a month 1 to 12"},
      {"month 01", {}, "01\t1\t0\t0\t0\n", "line 1: MONTH: not a month 1 to 12"},
      {"out of order, counting comments",
       {},
       good + "# skip one\n3\t1\t0\t0\t0\n",
       "line 3: month 3 out of order"},
      {"descending", {}, "5\t1\t0\t0\t0\n4\t1\t0\t0\t0\n", "line 2: month 4 out of order"},
      {"thirteen lines", {}, thirteen, "line 13: more than twelve months"},
      {"unknown option", {"--bogus"}, good, "unknown option: --bogus"},
      {"a single dash option", {"-y"}, good, "unknown option: -y"},
      {"an argument", {"2024"}, good, "unexpected argument: 2024"},
      {"year without value", {"--year"}, good, "--year needs a value"},
      {"two-digit year", {"--year", "24"}, good, "--year: not a year"},
      {"year 2018", {"--year", "2018"}, good, "--year 2018: before 2019"},
      {"year twice", {"--year", "2024", "--year", "2025"}, good, "--year given twice"},
      {"flag with a value", {"--first-job=yes"}, good, "--first-job takes no value"},
      {"bonus three decimals",
       {"--bonus", "1.234", "--bonus-month", "1"},
       good,
       "--bonus: more than two decimals"},
      {"bonus negative", {"--bonus", "-1", "--bonus-month", "1"}, good, "--bonus: negative amount"},
      {"bonus without month", {"--bonus", "100"}, good, "--bonus needs --bonus-month"},
      {"month without bonus", {"--bonus-month", "1"}, good, "--bonus-month needs --bonus"},
      {"bonus month 13",
       {"--bonus", "1", "--bonus-month", "13"},
       good,
       "--bonus-month: not a month 1 to 12"},
      {"bonus month outside the input",
       {"--bonus", "100", "--bonus-month", "2"},
       good,
       "--bonus-month 2: no such month in the input"},
      {"bonus mode",
       {"--bonus", "1", "--bonus-month", "1", "--bonus-mode", "both"},
       good,
       "--bonus-mode: not separate, combined or best"},
      {"alone after 2027",
       {"--year", "2028", "--bonus", "1", "--bonus-month", "1", "--bonus-mode", "separate"},
       good,
       "--bonus-mode separate: taxing the bonus alone is in force only until 2027-12-31"},
      {"first job in 2019",
       {"--year", "2019", "--first-job"},
       good,
       "--first-job: the first-job rule is in force from 2020-07-01"},
      {"low income in 2020",
       {"--year", "2020", "--low-income-last-year"},
       good,
       "--low-income-last-year: the low-income rule is in force from 2021-01-01"},
      {"low income from March",
       {"--year", "2024", "--low-income-last-year"},
       "3\t1\t0\t0\t0\n",
       "--low-income-last-year: the low-income rule needs the same employer"},
      {"both rules",
       {"--first-job", "--low-income-last-year"},
       good,
       "--first-job and --low-income-last-year exclude each other"},
  };
  // Every case must exit with status 2, print nothing on standard output, and write exactly one
  // error line. That line must start with "income-tax: " and contain the expected text.
  // SCOPED_TRACE names the case that failed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(c.args, c.input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // rfind from position 0 only matches at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("income-tax: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
  }
}

// Random years with random options: every figure the tool prints is the
// library's, in its column.
TEST(IncomeTaxToolTest, RandomYearsPrintTheLibrarysFigures) {
  // The fixed seed makes the 40 trials the same on every run.
  std::mt19937_64 random(2025);
  // Gives a fen amount from 0 up to, but not including, below.
  const auto amount = [&random](Fen below) { return static_cast<Fen>(random() % below); };
  for (int trial = 0; trial < 40; ++trial) {
    payroll::WithholdingInput in;
    // Years run from 2021 to 2027, the span in which the first-job rule, the low-income rule and
    // taxing the bonus alone are all accepted by the tool.
    in.year = 2021 + static_cast<int>(random() % 7);
    const int first = 1 + static_cast<int>(random() % 12);
    // random() % (13 − first) is between 0 and 12 − first, so last stays between first and 12. For
    // example, first = 12 forces last = 12.
    const int last = first + static_cast<int>(random() % (13 - first));
    std::vector<std::string> args{"--year", std::to_string(in.year)};
    std::string input = "# a random year\n";
    for (int m = first; m <= last; ++m) {
      const payroll::MonthAmounts month{m, amount(Yuan(80'000)), amount(Yuan(5'000)),
                                        amount(Yuan(8'000)), amount(Yuan(1'000))};
      in.months.push_back(month);
      // The input is written with YuanText, the same formatter used for the expected columns.
      input += std::to_string(m) + "\t" + payroll::YuanText(month.income) + "\t" +
               payroll::YuanText(month.insurance) + "\t" + payroll::YuanText(month.special) + "\t" +
               payroll::YuanText(month.other) + "\n";
    }
    if (random() % 2 == 0) {
      // The cast and the words array both rely on the enum's order being separate, combined, best.
      const payroll::BonusMode mode = static_cast<payroll::BonusMode>(random() % 3);
      in.bonus = payroll::BonusChoice{
          amount(Yuan(200'000)), first + static_cast<int>(random() % (last - first + 1)), mode};
      const char* words[] = {"separate", "combined", "best"};
      args.insert(args.end(),
                  {"--bonus", payroll::YuanText(in.bonus->amount), "--bonus-month",
                   std::to_string(in.bonus->month), "--bonus-mode", words[static_cast<int>(mode)]});
    }
    // The low-income rule is chosen only when the input starts in January, matching the "same
    // employer" error. The else-if keeps it from ever being combined with --first-job, which the
    // tool rejects.
    if (first == 1 && random() % 3 == 0) {
      in.lowIncomeLastYear = true;
      args.push_back("--low-income-last-year");
    } else if (random() % 3 == 0) {
      in.firstJob = true;
      args.push_back("--first-job");
    }
    // The library's result for the same input is the reference; ASSERT_TRUE stops the trial if it
    // reports a failure.
    const payroll::Withholding expected = payroll::WithholdYear(in);
    ASSERT_TRUE(expected);
    const payroll::YearTax& year = expected.result;

    const ToolRun run = RunTool(args, input);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    // There is one line per month and one year line, plus a bonus line when a bonus was given.
    ASSERT_EQ(lines.size(), year.months.size() + (year.bonus ? 2 : 1));
    const auto yuan = [](Fen fen) { return payroll::YuanText(fen); };
    for (std::size_t i = 0; i < year.months.size(); ++i) {
      const payroll::MonthTax& m = year.months[i];
      EXPECT_EQ(Fields(lines[i]),
                (std::vector<std::string>{
                    std::to_string(m.month), yuan(m.cumIncome), yuan(m.cumDeductions),
                    yuan(m.cumTaxable), std::to_string(m.band.ratePercent),
                    yuan(m.band.quickDeduction), yuan(m.cumTax), yuan(m.tax), yuan(m.net)}));
    }
    if (year.bonus) {
      // The bonus line is second to last. Its mode is only ever "separate" or "combined", because
      // "best" is printed as the mode it chose.
      EXPECT_EQ(Fields(lines[lines.size() - 2]),
                (std::vector<std::string>{
                    yuan(year.bonus->amount),
                    year.bonus->mode == payroll::BonusMode::Separate ? "separate" : "combined",
                    yuan(year.bonus->aloneTax), yuan(year.bonus->yearTax)}));
    }
    // The last line holds the year and the year's total income, tax and net.
    EXPECT_EQ(Fields(lines.back()),
              (std::vector<std::string>{std::to_string(in.year), yuan(year.totalIncome),
                                        yuan(year.totalTax), yuan(year.totalNet)}));
  }
}

}  // namespace
