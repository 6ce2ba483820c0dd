#pragma once
// Large days for benchmarks: balanced vouchers over a generated chart of accounts, the same
// for the same options and seed on every machine.
//
// Every voucher has 2 to 5 entries of one company, product, currency, office, date, voucher
// type and number; its debits equal its credits. A share of the vouchers is in the foreign
// currency "002". The accounts are 12 digits whose first and third characters are "1" or "3",
// so each is summed in the national pair whatever account-kind table the installation has
// (the default one, or the demo's).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/common_area.h"

namespace mrv {

class Runtime;

struct DayGeneratorOptions {
  std::size_t entries = 1000;  // operations or movements (not 1)
  uint64_t seed = 1;
  std::size_t accounts = 200;  // 1 to 100,000,000
  std::string companyCode = "0001";
  std::string date = "20250314";
  std::size_t offices = 3;           // offices "001" up to 999
  unsigned foreignPerThousand = 50;  // vouchers in the foreign currency, per thousand
};

struct GeneratedDay {
  std::vector<std::string> accounts;  // AccountMasterRecord (kind "accounts")
  std::vector<std::string> entries;   // MovementRecord (kinds "operations" and "movements")
};

// Throws std::invalid_argument for options it cannot honour.
GeneratedDay generateDay(const DayGeneratorOptions& options);

struct LoadedDay {
  std::size_t entries = 0;
  std::size_t newAccounts = 0;  // accounts the chart did not hold yet
};

// Generates a day and loads its entries as the kind ("operations" or "movements") and those of
// its accounts that the chart does not hold yet, so that a second day loads beside the first.
// Throws LoadError as the loader does.
LoadedDay generateAndLoadDay(Runtime& rt, CommonArea ca, const DayGeneratorOptions& options,
                             std::string_view entryKind);

}  // namespace mrv
