/*
 * Lays out the consistency listing in fixed-column strings and sends them to the print spool. At a
 * group change the caller runs the lookups, which read the files and leave names, codes and the
 * date in members; the page heading and two of the totals later print whatever those members hold,
 * so the old group's totals have to come before the new group's lookups. When headingDue is set,
 * the heading waits for the next detail line. Detail, gap and total lines end in writeCounted,
 * which adds up the paper used and starts a new page once the count passes the limit.
 */
#include "programa/FMRVT03A_listing.h"

#include <algorithm>

#include "COPYS/account_master_record.h"
#include "COPYS/class_code_record.h"
#include "COPYS/credit_product_record.h"
#include "COPYS/currency_record.h"
#include "COPYS/edited_number.h"
#include "COPYS/edited_number_forms.h"
#include "COPYS/listing_line.h"
#include "COPYS/office_record.h"
#include "COPYS/product_record.h"
#include "COPYS/voucher_counter_record.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr const ConsistencyListingForms& kForms = kConsistencyListingForms;
constexpr uint16_t kKey0 = 0;
constexpr uint16_t kVoucherTypeKey = VoucherCounterRecord::kVoucherTypeKey.number;
constexpr int16_t kReadOnly = rm::kOpenReadOnly;
constexpr std::size_t kRuleWidth = 147;

// Heading line 3: the title and the group's date.
constexpr std::size_t kNationalTitleAt = 62, kNationalDateAt = 79;
// Both layouts leave one blank column before the date: the foreign title has 37 characters, 52 +
// 37 = 89, date at 90; the national one has 16, 62 + 16 = 78, date at 79. A reworded title needs
// its date column moved with it.
constexpr std::size_t kForeignTitleAt = 52, kForeignDateAt = 90;
// Heading lines 4 and 5.
constexpr std::size_t kProductNameAt = 62;
// The office text fills columns 0 to 55 of the same line. The codes take 56 to 63, the description
// 64 to 93 and the currency 127 to 146, which ends exactly at kRuleWidth.
constexpr std::size_t kClassCodesAt = 56, kClassCodeNameAt = 64, kCurrencyNameAt = 127;
// Detail and annulled lines.
constexpr std::size_t kVoucherTypeAt = 4, kVoucherNumberAt = 6, kAccountAt = 13;
constexpr std::size_t kNoteNumberAt = 49, kConceptAt = 54, kDebitAt = 90, kCreditAt = 108;
constexpr std::size_t kAccountCheckAt = 126, kAnnulledMarkAt = 98;
// Gap line.
constexpr std::size_t kGapFromLabelAt = 36, kFirstMissingAt = 64, kGapToLabelAt = 72;
// The labels have 27 and 20 characters, so they end at columns 62 and 91 and each number starts
// after one blank column.
constexpr std::size_t kLastMissingAt = 93;
// Total lines.
constexpr std::size_t kTotalLabelAt = 47, kTotalNameAt = 64, kTypeTotalStarAt = 83;
constexpr std::size_t kTotalDateAt = 66, kDateTotalStarAt = 81, kDifferenceAt = 131;

constexpr std::string_view kNationalCurrencyName = "MONEDA NACIONAL     ";
constexpr std::string_view kUnknownAccount = "CUENTA NO EXISTE      ";
static_assert(kNationalCurrencyName.size() == 20 && kUnknownAccount.size() == 22);

// The lines value covers the whole total, including a skipped line before it and a blank line
// after it. SecDes counts 3: the skipped line, the text and the blank line.
struct TotalForm {
  std::string_view label;
  std::string_view carriage;
  bool blankLineAfter;
  unsigned lines;
};

TotalForm totalForm(TotalLevel level) {
  switch (level) {
    case TotalLevel::Voucher:
      return {"*  TOTAL  COMPROBANTE  *", carriage::kNextLine, true, 2};
    // This label and the one for Date stop short because printTotal adds the group's name or date
    // and then the closing star.
    case TotalLevel::VoucherType:
      return {"*  TOTAL", carriage::kSkipLine, false, 2};
    case TotalLevel::Date:
      return {"*  TOTAL", carriage::kSkipLine, false, 2};
    case TotalLevel::SecDes:
      return {"*  TOTAL  SEC.DES.     *", carriage::kSkipLine, true, 3};
    case TotalLevel::Origen:
      return {"*  TOTAL  ORIGEN       *", carriage::kSkipLine, false, 2};
    case TotalLevel::Office:
      return {"*  TOTAL  OFICINA  *", carriage::kSkipLine, false, 2};
    case TotalLevel::General:
      return {"*  TOTAL  GENERAL      *", carriage::kSkipLine, false, 2};
  }
  // Reached only by a value outside the enumeration, since each level returns above.
  return {};
}

}  // namespace

ConsistencyListing::ConsistencyListing()
    : creditProducts_("OWUVA03", CreditProductRecord::kSize, {29, 13, 10}),
      products_("Fvoba07", ProductRecord::kSize, {29}),
      offices_("SQALA05", OfficeRecord::kSize, {29}),
      classCodes_("FQALA17", ClassCodeRecord::kSize),
      currencies_("FQALA15", CurrencyRecord::kSize, {24}),
      voucherTypes_("FQALA06", VoucherCounterRecord::kSize, {5}),
      accounts_("FQALA01", AccountMasterRecord::kSize, {73, 40}) {
  // The text arrays have no initialisers of their own; this call gives them their first defined
  // contents.
  startRun();
}

// The name source, the standard heading lines and the spool are not reset, so a later run keeps
// the flag last given to setNameSource.
void ConsistencyListing::startRun() {
  page_ = ListingPage(kConsistencyListing.pageNumberDigits);
  page_.headingDue = true;
  nationalCurrency_ = true;
  groupDate_.clear();
  productName_.fill(' ');
  officeText_.fill(' ');
  classCodesText_.fill(' ');
  classCodeName_.fill(' ');
  currencyName_.fill(' ');
  voucherTypeName_.fill(' ');
}

void ConsistencyListing::prepareHeadings(Runtime& rt, const CommonArea& ca) {
  heading_.build(rt, ca);
}

void ConsistencyListing::openJob(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  setSpoolListing(spool_, kConsistencyListing, ca);
  spool_.openJob(rt, ca, own);
}

// The record area serves as both key and fallback: the key bytes are also put in the name field
// before the read, and the name is then copied out whatever the status.
void ConsistencyListing::lookUpProduct(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                       const MovementRecord& m) {
  // The statuses are not examined: a product not on file shows its key.
  if (nameSourceFlag_ == 'P') {
    const CreditProductRecord product(creditProducts_.record());
    copyField(product.bytes().first(10), m.bytes().first(10));
    putText(product.productName(), asText(m.bytes().first(10)));
    creditProducts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
    copyField(productName_, product.productName());
    return;
  }
  const ProductRecord product(products_.record());
  copyField(product.companyCode(), m.companyCode());
  copyField(product.productNumber(), m.productNumber());
  // Reads back the record's own first bytes, so it has to follow the two key copies.
  putText(product.productName(), asText(product.bytes().first(8)));
  products_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly);
  copyField(productName_, product.productName());
}

// The voucher office decides whether there is a text at all and is what shows when the read fails,
// even if officeByVoucher is false and the accounting office is the key. With voucher office "012"
// and accounting office "001", the name of "001" is printed, or "012" if that office is not found.
void ConsistencyListing::lookUpOffice(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                      const MovementRecord& m, bool officeByVoucher) {
  fillSpaces(officeText_);
  if (asText(m.voucherOffice()) == "000") return;
  copyField(officeText_, m.voucherOffice());
  const OfficeRecord office(offices_.record());
  copyField(office.companyCode(), m.companyCode());
  copyField(office.officeCode(), officeByVoucher ? m.voucherOffice() : m.accountingOffice());
  if (offices_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    putText(officeText_, asText(office.officeName()));
}

void ConsistencyListing::lookUpClassCodes(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                          const MovementRecord& m) {
  // Set before the read, so the codes change with the group even when the description does not.
  putText(classCodesText_, editDigits(kForms.classCode, m.classCode1()) +
                               editDigits(kForms.classCode, m.classCode2()));
  // A pair not on file keeps the description of the group before.
  const ClassCodeRecord codes(classCodes_.record());
  putText(codes.companyCode(), kListedCompany);
  copyField(codes.classCode1(), m.classCode1());
  copyField(codes.classCode2(), m.classCode2());
  if (classCodes_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    copyField(classCodeName_, codes.description());
}

void ConsistencyListing::lookUpCurrency(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                        const MovementRecord& m) {
  // The flag also selects the title in printPageHeading. Code "000" needs no read; another code
  // stands in for the name until the read succeeds.
  nationalCurrency_ = asText(m.currencyCode()) == "000";
  if (nationalCurrency_) {
    putText(currencyName_, kNationalCurrencyName);
    return;
  }
  putText(currencyName_, asText(m.currencyCode()));
  const CurrencyRecord currency(currencies_.record());
  putText(currency.companyCode(), kListedCompany);
  copyField(currency.currencyCode(), m.currencyCode());
  putText(currency.currencyName(), asText(m.currencyCode()));
  if (currencies_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk)
    copyField(currencyName_, currency.currencyName());
}

// The page title and the date total share this text, so the total of the old date must be printed
// before the new date is set.
void ConsistencyListing::setDate(const MovementRecord& m) {
  groupDate_ = editDate(kForms.date, m.movementDate());
}

void ConsistencyListing::lookUpVoucherType(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                                           const MovementRecord& m) {
  putText(voucherTypeName_, std::string_view(&m.voucherType(), 1));
  // The key is five bytes, the company in 0 to 3 and the voucher type in 4: type "3" gives
  // "00013".
  const Bytes key = voucherTypes_.keyArea(0);
  putText(key.first(4), kListedCompany);
  key[4] = m.voucherType();
  if (voucherTypes_.call(rt, ca, own, rm::kGetEqual, kVoucherTypeKey, kReadOnly) == rm::status::kOk)
    copyField(voucherTypeName_, VoucherCounterRecord(voucherTypes_.record()).voucherTypeName());
}

void ConsistencyListing::printDetail(Runtime& rt, CommonArea& ca, OwnAccessFields& own,
                                     AccountFormatter& formatter, const MovementRecord& m,
                                     DetailAmount shown, int64_t amount) {
  const AccountMasterRecord account(accounts_.record());
  copyField(account.companyCode(), m.companyCode());
  copyField(account.accountCode(), m.accountCode());
  const bool accountExists =
      accounts_.call(rt, ca, own, rm::kGetEqual, kKey0, kReadOnly) == rm::status::kOk;
  const std::array<char, 4> blank{' ', ' ', ' ', ' '};
  const std::array<char, 40> noName = [] {
    std::array<char, 40> name;
    name.fill(' ');
    return name;
  }();
  // Only the formatted account is taken from this call, so the name is passed as blanks.
  formatter.format(rt, ca, m.accountCode(), ConstBytes(blank).first(3), noName, "01", "00");

  // The unknown-account text starts at column 126 and has 22 characters, 126 + 22 = 148, one more
  // than the 147 columns of the rule.
  std::string line(kConsistencyListing.lineWidth + 1, ' ');
  line[kVoucherTypeAt] = m.voucherType();
  placeField(line, kVoucherNumberAt, m.voucherNumber());
  placeField(line, kAccountAt, formatter.formattedAccount());
  place(line, kNoteNumberAt, editDigits(kForms.noteNumber, m.noteNumber()));
  placeField(line, kConceptAt, m.conceptText());
  // The amount is used for Debit and Credit only; None leaves both columns blank.
  switch (shown) {
    case DetailAmount::Debit:
      place(line, kDebitAt, editNumber(kForms.amount, amount));
      break;
    case DetailAmount::Credit:
      place(line, kCreditAt, editNumber(kForms.amount, amount));
      break;
    case DetailAmount::None:
      break;
    case DetailAmount::Annulled:
      place(line, kAnnulledMarkAt, "A  N  U  L  A  D  O");
      break;
  }
  // An annulled line carries no account warning, although its account was looked up like the
  // others.
  if (shown != DetailAmount::Annulled && !accountExists)
    place(line, kAccountCheckAt, kUnknownAccount);

  // Printing the heading this late lets the group's lookups fill its texts first, and a group
  // without detail lines starts no page here. The flag is cleared here because printPageHeading
  // leaves it set.
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  writeCounted(rt, ca, carriage::kNextLine, line, 1);
}

void ConsistencyListing::printGap(Runtime& rt, CommonArea& ca, uint64_t firstMissing,
                                  uint64_t lastMissing) {
  std::string line(kConsistencyListing.lineWidth, ' ');
  place(line, kGapFromLabelAt, "FALTA  DESDE EL COMPROBANTE");
  place(line, kFirstMissingAt,
        editNumber(kForms.voucherNumber, static_cast<int64_t>(firstMissing)));
  place(line, kGapToLabelAt, "HASTA EL COMPROBANTE");
  place(line, kLastMissingAt, editNumber(kForms.voucherNumber, static_cast<int64_t>(lastMissing)));
  spool_.writeLine(rt, ca, carriage::kSkipLine, line);
  // Counts 3 for both writes: the skipped line, the gap text and this blank line. The text above
  // goes straight to the spool, so a page change cannot fall between the two.
  writeCounted(rt, ca, carriage::kNextLine, "", 3);
}

void ConsistencyListing::printTotal(Runtime& rt, CommonArea& ca, TotalLevel level, int64_t debits,
                                    int64_t credits) {
  const TotalForm form = totalForm(level);
  std::string line(kConsistencyListing.lineWidth + 3, ' ');
  place(line, kTotalLabelAt, form.label);
  if (level == TotalLevel::VoucherType) {
    place(line, kTotalNameAt, asText(voucherTypeName_));
    place(line, kTypeTotalStarAt, "*");
  } else if (level == TotalLevel::Date) {
    place(line, kTotalDateAt, groupDate_);
    place(line, kDateTotalStarAt, "*");
  }
  place(line, kDebitAt, editNumber(kForms.amount, debits));
  place(line, kCreditAt, editNumber(kForms.amount, credits));
  // Negative when the credits are larger: debits 500 and credits 700 give -200.
  place(line, kDifferenceAt, editNumber(kForms.difference, debits - credits));
  if (!form.blankLineAfter) {
    writeCounted(rt, ca, form.carriage, line, form.lines);
    return;
  }
  // Written without counting; the blank line below carries the count for both, which keeps the
  // total and its blank line on one page.
  spool_.writeLine(rt, ca, form.carriage, line);
  writeCounted(rt, ca, carriage::kNextLine, "", form.lines);
}

// The page number is set before the heading is written because the heading prints it. The lines go
// straight to the spool, since writeCounted could call back into this method. The line count is
// set from a constant, not added up, so a line added or removed here needs the same change in
// lineCountAfterHeading.
void ConsistencyListing::printPageHeading(Runtime& rt, CommonArea& ca) {
  heading_.setPageNumber(page_.nextPage());
  page_.setLineCount(kConsistencyListing.lineCountAfterHeading);
  heading_.write(rt, ca, spool_);

  std::string title(kRuleWidth, ' ');
  if (nationalCurrency_) {
    place(title, kNationalTitleAt, "CONSISTENCIA DEL");
    place(title, kNationalDateAt, groupDate_);
  } else {
    place(title, kForeignTitleAt, "CONSISTENCIA EN MONEDA EXTRANJERA DEL");
    place(title, kForeignDateAt, groupDate_);
  }
  spool_.writeLine(rt, ca, carriage::kSkipLine, title);

  std::string product(kRuleWidth, ' ');
  placeField(product, kProductNameAt, productName_);
  spool_.writeLine(rt, ca, carriage::kNextLine, product);

  std::string group(kRuleWidth, ' ');
  placeField(group, 0, officeText_);
  placeField(group, kClassCodesAt, classCodesText_);
  placeField(group, kClassCodeNameAt, classCodeName_);
  placeField(group, kCurrencyNameAt, currencyName_);
  spool_.writeLine(rt, ca, carriage::kSkipLine, group);

  const std::string rule(kRuleWidth, '-');
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);
  std::string heads1(kRuleWidth, ' '), heads2(kRuleWidth + 2, ' '), heads3(kRuleWidth, ' ');
  place(heads1, 0, "SEC. NO.");
  place(heads1, 91, "M O V I M I E N T O");
  place(heads2, 56, "CONCEPTO");
  // The dashes fill columns 78 to 122 and so span both amount heads, which run from 83 to 118.
  place(heads2, 78, std::string(45, '-'));
  place(heads2, 135, "DIFERENCIA");
  place(heads3, 0, "DES.COMPR.");
  place(heads3, 23, "C U E N T A");
  place(heads3, 45, "C.C.");
  place(heads3, 83, "C A R G O S");
  place(heads3, 108, "A B O N O S");
  for (const std::string* heads : {&heads1, &heads2, &heads3})
    spool_.writeLine(rt, ca, carriage::kNextLine, *heads);
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);
}

// The lines value must include lines skipped by the carriage code and lines the caller wrote
// directly. The page test comes after the write, so the line that fills a page stays on it and the
// heading follows.
void ConsistencyListing::writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                                      const std::string& text, unsigned lines) {
  spool_.writeLine(rt, ca, carriageCode, text);
  page_.addLines(lines);
  if (page_.pastPageLength(ca)) printPageHeading(rt, ca);
}

}  // namespace mrv
