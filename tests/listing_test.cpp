// The shared mechanics of the listings: page counters and the standard heading lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COPYS/listing_heading.h"
#include "COPYS/listing_page.h"
#include "COPYS/spool.h"
#include "tests/installation.h"

namespace mrv {
namespace {

// The heading leaves the count at 12, so 48 detail lines bring it to exactly 60, which still fits
// the page. The 49th makes 61 and asks for a new page.
TEST(ListingPage, BreaksOnlyWhenTheCountPassesTheLinesPerPage) {
  TestInstallation inst;
  putText(inst.ca().linesPerPage(), "0060");
  ListingPage page(4);
  page.setLineCount(kBalanceUpdateListing.lineCountAfterHeading);
  for (int detail = 1; detail <= 48; ++detail) {
    page.addLines(1);
    ASSERT_FALSE(page.pastPageLength(inst.ca())) << "detail line " << detail;
  }
  EXPECT_EQ(page.lineCount(), 60u);
  page.addLines(1);
  EXPECT_TRUE(page.pastPageLength(inst.ca()));
}

// The line count has two digits and starts again after 99, so a limit of 120 is never passed,
// however many lines are added.
TEST(ListingPage, CountAboveNinetyNineWrapsAndNeverBreaks) {
  TestInstallation inst;
  putText(inst.ca().linesPerPage(), "0120");
  ListingPage page(4);
  page.setLineCount(12);
  for (int i = 0; i < 300; ++i) {
    page.addLines(i % 2 + 1);
    ASSERT_FALSE(page.pastPageLength(inst.ca()));
  }
  page.setLineCount(99);
  // 99 and 2 make 101, of which the two digits 01 are kept.
  page.addLines(2);
  EXPECT_EQ(page.lineCount(), 1u);
}

// The constructor's argument is the number of digits in the page number. With four, the page after
// 9999 is 0; with five, the count goes on to 10000. A new page starts with its heading due, so the
// first page gets one too.
TEST(ListingPage, PageNumberKeepsItsDigits) {
  ListingPage four(4), five(5);
  EXPECT_TRUE(four.headingDue);
  EXPECT_EQ(four.nextPage(), 1u);
  // One page is already counted, so 9998 more calls lead to 9999.
  for (int i = 1; i < 9999; ++i) four.nextPage();
  EXPECT_EQ(four.pageNumber(), 9999u);
  EXPECT_EQ(four.nextPage(), 0u);
  for (int i = 0; i < 10000; ++i) five.nextPage();
  EXPECT_EQ(five.pageNumber(), 10000u);
}

// The run of 5 March 2024, started at 09:07.
class ListingHeadingTest : public ::testing::Test {
 protected:
  // The clock gives the time and the common area gives the date and names. The entity name is two
  // lines of 44 characters, filled with A and B so that each heading line shows which half it
  // took.
  ListingHeadingTest() {
    inst.rt().clock().fix("20240305", "09073025");
    putText(inst.ca().runDate(), "20240305");
    putText(inst.ca().entityName(), std::string(44, 'A') + std::string(44, 'B'));
  }
  // The heading is built from the common area as it stands at this moment, so a test has to change
  // the area before calling this. The page number is set afterwards by the caller.
  ListingHeading built(const ListingConventions& listing) {
    ListingHeading heading(listing);
    heading.build(inst.rt(), inst.ca());
    return heading;
  }
  TestInstallation inst;
};

TEST_F(ListingHeadingTest, ColumnsOfEachListing) {
  // Columns count from 0. The listings differ in how they edit the same values: the day as " 5" or
  // "05", the time as " 9 07" or " 9:07". An empty time means the listing has no third line, and
  // its column is then not used.
  const struct {
    const ListingConventions* listing;
    std::size_t pageAt, dateAt;
    std::string_view date;
    std::size_t timeAt;
    std::string_view time;  // empty: no line 3
    std::size_t line3Width;
  } cases[] = {
      {&kSummaryListing, 108, 103, " 5/03/2024", 105, " 9 07", 113},
      {&kConsistencyListing, 142, 137, "05/03/2024", 0, "", 147},
      {&kBalanceUpdateListing, 127, 122, "05/03/2024", 127, " 9:07", 132},
      {&kCheckListing, 125, 120, "05/03/2024", 125, " 9:07", 130},
      {&kTrialBalanceListing, 188, 183, " 5/03/2024", 190, " 9:07", 195},
  };
  for (const auto& c : cases) {
    const ListingConventions& listing = *c.listing;
    SCOPED_TRACE(listing.programName);
    ListingHeading heading = built(listing);
    heading.setPageNumber(7);
    const std::string& line1 = heading.line(1);
    const std::string& line2 = heading.line(2);
    const HeadingLayout& layout = listing.heading;
    EXPECT_EQ(line1.size(), listing.lineWidth);
    EXPECT_EQ(line1.substr(0, 44), std::string(44, 'A'));
    EXPECT_EQ(line1.substr(layout.programIdAt, layout.programId.size()), layout.programId);
    EXPECT_EQ(line1.substr(layout.pageLabelAt, 8), "PAGINA.-");
    // The page number ends in the last column: 7 in its last position.
    EXPECT_EQ(line1.back(), '7');
    // The column before the page field and the first column of the field are both blank, so
    // leading zeros of the page number are not printed.
    EXPECT_EQ(line1.substr(c.pageAt - 1, 2), "  ");
    EXPECT_EQ(line2.size(), listing.lineWidth);
    EXPECT_EQ(line2.substr(0, 44), std::string(44, 'B'));
    EXPECT_EQ(line2.substr(layout.dateLabelAt, 7), "FECHA.-");
    // Takes the rest of the line, so the date must also be the last thing on it: 103 and ten
    // characters give the 113 columns of the summary listing.
    EXPECT_EQ(line2.substr(c.dateAt), c.date);
    EXPECT_EQ(line2.find("PRACTICAS"), std::string::npos);
    EXPECT_EQ(heading.hasLine3(), !c.time.empty());
    // The third line is asked for only where the listing has one.
    if (c.time.empty()) continue;
    const std::string& line3 = heading.line(3);
    EXPECT_EQ(line3.size(), c.line3Width);
    EXPECT_EQ(line3.substr(c.timeAt, 5), c.time);
    EXPECT_EQ(line3.substr(layout.timeLabelAt, layout.timeLabel.size()), layout.timeLabel);
    EXPECT_EQ(line3.substr(0, layout.line3Text.size()), layout.line3Text);
  }
}

TEST_F(ListingHeadingTest, SummaryListingLinesInFull) {
  ListingHeading heading = built(kSummaryListing);
  heading.setPageNumber(1234);
  // Page 1234 gets a thousands comma. The parts add up to the line width: 44, 21, 9, 20, 8, 6 and
  // 5 make 113.
  EXPECT_EQ(heading.line(1), std::string(44, 'A') + std::string(21, ' ') + "FMRVT199A" +
                                 std::string(20, ' ') + "PAGINA.-" + std::string(6, ' ') + "1,234");
  EXPECT_EQ(heading.line(3), "DEFINITIVO" + std::string(85, ' ') + "HORA .-" + std::string(3, ' ') +
                                 " 9 07" + std::string(3, ' '));
}

TEST_F(ListingHeadingTest, PracticeMarkerInEnvironmentTwo) {
  // The change goes into the shared common area and must come before the headings are built. The
  // installation's default environment is '1', which prints no marker.
  inst.ca().environmentCode() = '2';
  const struct {
    const ListingConventions* listing;
    std::size_t at;
  } cases[] = {{&kSummaryListing, 65},
               {&kConsistencyListing, 63},
               {&kBalanceUpdateListing, 74},
               {&kCheckListing, 74},
               {&kTrialBalanceListing, 104}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing->programName);
    EXPECT_EQ(built(*c.listing).line(2).find("PRACTICAS"), c.at);
  }
}

// Follows headings through the whole life of a spool job and reads them back from the store. The
// jobs of this new installation are numbered from 1, in the order of the cases.
TEST_F(ListingHeadingTest, WrittenThroughTheSpoolWithTheirCarriageCodes) {
  const struct {
    const ListingConventions* listing;
    std::vector<std::string_view> codes;
  } cases[] = {{&kBalanceUpdateListing, {"99", "01", "01"}}, {&kConsistencyListing, {"99", "01"}}};
  int job = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listing->programName);
    // Each listing has its own spool and access fields. The listing is set before the job is
    // opened, and the records are read after it is closed.
    PrintSpool spool;
    OwnAccessFields own;
    CommonArea ca = inst.ca();
    setSpoolListing(spool, *c.listing, ca);
    spool.openJob(inst.rt(), ca, own.fields());
    ListingHeading heading = built(*c.listing);
    heading.setPageNumber(1);
    heading.write(inst.rt(), ca, spool);
    spool.finishJob(inst.rt(), ca);
    spool.closeJob(inst.rt(), ca);
    const auto lines =
        inst.store().dumpRecords("F:\\SPOOL\\0000000" + std::to_string(++job) + ".1", 0);
    // One record per heading line, so the consistency listing, without a third line, gives two.
    // The loop below indexes the codes by record and relies on equal sizes.
    ASSERT_EQ(lines.size(), c.codes.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // In a spool record the carriage code takes two characters at offset 12, and the text
      // follows at 14, filled with spaces to 300.
      EXPECT_EQ(lines[i].substr(12, 2), c.codes[i]);
      std::string text = heading.line(static_cast<int>(i) + 1);
      text.resize(300, ' ');
      EXPECT_EQ(lines[i].substr(14, 300), text);
    }
  }
  // The option code comes from the common area where the listing takes the default.
  const auto jobs = inst.store().dumpRecords("F:\\SPOOL\\SKIXA01.DAT", 0);
  // The two jobs are at index 1 and 2 of the dump, in the order they were opened. The 13
  // characters compared end with the program name, filled to eight.
  EXPECT_EQ(jobs[1].substr(187, 13), "10132FMRVR25 ");
  EXPECT_EQ(jobs[2].substr(187, 13), "01220FMRVT03A");
  EXPECT_TRUE(inst.errors().empty());
}

}  // namespace
}  // namespace mrv
