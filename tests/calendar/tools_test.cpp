// The developer tools print the whole calendar; a few lines of each, and the
// number of lines, are checked here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> RunTool(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string line;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_TRUE(line.empty());
  return lines;
}

std::map<std::string, std::string> ByKey(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> map;
  for (const std::string& line : lines) {
    const size_t tab = line.find('\t');
    map[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
  }
  return map;
}

TEST(ToolsTest, HolidayTable) {
  const std::vector<std::string> lines = RunTool(HOLIDAY_TABLE);
  ASSERT_EQ(lines.size(), 151u * 12);
  EXPECT_EQ(lines.front(), "1900-01\t元旦 1");
  EXPECT_EQ(lines.back(), "2050-12\t0");
  const auto map = ByKey(lines);
  EXPECT_EQ(map.at("2023-01"), "正月初二 春节 除夕 元旦 4");
  EXPECT_EQ(map.at("2020-10"), "国庆 中秋节 4");
  EXPECT_EQ(map.at("1901-02"), "正月初二 春节 2");
}

TEST(ToolsTest, LunarTable) {
  const std::vector<std::string> lines = RunTool(LUNAR_TABLE);
  // A header and every day from 1901-02-19 to 2048-12-31.
  ASSERT_EQ(lines.size(), 1u + 54008);
  EXPECT_EQ(lines[1], "1901-02-19\t1901\t1\t1\t0\t29\t2");
  EXPECT_EQ(lines.back(), "2048-12-31\t2048\t11\t27\t0\t30\t0");
  const auto map = ByKey(lines);
  EXPECT_EQ(map.at("2009-06-27"), "2009\t5\t5\t1\t29\t0");
  EXPECT_EQ(map.at("2024-04-04"), "2024\t2\t26\t0\t30\t5");
}

TEST(ToolsTest, WorkCalendar) {
  const std::vector<std::string> lines = RunTool(WORK_CALENDAR);
  // Every day from 2000-01-01 to 2048-12-31.
  ASSERT_EQ(lines.size(), 17898u);
  EXPECT_EQ(lines.front(), "2000-01-01\tholiday\t元旦");
  EXPECT_EQ(lines.back(), "2048-12-31\tworkday\t");
  const auto map = ByKey(lines);
  EXPECT_EQ(map.at("2026-02-14"), "makeup\t春节");
  EXPECT_EQ(map.at("2026-02-16"), "holiday\t春节");
  EXPECT_EQ(map.at("2026-02-20"), "bridge\t春节");
  EXPECT_EQ(map.at("2026-02-21"), "restday\t");
  EXPECT_EQ(map.at("2009-10-03"), "holiday\t中秋节、国庆节");
  EXPECT_EQ(map.at("2024-02-09"), "workday\t");
}

// The same days under a schedule: 2026's 春节 and 国庆节 with their bridge and
// make-up days. Under 5x8 the output is the calendar's, byte for byte.
TEST(ToolsTest, WorkCalendarUnderASchedule) {
  const std::vector<std::string> plain = RunTool(WORK_CALENDAR);
  EXPECT_EQ(RunTool(std::string(WORK_CALENDAR) + " --schedule 5x8"), plain);
  EXPECT_EQ(RunTool(std::string(WORK_CALENDAR) + " --schedule=5x8"), plain);
  const struct {
    const char* schedule;
    std::map<std::string, std::string> days;
  } cases[] = {
      {"6x8",
       {{"2026-02-14", "workday\t"},
        {"2026-02-15", "restday\t"},
        {"2026-02-16", "holiday\t春节"},
        {"2026-02-20", "workday\t"},
        {"2026-09-20", "restday\t"},
        {"2026-10-04", "restday\t"},
        {"2026-10-05", "workday\t"}}},
      // The week of 2026-02-02 works six days, that of 2-9 five.
      {"big-small:2026-02-04",
       {{"2026-02-07", "workday\t"},
        {"2026-02-08", "restday\t"},
        {"2026-02-14", "restday\t"},
        {"2026-02-17", "holiday\t春节"},
        {"2026-02-21", "workday\t"},
        {"2026-02-28", "restday\t"}}},
      {"cycle:4-2:2026-02-01",
       {{"2026-02-04", "workday\t"},
        {"2026-02-05", "restday\t"},
        {"2026-02-06", "restday\t"},
        {"2026-02-07", "workday\t"},
        {"2026-02-18", "holiday\t春节"},
        {"2026-01-31", "restday\t"},
        {"2000-01-01", "holiday\t元旦"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schedule);
    const std::vector<std::string> lines =
        RunTool(std::string(WORK_CALENDAR) + " --schedule " + c.schedule);
    ASSERT_EQ(lines.size(), 17898u);
    const auto map = ByKey(lines);
    for (const auto& [day, expected] : c.days) EXPECT_EQ(map.at(day), expected) << day;
    for (const auto& [day, kind] : map) {
      EXPECT_EQ(kind.find("bridge"), std::string::npos) << day;
      EXPECT_EQ(kind.find("makeup"), std::string::npos) << day;
    }
  }
}

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command with its output and errors in files of their own.
ToolRun RunShell(const std::string& command) {
  char dir[] = "/tmp/work-calendar-test-XXXXXX";
  if (!mkdtemp(dir)) return {};
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  ToolRun run;
  const int status = std::system((command + " >" + out + " 2>" + err).c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  rmdir(dir);
  return run;
}

TEST(ToolsTest, WorkCalendarRefusesAMalformedSchedule) {
  const struct {
    const char* arguments;
    const char* message;  // a part of the error line
  } cases[] = {
      {"--schedule 7x8", "unknown schedule \"7x8\""},
      {"--schedule ''", "unknown schedule \"\""},
      {"--schedule cycle:0-0", "not cycle:N-M:YYYY-MM-DD"},
      {"--schedule cycle:0-0:2026-01-01", "1 to 99 each"},
      {"--schedule cycle:4-0:2026-01-01", "1 to 99 each"},
      {"--schedule cycle:100-2:2026-01-01", "1 to 99"},
      {"--schedule cycle:4-2", "not cycle:N-M:YYYY-MM-DD"},
      {"--schedule cycle:a-2:2026-01-01", "1 to 99"},
      {"--schedule cycle:4-2:2026-02-29", "not a date YYYY-MM-DD: \"2026-02-29\""},
      {"--schedule big-small:2026-13-01", "not a date"},
      {"--schedule big-small:2026-2-3", "not a date"},
      {"--schedule big-small:", "not a date"},
      {"--schedule", "--schedule needs a value"},
      {"--schedule 5x8 --schedule 6x8", "--schedule given twice"},
      {"--schedules 5x8", "unknown option: --schedules"},
      {"5x8", "unexpected argument: 5x8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun run = RunShell(std::string(WORK_CALENDAR) + " " + c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("work-calendar: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
