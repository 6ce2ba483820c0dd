#include "host/interrupt_notice.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

// What the handler reads: set before the handlers are installed and while a program starts,
// never while the handler could be writing.
struct NoticeState {
  const RunJournal* journal = nullptr;
  std::array<char, 64> program{};
  bool terminal = false;
  struct sigaction previous[std::size(kSignals)];
};
NoticeState state;  // the one a signal handler needs; owned by the InterruptNotice alive

void put(const char* text) {
  (void)!::write(STDERR_FILENO, text, std::strlen(text));
}

// Only async-signal-safe calls: write, sigaction, raise.
void onSignal(int signal) {
  if (state.terminal) put("\r\033[K");
  put(signal == SIGINT ? "mrv: interrupted (SIGINT)" : "mrv: interrupted (SIGTERM)");
  if (state.program[0] != '\0') {
    put(" while ");
    put(state.program.data());
    put(" ran");
  }
  put(state.journal && state.journal->transactionOpen
          ? ": its open transaction is rolled back, nothing of it is kept"
          : ": no transaction was open, so what it wrote before stays (a listing it was "
            "printing keeps its unfinished name)");
  put("; the run stops here\n");
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
}

}  // namespace

InterruptNotice::InterruptNotice(const RunJournal& journal) {
  state.journal = &journal;
  state.program.fill('\0');
  state.terminal = ::isatty(STDERR_FILENO) != 0;
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &action, &state.previous[i]);
}

InterruptNotice::~InterruptNotice() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    ::sigaction(kSignals[i], &state.previous[i], nullptr);
  state.journal = nullptr;
}

void InterruptNotice::setProgram(std::string_view program) {
  // Signals wait while the name changes, so the handler never reads half a name.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int signal : kSignals) sigaddset(&blocked, signal);
  ::sigprocmask(SIG_BLOCK, &blocked, &previous);
  const std::size_t length = std::min(program.size(), state.program.size() - 1);
  std::copy_n(program.begin(), length, state.program.begin());
  state.program[length] = '\0';
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace mrv
