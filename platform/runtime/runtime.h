#pragma once
// The host runtime: programs called by name with their storage, the end of a run, the clock,
// directories and text files under the data root, and the record manager of the installation.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/lock_wait.h"
#include "platform/runtime/program.h"

namespace mrv {

namespace rm {
class RecordManager;
}

// A call that cannot be made: an unknown program, or items that do not fit its parameter list.
class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Thrown by EndRun; unwinds to runMain.
struct RunEnded {
  int returnCode;
};

struct RunOutcome {
  int returnCode = 0;
  bool endedByEndRun = false;
};

// Where a listing's text copy stands. It is written under its unfinished name and takes its
// own name when its job closes, or, for a job written inside a transaction, when the
// transaction ends; an aborted transaction takes the job back, and its copy is removed.
enum class TextCopyState {
  kNone,            // no copy was asked for
  kWriting,         // open under its unfinished name
  kAwaitingCommit,  // complete, under its unfinished name until the transaction ends
  kFinished,        // complete, under its own name
  kFailed,          // could not be made or completed (textCopyProblem says why)
  kUndone,          // its job was undone with an aborted transaction, and the copy removed
};

// One listing a run opened: its spool job and its text copy, either of which is missing when
// the spool could not make it (the errors reported say why).
struct ListingOutput {
  std::string program;  // the program name of the spool job ("FMRVT199")
  std::string job;      // the job number; empty when no job was allocated
  char environment = ' ';
  std::string lineFile;  // the suite path of the job's line file
  std::string textCopy;  // the mapped path of the text copy (its own name); empty when none
  TextCopyState textCopyState = TextCopyState::kNone;
  std::string textCopyProblem;  // what went wrong, when kFailed
  uint64_t transaction = 0;     // the journal's number of the transaction it began in; 0 none
};

// What a run leaves for the host to show afterwards.
struct RunJournal {
  std::vector<std::string> errors;      // every error reported, one line each
  std::vector<ListingOutput> listings;  // in the order their jobs were opened
  // Each distinct error line with the number of times it was reported, in first-seen order.
  std::vector<std::pair<std::string, std::size_t>> distinctErrors;
  std::map<std::string, std::size_t> distinctErrorIndex;
  // True between a transaction begin and its end or abort through the suite's routine (read
  // also by the host's notice of an interrupted run).
  std::atomic<bool> transactionOpen = false;
  uint64_t transactionNumber = 0;  // of the last transaction begun, from 1

  // The copies awaiting the end of the transaction take their own names; answers a line per
  // copy that could not.
  std::vector<std::string> finishAwaitingCopies();
  // The copies of the jobs begun in the open transaction, finished or not, are removed: the
  // transaction was aborted (or never ended, which the store takes as an abort), so their jobs
  // are undone.
  void removeTransactionCopies();
  // What programs met that did not stop them, by a name their header gives, with the number
  // of times; the host tells the operator.
  std::map<std::string, uint64_t, std::less<>> notices;
};

class Runtime {
 public:
  explicit Runtime(std::filesystem::path dataRoot = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Programs are named ignoring case and trailing spaces. A second registration of a name
  // replaces the first (tests register stand-ins this way) and drops its storage.
  void registerProgram(std::string_view name, ProgramFactory factory);
  // A second name of a registered program: either name calls the one program with its one
  // storage, and cancel, isLoaded and signature answer alike under both. Registering a
  // program under the alias later makes it a program of its own again.
  void registerAlias(std::string_view alias, std::string_view name);
  bool isRegistered(std::string_view name) const;

  // CallProgram: runs the named program with the items, after checking them against its
  // parameter list. Its storage is made at the first call and kept until CancelProgram.
  int call(std::string_view name, Items items);
  int call(std::string_view name, std::initializer_list<Item> items) {
    return call(name, Items(items.begin(), items.size()));
  }
  // CancelProgram: the program's next call starts with fresh storage. Cancelling a program
  // that is running takes effect when its call returns.
  void cancel(std::string_view name);
  bool isLoaded(std::string_view name) const;
  // The parameter list of the named program (its storage is made if it has none yet).
  Signature signature(std::string_view name);

  // Runs an entry program for the host; EndRun anywhere below ends here.
  RunOutcome runMain(std::string_view name, Items items);
  RunOutcome runMain(std::string_view name, std::initializer_list<Item> items) {
    return runMain(name, Items(items.begin(), items.size()));
  }
  // EndRun: ends the whole run with the return code.
  [[noreturn]] void endRun(int returnCode);
  // True while the running program is the one the host started.
  bool runningAsMain() const { return active_.size() == 1; }
  int callDepth() const { return static_cast<int>(active_.size()); }
  // The programs running, outermost first (upper case).
  const std::vector<std::string>& callStack() const { return active_; }
  // The same joined by " > ", without the last leaveOut of them.
  std::string callChain(std::size_t leaveOut = 0) const;

  // UpperCaseText: upper-cases the first length bytes of the text in place, in the records'
  // character set (Windows-1252, accented letters included); the result byte is "0" when done.
  char upperCaseText(std::span<char> text, std::size_t length);
  // MakeDirectory: makes the directory of a suite path (and its parents); true when it exists.
  bool makeDirectory(std::string_view suitePath);

  // The bounded wait for a store that another station holds (see lock_wait.h).
  LockWaits& lockWaits() { return lockWaits_; }

  Clock& clock() { return clock_; }
  std::string currentDate() const { return clock_.currentDate(); }
  std::string currentTime() const { return clock_.currentTime(); }
  Clock::DateAndTime currentDateAndTime() const { return clock_.currentDateAndTime(); }

  const std::filesystem::path& dataRoot() const { return dataRoot_; }

  // The record manager of the installation; set by the host before the first program runs.
  void setRecordManager(std::shared_ptr<rm::RecordManager> recordManager);
  rm::RecordManager& recordManager();
  bool hasRecordManager() const { return recordManager_ != nullptr; }

  // Installation settings (from mrv.toml) that the platform's programs read.
  std::map<std::string, std::string>& settings() { return settings_; }
  std::string setting(const std::string& key, const std::string& fallback = {}) const;

  RunJournal& journal() { return journal_; }

 private:
  struct Entry {
    ProgramFactory factory = nullptr;
    std::unique_ptr<Program> storage;
    int activeCalls = 0;
    bool cancelPending = false;
  };
  Entry& entryFor(std::string_view name);
  static std::string key(std::string_view name);
  // The key of the program a name calls: its own, or that of the program it is an alias of.
  std::string resolve(std::string_view name) const;

  std::filesystem::path dataRoot_;
  std::map<std::string, Entry> programs_;
  std::map<std::string, std::string> aliases_;  // alias key -> program key
  // The entries that names, exactly as called, found before: a call by a name seen before
  // goes without upper-casing it and searching both tables. Cleared at every registration.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  struct Called {
    std::string key;  // the name's key, as the call stack shows it
    Entry* entry;
  };
  std::unordered_map<std::string, Called, NameHash, std::equal_to<>> calledNames_;
  // The entry a name calls, found through calledNames_ (and kept there); throws CallError when
  // no program has the name.
  const Called& calledAs(std::string_view name);
  std::vector<std::string> active_;
  Clock clock_;
  LockWaits lockWaits_;
  std::shared_ptr<rm::RecordManager> recordManager_;
  std::map<std::string, std::string> settings_;
  RunJournal journal_;
};

// Checks items against a parameter list; throws CallError naming the program and the item.
void checkItems(std::string_view program, Signature signature, Items items);

}  // namespace mrv
