/*
 * Builds a reproducible day of balanced accounting entries and can hand it to the loader. One
 * seeded number sequence drives the random choices, so the order of the draws is part of the
 * result: adding, removing or moving a draw changes what is generated after it for the same seed.
 * The options are checked first, then the chart of accounts is written as fixed-width records,
 * then vouchers are drawn until the requested number of entries is reached. Loading puts the
 * accounts on file before the entries that name them.
 */
#include "modules/day_generator.h"

#include <stdexcept>

#include "modules/load_kinds.h"
#include "modules/master_data_loader.h"

namespace mrv {

namespace {

// SplitMix64: small, fast, and the same sequence everywhere.
class Sequence {
 public:
  explicit Sequence(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    // The sequence relies on unsigned arithmetic wrapping modulo 2^64.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // 0 to bound - 1.
  uint64_t below(uint64_t bound) { return next() % bound; }

 private:
  uint64_t state_;
};

// Pads with zeros on the left but never cuts: 7 at width 3 gives "007", 1234 at width 3 stays
// "1234".
std::string digits(uint64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
}

std::string amountText(uint64_t hundredths) {
  return std::to_string(hundredths / 100) + "." + digits(hundredths % 100, 2);
}

// The last eight digits are the index itself, which makes each code unique; the first four only
// spread the codes over prefixes. Index 23 is odd, so kind is '3'; 23 / 2 % 10 is 1 and 23 / 20 %
// 10 is 1, giving "3131" and then "00000023".
std::string accountCode(std::size_t index) {
  const char kind = index % 2 == 0 ? '1' : '3';
  std::string code;
  code += kind;
  code += static_cast<char>('0' + (index / 2) % 10);
  code += kind;
  code += static_cast<char>('0' + (index / 20) % 10);
  return code + digits(index, 8);
}

// Zero entries pass and give a day with accounts only; a single entry could not balance.
void check(const DayGeneratorOptions& o) {
  if (o.entries == 1) throw std::invalid_argument("a voucher takes at least 2 entries");
  // The largest index, 99,999,999, still fits the eight digits at the end of an account code.
  if (o.accounts == 0 || o.accounts > 100'000'000)
    throw std::invalid_argument("accounts: 1 to 100,000,000");
  if (o.offices == 0 || o.offices > 999) throw std::invalid_argument("offices: 1 to 999");
  if (o.companyCode.size() > 4) throw std::invalid_argument("a company code has 4 characters");
  if (o.foreignPerThousand > 1000) throw std::invalid_argument("foreign share: 0 to 1000");
}

}  // namespace

GeneratedDay generateDay(const DayGeneratorOptions& options) {
  check(options);
  const LoadKindTable& accounts = *findLoadKind("accounts");
  const LoadKindTable& movements = *findLoadKind("movements");
  Sequence random(options.seed);
  GeneratedDay day;

  for (std::size_t i = 0; i < options.accounts; ++i) {
    // Starting from spaces leaves the columns that are not put below blank.
    std::string record(accounts.recordLength, ' ');
    putNamedColumn(accounts, record, "companyCode", options.companyCode);
    putNamedColumn(accounts, record, "accountCode", accountCode(i));
    putNamedColumn(accounts, record, "accountName", "CUENTA GENERADA " + digits(i, 8));
    putNamedColumn(accounts, record, "accountGroup", "100");
    putNamedColumn(accounts, record, "natureFlag", "1");
    day.accounts.push_back(std::move(record));
  }

  std::vector<uint64_t> voucherNumbers(options.offices, 0);
  uint64_t seconds = 8 * 3600;
  std::size_t left = options.entries;
  day.entries.reserve(options.entries);
  while (left > 0) {
    std::size_t size = 2 + random.below(4);
    // A remainder of one entry could not form a voucher, so the size moves by one: with 5 left, a
    // size of 4 becomes 5; with 6 left, a size of 5 becomes 4 and leaves 2. Since the total is
    // never 1, left is never 1 at the top of the loop.
    if (left - std::min(size, left) == 1) size = size < 5 ? size + 1 : size - 1;
    size = std::min(size, left);
    left -= size;

    const std::size_t office = random.below(options.offices);
    const std::string officeCode = digits(office + 1, 3);
    const bool foreign = random.below(1000) < options.foreignPerThousand;
    const bool product = random.below(2) == 0;
    // Each office numbers its own vouchers, starting at "000001".
    const std::string number = digits(++voucherNumbers[office] % 1'000'000, 6);
    // Time moves on 1 to 3 seconds a voucher from 08:00:00 and then stays at 23:59:59, so a large
    // day never runs past midnight.
    seconds = std::min<uint64_t>(seconds + 1 + random.below(3), 23 * 3600 + 59 * 60 + 59);
    const std::string time =
        digits(seconds / 3600, 2) + digits(seconds / 60 % 60, 2) + digits(seconds % 60, 2) + "00";
    // One side gets size - 1 entries, the other one entry with their sum.
    const bool manyDebits = random.below(2) == 0;
    uint64_t sum = 0;
    for (std::size_t line = 0; line < size; ++line) {
      const bool last = line + 1 == size;
      // Drawn amounts run from 1.00 to 999,999.99. The last entry draws none: it takes the sum so
      // far on the opposite side, which balances the voucher.
      const uint64_t amount = last ? sum : 100 + random.below(99'999'900);
      sum += last ? 0 : amount;
      const bool debit = last ? !manyDebits : manyDebits;
      std::string record(movements.recordLength, ' ');
      const auto put = [&](std::string_view column, std::string_view value) {
        putNamedColumn(movements, record, column, value);
      };
      put("companyCode", options.companyCode);
      put("productType", product ? "FI" : "FG");
      put("productNumber", product ? "0001" : "0002");
      put("currencyCode", foreign ? "002" : "000");
      put("voucherOffice", officeCode);
      put("accountingOffice", officeCode);
      put("classCode1", "002");
      put("classCode2", "001");
      put("movementDate", options.date);
      put("voucherType", "D");
      put("voucherNumber", number);
      put("accountCode", accountCode(random.below(options.accounts)));
      put("noteNumber", "0000");
      put("entrySide", debit ? "1" : "2");
      put("conceptText", "MOVIMIENTO GENERADO " + number);
      put("amount", amountText(amount));
      put("auxiliaryValue", "0");
      put("noteNumberCopy", "0000");
      put("stampNumberA", digits(101 + office % 3, 8));
      put("stampNumberB", digits(11 + office, 8));
      put("stampTime", time);
      put("stampStatus", "1");
      put("stampDate", options.date);
      day.entries.push_back(std::move(record));
    }
  }
  return day;
}

LoadedDay generateAndLoadDay(Runtime& rt, CommonArea ca, const DayGeneratorOptions& options,
                             std::string_view entryKind) {
  // The kind is checked before anything is generated or loaded, so a wrong one leaves the files
  // untouched.
  if (entryKind != "operations" && entryKind != "movements")
    throw LoadError("generated entries load as operations or movements, not \"" +
                    std::string(entryKind) + "\"");
  const GeneratedDay day = generateDay(options);
  LoadedDay loaded;
  // An account already in the chart (from an earlier day, or the installation's own) stays
  // as it is: the entries only need its code on file.
  loaded.newAccounts =
      loadRecords(rt, ca, "accounts", day.accounts, "generated accounts", KeysOnFile::Keep);
  loaded.entries =
      loadRecords(rt, ca, entryKind, day.entries, "generated " + std::string(entryKind));
  return loaded;
}

}  // namespace mrv
