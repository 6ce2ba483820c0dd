// The consistency listing of FMRVT03A: its lines, columns, edited forms, lookups, totals and
// pages, and a whole listing against its expected text.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/fmrvt03a_support.h"

namespace mrv {
namespace {

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The heading lines 3 to 5 printed before the first detail line whose concept holds a text.
struct GroupHeading {
  std::string title, product, group;
};
GroupHeading headingBefore(const std::vector<std::string>& lines, std::string_view text) {
  for (std::size_t i = 10; i < lines.size(); ++i)
    if (isDetailLine(lines[i]) && columns(lines[i], 54, 88).find(text) != std::string::npos) {
      for (std::size_t h = i; h-- > 0;)
        if (lines[h].starts_with("SEC. NO.")) return {lines[h - 4], lines[h - 3], lines[h - 2]};
    }
  ADD_FAILURE() << "no heading before " << text;
  return {};
}

TEST(Fmrvt03aListing, DetailLineColumnsAndEditedForms) {
  ConsistencyInstallation c;
  c.load("accounts", "accountCode,accountName,accountGroup\n110101,BANCOS MONEDA NACIONAL,100\n");
  c.addMovements({{.account = "110101",
                   .amount = "12345678901.23",
                   .voucherNumber = "004711",
                   .noteNumber = "0012",
                   .conceptText = "NOTA DOCE"},
                  {.account = "2101",
                   .side = '2',
                   .amount = "0.05",
                   .voucherNumber = "004711",
                   .conceptText = "ABONO"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  const std::string* debit = lineWith(lines, "NOTA DOCE");
  const std::string* credit = lineWith(lines, "ABONO");
  ASSERT_TRUE(debit && credit);
  EXPECT_EQ(columns(*debit, 0, 53), "    C 004711 " + padded("1101-01", 35) + " " + "  12 ");
  EXPECT_EQ(columns(*debit, 54, 89), padded("NOTA DOCE", 36));
  EXPECT_EQ(columns(*debit, 90, 147), "12,345,678,901.23" + std::string(41, ' '));
  EXPECT_EQ(columns(*credit, 49, 53), std::string(5, ' ')) << "note number 0000";
  EXPECT_EQ(columns(*credit, 90, 124), std::string(18, ' ') + "              .05");
}

// Voucher totals: balanced debits and credits leave the difference blank; credits above
// debits show it with "CR". The voucher total is followed by a blank line.
TEST(Fmrvt03aListing, VoucherTotalsAndTheirDifference) {
  ConsistencyInstallation c;
  c.addMovements({{.amount = "100.00"},
                  {.account = "2101", .side = '2', .amount = "100.00"},
                  {.amount = "100.00", .voucherNumber = "000002"},
                  {.account = "2101", .side = '2', .amount = "250.50", .voucherNumber = "000002"}});
  c.list();
  const auto spool = c.spoolLines();
  std::vector<std::size_t> totals;
  for (std::size_t i = 0; i < spool.size(); ++i)
    if (spool[i].text.find("*  TOTAL  COMPROBANTE  *") != std::string::npos) totals.push_back(i);
  ASSERT_EQ(totals.size(), 2u);
  for (std::size_t i : totals) {
    EXPECT_EQ(spool[i].carriage, "01");
    EXPECT_EQ(columns(spool[i].text, 47, 70), "*  TOTAL  COMPROBANTE  *");
    ASSERT_LT(i + 1, spool.size());
    EXPECT_EQ(spool[i + 1].carriage, "01");
    EXPECT_EQ(spool[i + 1].text, "");
  }
  const std::string& balanced = spool[totals[0]].text;
  EXPECT_EQ(columns(balanced, 90, 149), "           100.00 " + std::string("           100.00") +
                                            std::string(6, ' ') + std::string(19, ' '));
  const std::string& credits = spool[totals[1]].text;
  EXPECT_EQ(columns(credits, 131, 149), "           150.50CR");
  const std::vector<std::string> texts = textsOf(spool);
  const std::string* general = lineWith(texts, "*  TOTAL  GENERAL      *");
  ASSERT_TRUE(general);
  EXPECT_EQ(columns(*general, 90, 149), "           200.00 " + std::string("           350.50") +
                                            std::string(6, ' ') + "           150.50CR");
}

// The office total of a group whose voucher office is "000" prints nothing and still clears
// its pair; the heading of that group shows no office.
TEST(Fmrvt03aListing, OfficeTotalOfVoucherOffice000) {
  ConsistencyInstallation c;
  c.addMovements({{.amount = "7.00", .voucherOffice = "000", .conceptText = "OFICINA 000"},
                  {.amount = "5.00", .voucherOffice = "001", .conceptText = "OFICINA 001"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  EXPECT_EQ(countLines(lines, "*  TOTAL  OFICINA  *"), 1);
  const std::string* office = lineWith(lines, "*  TOTAL  OFICINA  *");
  ASSERT_TRUE(office);
  EXPECT_EQ(columns(*office, 90, 106), "             5.00");
  const std::string* general = lineWith(lines, "*  TOTAL  GENERAL      *");
  ASSERT_TRUE(general);
  EXPECT_EQ(columns(*general, 90, 106), "            12.00");
  EXPECT_EQ(columns(headingBefore(lines, "OFICINA 000").group, 0, 55), std::string(56, ' '));
  EXPECT_EQ(columns(headingBefore(lines, "OFICINA 001").group, 0, 55),
            padded("OFICINA MATRIZ", 56));
}

// The title and currency of heading lines 3 and 5: national, a foreign currency on file, and
// one missing from the currencies, which shows its code.
TEST(Fmrvt03aListing, CurrencyTitleAndName) {
  ConsistencyInstallation c;
  c.addMovements({{.conceptText = "NACIONAL"},
                  {.date = "20240106", .currency = "002", .conceptText = "DOLARES"},
                  {.currency = "005", .conceptText = "SIN MONEDA"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  const GroupHeading national = headingBefore(lines, "NACIONAL");
  EXPECT_EQ(columns(national.title, 52, 89),
            std::string(10, ' ') + "CONSISTENCIA DEL 05/01/2024" + std::string(1, ' '));
  EXPECT_EQ(columns(national.group, 127, 146), "MONEDA NACIONAL     ");
  const GroupHeading dollars = headingBefore(lines, "DOLARES");
  EXPECT_EQ(columns(dollars.title, 52, 99), "CONSISTENCIA EN MONEDA EXTRANJERA DEL 06/01/2024");
  EXPECT_EQ(columns(dollars.group, 127, 146), "DOLARES EUA         ");
  const GroupHeading unknown = headingBefore(lines, "SIN MONEDA");
  EXPECT_EQ(columns(unknown.title, 52, 99), "CONSISTENCIA EN MONEDA EXTRANJERA DEL 05/01/2024");
  EXPECT_EQ(columns(unknown.group, 127, 146), "005                 ");
}

// Class codes at 56 and 60; a pair missing from the class codes (003/004, read after 002/000)
// keeps the description of the group before.
TEST(Fmrvt03aListing, ClassCodesAndTheirDescription) {
  ConsistencyInstallation c;
  c.addMovements({{.conceptText = "PROPIOS", .classCode1 = "001", .classCode2 = "001"},
                  {.conceptText = "SIN CLASE", .classCode1 = "003", .classCode2 = "004"},
                  {.conceptText = "TERCEROS", .classCode1 = "002", .classCode2 = "000"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  EXPECT_EQ(columns(headingBefore(lines, "PROPIOS").group, 56, 126),
            "  1   1 " + padded("RECURSOS PROPIOS", 63));
  EXPECT_EQ(columns(headingBefore(lines, "SIN CLASE").group, 56, 126),
            "  3   4 " + padded("RECURSOS DE TERCEROS", 63));
  EXPECT_EQ(columns(headingBefore(lines, "TERCEROS").group, 56, 126),
            "  2     " + padded("RECURSOS DE TERCEROS", 63));
  EXPECT_EQ(countLines(lines, "*  TOTAL  ORIGEN       *"), 3);
}

// Class codes in spaces, as the day's summary leaves them, are the zero code: blank in heading
// line 5.
TEST(Fmrvt03aListing, ClassCodesInSpacesPrintBlank) {
  ConsistencyInstallation c;
  std::string record = PostingInstallation::movementRecord({.conceptText = "RESUMEN"});
  record.replace(19, 6, 6, ' ');
  c.addMovementRecords({record});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  EXPECT_EQ(columns(headingBefore(lines, "RESUMEN").group, 56, 63), std::string(8, ' '));
}

// The product name of heading line 4: from the credit module's products under "P" (the key
// when the product is not on file), from the other products otherwise.
TEST(Fmrvt03aListing, ProductName) {
  {
    ConsistencyInstallation c;
    c.addMovements({{.conceptText = "CONOCIDO"}, {.productNumber = "0009", .conceptText = "OTRO"}});
    c.list();
    const auto lines = textsOf(c.spoolLines());
    EXPECT_EQ(columns(headingBefore(lines, "CONOCIDO").product, 62, 86),
              "FIDEICOMISO DE INVERSION ");
    EXPECT_EQ(columns(headingBefore(lines, "OTRO").product, 62, 86), padded("0001FI0009", 25));
  }
  {
    ConsistencyInstallation c;
    c.load("parameters", "nameSourceFlag\nX\n");
    c.load("products", "productNumber,productName\n0001,PRODUCTO DE OTRO MODULO\n");
    c.addMovements({{.conceptText = "OTRO MODULO"}});
    c.list();
    EXPECT_EQ(columns(headingBefore(textsOf(c.spoolLines()), "OTRO MODULO").product, 62, 86),
              padded("PRODUCTO DE OTRO MODULO", 25));
  }
}

// Reading order "S" breaks on the accounting office, any other value on the voucher office.
// The office name is the voucher office's under "N" and the accounting office's otherwise;
// the code at column 0, shown when the office is not on file, is the voucher office.
TEST(Fmrvt03aListing, OfficeBreakAndNameByReadingOrder) {
  const std::vector<Movement> movements = {{.voucherNumber = "000001",
                                            .voucherOffice = "001",
                                            .accountingOffice = "002",
                                            .conceptText = "COMPROBANTE 001"},
                                           {.account = "2101",
                                            .voucherNumber = "000002",
                                            .voucherOffice = "002",
                                            .accountingOffice = "001",
                                            .conceptText = "COMPROBANTE 002"},
                                           {.account = "2101",
                                            .voucherNumber = "000003",
                                            .voucherOffice = "003",
                                            .accountingOffice = "009",
                                            .conceptText = "COMPROBANTE 003"}};
  struct Case {
    char order;
    int officeTotals;
    const char* firstName;
    const char* secondName;
  };
  const Case cases[] = {
      {'N', 3, "OFICINA MATRIZ", "SUCURSAL NORTE"},
      {'X', 3, "SUCURSAL NORTE", "OFICINA MATRIZ"},
      {'S', 3, "SUCURSAL NORTE", "OFICINA MATRIZ"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    ConsistencyInstallation c;
    c.addMovements(movements);
    c.list({.readingOrder = k.order});
    const auto lines = textsOf(c.spoolLines());
    EXPECT_EQ(countLines(lines, "*  TOTAL  OFICINA  *"), k.officeTotals);
    EXPECT_EQ(columns(headingBefore(lines, "COMPROBANTE 001").group, 0, 24),
              padded(k.firstName, 25));
    EXPECT_EQ(columns(headingBefore(lines, "COMPROBANTE 002").group, 0, 24),
              padded(k.secondName, 25));
    // Neither office 003 nor 009 is on file: the voucher office's code stays.
    EXPECT_EQ(columns(headingBefore(lines, "COMPROBANTE 003").group, 0, 24), padded("003", 25));
  }
}

// Under "X" the office group follows the voucher office, as under "N": two accounting offices
// of one voucher office make one group, with one heading and one office total.
TEST(Fmrvt03aListing, OfficeGroupUnderXFollowsTheVoucherOffice) {
  ConsistencyInstallation c;
  c.addMovements({{.accountingOffice = "002", .conceptText = "CONTABLE 002"},
                  {.account = "2101", .accountingOffice = "001", .conceptText = "CONTABLE 001"}});
  for (char order : {'X', 'S'}) {
    SCOPED_TRACE(order);
    c.list({.readingOrder = order});
    const auto lines = textsOf(c.spoolLines());
    EXPECT_EQ(countLines(lines, "*  TOTAL  OFICINA  *"), order == 'S' ? 2 : 1);
    const bool oneGroup =
        headingBefore(lines, "CONTABLE 001").group == headingBefore(lines, "CONTABLE 002").group;
    EXPECT_EQ(oneGroup, order == 'X');
  }
}

// Pages of 20 lines: the heading leaves the count at 12, so the eighth detail line fills the
// page and the ninth brings the next heading at once; so do the totals. The practice marker and the
// run date stand on line 2.
TEST(Fmrvt03aListing, PageBreakAndHeadingLines) {
  ConsistencyInstallation c;
  c.ca().environmentCode() = '2';
  std::vector<Movement> movements;
  for (int i = 1; i <= 10; ++i)
    movements.push_back({.amount = "1.00", .conceptText = "LINEA " + std::to_string(100 + i)});
  c.addMovements(movements);
  c.list({}, "0020");
  const auto spool = c.spoolLines();
  std::vector<std::size_t> pages;
  for (std::size_t i = 0; i < spool.size(); ++i)
    if (spool[i].carriage == "99") pages.push_back(i);
  // The date total then fills the second page, and the third heading follows it at once.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(spool[pages[2] - 1].text.find("*  TOTAL           05/01/2024     *"),
            std::string::npos);
  EXPECT_EQ(pages[0], 0u);
  ASSERT_GT(pages[1], 0u);
  EXPECT_NE(spool[pages[1] - 1].text.find("LINEA 109"), std::string::npos);
  EXPECT_EQ(columns(spool[pages[1]].text, 130, 146), "PAGINA.-        2");
  EXPECT_EQ(columns(spool[0].text, 64, 71), "FMRVT03A");
  EXPECT_EQ(columns(spool[1].text, 63, 71), "PRACTICAS");
  EXPECT_EQ(columns(spool[1].text, 129, 146), "FECHA.- 05/01/2024");
  const std::vector<std::string> carriages = {"99", "01", "02", "01", "02",
                                              "01", "01", "01", "01", "01"};
  for (std::size_t i = 0; i < carriages.size(); ++i) {
    EXPECT_EQ(spool[i].carriage, carriages[i]) << "heading line " << i + 1;
    EXPECT_EQ(spool[pages[1] + i].carriage, carriages[i]) << "heading line " << i + 1;
  }
}

// A small day of two offices, two dates, two voucher types, a gap, an annulled movement, an
// account not on file and a foreign currency, on pages of 30 lines, against its expected
// listing: the spool's lines with their carriage codes, and the text copy byte for byte.
TEST(Fmrvt03aListing, WholeListingOfASmallDay) {
  ConsistencyInstallation c;
  c.addMovements({
      {.account = "1101", .amount = "1500.00", .conceptText = "APORTACION INICIAL"},
      {.account = "2101", .side = '2', .amount = "1500.00", .conceptText = "APORTACION INICIAL"},
      {.account = "1102",
       .amount = "250.75",
       .voucherNumber = "000002",
       .noteNumber = "0012",
       .conceptText = "INVERSION A PLAZO"},
      {.account = "1101",
       .side = '2',
       .amount = "250.75",
       .voucherNumber = "000002",
       .conceptText = "INVERSION A PLAZO"},
      {.account = "5101",
       .side = '2',
       .amount = "12.30",
       .voucherNumber = "000005",
       .conceptText = "INTERESES DEL MES"},
      {.account = "1101",
       .side = '3',
       .amount = "99.00",
       .voucherType = 'D',
       .conceptText = "POLIZA CANCELADA"},
      {.account = "7777",
       .amount = "10.00",
       .date = "20240106",
       .conceptText = "CUENTA EQUIVOCADA"},
      {.account = "2101",
       .side = '2',
       .amount = "10.00",
       .date = "20240106",
       .conceptText = "CUENTA EQUIVOCADA"},
      {.account = "1101",
       .amount = "300.00",
       .voucherOffice = "002",
       .accountingOffice = "002",
       .conceptText = "DEPOSITO SUCURSAL"},
      {.account = "2101",
       .side = '2',
       .amount = "300.00",
       .voucherOffice = "002",
       .accountingOffice = "002",
       .conceptText = "DEPOSITO SUCURSAL"},
      {.account = "1101",
       .amount = "50.00",
       .currency = "002",
       .conceptText = "DEPOSITO EN DOLARES"},
      {.account = "2101",
       .side = '2',
       .amount = "40.00",
       .currency = "002",
       .conceptText = "DEPOSITO EN DOLARES"},
  });
  c.list({}, "0030");
  EXPECT_EQ(c.inst().errors(), std::vector<std::string>{});

  std::ifstream in(std::string(MRV_TEST_DATA) + "/fmrvt03a_listing.txt", std::ios::binary);
  ASSERT_TRUE(in) << "tests/data/fmrvt03a_listing.txt";
  std::string expectedSpool, expectedCopy;
  for (std::string line; std::getline(in, line);) {
    expectedSpool += line + "\n";
    line = line.substr(3);  // the carriage code and "|"
    line.resize(500, ' ');  // the text copy's lines are 500 characters
    expectedCopy += line + "\n";
  }
  std::string actualSpool;
  for (const SpoolLine& line : c.spoolLines())
    actualSpool += line.carriage + "|" + line.text + "\n";
  EXPECT_EQ(actualSpool, expectedSpool);
  EXPECT_EQ(c.listingFile(), expectedCopy);
}

}  // namespace
}  // namespace mrv
