#pragma once
// The sums of the check before posting: the run's foreign-currency pair, the voucher's foreign,
// national and kind-B pairs, and the account-kind table of the company that decides which pair
// a national-currency movement goes to.

#include <array>
#include <cstdint>

#include "COPYS/accounting_mode_record.h"
#include "COPYS/codecs.h"
#include "COPYS/movement_record.h"

namespace mrv {

// A debit total and a credit total of 15 digits (hundredths).
struct DebitCredit {
  int64_t debit = 0;
  int64_t credit = 0;

  bool differ() const { return debit != credit; }
  int64_t difference() const { return debit - credit; }
  void clear() { debit = credit = 0; }
};

// The account-kind table and the accounting mode of the company of the first movement, with
// their defaults for a company without an AccountingModeRecord. kindPosition is the 1-based
// position of the account's kind character; accountingMode "01" sums foreign currency per
// voucher and per run, "02" per voucher only and leaves out the national checks.
struct AccountKindTable {
  char kindDigitA = '1';
  char kindDigitB = '2';
  char kindDigitC = '3';
  char kindDigitD = '6';
  char kindPosition = '3';
  std::array<char, 2> accountingMode{'0', '1'};

  // The entries of a record read with status 0. A position that is not a digit 1-9 would
  // point outside the account: the default position is kept.
  void takeEntries(const AccountingModeRecord& record);
  void takeAccountingMode(const AccountingModeRecord& record);

  bool modeIs(std::string_view mode) const { return asText(accountingMode) == mode; }
  // The character of the account at kindPosition.
  char accountKind(const MovementRecord& movement) const;
};

class CheckTotals {
 public:
  // Adds the movement's amount to every pair its currency, account kind and group class name
  // (debit side "1", credit side "2"; any other side adds nothing). False, with nothing
  // changed, when a total would exceed 15 digits.
  bool add(const MovementRecord& movement, int64_t amount, char groupClass,
           const AccountKindTable& kinds);

  void clearVoucher();
  void clearRun() { runForeign.clear(); }

  DebitCredit runForeign;
  DebitCredit voucherForeign;
  DebitCredit voucherNational;
  DebitCredit voucherKindB;
};

}  // namespace mrv
