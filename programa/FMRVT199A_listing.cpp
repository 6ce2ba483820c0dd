/*
 * Builds the lines of a summary listing and writes them to a print spool, keeping the heading
 * texts in three line buffers between calls. The lookups read a record by key through an access
 * program and place its name in a fixed stretch of a buffer, without printing. The caller sets the
 * texts, marks a heading as due and then prints details and totals; a page heading takes whatever
 * the buffers hold at that moment. Detail and total lines go through one counted write, which also
 * starts the next page when the current one is full.
 */
#include "programa/FMRVT199A_listing.h"

#include <algorithm>

#include "COPYS/account_master_record.h"
#include "COPYS/credit_product_record.h"
#include "COPYS/currency_record.h"
#include "COPYS/edited_number.h"
#include "COPYS/edited_number_forms.h"
#include "COPYS/listing_line.h"
#include "COPYS/office_record.h"
#include "COPYS/product_record.h"
#include "COPYS/user_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr const SummaryListingForms& kForms = kSummaryListingForms;
constexpr uint16_t kKey0 = 0;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;

// Columns of the heading texts, the detail line and the total lines.
constexpr std::size_t kTitleWidth = 115;
// Columns count from 0. The title text has 34 characters and fills 23 to 56, clear of the currency
// name at 60.
constexpr std::size_t kTitleTextAt = 23, kCurrencyNameAt = 60, kTitleAlAt = 81, kTitleDateAt = 84;
constexpr std::size_t kProductTypeAt = 40, kProductDashAt = 42, kProductNumberAt = 43;
constexpr std::size_t kProductNameAt = 48;
constexpr std::size_t kOfficeNameAt = 0, kOfficeFieldWidth = 38;
// The office line is shared out without gaps: office 0 to 37, user 38 to 90, voucher text from 91.
// Widening one part overwrites its neighbour.
constexpr std::size_t kUserTextAt = 38, kUserFieldWidth = 53, kVoucherTextAt = 91;
// The account text fills 26 to 91, which leaves column 92 blank before the credit sum at 93.
constexpr std::size_t kDetailDebitAt = 3, kAccountTextAt = 26, kAccountTextWidth = 66;
constexpr std::size_t kDetailCreditAt = 93;
constexpr std::size_t kTotalDebitAt = 0, kTotalLabelAt = 50, kTotalCreditAt = 90;

constexpr std::string_view kTitleText = "RESUMEN OPERACIONES DE MARVOLENZIA";
constexpr std::string_view kUnknownAccount = "****   C U E N T A    N  O    E X I S T ";
static_assert(kUnknownAccount.size() == 40);

// A code followed by spaces, as the lookups preset the name they show.
void presetWithCode(Bytes name, ConstBytes code) {
  putText(name, asText(code));
}

std::string_view totalLabel(SummaryTotal total) {
  switch (total) {
    case SummaryTotal::Date:
      return "TOTAL  FECHA  ";
    case SummaryTotal::Office:
      return "TOTAL  OFICINA";
    case SummaryTotal::TopGroup:
      return "TOTAL  EMPRESA";
  }
  // Reached only by a value that is none of the three enumerators; printTotal then shows a blank
  // label.
  return {};
}

// The two answers after which showProductName lets the run go on; another status that is not kOk
// stops the summary.
bool notFound(int status) {
  return status == rm::status::kFileNotOpen || status == rm::status::kKeyNotFound;
}

}  // namespace

// The fixed texts are placed once, here. The setters overwrite just their own columns, so code
// that blanks a whole buffer later would have to place these again.
SummaryListing::SummaryListing()
    : title_(blankLine(kTitleWidth)),
      productLine_(blankLine(SummaryListing::kWidth)),
      officeLine_(blankLine(SummaryListing::kWidth)),
      accounts_("FQALA01", AccountMasterRecord::kSize, {73, 40}),
      currencies_("FQALA15", CurrencyRecord::kSize, {24}),
      offices_("SQALA05", OfficeRecord::kSize, {29}),
      users_("SQALA10", UserRecord::kSize, {35}),
      creditProducts_("OWUVA03", CreditProductRecord::kSize, {29, 13, 10}),
      products_("Fvoba07", ProductRecord::kSize, {29}) {
  place(title_, kTitleTextAt, kTitleText);
  place(title_, kTitleAlAt, "AL");
  productLine_[kProductDashAt] = '-';
}

void SummaryListing::prepareHeadings(Runtime& rt, const CommonArea& ca) {
  heading_.build(rt, ca);
}

void SummaryListing::openJob(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  setSpoolListing(spool_, kSummaryListing, ca);
  spool_.openJob(rt, ca, own);
}

void SummaryListing::startRun() {
  page_ = ListingPage(kSummaryListing.pageNumberDigits);
  // Must follow the assignment, which replaces the whole page state and with it a flag set
  // earlier.
  page_.headingDue = true;
}

void SummaryListing::setTitleDate(ConstBytes yyyymmdd) {
  place(title_, kTitleDateAt, editDate(kForms.titleDate, yyyymmdd));
}

// Shows the last six digits with leading zeros: 42 gives 000042, 1234567 gives 234567. The
// remainder also keeps the string within six characters; a longer one would make the unsigned 6 -
// number.size() wrap round to a huge count. The whole text has 14 + 1 + 1 + 6 = 22 characters and
// so ends exactly at the listing's width, 91 + 22 = 113.
void SummaryListing::setVoucherText(char voucherType, uint64_t voucherNumber) {
  std::string number = std::to_string(voucherNumber % 1'000'000);
  number.insert(0, 6 - number.size(), '0');
  place(officeLine_, kVoucherTextAt, "COMPROBANTE : " + std::string(1, voucherType) + " " + number);
}

// Blanks the user's 53 columns and leaves the office name and the voucher text on the same line as
// they are.
void SummaryListing::clearUserText() {
  placePadded(officeLine_, kUserTextAt, kUserFieldWidth, "");
}

void SummaryListing::showCurrencyName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                      const MovementRecord& m) {
  // The national currency takes its name from the common area, so no file is read for it.
  if (asText(m.currencyCode()) == "000") {
    placeField(title_, kCurrencyNameAt, ca.nationalCurrencyName());
    return;
  }
  // The status is not examined: a currency missing from the file shows its code.
  const CurrencyRecord currency(currencies_.record());
  // The record object works directly on the lookup's buffer: these copies set the key for the
  // call, and the name preset after them is what remains to be shown when no record is found.
  copyField(currency.companyCode(), m.companyCode());
  copyField(currency.currencyCode(), m.currencyCode());
  presetWithCode(currency.currencyName(), m.currencyCode());
  currencies_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  placeField(title_, kCurrencyNameAt, currency.currencyName());
}

void SummaryListing::showOfficeName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                    const MovementRecord& m) {
  // Office 000 blanks the name without a read, so officeAccountingOffice goes on answering from
  // the office looked up before.
  if (asText(m.accountingOffice()) == "000") {
    placePadded(officeLine_, kOfficeNameAt, kOfficeFieldWidth, "");
    return;
  }
  // The status is not examined: an office missing from the file shows its code, and its
  // code stands as the accounting office of the day-summary movements.
  const OfficeRecord office(offices_.record());
  copyField(office.companyCode(), m.companyCode());
  copyField(office.officeCode(), m.accountingOffice());
  presetWithCode(office.officeName(), m.accountingOffice());
  copyField(office.accountingOffice(), m.accountingOffice());
  offices_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  placePadded(officeLine_, kOfficeNameAt, kOfficeFieldWidth, asText(office.officeName()));
}

// The bytes lie in the lookup's own record and change with the next office read; copy them to keep
// them longer.
ConstBytes SummaryListing::officeAccountingOffice() {
  return OfficeRecord(offices_.record()).accountingOffice();
}

// With the flag 'P' only the credit products are read. With another flag the products are read
// first and the credit products after them, so a credit product found replaces the texts just
// placed, and a product found only in the first file keeps them.
Flow SummaryListing::showProductName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     const MovementRecord& m, char nameSourceFlag,
                                     RunFailures& failures) {
  // Shared by both lookups, so that the report names the access program that failed and the
  // movement in hand.
  auto refuse = [&](const AccessCallArea& lookup, int status) {
    failures.report(rt, "the product lookup " + lookup.program() + " for the " +
                            describeMovement(m) + " answered status " + std::to_string(status) +
                            "; the summary stops there");
    return Flow::Stop;
  };
  if (nameSourceFlag != 'P') {
    const ProductRecord product(products_.record());
    copyField(product.companyCode(), m.companyCode());
    copyField(product.productNumber(), m.productNumber());
    const int status = products_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    if (status == rm::status::kOk) {
      // Two blanks clear a product type left by an earlier credit product; this file's products
      // are shown without one.
      place(productLine_, kProductTypeAt, "  ");
      placeField(productLine_, kProductNumberAt, m.productNumber());
      placeField(productLine_, kProductNameAt, product.productName());
    } else if (!notFound(status)) {
      return refuse(products_, status);
    }
  }
  const CreditProductRecord product(creditProducts_.record());
  copyField(product.companyCode(), m.companyCode());
  copyField(product.productType(), m.productType());
  copyField(product.productNumber(), m.productNumber());
  putText(product.productName(), asText(m.bytes().first(10)));
  const int status = creditProducts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  if (status == rm::status::kOk) {
    placeField(productLine_, kProductTypeAt, m.productType());
    placeField(productLine_, kProductNumberAt, m.productNumber());
    placeField(productLine_, kProductNameAt, product.productName());
  } else if (!notFound(status)) {
    return refuse(creditProducts_, status);
  }
  return Flow::GoOn;
}

// Places the name in the middle stretch of the office line, cut or padded to 53 columns so that
// nothing of a longer earlier name remains.
void SummaryListing::showUserName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                  ConstBytes userCode) {
  // The status is not examined: a user missing from the file shows the code.
  const UserRecord user(users_.record());
  copyField(user.userCode(), userCode);
  presetWithCode(user.userName(), userCode);
  users_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  placePadded(officeLine_, kUserTextAt, kUserFieldWidth, asText(user.userName()));
}

// Leaves its result in the account lookup's record, where printDetail picks up both the code and
// the name. The preset has to be written before the call, or it would overwrite the name just
// read.
void SummaryListing::readAccountName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                     ConstBytes company, ConstBytes accountCode) {
  // The status is not examined: an account missing from the master shows the preset name.
  const AccountMasterRecord account(accounts_.record());
  copyField(account.companyCode(), company);
  copyField(account.accountCode(), accountCode);
  putText(account.accountName(), kUnknownAccount);
  accounts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
}

// The account is read first because the formatter takes its code and name from the lookup's
// record. A voucher office of 000 selects the formatter's last argument "01", another office "04".
void SummaryListing::printDetail(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                 AccountFormatter& formatter, ConstBytes company,
                                 ConstBytes accountCode, ConstBytes voucherOffice, int64_t debitSum,
                                 int64_t creditSum) {
  readAccountName(rt, ca, own, company, accountCode);
  const AccountMasterRecord account(accounts_.record());
  formatter.format(rt, ca, account.accountCode(), voucherOffice, account.accountName(), "01",
                   asText(voucherOffice) == "000" ? "01" : "04");

  std::string line = blankLine(SummaryListing::kWidth);
  place(line, kDetailDebitAt, editNumber(kForms.detailSum, debitSum));
  placeField(line, kAccountTextAt, formatter.accountText().first(kAccountTextWidth));
  place(line, kDetailCreditAt, editNumber(kForms.detailSum, creditSum));
  // A heading marked as due waits for this point, so a new group starts its page only when it has
  // a detail line to print, and with the texts set by then.
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  writeCounted(rt, ca, carriage::kNextLine, line);
}

// The due flag is not tested here: a total goes on the page in progress, and a new group's heading
// waits for the next detail line.
void SummaryListing::printTotal(Runtime& rt, CommonArea& ca, SummaryTotal total, int64_t debitSum,
                                int64_t creditSum) {
  std::string line = blankLine(SummaryListing::kWidth);
  place(line, kTotalDebitAt, editNumber(kForms.totalSum, debitSum));
  placePadded(line, kTotalLabelAt, kTotalCreditAt - kTotalLabelAt, totalLabel(total));
  place(line, kTotalCreditAt, editNumber(kForms.totalSum, creditSum));
  writeCounted(rt, ca, carriage::kSkipLine, line);
}

void SummaryListing::writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                                  const std::string& text) {
  spool_.writeLine(rt, ca, carriageCode, text);
  page_.addLines(1);
  // The heading follows the line that filled the page, so it carries the texts of the group still
  // in progress.
  if (page_.pastPageLength(ca)) printPageHeading(rt, ca);
}

// The heading lines go straight to the spool. Through writeCounted, a full page would call this
// method again from inside itself. Their number is not counted either but set from the listing's
// constant, which has to change when a heading line is added or removed.
void SummaryListing::printPageHeading(Runtime& rt, CommonArea& ca) {
  heading_.setPageNumber(page_.nextPage());
  page_.setLineCount(kSummaryListing.lineCountAfterHeading);
  heading_.write(rt, ca, spool_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, title_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, productLine_);
  spool_.writeLine(rt, ca, carriage::kNextLine, officeLine_);

  std::string rule(kWidth, '-');
  std::string heads1 = blankLine(SummaryListing::kWidth),
              heads2 = blankLine(SummaryListing::kWidth),
              heads3 = blankLine(SummaryListing::kWidth);
  // The captions follow the detail columns: debits over the sum at 3, credits over the sum at 93,
  // and a 61-dash rule from 26 to 86 over the account text.
  place(heads1, 46, "C   U   E   N   T   A");
  place(heads2, 6, "C A R G O S");
  place(heads2, 26, std::string(61, '-'));
  place(heads2, 93, "A B O N O S");
  place(heads3, 32, "NUMERO");
  place(heads3, 59, "N  O  M  B  R  E");
  // The same rule is written twice, above and below the three caption lines.
  for (const std::string* line : {&rule, &heads1, &heads2, &heads3, &rule})
    spool_.writeLine(rt, ca, carriage::kNextLine, *line);
}

}  // namespace mrv
