/*
 * Counts record manager calls through a hook on the store and now and then redraws a single line
 * on standard error. An observer of lock waits draws on the same line, and shown_ and lastShown_
 * tell both whether a line stands there and when it was drawn. The hooks hold a pointer to this
 * object, so it cannot be copied and takes them out in its destructor.
 */
#include "host/run_progress.h"

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "host/installation.h"
#include "platform/recordmanager/record_manager.h"

namespace mrv {

namespace {

using namespace std::chrono_literals;
constexpr auto kFirstShown = 1s;       // a short run shows nothing
constexpr auto kInterval = 250ms;      // at most four lines a second
constexpr uint64_t kClockEvery = 256;  // calls between two looks at the clock

bool isRead(int16_t operation) {
  // Relies on the read operations having adjacent codes, both ends included; isWrite does the
  // same. Other operations count only in calls_.
  return operation >= rm::kGetEqual && operation <= rm::kGetLast;
}

bool isWrite(int16_t operation) {
  return operation >= rm::kInsert && operation <= rm::kDelete;
}

}  // namespace

RunProgress::RunProgress(Installation& installation) : installation_(installation) {
  // active_ stays false, so no hook is set and the destructor has none to remove.
  if (!isatty(STDERR_FILENO)) return;
  active_ = true;
  start_ = lastShown_ = std::chrono::steady_clock::now();
  // The hook only listens: it answers an empty optional whatever the operation.
  installation_.store().setFaultHook([this](int16_t operation, std::string_view) {
    count(operation);
    return std::optional<int16_t>();
  });
  installation_.runtime().lockWaits().setObserver(
      [this](const LockWaits::Waiting& waiting) { showWait(waiting); });
}

RunProgress::~RunProgress() {
  if (!active_) return;
  installation_.store().setFaultHook(nullptr);
  installation_.runtime().lockWaits().setObserver(nullptr);
  clear();
}

void RunProgress::clear() {
  if (!shown_) return;
  // Goes back to the first column and erases to the end of the line.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void RunProgress::count(int16_t operation) {
  if (isRead(operation)) ++reads_;
  if (isWrite(operation)) ++writes_;
  // The clock is read at calls 256, 512 and so on, so a run with fewer calls never draws the
  // count.
  if (++calls_ % kClockEvery == 0) show();
}

void RunProgress::show() {
  const auto now = std::chrono::steady_clock::now();
  // A look at 0.9 s draws nothing and one at 1.1 s does; the next at 1.2 s is too early, one at
  // 1.4 s draws again.
  if (now - start_ < kFirstShown || now - lastShown_ < kInterval) return;
  lastShown_ = now;
  shown_ = true;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
  std::fprintf(stderr, "\r\033[K%s: %llu records read, %llu written (%llds)",
               runningProgram().c_str(), static_cast<unsigned long long>(reads_),
               static_cast<unsigned long long>(writes_), static_cast<long long>(seconds));
  std::fflush(stderr);
}

std::string RunProgress::runningProgram() const {
  // The record manager is called by an access program: the programs that called it are the
  // ones that run.
  const Runtime& rt = installation_.runtime();
  if (rt.callDepth() == 0) return "mrv";
  // Starting at 1 leaves out the access program itself; at depth 1 there is no caller to name
  // instead.
  return rt.callChain(rt.callDepth() > 1 ? 1 : 0);
}

void RunProgress::showWait(const LockWaits::Waiting& waiting) {
  if (waiting.over) {
    clear();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  // When no line stands, a wait is shown at once, without the first second that show() lets pass.
  if (shown_ && now - lastShown_ < kInterval) return;
  lastShown_ = now;
  shown_ = true;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waiting.waited).count();
  // File and operation are printed by length, so they need no closing null.
  std::fprintf(
      stderr,
      "\r\033[K%s waits for the record store, held by another station: file \"%.*s\" %.*s (%llds)",
      waiting.programs.c_str(), static_cast<int>(waiting.file.size()), waiting.file.data(),
      static_cast<int>(waiting.operation.size()), waiting.operation.data(),
      static_cast<long long>(seconds));
  std::fflush(stderr);
}

}  // namespace mrv
