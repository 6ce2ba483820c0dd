/*
 * Turns the movements and totals handed in by a caller into printed lines of fixed columns.
 * Lookups in the offices, products, currencies and account files leave their results in text
 * members, and those members are read again whenever a page heading or account header is printed,
 * so they must be set before the lines that depend on them. A movement passes through two steps,
 * prepareDetail and then printDetail, with the half-built line kept in between. Body lines go
 * through writeCounted, which keeps the page's line count; a shared headingDue flag tells the next
 * header or detail line to print a page heading first.
 */
#include "programa/FMRVR25_listing.h"

#include <algorithm>

#include "COPYS/account_group_record.h"
#include "COPYS/account_master_record.h"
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

constexpr const BalanceUpdateListingForms& kForms = kBalanceUpdateListingForms;
// Every lookup here is an exact-match read on key 0 with a read-only open, so the listing changes
// none of the files it consults.
constexpr uint16_t kKey0 = 0;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;

// Columns of the account header, detail and total lines.
constexpr std::size_t kAccountTextAt = 0, kAccountTextWidth = 70;
// The account text fills columns 0 to 69, so column 70 stays blank before the carried-forward
// label at 71.
constexpr std::size_t kCarriedForwardAt = 71, kHeaderDateAt = 90, kLeaderAt = 100;
constexpr std::size_t kPreviousBalanceAt = 110;
constexpr std::size_t kNoteMarkAt = 13, kNoteNumberAt = 18, kMovementDateAt = 23;
constexpr std::size_t kClassCode1At = 34, kClassCode2At = 37, kVoucherTypeAt = 40;
constexpr std::size_t kVoucherNumberAt = 42, kConceptAt = 49, kDetailConceptWidth = 26;
// An annulled line has no amounts, so its concept may run on to 49 + 32 = 81, where the annulled
// mark begins. Widening either concept without moving its neighbour makes the two overlap.
constexpr std::size_t kAnnulledConceptWidth = 32, kAnnulledMarkAt = 81;
constexpr std::size_t kDebitAt = 75, kCreditAt = 93, kRunningBalanceAt = 111;
constexpr std::size_t kTotalLabelAt = 39;

constexpr std::string_view kNationalTitle = "            ACTUALIZACION DE SALDOS             ";
constexpr std::string_view kForeignTitle = "  ACTUALIZACION DE SALDOS EN MONEDA EXTRANJERA  ";
constexpr std::string_view kUnknownOffice = "OFICINA NO EXISTE   ";
constexpr std::string_view kUnknownCurrency = "MONEDA NO REGISTRADA";
constexpr std::string_view kUnknownCreditProduct = "No registrado ";
constexpr std::string_view kUnknownProduct = "No registrado   ";
constexpr std::string_view kUnknownAccount = "*****     C U E N T A    N O    E X I S ";
// These lengths equal the sizes of title_ and accountName_, so a text edited to another length
// stops the build instead of shifting a printed field.
static_assert(kNationalTitle.size() == 48 && kForeignTitle.size() == 48);
static_assert(kUnknownAccount.size() == 40);

// Each label is 22 characters wide, so from column 39 it ends at column 60, clear of the debit
// column at 75.
std::string_view totalLabel(TotalLine line) {
  switch (line) {
    case TotalLine::Account:
      return "*   TOTAL            *";
    case TotalLine::Office:
      return "**  TOTAL  OFICINA  **";
    case TotalLine::Company:
      return "*** TOTAL  EMPRESA ***";
  }
  // Reached only by a value outside the three enumerators; the label is then empty.
  return {};
}

}  // namespace

BalanceUpdateListing::BalanceUpdateListing()
    : accounts_("FQALA01", AccountMasterRecord::kSize, {73, 40}),
      accountGroups_("FQALA19", AccountGroupRecord::kSize, {49}),
      currencies_("FQALA15", CurrencyRecord::kSize, {24}),
      offices_("SQALA05", OfficeRecord::kSize, {29}),
      creditProducts_("OWUVA03", CreditProductRecord::kSize, {29, 13, 10}),
      products_("Fvoba07", ProductRecord::kSize, {29}) {
  // The arrays have no initializers in the class, so without these fills a heading printed before
  // a text is set would show indeterminate characters.
  title_.fill(' ');
  officeText_.fill(' ');
  productText_.fill(' ');
  currencyName_.fill(' ');
  accountName_.fill(' ');
}

void BalanceUpdateListing::prepareHeadings(Runtime& rt, const CommonArea& ca) {
  heading_.build(rt, ca);
}

void BalanceUpdateListing::openJob(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  setSpoolListing(spool_, kBalanceUpdateListing, ca);
  spool_.openJob(rt, ca, own);
}

void BalanceUpdateListing::startRun() {
  // A fresh page object keeps the page number and line count of an earlier run on the same object
  // from carrying over.
  page_ = ListingPage(kBalanceUpdateListing.pageNumberDigits);
  page_.headingDue = true;
}

void BalanceUpdateListing::setOfficeText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                         const MovementRecord& m) {
  // Office "000" means no office to name: the text is blanked without a read, and no notice is
  // counted.
  if (asText(m.accountingOffice()) == "000") {
    fillSpaces(officeText_);
    return;
  }
  const OfficeRecord office(offices_.record());
  // The record area still holds the previous lookup, so it is blanked before the two key fields
  // are filled in.
  fillSpaces(office.bytes());
  copyField(office.companyCode(), m.companyCode());
  copyField(office.officeCode(), m.accountingOffice());
  if (offices_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    putText(officeText_, asText(office.officeName()));
  else
    unknownOffice(rt);
}

// Counts instead of listing: the first unknown office creates the journal entry with 1 and each
// later one adds 1, so three lookups that fail in a run starting without the entry leave 3. A
// failed read of any kind counts, since the caller tests only for kOk.
void BalanceUpdateListing::unknownOffice(Runtime& rt) {
  putText(officeText_, kUnknownOffice);
  std::map<std::string, uint64_t, std::less<>>& notices = rt.journal().notices;
  const auto notice = notices.find(kUnknownOfficeNotice);
  if (notice != notices.end())
    ++notice->second;
  else
    notices.emplace(kUnknownOfficeNotice, 1);
}

void BalanceUpdateListing::setProductText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                          const MovementRecord& m) {
  // The statuses are not examined: a product not on file keeps the preset name.
  std::string text;
  // Any flag other than 'P' takes the second branch, which searches by company and product number
  // alone and prints three blanks where the first prints the product type and its dash.
  if (nameSourceFlag_ == 'P') {
    const CreditProductRecord product(creditProducts_.record());
    copyField(product.companyCode(), m.companyCode());
    copyField(product.productType(), m.productType());
    copyField(product.productNumber(), m.productNumber());
    // The preset must be written before the read, because the name is taken from this same record
    // area afterwards whatever the outcome.
    putText(product.productName(), kUnknownCreditProduct);
    creditProducts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    text.append(asText(m.productType())).append("-").append(asText(m.productNumber()));
    text.append(" ").append(asText(product.productName()));
  } else {
    const ProductRecord product(products_.record());
    copyField(product.companyCode(), m.companyCode());
    copyField(product.productNumber(), m.productNumber());
    putText(product.productName(), kUnknownProduct);
    products_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    text.append("   ").append(asText(m.productNumber()));
    text.append(" ").append(asText(product.productName()));
  }
  putText(productText_, text);
}

void BalanceUpdateListing::setCurrencyTexts(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                            ConstBytes currencyCode) {
  // The national currency needs no read; its name comes from the common area.
  if (asText(currencyCode) == "000") {
    copyField(currencyName_, ca.nationalCurrencyName());
    putText(title_, kNationalTitle);
    return;
  }
  // An unknown currency shows the preset name under the title of the group before.
  const CurrencyRecord currency(currencies_.record());
  putText(currency.companyCode(), asText(ca.companyCode()));
  copyField(currency.currencyCode(), currencyCode);
  putText(currency.currencyName(), kUnknownCurrency);
  const int status = currencies_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  // Copied before the status is tested, so the name changes even when the title does not. If no
  // currency has set a title yet, the title remains the blanks from the constructor.
  copyField(currencyName_, currency.currencyName());
  if (status == rm::status::kOk) putText(title_, kForeignTitle);
}

void BalanceUpdateListing::lookUpAccount(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                         ConstBytes accountCode) {
  const AccountMasterRecord account(accounts_.record());
  // Fields not set below go into the read as character zeros rather than as leftovers of the
  // previous account.
  std::fill(account.bytes().begin(), account.bytes().end(), '0');
  putText(account.companyCode(), asText(ca.companyCode()));
  copyField(account.accountCode(), accountCode);
  putText(account.accountGroup(), "001");
  putText(account.accountName(), kUnknownAccount);
  if (accounts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk) {
    // The account's group is read as the account master's users do; nothing of it is used.
    const AccountGroupRecord group(accountGroups_.record());
    putText(group.companyCode(), asText(ca.companyCode()));
    copyField(group.accountGroup(), account.accountGroup());
    group.groupClass() = '1';
    accountGroups_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  }
  // Runs on both outcomes: the area holds either the name that was read or the preset placed there
  // before the call.
  copyField(accountName_, account.accountName());
}

void BalanceUpdateListing::printAccountHeader(Runtime& rt, CommonArea& ca,
                                              AccountFormatter& formatter, ConstBytes accountCode,
                                              ConstBytes voucherOffice, ConstBytes balanceDate,
                                              int64_t previousBalance) {
  formatter.format(rt, ca, accountCode, voucherOffice, accountName_, AccountFormat::Listing);
  std::string line = blankLine(BalanceUpdateListing::kWidth);
  placeField(line, kAccountTextAt, formatter.accountText().first(kAccountTextWidth));
  place(line, kCarriedForwardAt, "SALDO ANTERIOR AL");
  place(line, kHeaderDateAt, editDate(kForms.headerDate, balanceDate));
  place(line, kLeaderAt, " .......");
  place(line, kPreviousBalanceAt, editNumber(kForms.previousBalance, previousBalance));
  // The heading goes out only now, after the line is composed, so a new group's texts are already
  // in place. The flag is cleared here because printPageHeading leaves it alone.
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  // The skipped line and the printed one count as 2. A page found full only raises the flag,
  // leaving the heading to the next header or detail line.
  if (writeCounted(rt, ca, carriage::kSkipLine, line, 2)) page_.headingDue = true;
}

void BalanceUpdateListing::prepareDetail(const MovementRecord& m, int64_t amount) {
  const char side = m.entrySide();
  // The comparison is by character: '3' is annulled, anything below it gets an amounts line, and
  // anything above it, such as '4', prints nothing. A side below '3' other than '1' or '2' gives a
  // line with a running balance but no debit or credit.
  detailKind_ = side == '3'  ? DetailKind::Annulled
                : side < '3' ? DetailKind::Amounts
                             : DetailKind::None;
  if (detailKind_ == DetailKind::None) return;

  detail_ = blankLine(BalanceUpdateListing::kWidth);
  // Compared as text, so note "0000" leaves both note columns blank while "0001" prints the mark
  // and the number.
  if (asText(m.noteNumber()) > "0000") {
    place(detail_, kNoteMarkAt, "C.C. ");
    place(detail_, kNoteNumberAt, editDigits(kForms.noteNumber, m.noteNumber()));
  }
  place(detail_, kMovementDateAt, editDate(kForms.movementDate, m.movementDate()));
  place(detail_, kClassCode1At, editDigits(kForms.classCode, m.classCode1()));
  place(detail_, kClassCode2At, editDigits(kForms.classCode, m.classCode2()));
  detail_[kVoucherTypeAt] = m.voucherType();
  detail_[kVoucherTypeAt + 1] = '-';
  placeField(detail_, kVoucherNumberAt, m.voucherNumber());
  if (detailKind_ == DetailKind::Annulled) {
    placeField(detail_, kConceptAt, m.conceptText().first(kAnnulledConceptWidth));
    place(detail_, kAnnulledMarkAt, "A  N  U  L  A  D  O");
    return;
  }
  placeField(detail_, kConceptAt, m.conceptText().first(kDetailConceptWidth));
  if (side == '1') place(detail_, kDebitAt, editNumber(kForms.amount, amount));
  if (side == '2') place(detail_, kCreditAt, editNumber(kForms.amount, amount));
}

void BalanceUpdateListing::printDetail(Runtime& rt, CommonArea& ca, int64_t runningBalance) {
  if (detailKind_ == DetailKind::None) return;
  // The balance is known only after the posting, so it is added to the kept line here; annulled
  // lines go without one.
  if (detailKind_ == DetailKind::Amounts)
    place(detail_, kRunningBalanceAt, editNumber(kForms.runningBalance, runningBalance));
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  // Unlike the header and total lines, a detail that fills the page brings the next heading at
  // once, with the texts of the group it belongs to.
  if (writeCounted(rt, ca, carriage::kNextLine, detail_, 1)) printPageHeading(rt, ca);
}

void BalanceUpdateListing::printTotal(Runtime& rt, CommonArea& ca, TotalLine kind, int64_t debitSum,
                                      int64_t creditSum) {
  std::string line = blankLine(BalanceUpdateListing::kWidth);
  place(line, kTotalLabelAt, totalLabel(kind));
  place(line, kDebitAt, editNumber(kForms.amount, debitSum));
  place(line, kCreditAt, editNumber(kForms.amount, creditSum));
  const auto code = kind == TotalLine::Account ? carriage::kNextLine : carriage::kSkipLine;
  // A total line never waits for a heading; a full page brings one before the next line.
  if (writeCounted(rt, ca, code, line, 1)) page_.headingDue = true;
}

void BalanceUpdateListing::printPageHeading(Runtime& rt, CommonArea& ca) {
  // nextPage supplies the number for this heading, so each call uses up one page number.
  heading_.setPageNumber(page_.nextPage());
  // The mark stays on for every heading line and is switched off at the end, before any body line
  // is written.
  spool_.setHeadingMark(true);
  heading_.write(rt, ca, spool_);

  std::string title = blankLine(BalanceUpdateListing::kWidth);
  placeField(title, 46, title_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, title);
  std::string group = blankLine(BalanceUpdateListing::kWidth);
  // The three texts fit the 132 columns: office 0 to 51, product 52 to 84, currency 112 to 131.
  // The last one ends exactly at the edge, so a longer currency name has no room.
  placeField(group, 0, officeText_);
  placeField(group, 52, productText_);
  placeField(group, 112, currencyName_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, group);

  const std::string rule(kWidth, '-');
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);
  std::string heads1 = blankLine(BalanceUpdateListing::kWidth),
              heads2 = blankLine(BalanceUpdateListing::kWidth),
              heads3 = blankLine(BalanceUpdateListing::kWidth);
  place(heads1, 0, "    C U E N T A     ");
  place(heads1, 24, "FECHA     COMPROBANTE");
  place(heads1, 82, "IMPORTE DEL  MOVIMIENTO");
  place(heads2, 18, " OFI.  DEL    --------------");
  place(heads2, 49, "        CONCEPTO");
  place(heads2, 73, std::string(37, '-'));
  place(heads2, 119, "SALDO");
  place(heads3, 24, "MOVTO.         NO. NOTA");
  place(heads3, 80, "CARGOS");
  place(heads3, 99, "ABONOS");
  for (const std::string* heads : {&heads1, &heads2, &heads3})
    spool_.writeLine(rt, ca, carriage::kNextLine, *heads);
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);

  // The heading lines bypass writeCounted, so the count is set here in one step; a change in the
  // number of heading lines must be matched in that constant.
  page_.setLineCount(kBalanceUpdateListing.lineCountAfterHeading);
  spool_.setHeadingMark(false);
}

bool BalanceUpdateListing::writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                                        const std::string& text, unsigned lines) {
  spool_.writeLine(rt, ca, carriageCode, text);
  page_.addLines(lines);
  // Tested after the line is written and counted, so the line that fills the page is still printed
  // on it; what to do next is left to the caller.
  return page_.pastPageLength(ca);
}

// Ends only the spool job, finishing it before closing it; the lookups' access programs are not
// closed here.
void BalanceUpdateListing::finish(Runtime& rt, CommonArea& ca) {
  spool_.finishJob(rt, ca);
  spool_.closeJob(rt, ca);
}

}  // namespace mrv
