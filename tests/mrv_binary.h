#pragma once
// Runs the built mrv as a user runs it, for the tests of the command line.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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

// Runs a shell command line, its standard output and error together.
inline MrvOutput runShell(std::string command) {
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

// Runs mrv with the arguments (each quoted for the shell), without the caller's MRV_DATA and
// with the NAME=VALUE settings of environment.
inline MrvOutput runMrv(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {}) {
  std::string command = "env -u MRV_DATA";
  for (const std::string& e : environment) command += " " + shellQuoted(e);
  command += " " + shellQuoted(MRV_BINARY);
  for (const std::string& a : arguments) command += " " + shellQuoted(a);
  return runShell(command);
}

// Starts mrv with the arguments in a process of its own, its standard output and error into
// the file; answers the process id (-1 when it could not be started).
inline pid_t startMrv(const std::vector<std::string>& arguments,
                      const std::filesystem::path& output) {
  std::vector<char*> argv{const_cast<char*>(MRV_BINARY)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(MRV_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

// The exit status of a process startMrv started, or -1 when it did not exit by itself.
inline int waitMrv(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace mrv
