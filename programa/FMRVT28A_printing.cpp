/*
 * Control breaks over the work copy turn balance records into printed lines: takeRecord compares a
 * record with the saved product, office and account keys, closes the groups that ended and adds
 * the record to the account in hand. Sums move upward as groups close: accumulate fills account_,
 * accountTotal nets it into one line and adds that line to office_, and officeTotal prints office_
 * and clears it. So accountTotal has to run before officeTotal, and both before the saved keys or
 * the listing's account lookup change. A Flow::Stop from a step travels up to print and ends the
 * remaining passes too.
 */
#include "programa/FMRVT28A_printing.h"

#include <algorithm>
#include <optional>
#include <string>

#include "COPYS/parameters_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {

constexpr uint16_t kKey0 = 0;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr int16_t kAccelerated = rm::kOpenAccelerated;

// The first label is for the records of office "000" at the start of a product group, the second
// for an office that opens its own group after them.
constexpr std::string_view kTotalGeneral = "TOTAL GENERAL";
constexpr std::string_view kTotalOffice = "TOTAL OFICINA";

// Adds b into a when the sum fits an amount; false (a untouched) when it does not.
bool addInto(int64_t& a, int64_t b) {
  const auto sum = addAmounts(a, b);
  if (!sum) return false;
  a = *sum;
  return true;
}

}  // namespace

// Keeps a reference to the caller's work copy, which must outlive this object. The saved keys have
// no initial value in the class, so they are filled here before anything compares them.
TrialBalancePrinting::TrialBalancePrinting(AccessCallArea& workCopy)
    : workCopy_(workCopy), parameters191_("FMRVA191", ParametersRecord::kSize) {
  savedCurrency_.fill('0');
  savedProduct_.fill('0');
  savedOffice_.fill('0');
  savedAccount_.fill(' ');
}

void TrialBalancePrinting::print(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                 RunFailures& failures, const TrialBalanceParameters& parameters) {
  // Only the address is kept, so the caller's parameters must stay alive and unchanged until both
  // passes are over.
  parameters_ = &parameters;
  for (TrialBalancePass pass : {TrialBalancePass::Integrated, TrialBalancePass::Memorandum}) {
    pass_ = pass;
    listing_.setPass(pass);
    if (printPass(rt, ca, own, failures) == Flow::Stop) return;
  }
}

// One pass over the work copy, from its first record (the lowest key) to its end; Stop ends
// the run (an empty work copy, a failed read, a sum that does not fit).
Flow TrialBalancePrinting::printPass(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                     RunFailures& failures) {
  auto readFailed = [&](int status) {
    failures.report(rt, "the work copy read answered status " + std::to_string(status) +
                            "; the trial balance stops there");
    return Flow::Stop;
  };
  // Binary zeros are the lowest key, so the greater-or-equal read lands on the first record; this
  // also rewinds the file for the second pass.
  std::fill(work().keyPart().begin(), work().keyPart().end(), '\0');
  int status = workCopy_.call(rt, ca, own, rm::kGetGreaterOrEqual, kKey0, kAccelerated);
  // An empty work copy prints nothing.
  if (status == rm::status::kFileNotOpen || status == rm::status::kEndOfFile) return Flow::Stop;
  if (status != rm::status::kOk) return readFailed(status);
  startPass(rt, ca, own);
  for (;;) {
    if (takeRecord(rt, ca, own, failures) == Flow::Stop) return Flow::Stop;
    status = workCopy_.call(rt, ca, own, rm::kGetNext, kKey0, kAccelerated);
    if (status == rm::status::kEndOfFile) break;
    if (status != rm::status::kOk) return readFailed(status);
  }
  // Groups are otherwise closed by the record that follows them, so the last account and office of
  // the pass have to be closed here.
  if (accountTotal(rt, ca, failures) == Flow::Stop) return Flow::Stop;
  if (officeTotal(rt, ca) == Flow::Stop) return Flow::Stop;
  listing_.setHeadingDue();
  return Flow::GoOn;
}

// Seeds the saved keys from the record just read. The product is set to zeros instead, so that
// takeRecord sees a change on the first record, unless its product is "000000", and opens the
// product group with its texts and heading.
void TrialBalancePrinting::startPass(Runtime& rt, const CommonArea& ca, OwnAccessFields& own) {
  const BalanceRecord record = work();
  copyField(savedOffice_, record.accountingOffice());
  listing_.setOfficeText(rt, ca, own, record, parameters_->office);
  savedCurrency_[0] = '0';
  copyField(Bytes(savedCurrency_).subspan(1), record.currencyCode());
  listing_.setCurrencyName(ca);
  savedProduct_.fill('0');
}

Flow TrialBalancePrinting::takeRecord(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                      RunFailures& failures) {
  const BalanceRecord record = work();
  const ParametersRecord parameters(parameters191_.record());
  // The area of the last parameters read serves as a cache, read again when the company changes.
  // This comes before the product group, whose text depends on the name source flag.
  if (!sameText(record.companyCode(), parameters.companyCode()))
    readParameters(rt, ca, own, record.companyCode());

  // Product group.
  std::array<char, 4> currency{'0'};
  copyField(Bytes(currency).subspan(1), record.currencyCode());
  const ConstBytes product = record.bytes().subspan(4, 6);
  if (currency != savedCurrency_ || !sameText(product, savedProduct_)) {
    // The closing calls still need the old state: accountTotal prints savedAccount_ with the name
    // and nature last looked up, and officeTotal uses the old label and, if a heading is due, the
    // old heading texts.
    if (accountTotal(rt, ca, failures) == Flow::Stop) return Flow::Stop;
    if (officeTotal(rt, ca) == Flow::Stop) return Flow::Stop;
    savedAccount_.fill(' ');
    putText(savedOffice_, "000");
    // The heading shows no office until the record's office, when not "000", opens its
    // group below (the name of the office before would stand above another product's lines).
    listing_.clearOfficeText();
    savedCurrency_ = currency;
    copyField(savedProduct_, product);
    listing_.setHeadingDue();
    officeLabel_ = kTotalGeneral;
    listing_.setProductText(rt, ca, own, record, parameters.nameSourceFlag());
    listing_.setCurrencyName(ca);
  }

  // Office group.
  if (!sameText(record.accountingOffice(), savedOffice_)) {
    if (accountTotal(rt, ca, failures) == Flow::Stop) return Flow::Stop;
    if (officeTotal(rt, ca) == Flow::Stop) return Flow::Stop;
    savedAccount_.fill(' ');
    copyField(savedOffice_, record.accountingOffice());
    officeLabel_ = kTotalOffice;
    listing_.setOfficeText(rt, ca, own, record, parameters_->office);
  }

  // Account group.
  std::array<char, 30> account;
  // Blanks after the group's width make whole-field comparison work: with width 4, accounts
  // "110505" and "110510" both become "1105" and 26 blanks, and share one line.
  account.fill(' ');
  copyField(account, record.accountCode().first(parameters_->groupWidth()));
  if (account != savedAccount_) {
    if (accountTotal(rt, ca, failures) == Flow::Stop) return Flow::Stop;
    savedAccount_ = account;
    listing_.lookUpAccount(rt, ca, own, record.companyCode(), savedAccount_);
  }

  // The first pass takes every account but the memorandum accounts, the second only those.
  const bool memorandumPass = pass_ == TrialBalancePass::Memorandum;
  // The test comes after the group changes because the class is known only once the account is
  // looked up. Groups of the other pass leave their sums at zero and so print nothing.
  if (listing_.memorandumAccount() != memorandumPass) return Flow::GoOn;
  return accumulate(rt, failures);
}

// The ParametersRecord of the record's company; its status is not examined: a company
// without one keeps the "P" preset.
void TrialBalancePrinting::readParameters(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                          ConstBytes company) {
  const ParametersRecord parameters(parameters191_.record());
  copyField(parameters.companyCode(), company);
  parameters.nameSourceFlag() = ParametersRecord::kNamesFromProductMaster;
  parameters191_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
}

// Opening pair and months before the report month into the previous sums, the report
// month into the month's sums.
Flow TrialBalancePrinting::accumulate(Runtime& rt, RunFailures& failures) {
  const BalanceRecord record = work();
  // Works on a copy, so a failure leaves account_ as it was. Once fits is false, the later
  // additions do nothing.
  AccountSums sums = account_;
  bool fits = true;
  auto add = [&](int64_t& sum, ConstBytes field) {
    const auto value = readPacked(field);
    fits = fits && value && addInto(sum, *value);
  };
  // With report month 3, months 1 and 2 join the opening pair in the previous sums and month 3
  // goes to the month's sums; with report month 1 the loop does not run.
  for (int month = 1; month < parameters_->reportMonth; ++month) {
    add(sums.previousDebits, record.monthDebit(month));
    add(sums.previousCredits, record.monthCredit(month));
  }
  add(sums.previousDebits, record.openingDebit());
  add(sums.previousCredits, record.openingCredit());
  add(sums.monthDebits, record.monthDebit(parameters_->reportMonth));
  add(sums.monthCredits, record.monthCredit(parameters_->reportMonth));
  if (!fits) {
    failures.report(rt, "the work record of account \"" +
                            std::string(trimRight(asText(record.accountCode()))) +
                            "\" holds an amount that cannot be read, or the account's sums pass "
                            "15 digits; the trial balance stops there");
    return Flow::Stop;
  }
  account_ = sums;
  return Flow::GoOn;
}

Flow TrialBalancePrinting::accountTotal(Runtime& rt, CommonArea& ca, RunFailures& failures) {
  const AccountSums sums = account_;
  // Cleared at once because one record can call this up to three times, for product, office and
  // account; the later calls find zeros and print nothing.
  account_ = AccountSums{};
  // Skipping such an account cannot change the office total, since its net balance and its
  // movements are zero. Equal but nonzero debits and credits in the month still print.
  if (sums.previousDebits == sums.previousCredits && sums.monthDebits == 0 &&
      sums.monthCredits == 0)
    return Flow::GoOn;

  formatter_.format(rt, ca, savedAccount_, std::array<char, 3>{' ', ' ', ' '},
                    listing_.accountName(), "01", "01");
  const bool debtor = listing_.debtorNature();
  TrialBalanceColumns line;
  TrialBalanceColumns office = office_;
  // Balances are debits minus credits, and an overflow at one step empties the steps after it.
  // Previous 500 and 200 with month 100 and 50 give 300, then 350.
  const auto previous = addAmounts(sums.previousDebits, -sums.previousCredits);
  const auto current = previous ? addAmounts(*previous, sums.monthDebits) : std::nullopt;
  const auto currentNow = current ? addAmounts(*current, -sums.monthCredits) : std::nullopt;
  bool fits = currentNow.has_value();
  if (fits) {
    if (debtor) {
      line.previousDebtor = *previous;
      line.currentDebtor = *currentNow;
    } else {
      // The sign is turned so that a normal credit balance shows as positive: a previous net of
      // -300 is printed as 300. The debtor pair stays zero.
      line.previousCreditor = -*previous;
      line.currentCreditor = -*currentNow;
    }
    line.monthDebits = sums.monthDebits;
    line.monthCredits = sums.monthCredits;
    // The additions go to a copy of office_, stored only when all six fit, so a failure cannot
    // leave the office half added.
    fits = addInto(office.previousDebtor, line.previousDebtor) &&
           addInto(office.previousCreditor, line.previousCreditor) &&
           addInto(office.monthDebits, line.monthDebits) &&
           addInto(office.monthCredits, line.monthCredits) &&
           addInto(office.currentDebtor, line.currentDebtor) &&
           addInto(office.currentCreditor, line.currentCreditor);
  }
  if (!fits) {
    failures.report(rt, "the balance of account \"" +
                            std::string(trimRight(asText(savedAccount_))) +
                            "\" or its office's sums pass 15 digits; the trial balance stops "
                            "there");
    return Flow::Stop;
  }
  office_ = office;
  listing_.printAccountLine(rt, ca, formatter_.accountText(), line);
  return Flow::GoOn;
}

Flow TrialBalancePrinting::officeTotal(Runtime& rt, CommonArea& ca) {
  const TrialBalanceColumns sums = office_;
  // The early return needs no reset, as the six sums are zero already.
  if (sums.previousDebtor == 0 && sums.previousCreditor == 0 && sums.monthDebits == 0 &&
      sums.monthCredits == 0 && sums.currentDebtor == 0 && sums.currentCreditor == 0)
    return Flow::GoOn;
  listing_.printOfficeTotal(rt, ca, officeLabel_, sums);
  office_ = TrialBalanceColumns{};
  return Flow::GoOn;
}

}  // namespace mrv
