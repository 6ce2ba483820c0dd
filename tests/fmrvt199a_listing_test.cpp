// The summary listing of FMRVT199A: the whole listing of a small day, pages, and the lookups
// that fill its heading texts.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/fmrvt199a_support.h"

namespace mrv {
namespace {

std::string columns(const std::string& line, std::size_t from, std::size_t to) {
  std::string padded = line;
  padded.resize(std::max(padded.size(), to + 1), ' ');
  return padded.substr(from, to - from + 1);
}

// The line index of every page's first heading line.
std::vector<std::size_t> pageStarts(const std::vector<std::string>& lines) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("PAGINA.-") != std::string::npos) starts.push_back(i);
  return starts;
}

// A small day: office 001 on three dates (one whose sums are zero), office 002, and a group
// in dollars booked to office 000.
TEST(Fmrvt199aListing, WholeListingOfASmallDay) {
  SummaryInstallation s;
  s.addOperations({
      {.account = "1101", .amount = "0.00", .date = "20240103"},
      {.account = "1101", .amount = "7.00", .date = "20240104"},
      {.account = "2101", .side = '2', .amount = "7.00", .date = "20240104"},
      {.account = "1101", .amount = "1234567.89"},
      {.account = "2101", .side = '2', .amount = "1234567.89", .voucherOffice = "002"},
      {.account = "5101", .amount = "0.50"},
      {.account = "5101", .side = '2', .amount = "0.50"},
      {.account = "9999", .amount = "3.00", .noteNumber = "0007"},
      {.account = "9999", .side = '2', .amount = "3.00", .noteNumber = "0007"},
      {.account = "1101", .amount = "10.00", .accountingOffice = "002"},
      {.account = "2101", .side = '2', .amount = "10.00", .accountingOffice = "002"},
      {.account = "1101", .amount = "5.00", .accountingOffice = "000", .currency = "002"},
      {.account = "2101",
       .side = '2',
       .amount = "5.00",
       .accountingOffice = "000",
       .currency = "002"},
  });
  ASSERT_EQ(s.run({.copyMode = 'R'}), '0');
  EXPECT_EQ(s.listingFile(), expectedTextCopy("fmrvt199a_listing.txt"));
  const auto lines = s.listing();
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(columns(lines[3], 81, 93), "AL  4/01/2024");
}

TEST(Fmrvt199aListing, FullPageBringsTheHeadingRightAfterTheLine) {
  SummaryInstallation s;
  std::vector<Movement> day;
  for (int i = 0; i < 50; ++i) day.push_back({.account = std::to_string(3000 + i)});
  s.addOperations(day);
  ASSERT_EQ(s.run(), '0');
  const auto lines = s.listing();
  // LinesPerPage 0060: eleven heading lines (count 12), then the 49th detail line makes 61.
  EXPECT_EQ(pageStarts(lines), (std::vector<std::size_t>{0, 60}));
  EXPECT_NE(lines[59].find("3048"), std::string::npos);
  EXPECT_NE(lines[71].find("3049"), std::string::npos);
  EXPECT_NE(lines[72].find("TOTAL  FECHA"), std::string::npos);
}

TEST(Fmrvt199aListing, ProductLineByNameSource) {
  struct Case {
    char nameSource;
    std::vector<std::string> productTexts;  // columns 40-72 of each page's product line
  };
  const std::string blank = "  -    ";
  const Case cases[] = {
      // Only the credit module's products: FG-0002 is not there, FX-0003 keeps FI-0001's text.
      {'P',
       {blank + std::string(26, ' '), "FI-0001 FIDEICOMISO DE INVERSION ",
        "FI-0001 FIDEICOMISO DE INVERSION "}},
      // The other product file first, then the credit module's for every product.
      {'O',
       {"  -0002 PRODUCTO DOS             ", "FI-0001 FIDEICOMISO DE INVERSION ",
        "FI-0001 FIDEICOMISO DE INVERSION "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name source ") + c.nameSource);
    SummaryInstallation s;
    s.load("parameters", std::string("nameSourceFlag\n") + c.nameSource + "\n");
    s.load("products", "productNumber,productName\n0002,PRODUCTO DOS\n");
    s.addOperations({{.productType = "FG", .productNumber = "0002"},
                     {.productType = "FI", .productNumber = "0001"},
                     {.productType = "FX", .productNumber = "0003"}});
    ASSERT_EQ(s.run(), '0');
    const auto lines = s.listing();
    std::vector<std::string> texts;
    for (std::size_t start : pageStarts(lines)) texts.push_back(columns(lines[start + 4], 40, 72));
    EXPECT_EQ(texts, c.productTexts);
  }
}

TEST(Fmrvt199aListing, GroupedByUserTheOfficeLineNamesTheUser) {
  SummaryInstallation s;
  s.addOperationsOfUsers({{{.account = "1101"}, 101}, {{.account = "1101"}, 102}});
  ASSERT_EQ(s.run({.grouping = 'S'}), '0');
  const auto lines = s.listing();
  const auto starts = pageStarts(lines);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(columns(lines[starts[0] + 5], 38, 90), "LAURA MENDEZ RUIZ" + std::string(36, ' '));
  EXPECT_EQ(columns(lines[starts[1] + 5], 38, 90), "00000102" + std::string(45, ' '))
      << "a user missing from the file shows the code";
  for (std::size_t start : starts)
    EXPECT_EQ(columns(lines[start + 4], 38, 72), "    -" + std::string(30, ' '))
        << "no product lookup by user";
  // Each user is a top group with its own total.
  std::size_t tops = 0;
  for (const std::string& line : lines) tops += line.find("TOTAL  EMPRESA") != std::string::npos;
  EXPECT_EQ(tops, 2u);
}

}  // namespace
}  // namespace mrv
