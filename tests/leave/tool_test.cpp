// The annual-leave tool, run as a script runs it: one line of figures on
// standard output, or one error line and status 2 for bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_run.h"

namespace {

using testing_support::ToolRun;

ToolRun RunTool(const std::vector<std::string>& args) {
  return testing_support::RunTool(ANNUAL_LEAVE, args);
}

TEST(AnnualLeaveToolTest, PrintsTheYearsFigures) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--year", "2026", "--work-start", "2010-01-01", "--join", "2026-07-01"}, "10\t5\t0\t5\n"},
      {{"--year", "2026", "--work-start", "2020-01-01", "--join", "2021-05-01", "--leave",
        "2026-03-31"},
       "5\t1\t0\t1\n"},
      {{"--year", "2026", "--work-start", "2016-07-01", "--join", "2016-07-01", "--taken", "4",
        "--monthly-wage", "8000"},
       "10\t7\t4\t3\t2206.90\n"},
      {{"--year=2026", "--work-start=2016-07-01", "--join=2016-07-01", "--taken=9",
        "--monthly-wage=8000.5"},
       "10\t7\t9\t0\t0.00\n"},
      {{"--monthly-wage", "5000", "--join", "2026-01-01", "--work-start", "2000-01-01", "--year",
        "2026", "--leave", "2026-12-31"},
       "15\t15\t0\t15\t6896.55\n"},
      {{"--year", "2026", "--work-start", "2026-03-01", "--join", "2026-03-01"}, "0\t0\t0\t0\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.line);
  }
}

TEST(AnnualLeaveToolTest, BadInputGivesOneErrorLineAndNoFigures) {
  const std::vector<std::string> good{"--year",     "2026",   "--work-start",
                                      "2010-01-01", "--join", "2020-01-01"};
  const auto with = [&good](std::vector<std::string> more) {
    std::vector<std::string> args = good;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // a part of the error line
  } cases[] = {
      {"nothing", {}, "--year is needed"},
      {"no work start", {"--year", "2026", "--join", "2020-01-01"}, "--work-start is needed"},
      {"no join", {"--year", "2026", "--work-start", "2010-01-01"}, "--join is needed"},
      {"two-digit year",
       {"--year", "26", "--work-start", "2010-01-01", "--join", "2020-01-01"},
       "--year: not a year YYYY"},
      {"year 2007",
       {"--year", "2007", "--work-start", "2000-01-01", "--join", "2000-01-01"},
       "--year 2007: before 2008"},
      {"year twice", with({"--year", "2025"}), "--year given twice"},
      {"year without value", {"--year"}, "--year needs a value"},
      {"30 February",
       {"--year", "2026", "--work-start", "2010-02-30", "--join", "2020-01-01"},
       "--work-start: not a date YYYY-MM-DD: \"2010-02-30\""},
      {"slashes",
       {"--year", "2026", "--work-start", "2010-01-01", "--join", "2020/01/01"},
       "--join: not a date"},
      {"short month",
       {"--year", "2026", "--work-start", "2010-1-01", "--join", "2020-01-01"},
       "--work-start: not a date"},
      {"leaving day", with({"--leave", "2026-04-31"}), "--leave: not a date"},
      {"joined before work",
       {"--year", "2026", "--work-start", "2010-01-01", "--join", "2009-12-31"},
       "--join: joined the employer before work started"},
      {"left before joining", with({"--leave", "2019-12-31"}),
       "--leave: left the employer before joining"},
      {"left last year", with({"--leave", "2025-12-31"}),
       "--year: not with the employer on any day of the year"},
      {"joining next year",
       {"--year", "2026", "--work-start", "2010-01-01", "--join", "2027-01-01"},
       "--year: not with the employer"},
      {"negative days", with({"--taken", "-1"}), "--taken: not a number of whole days"},
      {"half a day", with({"--taken", "1.5"}), "--taken: not a number of whole days"},
      {"367 days", with({"--taken", "367"}), "--taken: not a number of whole days"},
      {"wage with three decimals", with({"--monthly-wage", "8000.123"}),
       "--monthly-wage: more than two decimals"},
      {"negative wage", with({"--monthly-wage", "-8000"}), "--monthly-wage: negative amount"},
      {"wage in words", with({"--monthly-wage", "eight"}), "--monthly-wage: not an amount"},
      {"unknown option", with({"--bogus"}), "unknown option: --bogus"},
      {"an argument", with({"2026"}), "unexpected argument: 2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("annual-leave: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
