#pragma once
// A test installation for the check before posting: the posting fixture's company with an
// account-kind table (kind at the first character of the account, kinds 1, 2, 3 and 5) and a
// memorandum account group, FMRVT06A run as the host runs it, the check listing read back, and
// a trace of the posting's steps: the transaction operations the store sees, the FMRVR25 call
// and the removal of the movement file from the store.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fmrvr25_support.h"

namespace mrv {

class CheckInstallation {
 public:
  // Accounts 1101, 1102 (group 100, class 1), 2101, 5101 (group 200, class 2) and 2201
  // (group 300, class 4); accounting mode "01".
  CheckInstallation();
  ~CheckInstallation();

  PostingInstallation& posting() { return posting_; }
  TestInstallation& inst() { return posting_.inst(); }
  CommonArea ca() { return posting_.ca(); }
  void load(std::string_view kind, std::string_view csv) { posting_.load(kind, csv); }
  void addMovements(const std::vector<Movement>& movements) { posting_.addMovements(movements); }
  void setClosingDate(std::string_view yyyymmdd);

  // Runs FMRVT06A with TransactionMode and RunResult set before; answers the RunResult.
  char check(char transactionMode = '1', char runResultBefore = ' ');

  bool movementFileExists();

  // What happened during the last run, in order: "begin", "end", "abort" (transaction operations
  // reaching the store), "FMRVR25" (its call), "remove" (the movement file's removal).
  const std::vector<std::string>& trace() const { return trace_; }
  // A status the store answers instead of running an operation, when the function says so
  // (operation without modifiers, the file's store name; empty for transactions).
  using Fault = std::function<std::optional<int16_t>(int16_t operation, std::string_view file)>;
  void injectFault(Fault fault) { fault_ = std::move(fault); }
  // A write that fails part way, when the function says so (see RecordManager).
  using WriteFault = rm::RecordManager::WriteFault;
  using WriteFaultRule =
      std::function<std::optional<WriteFault>(std::string_view write, std::string_view file)>;
  void injectWriteFault(WriteFaultRule rule) { writeFault_ = std::move(rule); }
  void record(std::string event) { trace_.push_back(std::move(event)); }

  // The check listing's text copy (the one whose first line names FMRVT06): its lines
  // without trailing spaces, or the file as it is (empty when there is none).
  std::vector<std::string> checkListing();
  std::string checkListingFile();
  // Spool jobs opened by a program ("FMRVT06A", "FMRVR25").
  int spoolJobsOf(std::string_view program);

 private:
  PostingInstallation posting_;
  std::vector<std::string> trace_;
  Fault fault_;
  WriteFaultRule writeFault_;
};

// The lines that contain a text.
std::vector<std::string> linesWith(const std::vector<std::string>& lines, std::string_view text);

}  // namespace mrv
