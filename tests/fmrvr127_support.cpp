/*
 * Drives period-total runs for the tests and turns the resulting file into a map they can compare
 * whole. The reversal flag goes into the shared communication area before the program starts, and
 * the company code is read back from there when the totals are checked. Movements stay on file
 * between runs until they are cleared.
 */
#include "tests/fmrvr127_support.h"

#include <gtest/gtest.h>

#include "COPYS/period_total_record.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

namespace {
constexpr std::string_view kPeriodTotalFile = "C:\\MRV\\DATOS\\FMRVA10.DAT";
}

void sumPeriodTotals(PostingInstallation& p, char reversalFlag, std::string_view name) {
  p.ca().reversalFlag() = reversalFlag;
  p.inst().rt().runMain(name, {p.inst().area()});
}

std::map<std::string, int64_t> periodTotals(PostingInstallation& p) {
  std::map<std::string, int64_t> totals;
  const std::string company(asText(p.ca().companyCode()));
  for (std::string& record : p.inst().store().dumpRecords(kPeriodTotalFile, 0)) {
    const PeriodTotalRecord t(Bytes(record.data(), record.size()));
    // The map key leaves the company out, so records of two companies could overwrite each other
    // unnoticed without this check.
    EXPECT_EQ(asText(t.companyCode()), company);
    EXPECT_EQ(asText(t.reserved()), std::string(18, '0'));
    const std::string key =
        std::string(asText(t.productType())) + "-" + std::string(asText(t.productNumber())) + " " +
        std::string(asText(t.currencyCode())) + " " + std::string(asText(t.accountingOffice())) +
        " " + std::string(asText(t.period())) + " " + t.voucherType() + " " +
        std::string(trimRight(asText(t.accountCode()))) + " " + t.entrySide();
    totals[key] = amountOf(t.totalAmount());
  }
  return totals;
}

void clearMovements(PostingInstallation& p) {
  (void)p.inst().call("FMRVA02", {"00001", "", "", "", "", "", "", "", "9999", "000"});
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(p.inst().errors().empty());
}

bool errorMentions(PostingInstallation& p, std::string_view program, std::string_view text) {
  for (const std::string& line : p.inst().errors())
    if (line.find(program) != std::string::npos && line.find(text) != std::string::npos)
      return true;
  return false;
}

}  // namespace mrv
