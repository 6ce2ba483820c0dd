/*
 * Finds programs by name, runs them, and keeps each one's storage from call to call until it is
 * cancelled or replaced. A name is normalised by key, led through its alias by resolve, and ends
 * at an Entry; calledNames_ remembers the result until a registration clears it. While a program
 * runs, activeCalls holds back the release of its storage, and active_ lists the running calls for
 * callChain. The runtime also lends its lock waits to the record manager as policy, and takes them
 * back when it goes.
 */
#include "platform/runtime/runtime.h"

#include <cctype>
#include <system_error>

#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

Runtime::Runtime(std::filesystem::path dataRoot)
    : dataRoot_(std::move(dataRoot)), lockWaits_([this] { return callChain(); }) {}

Runtime::~Runtime() {
  // The policy is a member of this object and the record manager is shared, so it may live longer
  // and must not keep the pointer. A policy set by someone else is left alone.
  if (recordManager_ && recordManager_->lockWaitPolicy() == &lockWaits_)
    recordManager_->setLockWaitPolicy(nullptr);
}

std::string Runtime::key(std::string_view name) {
  std::string k(trimRight(name));
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

std::string Runtime::resolve(std::string_view name) const {
  std::string k = key(name);
  auto alias = aliases_.find(k);
  // Follows one alias and no further.
  return alias == aliases_.end() ? k : alias->second;
}

void Runtime::registerProgram(std::string_view name, ProgramFactory factory) {
  calledNames_.clear();
  const std::string k = key(name);
  // A name that was an alias becomes a program of its own; left in place, the alias would still
  // win in resolve.
  aliases_.erase(k);
  Entry& e = programs_[k];
  e.factory = factory;
  // A running program keeps its old storage, also for nested calls, until its last call returns;
  // the next call then builds it with the new factory.
  if (e.activeCalls == 0)
    e.storage.reset();
  else
    e.cancelPending = true;
}

void Runtime::registerAlias(std::string_view alias, std::string_view name) {
  calledNames_.clear();
  const std::string k = key(alias);
  // Stores the final target, not the alias given: if B already stands for A, making C a second
  // name of B records C as A.
  const std::string target = resolve(name);
  if (target == k) throw CallError("\"" + k + "\" cannot be a second name of itself");
  auto own = programs_.find(k);
  if (own != programs_.end()) {
    // Erasing the entry would destroy the storage of a program still on the call stack.
    if (own->second.activeCalls > 0)
      throw CallError("\"" + k + "\" cannot become a second name while it runs");
    programs_.erase(own);
  }
  aliases_[k] = target;
}

bool Runtime::isRegistered(std::string_view name) const {
  return programs_.count(resolve(name)) != 0;
}

bool Runtime::isLoaded(std::string_view name) const {
  auto it = programs_.find(resolve(name));
  return it != programs_.end() && it->second.storage != nullptr;
}

Runtime::Entry& Runtime::entryFor(std::string_view name) {
  auto it = programs_.find(resolve(name));
  if (it == programs_.end() || it->second.factory == nullptr)
    throw CallError("no program named \"" + std::string(trimRight(name)) + "\"");
  return it->second;
}

void checkItems(std::string_view program, Signature signature, Items items) {
  const auto who = [program] { return std::string(trimRight(program)); };
  if (items.size() != signature.size())
    throw CallError(who() + " takes " + std::to_string(signature.size()) +
                    " parameters, called with " + std::to_string(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ParamSpec& spec = signature[i];
    const std::size_t got = items[i].size();
    // A size of 8 accepts exactly 8 bytes; with atLeast it also accepts 20.
    const bool fits = spec.atLeast ? got >= spec.size : got == spec.size;
    if (!fits)
      throw CallError(who() + " parameter " + std::to_string(i + 1) + " (" +
                      std::string(spec.name) + ") must be " + (spec.atLeast ? "at least " : "") +
                      std::to_string(spec.size) + " bytes, got " + std::to_string(got));
  }
}

const Runtime::Called& Runtime::calledAs(std::string_view name) {
  auto called = calledNames_.find(name);
  if (called == calledNames_.end()) {
    std::string k = key(name);
    Entry* found = &entryFor(k);
    // Remembered under the spelling the caller used, so "abc" and "ABC" get separate records that
    // lead to the same Entry.
    called = calledNames_.emplace(std::string(name), Called{std::move(k), found}).first;
  }
  return called->second;
}

int Runtime::call(std::string_view name, Items items) {
  const Called& called = calledAs(name);
  const std::string& k = called.key;
  Entry& e = *called.entry;
  // Storage and items are dealt with before the call is counted, so a refused call leaves
  // activeCalls and active_ untouched.
  if (!e.storage) e.storage = e.factory();
  checkItems(k, e.storage->signature(), items);

  // The storage stays alive for the whole call even if the program is cancelled meanwhile.
  Program* program = e.storage.get();
  ++e.activeCalls;
  // This is the name as called, so a program reached through an alias appears in callChain under
  // the alias.
  active_.push_back(k);
  struct Leave {
    Runtime& rt;
    Entry& e;
    // Runs on return and on exceptions alike, so a RunEnded passing through nested calls leaves
    // the counts right and carries out pending cancels.
    ~Leave() {
      rt.active_.pop_back();
      if (--e.activeCalls == 0 && e.cancelPending) {
        e.cancelPending = false;
        e.storage.reset();
      }
    }
  } leave{*this, e};
  return program->call(*this, items);
}

std::string Runtime::callChain(std::size_t leaveOut) const {
  std::string chain;
  // Adding leaveOut to i avoids an unsigned subtraction below zero; with A, B and C active,
  // leaving out 1 gives "A > B".
  for (std::size_t i = 0; i + leaveOut < active_.size(); ++i)
    chain += (chain.empty() ? "" : " > ") + active_[i];
  return chain;
}

Signature Runtime::signature(std::string_view name) {
  Entry& e = entryFor(name);
  // Asking for the signature loads the program, and isLoaded is true afterwards.
  if (!e.storage) e.storage = e.factory();
  return e.storage->signature();
}

void Runtime::cancel(std::string_view name) {
  Entry* e = nullptr;
  if (auto called = calledNames_.find(name); called != calledNames_.end()) {
    e = called->second.entry;
  } else {
    auto it = programs_.find(resolve(name));
    // Cancelling an unknown name does nothing, unlike calling one.
    if (it == programs_.end()) return;
    e = &it->second;
  }
  if (e->activeCalls > 0)
    e->cancelPending = true;
  else
    e->storage.reset();
}

RunOutcome Runtime::runMain(std::string_view name, Items items) {
  try {
    return RunOutcome{call(name, items), false};
  } catch (const RunEnded& ended) {
    // The flag tells a run ended by endRun from a plain return with the same code; other
    // exceptions pass through to the caller.
    return RunOutcome{ended.returnCode, true};
  }
}

void Runtime::endRun(int returnCode) {
  throw RunEnded{returnCode};
}

char Runtime::upperCaseText(std::span<char> text, std::size_t length) {
  // A length beyond the text is cut to its size, and the answer is '0' either way.
  const std::size_t n = std::min(length, text.size());
  for (std::size_t i = 0; i < n; ++i) text[i] = upperCaseByte(text[i]);
  return '0';
}

bool Runtime::makeDirectory(std::string_view suitePath) {
  const auto mapped = mapSuitePath(dataRoot_, suitePath);
  if (!mapped) return false;
  std::error_code ec;
  std::filesystem::create_directories(*mapped, ec);
  // Asks for the directory itself because create_directories also returns false when it already
  // exists.
  return std::filesystem::is_directory(*mapped, ec);
}

void Runtime::setRecordManager(std::shared_ptr<rm::RecordManager> recordManager) {
  // The manager being replaced may live on elsewhere, so it gives up this runtime's policy first;
  // setting the same manager again attaches it anew below.
  if (recordManager_ && recordManager_->lockWaitPolicy() == &lockWaits_)
    recordManager_->setLockWaitPolicy(nullptr);
  recordManager_ = std::move(recordManager);
  // The store's waits follow this runtime's bound, clock and observer.
  if (recordManager_) recordManager_->setLockWaitPolicy(&lockWaits_);
}

rm::RecordManager& Runtime::recordManager() {
  if (!recordManager_) throw CallError("no record manager: the installation has no store");
  return *recordManager_;
}

std::string Runtime::setting(const std::string& k, const std::string& fallback) const {
  auto it = settings_.find(k);
  return it == settings_.end() ? fallback : it->second;
}

}  // namespace mrv
