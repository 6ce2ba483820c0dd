#pragma once
// A test installation for the trial balance: the posting's master data with a creditor
// account and memorandum accounts added, balances and ledger entries put on file as values
// (or posted from movements), a trial-balance run and the listing it prints.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/fmrvr25_support.h"

namespace mrv {

// One balance record; amounts in hundredths.
struct Balance {
  std::string account = "1101";
  std::string voucherOffice = "001";
  std::string accountingOffice = "001";
  std::string currency = "000";
  std::string productType = "FI";
  std::string productNumber = "0001";
  std::string noteNumber = "0000";
  std::string company = "0001";
  int64_t openingDebit = 0;
  int64_t openingCredit = 0;
  std::map<int, std::pair<int64_t, int64_t>> months = {};  // month: debit, credit
};

// One ledger entry; the amount in hundredths.
struct LedgerEntry {
  std::string account = "1101";
  char side = '1';
  int64_t amount = 10000;
  std::string date = "20240105";
  char voucherType = 'C';
  std::string voucherNumber = "000001";
  std::string voucherOffice = "001";
  std::string accountingOffice = "001";
  std::string currency = "000";
  std::string productType = "FI";
  std::string productNumber = "0001";
  std::string noteNumber = "0000";
  std::string company = "0001";
};

// The parameters of a run after the common area.
struct TrialBalanceRun {
  char byAccount = ' ';
  char bySubAccount = ' ';
  char bySubSubAccount = ' ';
  std::string office = "000";
  std::string date = "20240105";
};

class TrialBalanceInstallation {
 public:
  // The posting's installation (run date 20240105) with account 3101 of creditor nature,
  // the memorandum group 400 (class "4") with accounts 6101 (debtor) and 6201 (creditor),
  // sub-accounts 110101 and 110102, and product FI-0002.
  TrialBalanceInstallation();

  PostingInstallation& posting() { return posting_; }
  TestInstallation& inst() { return posting_.inst(); }
  CommonArea ca() { return posting_.ca(); }

  void load(std::string_view kind, std::string_view csv) { posting_.load(kind, csv); }
  void addBalances(const std::vector<Balance>& balances);
  // Records in the work copy as a run that did not reach its end leaves them.
  void addLeftWorkCopyRecords(const std::vector<Balance>& balances);
  void addLedgerEntries(const std::vector<LedgerEntry>& entries);

  // Runs FMRVT28A with the parameters; answers its return code.
  int run(const TrialBalanceRun& parameters = {});

  // The lines of the run's text copy without trailing spaces (empty when it printed nothing),
  // and the copy as it is on disk.
  std::vector<std::string> listing() { return posting_.listing(); }
  std::string listingFile() { return posting_.listingFile(); }
  // The account lines (and total lines) of the listing: the lines after the column heads.
  std::vector<std::string> bodyLines();
  // Whether the work copy's file is in the store.
  bool workCopyExists();

 private:
  std::string balanceRecord(const Balance& balance);

  PostingInstallation posting_;
};

// The line that starts with the text, or nullptr.
const std::string* lineStartingWith(const std::vector<std::string>& lines, std::string_view text);

}  // namespace mrv
