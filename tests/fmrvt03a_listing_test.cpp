// The consistency listing of FMRVT03A: its lines, columns, edited forms, totals and pages.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "tests/fmrvt03a_support.h"

namespace mrv {
namespace {

TEST(Fmrvt03aListing, Smoke) {
  ConsistencyInstallation c;
  c.addMovements({{.amount = "100.00", .voucherNumber = "000005"},
                  {.account = "2101", .side = '2', .amount = "100.00", .voucherNumber = "000005"},
                  {.account = "9999", .side = '3', .voucherNumber = "000009"}});
  c.list();
  for (const auto& l : c.spoolLines()) std::cout << l.carriage << "|" << l.text << "\n";
  for (const auto& e : c.inst().errors()) std::cout << "E " << e << "\n";
}

}  // namespace
}  // namespace mrv
