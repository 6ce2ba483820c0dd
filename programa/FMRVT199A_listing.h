#pragma once
// The summary listing of FMRVT199A: 113 columns, a new page per top group (currency and
// product, or user), office and date, one detail line per account group with its debit and
// credit sums, and the date, office and top-group totals. The listing also holds the lookups
// that fill its texts: currency, office, product, user and account names.

#include <array>
#include <cstdint>
#include <string>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "COPYS/listing_conventions.h"
#include "COPYS/listing_heading.h"
#include "COPYS/listing_page.h"
#include "COPYS/movement_record.h"
#include "COPYS/program_calls.h"
#include "COPYS/run_failures.h"
#include "COPYS/spool.h"

namespace mrv {

class Runtime;

enum class SummaryTotal { Date, Office, TopGroup };

class SummaryListing {
 public:
  static constexpr std::size_t kWidth = 113;

  SummaryListing();

  // Start of the run: the heading lines (entity name, run date, time of day), then the job.
  void prepareHeadings(Runtime& rt, const CommonArea& ca);
  void openJob(Runtime& rt, CommonArea& ca, const AccessFields& own);
  // ListingPageNumber := 0; the first line of the run comes after a page heading.
  void startRun();
  void newPageGroup() { page_.headingDue = true; }

  // Texts of the heading.
  void setTitleDate(ConstBytes yyyymmdd);
  void setVoucherText(char voucherType, uint64_t voucherNumber);
  void clearUserText();

  // Lookups of the heading texts, with the operation in hand.
  void showCurrencyName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                        const MovementRecord& operation);
  void showOfficeName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                      const MovementRecord& operation);
  // Stop when a product file answers a status other than 0, 3 or 4 (reported).
  Flow showProductName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                       const MovementRecord& operation, char nameSourceFlag, RunFailures& failures);
  void showUserName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, ConstBytes userCode);
  // Bytes 72-74 of the office record as the last office lookup left them.
  ConstBytes officeAccountingOffice();

  // The detail line of an account group: account name and formatted text, then the line.
  void printDetail(Runtime& rt, CommonArea& ca, OwnAccessFields& own, AccountFormatter& formatter,
                   ConstBytes company, ConstBytes account, ConstBytes voucherOffice,
                   int64_t debitSum, int64_t creditSum);
  void printTotal(Runtime& rt, CommonArea& ca, SummaryTotal total, int64_t debitSum,
                  int64_t creditSum);

  void finishJob(Runtime& rt, CommonArea& ca) { spool_.finishJob(rt, ca); }
  void closeJob(Runtime& rt, CommonArea& ca) { spool_.closeJob(rt, ca); }

  // The lookups' access programs, closed at the end of the run.
  AccessCallArea& accounts() { return accounts_; }
  AccessCallArea& currencies() { return currencies_; }
  AccessCallArea& offices() { return offices_; }
  AccessCallArea& users() { return users_; }

 private:
  // ReadAccountName: the account master's name, or the preset text of an account not on file.
  void readAccountName(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, ConstBytes company,
                       ConstBytes accountCode);
  void printPageHeading(Runtime& rt, CommonArea& ca);
  // Writes a line and counts it; a full page brings the heading at once.
  void writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                    const std::string& text);

  PrintSpool spool_;
  ListingHeading heading_{kSummaryListing};
  ListingPage page_{kSummaryListing.pageNumberDigits};

  std::string title_;        // 115 columns
  std::string productLine_;  // 113
  std::string officeLine_;   // 113

  AccessCallArea accounts_;        // FQALA01
  AccessCallArea currencies_;      // FQALA15
  AccessCallArea offices_;         // SQALA05
  AccessCallArea users_;           // SQALA10
  AccessCallArea creditProducts_;  // OWUVA03
  AccessCallArea products_;        // Fvoba07
};

}  // namespace mrv
