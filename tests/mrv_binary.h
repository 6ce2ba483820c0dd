#pragma once
// Runs the built mrv as a user runs it, for the tests of the command line.

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace mrv {

struct MrvOutput {
  int status = -1;
  std::string text;  // standard output and standard error
};

// Runs mrv with the arguments (each quoted for the shell).
inline MrvOutput runMrv(const std::vector<std::string>& arguments) {
  std::string command = "'" + std::string(MRV_BINARY) + "'";
  for (const std::string& a : arguments) {
    std::string quoted;
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " '" + quoted + "'";
  }
  command += " 2>&1";
  MrvOutput out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
  const int status = pclose(pipe);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace mrv
