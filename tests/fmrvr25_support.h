#pragma once
// A test installation for the balance posting: master data of one company, movements given as
// values, a posting run, and the files and listing it leaves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/balance_record.h"
#include "COPYS/ledger_entry_record.h"
#include "COPYS/voucher_account_total_record.h"
#include "COPYS/voucher_day_record.h"
#include "tests/installation.h"

namespace mrv {

// One movement, as its CSV columns; the defaults make a debit of 100.00 on account 1101.
struct Movement {
  std::string account = "1101";
  char side = '1';
  std::string amount = "100.00";
  std::string date = "20240105";
  char voucherType = 'C';
  std::string voucherNumber = "000001";
  std::string voucherOffice = "001";
  std::string accountingOffice = "001";
  std::string currency = "000";
  std::string productType = "FI";
  std::string productNumber = "0001";
  std::string noteNumber = "0000";
  std::string conceptText = "DEPOSITO";
  std::string auxiliaryValue = "0";
  std::string classCode1 = "001";
  std::string classCode2 = "001";
  std::string company = "0001";
};

// Records of the store read back through their layouts.
struct StoredRecord {
  std::string bytes;
  Bytes span() { return Bytes(bytes.data(), bytes.size()); }
};

class PostingInstallation {
 public:
  // Company 0001 with offices 001 and 002, currencies 000 and 002, accounts 1101, 1102, 2101
  // and 5101 (voucher-day code 1101), credit product FI-0001.
  PostingInstallation();

  TestInstallation& inst() { return inst_; }
  CommonArea ca() { return inst_.ca(); }

  // Loads a CSV text (header line first) of a kind.
  void load(std::string_view kind, std::string_view csv);
  void addMovements(const std::vector<Movement>& movements);
  // Adds movement records already in their layout (for fields no CSV can carry).
  void addMovementRecords(const std::vector<std::string>& records);
  static std::string movementRecord(const Movement& movement);

  // Runs FMRVR25 as its caller does (ReversalFlag set, then the program cancelled after);
  // answers the RunResult it leaves (set to a space before).
  char post(char reversalFlag = ' ');

  // The files after the run, in key-0 order.
  std::vector<std::string> balances();
  std::vector<std::string> ledger();
  std::vector<std::string> voucherDays();
  std::vector<std::string> voucherAccountTotals();
  // The balance of an account (first 30 characters padded), when on file.
  std::optional<std::string> balanceOf(std::string_view account,
                                       std::string_view voucherOffice = "001",
                                       std::string_view currency = "000",
                                       std::string_view noteNumber = "0000");

  // The lines of the last run's text copy without their trailing spaces; each line of the
  // file is checked to be 500 characters.
  std::vector<std::string> listing();
  // The text copy of the last run as it is on disk.
  std::string listingFile();

 private:
  TestInstallation inst_;
  int csvCount_ = 0;
};

// A packed amount field read as hundredths (fails the test on a bad field).
int64_t amountOf(ConstBytes field);

// An expected listing of tests/data, its lines padded to the text copy's 500 characters.
std::string expectedTextCopy(const std::string& name);

// The columns from .. to (0-based, inclusive) of a listing line, padded with spaces.
std::string columns(const std::string& line, std::size_t from, std::size_t to);

}  // namespace mrv
