// FMRVT199A: the run date's mark in the process calendar and the integration record of every
// calendar change.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "COPYS/integration_record.h"
#include "COPYS/process_calendar_record.h"
#include "programa/FMRVT199A_integration.h"
#include "tests/fmrvt199a_support.h"

namespace mrv {
namespace {

// The view works on the caller's own bytes, so the string must outlive it and must not be resized
// meanwhile.
IntegrationRecord integrationView(std::string& record) {
  return IntegrationRecord(Bytes(record.data(), record.size()));
}

// Takes its own copy because the view needs writable bytes. The marks are copied into a new string
// before that copy goes away.
std::string dayMarks(std::string record) {
  return std::string(asText(ProcessCalendarRecord(Bytes(record.data(), record.size())).dayMarks()));
}

// Day d stands at index d - 1: marksOf({5, 6}) sets indexes 4 and 5 of 31 blanks. Days must lie in
// 1 to 31, as nothing checks them.
std::string marksOf(std::initializer_list<int> days) {
  std::string marks(31, ' ');
  for (int d : days) marks[d - 1] = 'X';
  return marks;
}

// Only the haystack is turned to upper case, so the needle must be given in upper case already.
bool mentions(std::string_view haystack, std::string_view needle) {
  std::string upper(haystack);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return upper.find(needle) != std::string::npos;
}

TEST(Fmrvt199aCalendar, RecordCreatedThenUpdatedEachChangeIntegrated) {
  SummaryInstallation s;
  s.ca().integrationTarget() = '1';
  ASSERT_EQ(s.run(), '0');
  auto calendar = s.calendar();
  ASSERT_EQ(calendar.size(), 1u);
  EXPECT_EQ(calendar[0].substr(0, 30), "0001202401FMRVT199            ");
  EXPECT_EQ(dayMarks(calendar[0]), marksOf({5}));
  EXPECT_EQ(calendar[0][76], '1');

  auto records = s.integrationRecords();
  ASSERT_EQ(records.size(), 1u);
  // The size is asserted, not just expected, because the view below reads fields at fixed places
  // in the record.
  ASSERT_EQ(records[0].size(), 3571u);
  {
    const IntegrationRecord r = integrationView(records[0]);
    EXPECT_EQ(asText(r.processId()), "MRV               ");
    EXPECT_EQ(asText(r.fileLabel()), "FQALA192  ");
    EXPECT_EQ(asText(r.changeDate()), "20240105");
    EXPECT_EQ(asText(r.changeTime()), "10300000");
    EXPECT_EQ(asText(r.changeCode()), "00") << "inserted";
    EXPECT_EQ(asText(r.sequence()), "00000");
    EXPECT_EQ(asText(r.programLabel()), "FRUQT29   ");
    // The image field is wider than the 82-byte calendar record: the record stands at its start
    // and the rest must be blank.
    EXPECT_EQ(asText(r.image().first(82)), calendar[0]);
    EXPECT_TRUE(isAllSpaces(r.image().subspan(82)));
    EXPECT_EQ(readPackedUnsigned(r.userCode()), 1u);
    EXPECT_EQ(readPackedUnsigned(r.stationCode()), 1u);
  }

  // The next day of the month updates the record, the same day changes nothing.
  putText(s.ca().runDate(), "20240106");
  ASSERT_EQ(s.run(), '0');
  // The second run finds day 6 already marked. It must add no integration record, so two are
  // expected after three runs.
  ASSERT_EQ(s.run(), '0');
  calendar = s.calendar();
  ASSERT_EQ(calendar.size(), 1u);
  EXPECT_EQ(dayMarks(calendar[0]), marksOf({5, 6}));
  records = s.integrationRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(asText(integrationView(records[1]).changeCode()), "01") << "updated";
  EXPECT_EQ(asText(integrationView(records[1]).image().first(82)), calendar[0]);
  EXPECT_TRUE(s.inst().errors().empty());
}

TEST(Fmrvt199aCalendar, OnlyIntegrationTargetOneWritesARecord) {
  // The calendar is marked under every target, while the integration record depends on the target
  // alone.
  for (char target : {'1', '2', '3', ' '}) {
    SCOPED_TRACE(std::string("target ") + target);
    SummaryInstallation s;
    s.ca().integrationTarget() = target;
    ASSERT_EQ(s.run(), '0');
    EXPECT_EQ(s.calendar().size(), 1u);
    EXPECT_EQ(s.integrationRecords().size(), target == '1' ? 1u : 0u);
  }
}

TEST(Fmrvt199aCalendar, DuplicateKeysCountTheSequenceUp) {
  SummaryInstallation s;
  s.ca().integrationTarget() = '1';
  int inserts = 0;
  s.inst().store().setFaultHook([&](int16_t operation, std::string_view file) {
    // Operation 2 is the insert and status 5 a duplicate key. The counter comes last in the
    // condition, so only inserts into the integration file count. Sequences 00000, 00001 and 00002
    // are refused and the fourth insert goes through with 00003.
    if (operation == 2 && mentions(file, "INTEGRA") && ++inserts <= 3)
      return std::optional<int16_t>(5);
    return std::optional<int16_t>();
  });
  ASSERT_EQ(s.run(), '0');
  // The hook holds a reference to the local counter, which is destroyed before the installation,
  // so it is taken out here.
  s.inst().store().setFaultHook(nullptr);
  auto records = s.integrationRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(asText(integrationView(records[0]).sequence()), "00003");
}

TEST(Fmrvt199aCalendar, FileSetUpAgainIsOpenedAgain) {
  SummaryInstallation s;
  s.ca().integrationTarget() = '1';
  ASSERT_EQ(s.run(), '0');
  // The host sets the file block up again: the position block no longer names an open file.
  std::fill(s.ca().integrationPositionBlock().begin(), s.ca().integrationPositionBlock().end(),
            '\0');
  putText(s.ca().runDate(), "20240106");
  ASSERT_EQ(s.run(), '0');
  auto records = s.integrationRecords();
  ASSERT_EQ(records.size(), 2u);
  // The changed run date belongs to a new change, so its sequence starts from zero again instead
  // of going on from the first record.
  EXPECT_EQ(asText(integrationView(records[1]).sequence()), "00000");
  EXPECT_TRUE(s.inst().errors().empty());
}

TEST(Fmrvt199aCalendar, IntegrationFileMissingIsReportedAndTheRunGoesOn) {
  SummaryInstallation s;
  s.ca().integrationTarget() = '1';
  putText(s.ca().integrationFilePath(), "C:\\SUITE\\NOHAY.DAT");
  ASSERT_EQ(s.run(), '0');
  EXPECT_EQ(s.calendar().size(), 1u);
  const auto reports = s.inst().errorReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].label, "INTEGRA1");
  // Operation 0 is the open and status 12 means that the file was not found. The report is the
  // only sign of it, since the run still answers '0' and marks the calendar.
  EXPECT_EQ(reports[0].operation, 0);
  EXPECT_EQ(reports[0].status, 12);
}

TEST(Fmrvt199aCalendar, RunDateWithoutADayMarksNothing) {
  SummaryInstallation s;
  s.ca().integrationTarget() = '1';
  // Day 32 lies beyond the 31 marks. The run still succeeds, but no calendar record is created,
  // and without a change there is nothing to integrate.
  putText(s.ca().runDate(), "20240132");
  ASSERT_EQ(s.run(), '0');
  EXPECT_TRUE(s.calendar().empty());
  EXPECT_TRUE(s.integrationRecords().empty());
}

// The second route takes only the labels it is switched on for, by their prefix's character
// of IntegrationLocation; it writes into the same file.
TEST(Fmrvt199aCalendar, SecondRouteTakesOnlyItsLabels) {
  struct Case {
    char target;
    std::string_view label;
    std::string_view location;
    std::vector<std::string> sequences;
  };
  // With target 3 the label OWUVA189 is written when the X stands third and not when it stands
  // first. FQALA192 and OZEPA01 stay out even with all three switched on. OYUBA01 under target 1
  // is written by both routes; the second record meets the first one's key in the same file and so
  // gets sequence 00001.
  const Case cases[] = {{'3', "OWUVA189", "  X", {"00000"}},
                        {'3', "OWUVA189", "X  ", {}},
                        {'3', "FQALA192", "XXX", {}},
                        {'2', "OZEPA01", "XXX", {}},
                        {'1', "OYUBA01", " X ", {"00000", "00001"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " target " + c.target + " location \"" +
                 std::string(c.location) + "\"");
    SummaryInstallation s;
    CommonArea ca = s.ca();
    ca.integrationTarget() = c.target;
    putText(ca.integrationSwitch(), "SI GRABA INTEGRA5");
    putText(ca.integrationLocation(), c.location);
    // The writer is called directly, without running FMRVT199A, so the records found come from
    // this one change.
    IntegrationWriter writer;
    const std::string image(82, 'i');
    writer.writeChange(s.rt(), ca, c.label, ConstBytes(image.data(), image.size()), "00");
    std::vector<std::string> sequences;
    for (std::string& r : s.integrationRecords())
      sequences.emplace_back(asText(integrationView(r).sequence()));
    EXPECT_EQ(sequences, c.sequences);
    EXPECT_TRUE(s.inst().errors().empty());
  }
}

}  // namespace
}  // namespace mrv
