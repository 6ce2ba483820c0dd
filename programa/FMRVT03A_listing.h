#pragma once
// The consistency listing of FMRVT03A: 147 to 150 columns, a page heading of ten lines (the
// two standard lines, the title with the group's date, the product, the office with the class
// codes and the currency, the column heads), one detail or annulled line per listed movement,
// a line per gap in the voucher numbering, and the totals of the seven levels. The listing
// also holds the lookups that fill its texts: offices, products, currencies, class codes,
// voucher types and the account master.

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

namespace mrv {

class Runtime;

// The seven total levels, each with its pair of accumulators.
enum class TotalLevel { Voucher, VoucherType, Date, SecDes, Origen, Office, General };
inline constexpr std::size_t kTotalLevels = 7;

// What the detail line of a movement shows in its amount columns.
enum class DetailAmount { Debit, Credit, None, Annulled };

class ConsistencyListing {
 public:
  // The company the listing covers; it also keys the currency, class-code and voucher-type
  // lookups.
  static constexpr std::string_view kListedCompany = "0001";

  ConsistencyListing();

  // Start of the run: the heading lines (entity name, practice marker, run date), then the
  // spool job.
  void prepareHeadings(Runtime& rt, const CommonArea& ca);
  void openJob(Runtime& rt, CommonArea& ca, const AccessFields& own);
  // ListingPageNumber := 0 and the group texts blank: every run starts afresh; its first
  // line comes after a page heading.
  void startRun();
  // The product lookup the parameters choose: "P" the credit module's products.
  void setNameSource(char nameSourceFlag) { nameSourceFlag_ = nameSourceFlag; }

  // The group lookups, made at the group changes; a group from the date level up starts a
  // new page before its first line.
  void newPageGroup() { page_.headingDue = true; }
  void lookUpProduct(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                     const MovementRecord& movement);
  // officeByVoucher: the office name is that of the voucher office, else that of the
  // accounting office.
  void lookUpOffice(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                    const MovementRecord& movement, bool officeByVoucher);
  void lookUpClassCodes(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                        const MovementRecord& movement);
  void lookUpCurrency(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                      const MovementRecord& movement);
  void setDate(const MovementRecord& movement);
  void lookUpVoucherType(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                         const MovementRecord& movement);

  // The detail line of a movement (the annulled line for DetailAmount::Annulled), after the
  // account check and the account formatting; the page heading first when it is due.
  void printDetail(Runtime& rt, CommonArea& ca, OwnAccessFields& own, AccountFormatter& formatter,
                   const MovementRecord& movement, DetailAmount shown, int64_t amount);
  // The gap line: the first and the last voucher number missing.
  void printGap(Runtime& rt, CommonArea& ca, uint64_t firstMissing, uint64_t lastMissing);
  void printTotal(Runtime& rt, CommonArea& ca, TotalLevel level, int64_t debits, int64_t credits);

  // FinishSpoolJob and CloseSpoolJob.
  void finishJob(Runtime& rt, CommonArea& ca) { spool_.finishJob(rt, ca); }
  void closeJob(Runtime& rt, CommonArea& ca) { spool_.closeJob(rt, ca); }

  // The lookups' access programs, closed at the end of the run.
  AccessCallArea& creditProducts() { return creditProducts_; }
  AccessCallArea& accounts() { return accounts_; }
  AccessCallArea& voucherTypes() { return voucherTypes_; }
  AccessCallArea& currencies() { return currencies_; }
  AccessCallArea& classCodes() { return classCodes_; }
  AccessCallArea& offices() { return offices_; }

 private:
  void printPageHeading(Runtime& rt, CommonArea& ca);
  // Writes a line and counts the lines it uses; a full page brings the heading at once.
  void writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                    const std::string& text, unsigned lines);

  PrintSpool spool_;
  ListingHeading heading_{kConsistencyListing};
  ListingPage page_{kConsistencyListing.pageNumberDigits};
  char nameSourceFlag_ = 'P';

  // The texts of the heading and totals that change with the group.
  bool nationalCurrency_ = true;
  std::string groupDate_;                 // DD/MM/YYYY
  std::array<char, 25> productName_;      // heading line 4
  std::array<char, 56> officeText_;       // heading line 5, columns 0-55
  std::array<char, 8> classCodesText_;    // heading line 5, columns 56-63
  std::array<char, 30> classCodeName_;    // heading line 5, columns 64-93
  std::array<char, 20> currencyName_;     // heading line 5, columns 127-146
  std::array<char, 18> voucherTypeName_;  // voucher-type total, columns 64-81

  AccessCallArea creditProducts_;  // OWUVA03
  AccessCallArea products_;        // Fvoba07
  AccessCallArea offices_;         // SQALA05
  AccessCallArea classCodes_;      // FQALA17
  AccessCallArea currencies_;      // FQALA15
  AccessCallArea voucherTypes_;    // FQALA06
  AccessCallArea accounts_;        // FQALA01
};

}  // namespace mrv
