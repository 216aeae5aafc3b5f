// The income-tax tool run as a script runs it, for tests that hold figures
// of the program against it: months on standard input, lines of
// tab-separated fields on standard output. INCOME_TAX names the tool.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tool_run.h"

namespace testing_support {

struct IncomeTaxRun {
  int status = -1;
  std::string err;
  // The output's lines, each split at its tabs.
  std::vector<std::vector<std::string>> lines;
};

inline IncomeTaxRun RunIncomeTax(const std::vector<std::string>& args, const std::string& input) {
  const ToolRun tool = RunTool(INCOME_TAX, args, input);
  IncomeTaxRun run;
  run.status = tool.status;
  run.err = tool.err;
  std::istringstream output(tool.out);
  for (std::string line; std::getline(output, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
    run.lines.push_back(std::move(fields));
  }
  return run;
}

}  // namespace testing_support
