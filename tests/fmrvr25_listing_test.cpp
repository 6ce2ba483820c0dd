// The balance-update listing of FMRVR25: its lines, columns, edited forms, lookups and pages.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/fmrvr25_support.h"
#include "tests/fmrvt199a_support.h"

namespace mrv {
namespace {

// The pointer leads into the caller's vector, so that vector must be a named local that outlives
// it. It is null when no line holds the text, which is why the tests assert it before reading
// through it. With several matches the first line of the listing wins.
const std::string* lineWith(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return &line;
  return nullptr;
}

// Resizing also cuts: a text longer than width loses its end instead of pushing the following
// columns to the right.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Both ends are included, so 76 to 82 gives seven characters. The copy is widened first because
// listing() strips trailing spaces; without that, substr would throw on a short line whose amount
// columns are blank. Calls in this file find this function before the one of the same name in the
// enclosing namespace.
std::string columns(const std::string& line, std::size_t from, std::size_t to) {
  std::string padded = line;
  padded.resize(std::max(padded.size(), to + 1), ' ');
  return padded.substr(from, to - from + 1);
}

// Three movements, each found by its own concept text, together cover the debit, credit and
// running balance columns, a note number that is set or zero, and the previous balance of an
// account not yet on file.
TEST(Fmrvr25Listing, DetailAndHeaderColumnsOfTheExamples) {
  PostingInstallation p;
  p.addMovements(
      {{.account = "1101",
        .amount = "5.00",
        .noteNumber = "0007",
        .conceptText = "NOTA SIETE",
        .classCode1 = "000",
        .classCode2 = "123"},
       {.account = "2101", .side = '2', .amount = "1234567.89", .conceptText = "ABONO GRANDE"},
       {.account = "5101",
        .side = '2',
        .amount = "1000.00",
        .date = "20240103",
        .conceptText = "ABONO MIL"}});
  ASSERT_EQ(p.post(), ' ');
  const auto lines = p.listing();

  // The run starts with a page heading, then the first account header.
  ASSERT_GT(lines.size(), 10u);
  EXPECT_EQ(columns(lines[0], 76, 82), "FMRVR25");
  // Ten lines of page heading come before the first account header; the size check above keeps
  // this index valid.
  EXPECT_NE(lines[10].find("SALDO ANTERIOR AL"), std::string::npos);

  const std::string* note = lineWith(lines, "NOTA SIETE");
  ASSERT_TRUE(note);
  // Note number 0007 loses its leading zeros and gets the C.C. label.
  EXPECT_EQ(columns(*note, 13, 22), "C.C.    7 ");
  EXPECT_EQ(columns(*note, 23, 32), "05/01/2024");
  // Just the last two digits of each class code are printed: 000 gives 00 and 123 gives 23.
  EXPECT_EQ(columns(*note, 34, 39), "00 23 ");
  EXPECT_EQ(columns(*note, 40, 47), "C-000001");
  EXPECT_EQ(columns(*note, 75, 91), "             5.00");

  const std::string* credit = lineWith(lines, "ABONO GRANDE");
  ASSERT_TRUE(credit);
  EXPECT_EQ(columns(*credit, 13, 22), std::string(10, ' ')) << "note number 0000";
  // A credit leaves the debit columns 75 to 91 blank and prints its amount in 93 to 109.
  EXPECT_EQ(columns(*credit, 75, 91), std::string(17, ' '));
  EXPECT_EQ(columns(*credit, 93, 109), "     1,234,567.89");

  const std::string* thousand = lineWith(lines, "ABONO MIL");
  ASSERT_TRUE(thousand);
  // The running balance starts at zero for a new account, so a credit of 1000.00 leaves a credit
  // balance, marked CR in columns 129 and 130, right after the digits.
  EXPECT_EQ(columns(*thousand, 111, 130), "          1,000.00CR");

  // A new balance: "0.00" ending at column 128 and the date of the account's first movement.
  const std::string* header = lineWith(lines, "INTERESES COBRADOS");
  ASSERT_TRUE(header);
  EXPECT_EQ(columns(*header, 71, 87), "SALDO ANTERIOR AL");
  // The day of this date loses its leading zero, 20240103 giving " 3/01/2024", while the detail
  // lines keep theirs, as in 05/01/2024.
  EXPECT_EQ(columns(*header, 90, 107), " 3/01/2024 .......");
  EXPECT_EQ(columns(*header, 110, 130), "               0.00  ");
  EXPECT_EQ(header->substr(0, 34), "5101            INTERESES COBRADOS");
}

// A movement of the day's summary under copy mode "R" carries its class codes in spaces: the
// class-code form shows them as the zero code, "00", like any code 000.
TEST(Fmrvr25Listing, DetailLineOfADaySummaryMovement) {
  SummaryInstallation s;
  s.addOperations({{.account = "1101", .amount = "250.00", .noteNumber = "0012"},
                   {.account = "2101", .side = '2', .amount = "250.00", .noteNumber = "0012"}});
  ASSERT_EQ(s.run({.copyMode = 'R'}), '0');
  // Checks the starting condition first: unless the six class code bytes really are spaces, the
  // "00 00" expected below would prove nothing about blank codes.
  for (const std::string& m : s.movements()) ASSERT_EQ(m.substr(19, 6), std::string(6, ' '));
  ASSERT_EQ(s.posting().post(), ' ');
  const auto lines = s.listing();
  const std::string* debit = lineWith(lines, "R-000042");
  ASSERT_TRUE(debit);
  // The whole line is compared, so every gap counts. The concept fills 26 columns, the debit
  // amount ends at column 91, 19 spaces cover the empty credit column, and the running balance
  // ends at column 128. No CR follows a debit balance, and listing() has already removed the
  // blanks after it.
  EXPECT_EQ(*debit, std::string(13, ' ') + "C.C.   12 05/01/2024 00 00 R-000042 " +
                        padded("RESUMEN DEL DIA", 26) + "           250.00" + std::string(19, ' ') +
                        "            250.00");
  // The debit line ends in a plain 250.00, so searching with the CR suffix passes over it and
  // reaches the line of account 2101.
  const std::string* credit = lineWith(lines, "250.00CR");
  ASSERT_TRUE(credit);
  EXPECT_EQ(columns(*credit, 34, 39), "00 00 ");
}

// Two runs are needed: the first puts a credit balance of 1,234.56 on file, and the second must
// print that stored balance as its previous one.
TEST(Fmrvr25Listing, PreviousBalanceOfARecordOnFile) {
  PostingInstallation p;
  p.addMovements({{.account = "2101", .side = '2', .amount = "1234.56", .date = "20240104"}});
  ASSERT_EQ(p.post(), ' ');
  // Empties the movement file between the runs. Otherwise the second run would take the first
  // movement again, and neither the previous nor the running balance would match.
  p.inst().call("FMRVA02", {"00001", "", "", "", "", "", "", "", "9999", "000"});
  p.addMovements({{.account = "2101", .amount = "0.56"}});
  ASSERT_EQ(p.post(), ' ');
  const auto lines = p.listing();
  const std::string* header = lineWith(lines, "SALDO ANTERIOR AL");
  ASSERT_TRUE(header);
  // The second movement is dated 20240105 by default, so 4/01/2024 can come only from the stored
  // balance. A new account shows the date of its own first movement instead.
  EXPECT_EQ(columns(*header, 90, 99), " 4/01/2024") << "the last movement date on file";
  EXPECT_EQ(columns(*header, 110, 130), "           1,234.56CR");
  const std::string* detail = lineWith(lines, "DEPOSITO");
  ASSERT_TRUE(detail);
  // 1,234.56 credit less the debit of 0.56 leaves 1,234.00, still on the credit side.
  EXPECT_EQ(columns(*detail, 111, 130), "          1,234.00CR");
}

TEST(Fmrvr25Listing, CurrencyTitlesAndUnknownCurrency) {
  PostingInstallation p;
  // Currencies 001 and 007 are missing from the installation's master data. Placed after 000 and
  // 002, each shows what an unregistered currency does to the title that was in force.
  p.addMovements(
      {{.currency = "000"}, {.currency = "001"}, {.currency = "002"}, {.currency = "007"}});
  ASSERT_EQ(p.post(), ' ');
  std::vector<std::pair<std::string, std::string>> pages;  // title, currency name
  const auto lines = p.listing();
  // Every page is recognised by its page number line; the title stands three lines below it and
  // the currency name four. The bound i + 4 keeps both reads inside the vector.
  for (std::size_t i = 0; i + 4 < lines.size(); ++i)
    if (lines[i].find("PAGINA.-") != std::string::npos)
      pages.emplace_back(columns(lines[i + 3], 46, 93), columns(lines[i + 4], 112, 131));
  const std::string national = "            ACTUALIZACION DE SALDOS             ";
  const std::string foreign = "  ACTUALIZACION DE SALDOS EN MONEDA EXTRANJERA  ";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {national, "PESOS               "},
      {national, "MONEDA NO REGISTRADA"},  // the title of the group before
      {foreign, "DOLARES EUA         "},
      {foreign, "MONEDA NO REGISTRADA"}};
  // Comparing the full vectors also fixes the number and order of the pages: one for each of the
  // four currencies.
  EXPECT_EQ(pages, expected);
}

TEST(Fmrvr25Listing, GroupTextsOfOfficesAndProducts) {
  PostingInstallation p;
  // Office 001 is registered and 009 is not, while 000 prints a blank name instead of the
  // not-found text. Product 0002 has no entry among the credit products.
  p.addMovements({{.accountingOffice = "001"},
                  {.accountingOffice = "009"},
                  {.accountingOffice = "000", .productType = "FI", .productNumber = "0002"}});
  ASSERT_EQ(p.post(), ' ');
  std::vector<std::string> groupLines;
  const auto lines = p.listing();
  for (std::size_t i = 0; i + 4 < lines.size(); ++i)
    if (lines[i].find("PAGINA.-") != std::string::npos)
      groupLines.push_back(columns(lines[i + 4], 0, 84));
  ASSERT_EQ(groupLines.size(), 3u);
  EXPECT_EQ(groupLines[0], padded("OFICINA MATRIZ", 52) + "FI-0001 FIDEICOMISO DE INVERSION ");
  EXPECT_EQ(groupLines[1], padded("OFICINA NO EXISTE", 52) + "FI-0001 FIDEICOMISO DE INVERSION ");
  EXPECT_EQ(groupLines[2], padded("", 52) + "FI-0002 No registrado            ");

  // Names through the other product master when the parameters say so.
  PostingInstallation other;
  // With this flag the names come from the products file, and the type is no longer printed: three
  // spaces stand where "FI-" was. Product 0003 is not loaded, so the not-found text appears here
  // too.
  other.load("parameters", "nameSourceFlag\nX\n");
  other.load("products", "productNumber,productName\n0001,FONDO DE RESERVA\n");
  other.addMovements(
      {{.accountingOffice = "000"}, {.accountingOffice = "000", .productNumber = "0003"}});
  ASSERT_EQ(other.post(), ' ');
  // The vector still holds the three lines of the first installation, which would otherwise come
  // before the two expected here.
  groupLines.clear();
  const auto otherLines = other.listing();
  for (std::size_t i = 0; i + 4 < otherLines.size(); ++i)
    if (otherLines[i].find("PAGINA.-") != std::string::npos)
      groupLines.push_back(columns(otherLines[i + 4], 52, 84));
  EXPECT_EQ(groupLines, (std::vector<std::string>{"   0001 FONDO DE RESERVA         ",
                                                  "   0003 No registrado            "}));
}

TEST(Fmrvr25Listing, OfficeTotalOnlyUnderAVoucherOfficeOtherThan000) {
  PostingInstallation p;
  // Both movements have an accounting office of their own, but the first lies under voucher office
  // 000, so its close prints no office total.
  p.addMovements({{.account = "1101", .amount = "10.00", .voucherOffice = "000"},
                  {.account = "2101",
                   .side = '2',
                   .amount = "10.00",
                   .voucherOffice = "001",
                   .accountingOffice = "002"}});
  ASSERT_EQ(p.post(), ' ');
  const auto lines = p.listing();
  int officeTotals = 0;
  for (const std::string& line : lines)
    if (line.find("**  TOTAL  OFICINA  **") != std::string::npos) ++officeTotals;
  EXPECT_EQ(officeTotals, 1) << "office 001 closes under voucher office 000";
  const std::string* company = lineWith(lines, "*** TOTAL  EMPRESA ***");
  ASSERT_TRUE(company);
  // The company line still sums both offices: the debit of 10.00 belongs to the office without a
  // printed total and the credit to the other one.
  EXPECT_EQ(columns(*company, 75, 109), padded("", 12) + "10.00 " + padded("", 12) + "10.00");
}

// A day of two currencies, two accounting offices, notes, annulled and opening movements, on
// pages of 20 lines, against its expected listing byte for byte.
TEST(Fmrvr25Listing, WholeListingOfASmallDay) {
  PostingInstallation p;
  // Must be set before the run, since the page breaks of the expected listing depend on it.
  putText(p.ca().linesPerPageStandard(), "0020");
  // The entries balance within each currency apart from the annulled 10.00. In office 001 the
  // debits are 1500.00 + 250.75 + 0.50 + 2000.00 = 3751.25 and the credits 2000.00 + 1750.75 +
  // 0.50 = 3751.25. Keep that balance when changing a movement, and change the expected file with
  // it.
  p.addMovements({
      {.account = "1101",
       .amount = "1500.00",
       .date = "20240101",
       .voucherType = 'A',
       .conceptText = "SALDO DE APERTURA"},
      {.account = "1101",
       .amount = "250.75",
       .voucherNumber = "000002",
       .conceptText = "APORTACION FIDEICOMITENTE"},
      {.account = "1101",
       .side = '2',
       .amount = "2000.00",
       .voucherNumber = "000003",
       .conceptText = "PAGO A BENEFICIARIO"},
      {.account = "1101",
       .side = '3',
       .amount = "10.00",
       .voucherNumber = "000004",
       .conceptText = "MOVIMIENTO CANCELADO POR ERROR DE CAPTURA"},
      {.account = "1102",
       .amount = "0.50",
       .voucherNumber = "000005",
       .noteNumber = "0012",
       .conceptText = "REDONDEO",
       .classCode1 = "000",
       .classCode2 = "123"},
      {.account = "2101",
       .side = '2',
       .amount = "1750.75",
       .date = "20240101",
       .voucherType = 'A',
       .conceptText = "SALDO DE APERTURA"},
      {.account = "2101",
       .amount = "2000.00",
       .voucherNumber = "000003",
       .conceptText = "PAGO A BENEFICIARIO"},
      {.account = "5101",
       .side = '2',
       .amount = "0.50",
       .voucherNumber = "000005",
       .conceptText = "REDONDEO"},
      {.account = "1101",
       .amount = "99.99",
       .voucherNumber = "000010",
       .voucherOffice = "002",
       .accountingOffice = "002",
       .conceptText = "DEPOSITO SUCURSAL"},
      {.account = "5101",
       .side = '2',
       .amount = "99.99",
       .voucherNumber = "000010",
       .voucherOffice = "002",
       .accountingOffice = "002",
       .conceptText = "DEPOSITO SUCURSAL"},
      {.account = "1101",
       .amount = "1234567.89",
       .voucherNumber = "000020",
       .currency = "002",
       .conceptText = "DEPOSITO EN DOLARES"},
      {.account = "2101",
       .side = '2',
       .amount = "1234567.89",
       .voucherNumber = "000020",
       .currency = "002",
       .conceptText = "DEPOSITO EN DOLARES"},
  });
  ASSERT_EQ(p.post(), ' ');

  // The raw file is taken instead of listing(), so trailing spaces and line ends are compared as
  // well.
  const std::string actual = p.listingFile();
  const std::string expected = expectedTextCopy("fmrvr25_listing.txt");
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace mrv
