/*
 * Prints the problem lines of the check before posting. The print methods overlay their columns on
 * one shared buffer, line_, and pass it to printLine, which opens the spool job and writes the
 * page heading when the first line needs them. Because the buffer is not cleared between lines,
 * every method must overwrite or blank whatever an earlier kind of line may have left. startRun
 * comes before any printing, since it resets this state and builds the heading; finish ends the
 * job.
 */
#include "programa/FMRVT06A_listing.h"

#include "COPYS/edited_number.h"
#include "COPYS/edited_number_forms.h"
#include "COPYS/listing_line.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr const CheckListingForms& kForms = kCheckListingForms;

constexpr std::size_t kVoucherOfficeAt = 0, kProductTypeAt = 4, kProductNumberAt = 7;
constexpr std::size_t kDateAt = 12, kVoucherTypeAt = 23, kVoucherNumberAt = 25;
constexpr std::size_t kAccountAt = 32, kShortMessageWidth = 36;
// Messages and amounts share columns 68-129 (68 + 62 = 130, the full width), so a line carries one
// or the other.
constexpr std::size_t kMessageAt = 68, kMessageWidth = 62;
constexpr std::size_t kDebitAt = 68, kCreditAt = 89, kDifferenceAt = 110;
constexpr std::size_t kDashAt[] = {6, 24};

constexpr std::string_view kLedgerMessage =
    "MOVIMIENTO YA FIGURA EN  EL MAYOR ANALITICO. SE CONTINUA";
constexpr std::string_view kAccountMessage = "CUENTA NO FIGURA EN EL MAESTRO DE CUENTAS";
constexpr std::string_view kClosedPeriodMessage =
    "MOVIMIENTO NO PROCEDE, YA CERRO LA CONTABILIDAD A LA FECHA";
constexpr std::string_view kRunDifferenceMessage = "DIFERENCIA EN COMPROBANTES";
constexpr std::string_view kMissingAccountsMessage = "HAY CUENTAS QUE NO FIGURAN EN EL MAESTRO";

// A value outside the three enumerators gives an empty text.
std::string_view differenceMessage(VoucherDifference check) {
  switch (check) {
    case VoucherDifference::Foreign:
      return "DIFERENCIA EN COMPROBANTE";
    case VoucherDifference::National:
      return "DIFERENCIA MONEDA NACIONAL";
    case VoucherDifference::KindB:
      return "DIFERENCIA MONEDA EXTRANJERA";
  }
  return {};
}

}  // namespace

CheckListing::CheckListing() : line_(blankLine(CheckListing::kWidth)) {}

void CheckListing::startRun(Runtime& rt, const CommonArea& ca) {
  listingOpen_ = false;
  page_ = ListingPage(kCheckListing.pageNumberDigits);
  page_.headingDue = true;
  // The flag goes back to 'P' here, so setNameSource has to be called after startRun to have an
  // effect.
  nameSourceFlag_ = 'P';
  line_ = blankLine(CheckListing::kWidth);
  // The dashes are drawn only here. No print method writes columns 6 or 24, so they stay for the
  // whole run, even on lines whose voucher columns are blank.
  for (std::size_t at : kDashAt) line_[at] = '-';
  heading_.build(rt, ca);
}

void CheckListing::printLedgerLine(Runtime& rt, CommonArea& ca, const AccessFields& own,
                                   const MovementRecord& movement) {
  setVoucherColumns(movement, true);
  setFormattedAccount(rt, ca, movement);
  // Padding to the full 62 columns also wipes the amounts of an earlier difference line.
  placePadded(line_, kMessageAt, kMessageWidth, kLedgerMessage);
  printLine(rt, ca, own);
}

void CheckListing::printAccountLine(Runtime& rt, CommonArea& ca, const AccessFields& own,
                                    const MovementRecord& movement) {
  setVoucherColumns(movement, true);
  setFormattedAccount(rt, ca, movement);
  placePadded(line_, kMessageAt, kMessageWidth, kAccountMessage);
  printLine(rt, ca, own);
}

void CheckListing::printVoucherDifference(Runtime& rt, CommonArea& ca, const AccessFields& own,
                                          const MovementRecord& voucher, VoucherDifference check,
                                          const DebitCredit& totals) {
  setVoucherColumns(voucher, true);
  // The message takes the place of the account and is padded to 36 columns, so nothing of a longer
  // account shows behind it.
  placePadded(line_, kAccountAt, kShortMessageWidth, differenceMessage(check));
  setAmounts(totals);
  printLine(rt, ca, own);
}

void CheckListing::printClosedPeriod(Runtime& rt, CommonArea& ca, const AccessFields& own,
                                     const MovementRecord& voucher) {
  setVoucherColumns(voucher, nameSourceFlag_ == 'P');
  // Blanks the account or short message left by the line before; this kind of line shows neither.
  placePadded(line_, kAccountAt, kShortMessageWidth, "");
  placePadded(line_, kMessageAt, kMessageWidth, kClosedPeriodMessage);
  printLine(rt, ca, own);
}

// The difference belongs to the whole run, so only the product is taken from the voucher; office,
// date, voucher type and number are blanked.
void CheckListing::printRunDifference(Runtime& rt, CommonArea& ca, const AccessFields& own,
                                      const MovementRecord& voucher, const DebitCredit& totals) {
  place(line_, kVoucherOfficeAt, "    ");
  placeField(line_, kProductTypeAt, voucher.productType());
  placeField(line_, kProductNumberAt, voucher.productNumber());
  line_[kProductNumberAt + 4] = ' ';
  // The date columns are filled by editing zero through the date form, not by placing spaces.
  place(line_, kDateAt, editNumber(kForms.date, 0));
  line_[kVoucherTypeAt] = ' ';
  place(line_, kVoucherNumberAt, "       ");
  placePadded(line_, kAccountAt, kShortMessageWidth, kRunDifferenceMessage);
  setAmounts(totals);
  printLine(rt, ca, own);
}

// Called right after startRun, it would print blank product columns around the dash.
void CheckListing::printMissingAccounts(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  // Columns 4-11 keep the product of the line before.
  place(line_, kVoucherOfficeAt, "    ");
  place(line_, kDateAt, editNumber(kForms.date, 0));
  line_[kVoucherTypeAt] = ' ';
  place(line_, kVoucherNumberAt, "       ");
  placePadded(line_, kAccountAt, kShortMessageWidth, "");
  placePadded(line_, kMessageAt, kMessageWidth, kMissingAccountsMessage);
  printLine(rt, ca, own);
}

// listingOpen_ stays true afterwards, so jobOpened still tells whether the run printed anything; a
// new job needs startRun first.
void CheckListing::finish(Runtime& rt, CommonArea& ca) {
  spool_.finishJob(rt, ca);
  spool_.closeJob(rt, ca);
}

// Columns 0-31 from a movement or a voucher: office, product, date, voucher. Without the
// product type, columns 4-5 are spaces.
void CheckListing::setVoucherColumns(const MovementRecord& m, bool showProductType) {
  placeField(line_, kVoucherOfficeAt, m.voucherOffice());
  line_[kVoucherOfficeAt + 3] = ' ';
  if (showProductType)
    placeField(line_, kProductTypeAt, m.productType());
  else
    place(line_, kProductTypeAt, "  ");
  placeField(line_, kProductNumberAt, m.productNumber());
  line_[kProductNumberAt + 4] = ' ';
  place(line_, kDateAt, editDate(kForms.date, m.movementDate()));
  line_[kVoucherTypeAt] = m.voucherType();
  placeField(line_, kVoucherNumberAt, m.voucherNumber());
  line_[kVoucherNumberAt + 6] = ' ';
}

// Columns 32-67: the account as FQALR120 formats it (function "01", second code "00"), then a
// space.
void CheckListing::setFormattedAccount(Runtime& rt, const CommonArea& ca, const MovementRecord& m) {
  // The office and name arguments are passed blank.
  const std::string blank(40, ' ');
  // Both arguments view the same string of spaces, which must therefore outlive the format call.
  const ConstBytes noOffice(blank.data(), 3), noName(blank.data(), 40);
  formatter_.format(rt, ca, m.accountCode(), noOffice, noName, "01", "00");
  placeField(line_, kAccountAt, formatter_.formattedAccount());
  // The space goes right behind the text: a 35-character account fills columns 32-66 and the space
  // falls in 67.
  line_[kAccountAt + formatter_.formattedAccount().size()] = ' ';
}

// The difference is debit minus credit and keeps its sign: in hundredths, debit 10000 and credit
// 15000 give -5000.
void CheckListing::setAmounts(const DebitCredit& totals) {
  place(line_, kDebitAt, editNumber(kForms.total, totals.debit));
  place(line_, kCreditAt, editNumber(kForms.total, totals.credit));
  place(line_, kDifferenceAt, editNumber(kForms.difference, totals.difference()));
}

// Every problem line: the job opened and the heading printed before the first one.
void CheckListing::printLine(Runtime& rt, CommonArea& ca, const AccessFields& own) {
  if (!listingOpen_) {
    // The spool gets its listing settings before the job is opened with them.
    setSpoolListing(spool_, kCheckListing, ca);
    spool_.openJob(rt, ca, own);
    listingOpen_ = true;
  }
  // Within this class only startRun makes the heading due again, which keeps it to one per run.
  if (page_.headingDue) {
    printPageHeading(rt, ca);
    page_.headingDue = false;
  }
  // line_ is left as written, because printMissingAccounts relies on the product columns of the
  // line before.
  spool_.writeLine(rt, ca, carriage::kNextLine, line_);
}

void CheckListing::printPageHeading(Runtime& rt, CommonArea& ca) {
  heading_.setPageNumber(page_.nextPage());
  // The mark covers every heading line and is taken off before the problem line is written.
  spool_.setHeadingMark(true);
  heading_.write(rt, ca, spool_);

  // The heading uses strings of its own: the caller has already filled line_ with the problem line
  // that follows.
  std::string title = blankLine(CheckListing::kWidth);
  // Title and subtitle are 30 characters each, so starting at column 50 centres them in 130.
  place(title, 50, "ACTUALIZACION SALDOS CONTABLES");
  spool_.writeLine(rt, ca, carriage::kSkipLine, title);
  std::string subtitle = blankLine(CheckListing::kWidth);
  place(subtitle, 50, "(CUADRE Y CONSISTENCIA PREVIA)");
  spool_.writeLine(rt, ca, carriage::kNextLine, subtitle);

  const std::string rule(kWidth, '-');
  spool_.writeLine(rt, ca, carriage::kSkipLine, rule);
  // Each head stands over its column group; OBSERVACIONES is roughly centred over 68-129, which
  // hold either a message or the three amounts.
  std::string heads = blankLine(CheckListing::kWidth);
  place(heads, 0, "OFI.");
  place(heads, 4, "PRODUCTO");
  place(heads, 15, "FECHA");
  place(heads, 23, "COMPROB.");
  place(heads, 42, "CUENTA CONTABLE");
  place(heads, 93, "OBSERVACIONES");
  spool_.writeLine(rt, ca, carriage::kNextLine, heads);
  spool_.writeLine(rt, ca, carriage::kNextLine, rule);

  // The line count is set to a fixed value for the whole heading, whatever the writes above did.
  page_.setLineCount(kCheckListing.lineCountAfterHeading);
  spool_.setHeadingMark(false);
}

}  // namespace mrv
