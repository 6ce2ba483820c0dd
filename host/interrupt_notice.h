#pragma once
// While a run lasts, SIGINT and SIGTERM are answered with one line on standard error: the run
// was interrupted, in which program, and what of it is undone. The signal then ends the
// process by its default action, as before, so the store keeps nothing of a transaction that
// was open and everything committed before it.

#include <string_view>

namespace mrv {

struct RunJournal;

class InterruptNotice {
 public:
  // Answers the signals until destroyed; the journal tells whether a transaction is open.
  explicit InterruptNotice(const RunJournal& journal);
  ~InterruptNotice();
  InterruptNotice(const InterruptNotice&) = delete;
  InterruptNotice& operator=(const InterruptNotice&) = delete;

  // The program that runs from now on (named in the notice).
  void setProgram(std::string_view program);
};

}  // namespace mrv
