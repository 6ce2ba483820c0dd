#pragma once
// A test installation for the day's operations summary: master data of one company, the
// day's operations given as values, a summary run with its switches, and the files and
// listing it leaves.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fmrvr25_support.h"

namespace mrv {

// The run's switches, as FMRVT199A takes them.
struct SummarySwitches {
  char movementWrite = 'S';
  char copyMode = 'X';
  char voucherType = 'R';
  char grouping = 'N';
};

class SummaryInstallation {
 public:
  // Company 0001: offices 001, 002 and 003 (booked to 001), currencies 000 and 002, accounts
  // 1101, 2101 and 5101, credit product FI-0001, user 00000101, voucher counters of type R for
  // 2024 of office 001 (41) and 002 (7).
  SummaryInstallation();

  TestInstallation& inst() { return inst_; }
  CommonArea ca() { return inst_.ca(); }
  Runtime& rt() { return inst_.rt(); }
  // The same installation as a posting one, to post the summary's movements.
  PostingInstallation& posting() { return posting_; }

  void load(std::string_view kind, std::string_view csv) { posting_.load(kind, csv); }
  // The day's operations; each operation's stamp carries the user given (101 by default).
  void addOperations(const std::vector<Movement>& operations);
  void addOperationsOfUsers(const std::vector<std::pair<Movement, uint64_t>>& operations);

  // Runs FMRVT199A as the host does; answers the RunResult it leaves (a space before).
  char run(SummarySwitches switches = {});

  // The files after the run, in key-0 order.
  std::vector<std::string> movements();
  std::vector<std::string> calendar();
  std::vector<std::string> voucherCounters();
  std::vector<std::string> integrationRecords();
  // The counter of the voucher type R of office and year 2024.
  int64_t counterOf(std::string_view office);

  // The last run's text copy: the lines without trailing spaces, or the file as it is.
  std::vector<std::string> listing() { return posting_.listing(); }
  std::string listingFile() { return posting_.listingFile(); }

 private:
  PostingInstallation posting_;
  TestInstallation& inst_;
};

// A movement's field as text.
std::string field(const std::string& record, std::size_t offset, std::size_t width);

}  // namespace mrv
