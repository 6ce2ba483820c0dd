#pragma once
// The trial balance listing of FMRVT28A: 193 columns, a page heading of eleven lines (the
// standard three, the level title, the pass caption, the office, product and currency line,
// rules and column heads), one line per account group and the office totals. The listing
// also holds the lookups that fill its texts: company, offices, products, the account master
// and the account groups.
//
//   COLUMN  WIDTH  ACCOUNT LINE AND OFFICE TOTAL
//   0       59     account text (office total: the label at 19)
//   60      22     previous balance, debtor     ("CR" when negative)
//   83      22     previous balance, creditor   ("DB" when negative)
//   106     21     month debits
//   127     21     month credits
//   148     22     current balance, debtor      ("CR" when negative)
//   171     22     current balance, creditor    ("DB" when negative)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "COPYS/access_parameters.h"
#include "COPYS/balance_record.h"
#include "COPYS/common_area.h"
#include "COPYS/listing_conventions.h"
#include "COPYS/listing_heading.h"
#include "COPYS/listing_page.h"
#include "COPYS/program_calls.h"
#include "COPYS/spool.h"
#include "programa/FMRVT28A_parameters.h"

namespace mrv {

class Runtime;

enum class TrialBalancePass { Integrated, Memorandum };

// The six amount columns of an account line or an office total, in hundredths.
struct TrialBalanceColumns {
  int64_t previousDebtor = 0;
  int64_t previousCreditor = 0;
  int64_t monthDebits = 0;
  int64_t monthCredits = 0;
  int64_t currentDebtor = 0;
  int64_t currentCreditor = 0;
};

class TrialBalanceListing {
 public:
  static constexpr std::size_t kWidth = 193;

  TrialBalanceListing();

  // Start of the run: heading lines 1 to 3 and the level title the switches choose.
  void prepareHeadings(Runtime& rt, const CommonArea& ca, const TrialBalanceParameters& p);
  void openJob(Runtime& rt, CommonArea& ca, const AccessFields& own);
  // The company record of the run (SQALA03); nothing of it is used.
  void readCompany(Runtime& rt, const CommonArea& ca, OwnAccessFields& own);

  void setPass(TrialBalancePass pass) { pass_ = pass; }
  // The page heading comes before the next line.
  void setHeadingDue() { page_.headingDue = true; }

  // The texts of heading line 6.
  void setOfficeText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                     const BalanceRecord& record, ConstBytes officeParameter);
  void setProductText(Runtime& rt, const CommonArea& ca, OwnAccessFields& own,
                      const BalanceRecord& record, char nameSourceFlag);
  void setCurrencyName(const CommonArea& ca);
  // The text of the office "000" (blank), which a product group starts with.
  void clearOfficeText() { fillSpaces(officeText_); }

  // LookupAccountName: the account master of the group's account, then its group's class.
  void lookUpAccount(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, ConstBytes company,
                     ConstBytes account);
  ConstBytes accountName() const { return accountName_; }
  bool debtorNature() const { return natureFlag_ == '1'; }
  bool memorandumAccount() const { return groupClass_ == '4'; }

  // The account line: the first 59 characters of the account text and the six columns.
  void printAccountLine(Runtime& rt, CommonArea& ca, ConstBytes accountText,
                        const TrialBalanceColumns& columns);
  void printOfficeTotal(Runtime& rt, CommonArea& ca, std::string_view label,
                        const TrialBalanceColumns& columns);

  // FinishSpoolJob and CloseSpoolJob.
  void finish(Runtime& rt, CommonArea& ca);

  // The lookups' access programs, closed at the end of the run.
  AccessCallArea& accounts() { return accounts_; }
  AccessCallArea& currencies() { return currencies_; }
  AccessCallArea& accountGroups() { return accountGroups_; }
  AccessCallArea& creditProducts() { return creditProducts_; }
  AccessCallArea& products() { return products_; }
  AccessCallArea& offices() { return offices_; }
  AccessCallArea& companies() { return companies_; }

 private:
  void printPageHeading(Runtime& rt, CommonArea& ca);
  // Writes a line, heading first when one is due, and counts it; a full page makes the
  // heading due before the next line.
  void writeCounted(Runtime& rt, CommonArea& ca, std::string_view carriageCode,
                    const std::string& text, unsigned lines);
  static void placeColumns(std::string& line, const TrialBalanceColumns& columns);

  PrintSpool spool_;
  ListingHeading heading_{kTrialBalanceListing};
  ListingPage page_{kTrialBalanceListing.pageNumberDigits};
  TrialBalancePass pass_ = TrialBalancePass::Integrated;

  std::string levelTitle_;
  std::array<char, 87> officeText_;
  std::array<char, 25> productName_;
  std::array<char, 20> currencyName_;

  std::array<char, 40> accountName_;
  char natureFlag_ = '1';
  char groupClass_ = '1';
  std::array<char, 7> groupKey_;  // company and group of the last FQALA19 read

  AccessCallArea accounts_;        // FQALA01
  AccessCallArea currencies_;      // FQALA15
  AccessCallArea accountGroups_;   // FQALA19
  AccessCallArea creditProducts_;  // OWUVA03
  AccessCallArea products_;        // Fvoba07
  AccessCallArea offices_;         // SQALA05
  AccessCallArea companies_;       // SQALA03
};

}  // namespace mrv
