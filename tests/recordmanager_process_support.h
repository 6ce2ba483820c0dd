#pragma once
// Child processes for the record manager's multi-process tests: a fork that runs a function
// and exits with its result, and pipes with a time limit so no test can hang.

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace mrv::rm::testing {

class Pipe {
 public:
  Pipe() {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool send(char c) { return write(fds_[1], &c, 1) == 1; }
  bool sendNumber(int64_t n) { return write(fds_[1], &n, sizeof n) == sizeof n; }
  // The next byte, or 0 after the time limit or at the end of the pipe.
  char receive(int milliseconds = 20000) {
    char c = 0;
    return waitReadable(milliseconds) && read(fds_[0], &c, 1) == 1 ? c : 0;
  }
  // The next number; false at the end of the pipe or after the time limit.
  bool receiveNumber(int64_t& n, int milliseconds = 20000) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&n);
    while (got < sizeof n) {
      if (!waitReadable(milliseconds)) return false;
      const ssize_t r = read(fds_[0], bytes + got, sizeof n - got);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
  void closeRead() {
    if (fds_[0] >= 0) close(fds_[0]);
    fds_[0] = -1;
  }
  void closeWrite() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  bool waitReadable(int milliseconds) {
    pollfd p{fds_[0], POLLIN, 0};
    return poll(&p, 1, milliseconds) == 1;
  }
  int fds_[2];
};

// Runs body in a child process, which exits with its result and never returns here. The
// parent must have no store open at the fork: SQLite connections do not survive one.
inline pid_t runChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    int result = 99;
    try {
      result = body();
    } catch (...) {
      result = 98;
    }
    _exit(result);
  }
  return pid;
}

// The child's exit code, or -1 when it did not exit by itself.
inline int waitChild(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace mrv::rm::testing
