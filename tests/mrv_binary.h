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

inline std::string shellQuoted(const std::string& text) {
  std::string quoted;
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return "'" + quoted + "'";
}

// Runs mrv with the arguments (each quoted for the shell), without the caller's MRV_DATA and
// with the NAME=VALUE settings of environment.
inline MrvOutput runMrv(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {}) {
  std::string command = "env -u MRV_DATA";
  for (const std::string& e : environment) command += " " + shellQuoted(e);
  command += " " + shellQuoted(MRV_BINARY);
  for (const std::string& a : arguments) command += " " + shellQuoted(a);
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
