#include "programa/FMRVT06A_totals.h"

#include <algorithm>
#include <vector>

namespace mrv {

// Of each two-digit field only the second character is taken.
void AccountKindTable::takeEntries(const AccountingModeRecord& record) {
  kindDigitA = record.kindDigitA()[1];
  kindDigitB = record.kindDigitB()[1];
  kindDigitC = record.kindDigitC()[1];
  kindDigitD = record.kindDigitD()[1];
  const char position = record.kindPosition()[1];
  if (position >= '1' && position <= '9') kindPosition = position;
}

void AccountKindTable::takeAccountingMode(const AccountingModeRecord& record) {
  std::copy_n(record.accountingMode().begin(), accountingMode.size(), accountingMode.begin());
}

char AccountKindTable::accountKind(const MovementRecord& movement) const {
  return movement.accountCode()[static_cast<std::size_t>(kindPosition - '1')];
}

bool CheckTotals::add(const MovementRecord& m, int64_t amount, char groupClass,
                      const AccountKindTable& kinds) {
  const char side = m.entrySide();
  if (side != '1' && side != '2') return true;

  // The pairs the rows name, each row tested on its own.
  std::vector<DebitCredit CheckTotals::*> pairs;
  if (asText(m.currencyCode()) != "000") {
    if (kinds.modeIs("01")) pairs = {&CheckTotals::runForeign, &CheckTotals::voucherForeign};
    if (kinds.modeIs("02")) pairs = {&CheckTotals::voucherForeign};
  } else {
    const char kind = kinds.accountKind(m);
    if (kind == kinds.kindDigitA) pairs.push_back(&CheckTotals::voucherNational);
    if (kind == kinds.kindDigitD) pairs.push_back(&CheckTotals::voucherNational);
    if (kind == kinds.kindDigitC) pairs.push_back(&CheckTotals::voucherNational);
    if (kind == kinds.kindDigitB && (groupClass == '2' || groupClass == '3'))
      pairs.push_back(&CheckTotals::voucherNational);
    if (kind == kinds.kindDigitB && (groupClass == '1' || groupClass == '4'))
      pairs.push_back(&CheckTotals::voucherKindB);
  }

  // A pair named by two rows (two kind digits alike) takes the amount twice. The sums are made
  // on a copy, so that an overflow changes nothing.
  CheckTotals next = *this;
  for (DebitCredit CheckTotals::*pair : pairs) {
    int64_t& total = side == '1' ? (next.*pair).debit : (next.*pair).credit;
    const auto sum = addAmounts(total, amount);
    if (!sum) return false;
    total = *sum;
  }
  *this = next;
  return true;
}

void CheckTotals::clearVoucher() {
  voucherForeign.clear();
  voucherNational.clear();
  voucherKindB.clear();
}

}  // namespace mrv
