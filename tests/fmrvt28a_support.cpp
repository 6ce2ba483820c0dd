/*
 * Sets up and runs the trial balance program FMRVT28A in tests. Balances and ledger entries given
 * as plain values are laid out as fixed-size records and inserted through the access programs, on
 * top of the posting installation's master data. The run then calls the program with its
 * parameters, and the listing is read back and cut down to its body lines. Records have to be
 * added before the run, and the stamps are built from the common area as it is at that moment.
 */
#include "tests/fmrvt28a_support.h"

#include <gtest/gtest.h>

#include <array>

#include "COPYS/access_parameters.h"
#include "COPYS/program_calls.h"

namespace mrv {

namespace {

constexpr std::string_view kWorkCopyFile = "C:\\MRV\\DATOS\\FMRVA94.DAT";

void put(Bytes field, std::string_view value) {
  putText(field, value);
}

// Inserts a record through an access program as a writer does (open mode 0).
void insert(TestInstallation& inst, std::string_view program, std::size_t size,
            std::initializer_list<std::size_t> keyAreas, const std::string& record,
            int16_t openMode = 0) {
  AccessCallArea area(program, size, keyAreas);
  std::copy(record.begin(), record.end(), area.record().begin());
  OwnAccessFields own;
  const CommonArea ca = inst.ca();
  // Operation 2 is the insert. A failed assertion leaves only this function, so the caller's loop
  // goes on with its next record while the test is already marked as failed.
  ASSERT_EQ(area.call(inst.rt(), ca, own, 2, 0, openMode), 0) << program;
  area.close(inst.rt(), ca, own);
}

}  // namespace

TrialBalanceInstallation::TrialBalanceInstallation() {
  posting_.load("account-groups",
                "accountGroup,groupName,groupClass\n"
                "300,PATRIMONIO,3\n"
                "400,CUENTAS DE ORDEN,4\n");
  posting_.load("accounts",
                "accountCode,accountName,accountGroup,natureFlag\n"
                "110101,BANCOS MONEDA NACIONAL,100,1\n"
                "110102,BANCOS CUENTA EJE,100,1\n"
                "3101,PATRIMONIO FIDEICOMITIDO,300,2\n"
                "6101,BIENES EN CUSTODIA,400,1\n"
                "6201,CUSTODIA DE BIENES,400,2\n");
  posting_.load("credit-products",
                "productType,productNumber,productName\n"
                "FI,0002,FIDEICOMISO DE GARANTIA\n");
}

void TrialBalanceInstallation::addBalances(const std::vector<Balance>& balances) {
  for (const Balance& b : balances)
    insert(inst(), "FMRVA03", BalanceRecord::kSize, {53, 53, 53, 53}, balanceRecord(b));
}

// The records have the same layout as those of addBalances but go through FMRVA94 with open mode
// -1, so a test can tell them apart in the listing only by their amounts.
void TrialBalanceInstallation::addLeftWorkCopyRecords(const std::vector<Balance>& balances) {
  for (const Balance& b : balances)
    insert(inst(), "FMRVA94", BalanceRecord::kSize, {53, 53, 53, 53}, balanceRecord(b), -1);
}

std::string TrialBalanceInstallation::balanceRecord(const Balance& b) {
  {
    std::string bytes(BalanceRecord::kSize, ' ');
    // r is a view over bytes: each put below changes the string that is returned.
    const BalanceRecord r(Bytes(bytes.data(), bytes.size()));
    put(r.companyCode(), b.company);
    put(r.productType(), b.productType);
    put(r.productNumber(), b.productNumber);
    put(r.currencyCode(), b.currency);
    put(r.accountingOffice(), b.accountingOffice);
    put(r.accountCode(), b.account);
    put(r.voucherOffice(), b.voucherOffice);
    put(r.noteNumber(), b.noteNumber);
    put(r.reserved(), "00000000");
    put(r.lastMovementDate(), "20240105");
    // The totals start from the opening amounts and gather each month written below, so they agree
    // with the record's parts. An opening debit of 100000 with month debits of 2000, 10000 and
    // 30000 gives a debit total of 142000.
    int64_t debits = b.openingDebit, credits = b.openingCredit;
    EXPECT_TRUE(putPacked(r.openingDebit(), b.openingDebit));
    EXPECT_TRUE(putPacked(r.openingCredit(), b.openingCredit));
    for (int m = 1; m <= BalanceRecord::kMonthEntries; ++m) {
      // Every month entry is written, with zeros where the map has none, since spaces are not a
      // valid packed number. A key outside 1 to kMonthEntries is not looked up and adds nothing to
      // the totals.
      const auto it = b.months.find(m);
      const auto [debit, credit] =
          it == b.months.end() ? std::pair<int64_t, int64_t>{} : it->second;
      EXPECT_TRUE(putPacked(r.monthDebit(m), debit));
      EXPECT_TRUE(putPacked(r.monthCredit(m), credit));
      debits += debit;
      credits += credit;
    }
    EXPECT_TRUE(putPacked(r.debitTotal(), debits));
    EXPECT_TRUE(putPacked(r.creditTotal(), credits));
    EXPECT_TRUE(buildRecordStamp(r.stamp(), ca(), "09000000", StampForm::WithoutStatusByte));
    return bytes;
  }
}

void TrialBalanceInstallation::addLedgerEntries(const std::vector<LedgerEntry>& entries) {
  for (const LedgerEntry& e : entries) {
    // Starts as spaces, so a field that is not set below stays blank.
    std::string bytes(LedgerEntryRecord::kSize, ' ');
    const LedgerEntryRecord r(Bytes(bytes.data(), bytes.size()));
    put(r.companyCode(), e.company);
    put(r.productType(), e.productType);
    put(r.productNumber(), e.productNumber);
    put(r.currencyCode(), e.currency);
    put(r.accountingOffice(), e.accountingOffice);
    put(r.accountCode(), e.account);
    put(r.voucherOffice(), e.voucherOffice);
    put(r.movementDate(), e.date);
    put(r.classCode1(), "001");
    put(r.classCode2(), "001");
    r.voucherType() = e.voucherType;
    put(r.voucherNumber(), e.voucherNumber);
    r.entrySide() = e.side;
    put(r.noteNumber(), e.noteNumber);
    put(r.conceptText(), "MOVIMIENTO");
    EXPECT_TRUE(putPacked(r.amount(), e.amount));
    EXPECT_TRUE(putPacked(r.auxiliaryValue(), 0));
    put(r.noteNumberCopy(), e.noteNumber);
    r.entryFlag() = '0';
    put(r.reserved(), std::string(24, '0'));
    // Ledger entries take the stamp form with the status byte, while balance records take the one
    // without it.
    EXPECT_TRUE(buildRecordStamp(r.stamp(), ca(), "09000000", StampForm::WithStatusByte));
    insert(inst(), "FMRVA07", LedgerEntryRecord::kSize, {62, 75, 75}, bytes);
  }
}

int TrialBalanceInstallation::run(const TrialBalanceRun& p) {
  std::array<char, 1> byAccount{p.byAccount}, bySubAccount{p.bySubAccount},
      bySubSubAccount{p.bySubSubAccount};
  std::array<char, 3> office;
  putText(office, p.office);
  std::string date = p.date;
  // A shorter date is filled with spaces to six characters; a longer one, such as the default of
  // eight, is passed whole.
  if (date.size() < 6) date.resize(6, ' ');
  // The parameters are matched by position: common area, the three level switches, office, date.
  const RunOutcome outcome =
      inst().rt().runMain("FMRVT28A", {inst().area(), Item(byAccount), Item(bySubAccount),
                                       Item(bySubSubAccount), Item(office), Item(date)});
  return outcome.returnCode;
}

std::vector<std::string> TrialBalanceInstallation::bodyLines() {
  std::vector<std::string> body;
  const std::vector<std::string> lines = listing();
  // Each page: eleven heading lines, then the page's account and total lines.
  bool inHeading = false;
  int headingLine = 0;
  for (const std::string& line : lines) {
    // Both texts must be on the line for it to count as the top of a page.
    if (line.find("FMRVT28A") != std::string::npos && line.find("PAGINA.-") != std::string::npos) {
      inHeading = true;
      headingLine = 0;
    }
    if (inHeading) {
      // The line that opens the page counts as 1, so the eleventh heading line ends the heading
      // and is itself still skipped by the continue.
      if (++headingLine == 11) inHeading = false;
      continue;
    }
    body.push_back(line);
  }
  return body;
}

bool TrialBalanceInstallation::workCopyExists() {
  return inst().store().fileExists(kWorkCopyFile);
}

// Answers the first match only, so a test that expects several lines for one account has to walk
// the listing itself. The pointer leads into the caller's vector: passing a temporary would leave
// it dangling.
const std::string* lineStartingWith(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines)
    if (line.starts_with(text)) return &line;
  return nullptr;
}

}  // namespace mrv
