/*
 * Builds a trial balance listing and writes it to a print spool. The lookups and setters keep
 * office, product, currency and account texts as state, and the account lookup also keeps the
 * nature flag and group class. Account lines and office totals share one column layout and one
 * counted write. That write prints a page heading only when a further line needs it, from the
 * texts and the pass in force at that moment, so these have to be set before the first line of a
 * group.
 */
#include "programa/FMRVT28A_listing.h"

#include <algorithm>

#include "COPYS/account_group_record.h"
#include "COPYS/account_master_record.h"
#include "COPYS/company_record.h"
#include "COPYS/credit_product_record.h"
#include "COPYS/currency_record.h"
#include "COPYS/edited_number.h"
#include "COPYS/edited_number_forms.h"
#include "COPYS/listing_line.h"
#include "COPYS/office_record.h"
#include "COPYS/product_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr const TrialBalanceForms& kForms = kTrialBalanceForms;
constexpr uint16_t kKey0 = 0;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;

// The account text fills columns 0 to 58 and leaves 59 blank before the first amount at 60.
constexpr std::size_t kAccountTextWidth = 59;
// The amounts stand in three pairs, previous balance, month and current balance, whose starts are
// also written as plain numbers in the caption rules of printPageHeading; move both together.
constexpr std::size_t kPreviousDebtorAt = 60, kPreviousCreditorAt = 83;
constexpr std::size_t kMonthDebitsAt = 106, kMonthCreditsAt = 127;
constexpr std::size_t kCurrentDebtorAt = 148, kCurrentCreditorAt = 171;
constexpr std::size_t kTotalLabelAt = 19;
constexpr std::size_t kProductNameAt = 87, kCurrencyNameAt = 173;

constexpr std::string_view kUnknownOffice = "OFICINA NO EXISTE   ";
constexpr std::string_view kUnknownAccount = "*****    CUENTA  NO  EXISTE      *****  ";
static_assert(kUnknownAccount.size() == 40);

// The level title: the last switch set wins.
struct LevelTitle {
  // Each title brings its own start column, since the texts differ in length: 34, 47 and 62
  // characters.
  std::size_t at;
  std::string_view text;
};
constexpr LevelTitle kByAccount{69, "BALANCE DE COMPROBACION POR CUENTA"};
constexpr LevelTitle kBySubAccount{74, "BALANCE DE COMPROBACION POR CUENTA Y SUB-CUENTA"};
constexpr LevelTitle kBySubSubAccount{
    68, "BALANCE DE COMPROBACION POR CUENTA, SUB-CUENTA Y SUB SUBCUENTA"};

}  // namespace

TrialBalanceListing::TrialBalanceListing()
    : accounts_("FQALA01", AccountMasterRecord::kSize, {73, 40}),
      currencies_("FQALA15", CurrencyRecord::kSize, {24}),
      accountGroups_("FQALA19", AccountGroupRecord::kSize, {49}),
      creditProducts_("OWUVA03", CreditProductRecord::kSize, {29, 13, 10}),
      products_("Fvoba07", ProductRecord::kSize, {29}),
      offices_("SQALA05", OfficeRecord::kSize, {29}),
      companies_("SQALA03", CompanyRecord::kSize) {
  levelTitle_ = blankLine(TrialBalanceListing::kWidth);
  officeText_.fill(' ');
  productName_.fill(' ');
  currencyName_.fill(' ');
  accountName_.fill(' ');
  // Spaces match no real company and group, so the first account looked up reads its group.
  groupKey_.fill(' ');
}

void TrialBalanceListing::prepareHeadings(Runtime& rt, const CommonArea& ca,
                                          const TrialBalanceParameters& p) {
  heading_.build(rt, ca);
  // The tests run in order and overwrite each other: with byAccount and bySubSubAccount both set,
  // the title is kBySubSubAccount. With no switch set the pointer stays null and the title line
  // prints blank.
  const LevelTitle* title = nullptr;
  if (p.byAccount) title = &kByAccount;
  if (p.bySubAccount) title = &kBySubAccount;
  if (p.bySubSubAccount) title = &kBySubSubAccount;
  // Blanked again because place changes only the columns it writes; a shorter title would leave
  // the ends of a longer one standing.
  levelTitle_ = blankLine(TrialBalanceListing::kWidth);
  if (title) place(levelTitle_, title->at, title->text);
}

void TrialBalanceListing::openJob(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  setSpoolListing(spool_, kTrialBalanceListing, ca);
  spool_.openJob(rt, ca, own);
}

void TrialBalanceListing::readCompany(Runtime& rt, const CommonArea& ca, OwnAccessFields& own) {
  const CompanyRecord company(companies_.record());
  copyField(company.companyCode(), ca.companyCode());
  putText(company.systemNumber(), "04");
  companies_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
}

// Gives one of three texts: blank for accounting office 000, the office's name when the read
// succeeds, and the unknown-office text on any other status.
void TrialBalanceListing::setOfficeText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                        const BalanceRecord& record, ConstBytes officeParameter) {
  fillSpaces(officeText_);
  if (asText(record.accountingOffice()) == "000") return;
  putText(officeText_, kUnknownOffice);
  const OfficeRecord office(offices_.record());
  fillSpaces(office.bytes());
  copyField(office.companyCode(), record.companyCode());
  // A single office asked for by parameter is the one looked up, whatever office the record
  // carries. With parameter 012 the name is that of 012; with 000 and a record of office 034 it is
  // that of 034.
  const bool oneOffice = asText(officeParameter) != "000";
  copyField(office.officeCode(), oneOffice ? officeParameter : record.accountingOffice());
  if (offices_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    copyField(officeText_, office.officeName());
}

void TrialBalanceListing::setProductText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                         const BalanceRecord& record, char nameSourceFlag) {
  // The statuses are not examined: a product not on file shows its key.
  if (nameSourceFlag == 'P') {
    const CreditProductRecord product(creditProducts_.record());
    // The key is copied in one piece, which relies on both records beginning with the same ten
    // bytes of key.
    copyField(product.bytes().first(10), record.bytes().first(10));
    putText(product.productName(), asText(record.bytes().first(10)));
    creditProducts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    copyField(productName_, product.productName());
  } else {
    const ProductRecord product(products_.record());
    copyField(product.companyCode(), record.companyCode());
    copyField(product.productNumber(), record.productNumber());
    // Taken from the product's own record, so it must come after the two key copies; before them
    // it would show the key of the lookup before.
    putText(product.productName(), asText(product.bytes().first(8)));
    products_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    copyField(productName_, product.productName());
  }
}

// The work copy holds the national currency only.
void TrialBalanceListing::setCurrencyName(const CommonArea& ca) {
  copyField(currencyName_, ca.nationalCurrencyName());
}

// Two chained reads: the account gives its name, nature flag and group, and the group gives the
// class. The results stay in accountName_, natureFlag_ and groupClass_ until the next call.
void TrialBalanceListing::lookUpAccount(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                        ConstBytes company, ConstBytes account) {
  // The statuses are not examined: an account not on file keeps the presets, an account
  // group not on file the class "1" (not memorandum).
  const AccountMasterRecord master(accounts_.record());
  copyField(master.companyCode(), company);
  copyField(master.accountCode(), account);
  // The presets go into the record before the call. An account not on file therefore goes on with
  // group 000 and nature '1', and the group read below runs with that 000.
  putText(master.accountName(), kUnknownAccount);
  putText(master.accountGroup(), "000");
  master.natureFlag() = '1';
  accounts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  copyField(accountName_, master.accountName());
  natureFlag_ = master.natureFlag();

  // The company fills the first four characters and the group the last three: company 0001 with
  // group 110 gives 0001110.
  std::array<char, 7> groupKey;
  copyField(groupKey, company);
  copyField(Bytes(groupKey).subspan(4), master.accountGroup());
  // Accounts of the same company and group in succession read the group once; groupClass_ still
  // holds its class.
  if (groupKey == groupKey_) return;
  // Remembered before the read and whatever its status, so a group not on file is not read again
  // for each of its accounts and keeps the preset class.
  groupKey_ = groupKey;
  const AccountGroupRecord group(accountGroups_.record());
  copyField(group.companyCode(), company);
  copyField(group.accountGroup(), master.accountGroup());
  group.groupClass() = '1';
  accountGroups_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  groupClass_ = group.groupClass();
}

// Used by both kinds of line, so that totals stand exactly under the amounts they add up. Debtor
// and creditor balances have separate edit forms; the month's sums share one.
void TrialBalanceListing::placeColumns(std::string& line, const TrialBalanceColumns& c) {
  place(line, kPreviousDebtorAt, editNumber(kForms.debtorBalance, c.previousDebtor));
  place(line, kPreviousCreditorAt, editNumber(kForms.creditorBalance, c.previousCreditor));
  place(line, kMonthDebitsAt, editNumber(kForms.monthSum, c.monthDebits));
  place(line, kMonthCreditsAt, editNumber(kForms.monthSum, c.monthCredits));
  place(line, kCurrentDebtorAt, editNumber(kForms.debtorBalance, c.currentDebtor));
  place(line, kCurrentCreditorAt, editNumber(kForms.creditorBalance, c.currentCreditor));
}

void TrialBalanceListing::printAccountLine(Runtime& rt, CommonArea& ca, ConstBytes accountText,
                                           const TrialBalanceColumns& columns) {
  std::string line = blankLine(TrialBalanceListing::kWidth);
  // The minimum keeps first() within the text: asking a span for more than it holds is undefined,
  // so a text of 40 characters is taken whole and one of 80 is cut to 59.
  place(line, 0, asText(accountText.first(std::min(kAccountTextWidth, accountText.size()))));
  placeColumns(line, columns);
  writeCounted(rt, ca, carriage::kNextLine, line, 1);
}

// The label has 41 columns, 19 to 59. The amounts are placed after it and overwrite the end of a
// longer one. The line counts as two because its carriage code skips a line first.
void TrialBalanceListing::printOfficeTotal(Runtime& rt, CommonArea& ca, std::string_view label,
                                           const TrialBalanceColumns& columns) {
  std::string line = blankLine(TrialBalanceListing::kWidth);
  place(line, kTotalLabelAt, label);
  placeColumns(line, columns);
  writeCounted(rt, ca, carriage::kSkipLine, line, 2);
}

// A full page only marks the heading as due, and the next line prints it. A listing whose last
// line fills the page thus ends without an empty page, and a heading shows the texts of the line
// that follows it.
void TrialBalanceListing::writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                                       const std::string& text, unsigned lines) {
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  spool_.writeLine(rt, ca, carriageCode, text);
  page_.addLines(lines);
  if (page_.pastPageLength(ca)) page_.headingDue = true;
}

void TrialBalanceListing::printPageHeading(Runtime& rt, CommonArea& ca) {
  heading_.setPageNumber(page_.nextPage());
  // Sets the count to the listing's constant, and the pass caption below adds one line to it. The
  // other heading lines are written without being counted, so a further one needs the constant
  // raised or its own addLines.
  page_.setLineCount(kTrialBalanceListing.lineCountAfterHeading);
  heading_.write(rt, ca, spool_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, levelTitle_);

  std::string caption = blankLine(TrialBalanceListing::kWidth);
  // The pass selects the caption: the integrated accounts, or otherwise the memorandum accounts.
  if (pass_ == TrialBalancePass::Integrated)
    place(caption, 87, "(I N T E G R A D O)");
  else
    place(caption, 81, "(INTEGRADO  -  CUENTAS DE ORDEN)");
  spool_.writeLine(rt, ca, carriage::kNextLine, caption);
  page_.addLines(1);

  std::string group = blankLine(TrialBalanceListing::kWidth);
  place(group, 0, asText(officeText_));
  place(group, kProductNameAt, asText(productName_));
  place(group, kCurrencyNameAt, asText(currencyName_));
  spool_.writeLine(rt, ca, carriage::kSkipLine, group);

  const std::string rule(kWidth, '-');
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);
  std::string heads1 = blankLine(TrialBalanceListing::kWidth),
              heads2 = blankLine(TrialBalanceListing::kWidth),
              heads3 = blankLine(TrialBalanceListing::kWidth);
  place(heads1, 75, "SALDO  ANTERIOR");
  place(heads1, 117, "MOVIMIENTO DEL MES");
  place(heads1, 163, "SALDO   ACTUAL");
  place(heads2, 4, "C U E N T A");
  place(heads2, 28, "NOMBRE  DE  LA  CUENTA");
  // The dashes span the column pairs: 60 to 104, 106 to 146 and 148 to 192, with one blank column
  // between them.
  place(heads2, 60, std::string(45, '-'));
  place(heads2, 106, std::string(41, '-'));
  place(heads2, 148, std::string(45, '-'));
  place(heads3, 68, "DEUDOR");
  place(heads3, 89, "ACREEDOR");
  place(heads3, 112, "CARGOS");
  place(heads3, 134, "ABONOS");
  place(heads3, 156, "DEUDOR");
  place(heads3, 177, "ACREEDOR");
  for (const std::string* heads : {&heads1, &heads2, &heads3})
    spool_.writeLine(rt, ca, carriage::kNextLine, *heads);
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);
}

// Called at the end of every run, including one stopped by its parameters before openJob.
void TrialBalanceListing::finish(Runtime& rt, CommonArea& ca) {
  spool_.finishJob(rt, ca);
  spool_.closeJob(rt, ca);
}

}  // namespace mrv
