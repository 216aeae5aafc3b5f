// The income-tax tool run as a script runs it, for tests that hold figures
// of the program against it: months on standard input, lines of
// tab-separated fields on standard output. INCOME_TAX names the tool.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

struct IncomeTaxRun {
  int status = -1;
  std::string err;
  // The output's lines, each split at its tabs.
  std::vector<std::vector<std::string>> lines;
};

inline IncomeTaxRun RunIncomeTax(const std::vector<std::string>& args, const std::string& input) {
  IncomeTaxRun run;
  char dir[] = "/tmp/income-tax-run-XXXXXX";
  if (!mkdtemp(dir)) return run;
  const std::string in = std::string(dir) + "/in", out = std::string(dir) + "/out",
                    err = std::string(dir) + "/err";
  std::ofstream(in, std::ios::binary) << input;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv{const_cast<char*>(INCOME_TAX)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, INCOME_TAX, &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&files);
  const auto read = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  std::istringstream output(read(out));
  for (std::string line; std::getline(output, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string field; std::getline(cells, field, '\t');) fields.push_back(field);
    run.lines.push_back(std::move(fields));
  }
  run.err = read(err);
  for (const std::string& path : {in, out, err}) std::remove(path.c_str());
  rmdir(dir);
  return run;
}

}  // namespace testing_support
