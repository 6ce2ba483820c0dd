#pragma once
// The balance-update listing of FMRVR25: 132 columns, a new page per currency and product and
// per accounting office, per account group a header line with the balance carried forward,
// one line per movement with its running balance, and the account, office and company totals.
// The listing also holds the lookups that fill its texts: offices, products, currencies and
// the account master with its group.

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
#include "COPYS/spool.h"

namespace mrv {

class Runtime;

enum class TotalLine { Account, Office, Company };

class BalanceUpdateListing {
 public:
  static constexpr std::size_t kWidth = 132;
  // The run journal's notice of an account group whose office the offices file lacks (its
  // lines show "OFICINA NO EXISTE").
  static constexpr std::string_view kUnknownOfficeNotice = "FMRVR25 office not on file";

  BalanceUpdateListing();

  // Start of the run: the heading lines (entity name, date, start time), then the spool job.
  void prepareHeadings(Runtime& rt, const CommonArea& ca);
  void openJob(Runtime& rt, CommonArea& ca, const AccessFields& own);
  // The product lookup the parameters choose: "P" the credit module's products.
  void setNameSource(char nameSourceFlag) { nameSourceFlag_ = nameSourceFlag; }
  // ListingPageNumber := 0; the first line of the run comes after a page heading.
  void startRun();

  // Group texts, set at the group breaks before the account group starts; a new page
  // follows with them.
  void newPageGroup() { page_.headingDue = true; }
  void setOfficeText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                     const MovementRecord& movement);
  void setProductText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                      const MovementRecord& movement);
  void setCurrencyTexts(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                        ConstBytes currencyCode);

  // The account lookup at each account group start: the name handed to the formatter (the
  // preset "C U E N T A" text when the account is not on file).
  void lookUpAccount(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                     ConstBytes accountCode);
  ConstBytes accountName() const { return accountName_; }

  // The account header line: the account text, the date (YYYYMMDD) and the balance carried
  // forward.
  void printAccountHeader(Runtime& rt, CommonArea& ca, AccountFormatter& formatter,
                          ConstBytes accountCode, ConstBytes voucherOffice, ConstBytes balanceDate,
                          int64_t previousBalance);
  // The detail (or annulled) line of a movement: built before the posting, printed after it
  // with the running balance.
  void prepareDetail(const MovementRecord& movement, int64_t amount);
  void printDetail(Runtime& rt, CommonArea& ca, int64_t runningBalance);
  void printTotal(Runtime& rt, CommonArea& ca, TotalLine line, int64_t debitSum, int64_t creditSum);

  // FinishSpoolJob and CloseSpoolJob.
  void finish(Runtime& rt, CommonArea& ca);

  // The lookups' access programs, closed at the end of the run.
  AccessCallArea& accounts() { return accounts_; }
  AccessCallArea& accountGroups() { return accountGroups_; }
  AccessCallArea& currencies() { return currencies_; }
  AccessCallArea& offices() { return offices_; }

 private:
  // The office text of an office not on file, and its notice in the run journal.
  void unknownOffice(Runtime& rt);
  enum class DetailKind { None, Amounts, Annulled };

  void printPageHeading(Runtime& rt, CommonArea& ca);
  // Writes a line of the listing and counts it; true when the page is then full.
  bool writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                    const std::string& text, unsigned lines);

  PrintSpool spool_;
  ListingHeading heading_{kBalanceUpdateListing};
  ListingPage page_{kBalanceUpdateListing.pageNumberDigits};

  // The texts of the heading that change with the group.
  std::array<char, 48> title_;
  std::array<char, 52> officeText_;
  std::array<char, 33> productText_;
  std::array<char, 20> currencyName_;
  char nameSourceFlag_ = 'P';

  std::string detail_;
  DetailKind detailKind_ = DetailKind::None;

  std::array<char, 40> accountName_;
  AccessCallArea accounts_;        // FQALA01
  AccessCallArea accountGroups_;   // FQALA19
  AccessCallArea currencies_;      // FQALA15
  AccessCallArea offices_;         // SQALA05
  AccessCallArea creditProducts_;  // OWUVA03
  AccessCallArea products_;        // Fvoba07
};

}  // namespace mrv
