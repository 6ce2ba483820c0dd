#pragma once
// The check listing of FMRVT06A: 130 columns, one line per problem the check before posting
// finds, under a single page heading and without page breaks. The spool job is opened, and
// the heading printed, just before the first problem line: a run without problems leaves no
// job.
//
// All problem lines are built in one line buffer that keeps its content from one line to the
// next: each kind of line sets only its own columns.
//
//   COLUMNS  CONTENT
//   0-2      voucher office, then a space
//   4-5      product type, "-" in 6, product number in 7-10, then a space
//   12-22    the date, DD/MM/YYYY with leading zeros blanked, then a blank
//   23       voucher type, "-" in 24, voucher number in 25-30, then a space
//   32-67    the formatted account and a space, or a 36-character message
//   68-129   a 62-character message, or debit total (68-88), credit total (89-109) and their
//            difference (110-129)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/listing_conventions.h"
#include "COPYS/listing_heading.h"
#include "COPYS/listing_page.h"
#include "COPYS/movement_record.h"
#include "COPYS/program_calls.h"
#include "COPYS/spool.h"
#include "programa/FMRVT06A_totals.h"

namespace mrv {

class Runtime;

// The three voucher checks, each with the message of its line.
enum class VoucherDifference { Foreign, National, KindB };

class CheckListing {
 public:
  static constexpr std::size_t kWidth = 130;
  // The lines of its one page heading: the three common heading lines, title, subtitle, rule,
  // column heads, rule. Every other line of its job is a problem line.
  static constexpr std::size_t kHeadingLines = 8;

  CheckListing();

  // Start of the run: no job open, the heading due, page 0, the line buffer cleared; the
  // heading lines (entity name, run date, start time) built.
  void startRun(Runtime& rt, const CommonArea& ca);
  // The parameters' name source: "P" shows the product type on closed-period lines.
  void setNameSource(char nameSourceFlag) { nameSourceFlag_ = nameSourceFlag; }

  // own: the program's access fields, through which the spool reads the file catalogue.
  void printLedgerLine(Runtime& rt, CommonArea& ca, const AccessFields& own,
                       const MovementRecord& movement);
  void printAccountLine(Runtime& rt, CommonArea& ca, const AccessFields& own,
                        const MovementRecord& movement);
  void printVoucherDifference(Runtime& rt, CommonArea& ca, const AccessFields& own,
                              const MovementRecord& voucher, VoucherDifference check,
                              const DebitCredit& totals);
  void printClosedPeriod(Runtime& rt, CommonArea& ca, const AccessFields& own,
                         const MovementRecord& voucher);
  void printRunDifference(Runtime& rt, CommonArea& ca, const AccessFields& own,
                          const MovementRecord& voucher, const DebitCredit& totals);
  void printMissingAccounts(Runtime& rt, CommonArea& ca, const AccessFields& own);

  // FinishSpoolJob and CloseSpoolJob; both do nothing when no job was opened.
  void finish(Runtime& rt, CommonArea& ca);

  bool jobOpened() const { return listingOpen_; }

 private:
  void setVoucherColumns(const MovementRecord& movement, bool showProductType);
  void setFormattedAccount(Runtime& rt, const CommonArea& ca, const MovementRecord& movement);
  void setAmounts(const DebitCredit& totals);
  void printLine(Runtime& rt, CommonArea& ca, const AccessFields& own);
  void printPageHeading(Runtime& rt, CommonArea& ca);

  PrintSpool spool_;
  ListingHeading heading_{kCheckListing};
  ListingPage page_{kCheckListing.pageNumberDigits};
  bool listingOpen_ = false;
  char nameSourceFlag_ = 'P';
  std::string line_;
  AccountFormatter formatter_;
};

}  // namespace mrv
