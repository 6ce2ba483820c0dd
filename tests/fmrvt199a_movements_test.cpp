// FMRVT199A: the copies and day-summary movements it writes, the voucher numbers it takes, and
// a run that stops or cannot begin its transaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "COPYS/movement_record.h"
#include "modules/master_data_loader.h"
#include "tests/fmrvt199a_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

// Padded with blanks to the full field width, because the tests compare it with the whole concept
// field. This text is what tells a day-summary movement from a copied operation.
const std::string kConcept = "RESUMEN DEL DIA                    ";

// Like any view it owns nothing: the record string must stay alive and unchanged in size while the
// result is used.
MovementRecord view(std::string& record) {
  return MovementRecord(Bytes(record.data(), record.size()));
}

// The vector is taken by value because the view needs writable strings, which lets callers pass a
// const result or a temporary.
std::size_t summaries(std::vector<std::string> records) {
  return std::count_if(records.begin(), records.end(),
                       [](std::string& r) { return asText(view(r).conceptText()) == kConcept; });
}

bool anyErrorWith(SummaryInstallation& s, std::string_view text) {
  for (const std::string& line : s.inst().errors())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// The needle must already be in upper case, since only the haystack is converted.
bool mentions(std::string_view haystack, std::string_view needle) {
  std::string upper(haystack);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return upper.find(needle) != std::string::npos;
}

// One balanced account pair: 1101 debits 100.00 and 50.00, 2101 credits 150.00.
std::vector<Movement> balancedDay() {
  // Three operations in two account groups, each with one side in use: a run that writes
  // everything gives three copies and two day summaries, 150.00 debit for 1101 and 150.00 credit
  // for 2101.
  return {{.account = "1101", .amount = "100.00"},
          {.account = "1101", .amount = "50.00"},
          {.account = "2101", .side = '2', .amount = "150.00"}};
}

TEST(Fmrvt199aMovements, SwitchesChooseWhatReachesTheMovementFile) {
  struct Case {
    char movementWrite;
    char copyMode;
    std::size_t copies;
    std::size_t daySummaries;
  };
  // With the switch at S, mode X writes copies and summaries, D the copies alone and R the
  // summaries alone. With the switch at N nothing is written, whatever the mode.
  for (const Case c : {Case{'S', 'X', 3, 2}, Case{'S', 'D', 3, 0}, Case{'S', 'R', 0, 2},
                       Case{'N', 'X', 0, 0}, Case{'N', 'R', 0, 0}}) {
    SCOPED_TRACE(std::string("switch ") + c.movementWrite + " copy mode " + c.copyMode);
    SummaryInstallation s;
    s.addOperations(balancedDay());
    ASSERT_EQ(s.run({.movementWrite = c.movementWrite, .copyMode = c.copyMode}), '0');
    const auto written = s.movements();
    EXPECT_EQ(summaries(written), c.daySummaries);
    // Whatever is not a summary counts as a copy, so a stray movement of another sort would fail
    // here.
    EXPECT_EQ(written.size() - summaries(written), c.copies);
    // The listing, the voucher counter and the calendar do not depend on the switches.
    EXPECT_EQ(s.counterOf("001"), 42);
    EXPECT_EQ(s.calendar().size(), 1u);
    const auto lines = s.listing();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("TOTAL  EMPRESA") != std::string::npos;
    }));
  }
}

TEST(Fmrvt199aMovements, CopiesAreTheOperationsAsRead) {
  SummaryInstallation s;
  const auto day = balancedDay();
  s.addOperations(day);
  ASSERT_EQ(s.run({.copyMode = 'D'}), '0');
  auto copies = s.movements();
  std::vector<std::string> expected;
  for (const Movement& m : day) expected.push_back(PostingInstallation::movementRecord(m));
  // Both sides are sorted because the test compares contents byte for byte and not the order in
  // which the file returns them.
  std::sort(copies.begin(), copies.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(copies, expected);
}

TEST(Fmrvt199aMovements, DaySummaryMovementsCreditFirstWithTheRunsStamp) {
  SummaryInstallation s;
  // Gives office 003 a counter of its own at 9 for voucher type R. The run must step it to 10 and
  // put that number on the movements, although they are booked to office 001.
  s.load("voucher-types",
         "officeCode,year,voucherType,voucherTypeName,counter\n"
         "003,2024,R,RESUMEN DEL DIA,9\n");
  // Office 003 books to office 001; an annulled operation (side 3) is summed on neither side.
  s.addOperations({{.account = "1101", .amount = "100.00", .accountingOffice = "003"},
                   {.account = "1101", .side = '2', .amount = "30.00", .accountingOffice = "003"},
                   {.account = "1101", .side = '3', .amount = "5.00", .accountingOffice = "003"}});
  ASSERT_EQ(s.run({.copyMode = 'R', .voucherType = 'R'}), '0');
  // Key 2 does not hold the side: the two sides are duplicates there, in insertion order.
  auto written = s.inst().store().dumpRecords("C:\\MRV\\DATOS\\FMRVA02.DAT", 2);
  // Asserted before the two records are viewed, since a missing one would be read past the
  // vector's end.
  ASSERT_EQ(written.size(), 2u);
  const MovementRecord credit = view(written[0]), debit = view(written[1]);
  EXPECT_EQ(credit.entrySide(), '2');
  // Amounts are compared in hundredths, so 30.00 is 3000. Had the annulled 5.00 been summed, one
  // side would show 3500 or 10500.
  EXPECT_EQ(amountOf(credit.amount()), 3000);
  EXPECT_EQ(debit.entrySide(), '1');
  EXPECT_EQ(amountOf(debit.amount()), 10000);
  for (const MovementRecord& m : {credit, debit}) {
    EXPECT_EQ(asText(m.companyCode()), "0001");
    EXPECT_EQ(asText(m.bytes().subspan(4, 6)), "      ") << "no product with copy mode R";
    EXPECT_EQ(asText(m.currencyCode()), "000");
    EXPECT_EQ(asText(m.voucherOffice()), "001");
    EXPECT_EQ(asText(m.accountingOffice()), "001") << "the office's accounting office";
    EXPECT_EQ(asText(m.bytes().subspan(19, 6)), "      ");
    EXPECT_EQ(asText(m.movementDate()), "20240105");
    EXPECT_EQ(m.voucherType(), 'R');
    // One number serves both sides: the counter went from 9 to 10 once, and debit and credit share
    // the voucher.
    EXPECT_EQ(asText(m.voucherNumber()), "000010");
    EXPECT_EQ(asText(m.accountCode()).substr(0, 5), "1101 ");
    EXPECT_EQ(asText(m.noteNumber()), "0000");
    EXPECT_EQ(asText(m.conceptText()), kConcept);
    EXPECT_EQ(amountOf(m.auxiliaryValue()), 0);
    EXPECT_EQ(asText(m.noteNumberCopy()), "0000");
    EXPECT_EQ(readPackedUnsigned(m.stamp().subspan(0, 5)), 1u);  // UserCode
    EXPECT_EQ(readPackedUnsigned(m.stamp().subspan(5, 5)), 1u);  // StationCode
    // The stamp keeps its numbers packed, five bytes each, so the fixed clock's 10:30:00.00 is
    // read back as 10300000.
    EXPECT_EQ(readPackedUnsigned(m.stamp().subspan(10, 5)), 10300000u);
    EXPECT_EQ(m.stampStatus(), '1');
    EXPECT_EQ(readPackedUnsigned(m.stamp().subspan(16, 5)), 20240105u);
  }
  EXPECT_EQ(s.counterOf("003"), 10);
}

// An account group of annulled operations only: copied, but no detail line and no summary.
TEST(Fmrvt199aMovements, AnnulledOperationsAloneWriteNoDaySummary) {
  SummaryInstallation s;
  s.addOperations({{.account = "1101", .side = '3', .amount = "5.00"},
                   {.account = "2101", .side = '3', .amount = "5.00"}});
  ASSERT_EQ(s.run(), '0');
  auto written = s.movements();
  EXPECT_EQ(summaries(written), 0u);
  EXPECT_EQ(written.size(), 2u) << "the copies";
  // The counter starts at 41, so an unchanged 41 shows that a number is taken only when there is a
  // summary to carry it.
  EXPECT_EQ(s.counterOf("001"), 41) << "no voucher number taken";
}

// With the operations copied as well, the day-summary movements of one voucher carry the same
// product and class codes whichever operation was copied last: the top group's product when
// grouped by product, none when grouped by user, and no class codes.
TEST(Fmrvt199aMovements, DaySummariesOfOneVoucherShareProductAndClassCodes) {
  struct Case {
    char grouping;
    const char* product;
  };
  // Grouped by product, the summaries carry FI0001, the product of the top group. Grouped by user,
  // the six product bytes stay blank.
  for (const Case c : {Case{'N', "FI0001"}, Case{'S', "      "}}) {
    SCOPED_TRACE(std::string("grouping ") + c.grouping);
    SummaryInstallation s;
    // Each operation has a different class code, so a code left over from the operation copied
    // last would show up in the summaries checked below.
    s.addOperations({{.account = "1101", .amount = "100.00", .classCode1 = "002"},
                     {.account = "2101", .side = '2', .amount = "60.00", .classCode2 = "003"},
                     {.account = "5101", .side = '2', .amount = "40.00", .classCode1 = "004"}});
    ASSERT_EQ(s.run({.copyMode = 'X', .grouping = c.grouping}), '0');
    std::size_t seen = 0;
    for (std::string& r : s.movements()) {
      // The copies rightly keep their own product and class codes, so only the summaries are
      // compared.
      if (asText(view(r).conceptText()) != kConcept) continue;
      ++seen;
      EXPECT_EQ(asText(view(r).bytes().subspan(4, 6)), c.product);
      EXPECT_EQ(asText(view(r).bytes().subspan(19, 6)), "      ");
      EXPECT_EQ(asText(view(r).voucherNumber()), "000042");
    }
    // Guards against a loop that skipped every record and so checked nothing. Three accounts with
    // one side each give three summaries.
    EXPECT_EQ(seen, 3u);
  }
}

TEST(Fmrvt199aMovements, ZeroGroupsAndNoteNumbers) {
  SummaryInstallation s;
  // 5101 sums to zero on both sides: no summary, no voucher number for it. 1101 changes its
  // note number: two account groups, each with its own summary.
  s.addOperations({{.account = "1101", .amount = "1.00"},
                   {.account = "1101", .amount = "2.00", .noteNumber = "0007"},
                   {.account = "5101", .amount = "0.00", .date = "20240104"}});
  // Mode R leaves the copies out, so the two movements expected below can only be summaries.
  ASSERT_EQ(s.run({.copyMode = 'R'}), '0');
  auto written = s.movements();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(asText(view(written[0]).noteNumber()), "0000");
  // Were the two note numbers summed together, there would be a single movement of 300 hundredths
  // instead of 100 and 200.
  EXPECT_EQ(amountOf(view(written[0]).amount()), 100);
  EXPECT_EQ(asText(view(written[1]).noteNumber()), "0007");
  EXPECT_EQ(asText(view(written[1]).noteNumberCopy()), "0007");
  EXPECT_EQ(amountOf(view(written[1]).amount()), 200);
  // The date 20240104 printed nothing and took no number: 20240105 took 42.
  EXPECT_EQ(s.counterOf("001"), 42);
  EXPECT_EQ(asText(view(written[0]).voucherNumber()), "000042");
}

TEST(Fmrvt199aMovements, EveryDateGroupTakesItsOwnVoucherNumber) {
  SummaryInstallation s;
  // Office 001 has two dates and steps its counter from 41 to 43. Office 002 has one date and
  // takes a single number, 8, from its own counter.
  s.addOperations({{.account = "1101", .date = "20240104"},
                   {.account = "1101", .date = "20240105"},
                   {.account = "1101", .accountingOffice = "002"}});
  ASSERT_EQ(s.run({.copyMode = 'R'}), '0');
  EXPECT_EQ(s.counterOf("001"), 43);
  EXPECT_EQ(s.counterOf("002"), 8);
  std::vector<std::string> numbers;
  for (std::string& r : s.movements())
    numbers.push_back(std::string(asText(view(r).accountingOffice())) + "/" +
                      std::string(asText(view(r).voucherNumber())));
  // Sorting makes the comparison independent of the file's order. Office and number are joined so
  // that a number taken from the wrong office's counter would show.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"001/000042", "001/000043", "002/000008"}));
}

TEST(Fmrvt199aMovements, MissingVoucherCounterIsShown) {
  SummaryInstallation s;
  // No counter is loaded for office 003 here. The run still ends with '0' and writes the movement,
  // so the error line is what tells that its number was not drawn from a counter.
  s.addOperations({{.account = "1101", .accountingOffice = "003"}});
  ASSERT_EQ(s.run({.copyMode = 'R'}), '0');
  auto written = s.movements();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(asText(view(written[0]).voucherNumber()), "000001") << "the counter's preset";
  EXPECT_TRUE(anyErrorWith(s, "no voucher number was taken"));
}

TEST(Fmrvt199aMovements, ReadErrorMidDayUndoesTheRun) {
  SummaryInstallation s;
  s.addOperations(balancedDay());
  int reads = 0;
  s.inst().store().setFaultHook([&](int16_t operation, std::string_view file) {
    // Operation 6 reads the next record. The count rises only for such reads of the operations
    // file, so the first succeeds and the second answers status 2, when part of the day has
    // already been handled.
    if (operation == 6 && mentions(file, "OWUVA189") && ++reads == 2)
      return std::optional<int16_t>(2);
    return std::optional<int16_t>();
  });
  EXPECT_EQ(s.run(), '3');
  s.inst().store().setFaultHook(nullptr);
  EXPECT_TRUE(s.movements().empty()) << "the copies made before the error are undone";
  // The counter is back at its starting 41, so voucher numbers are undone along with the
  // movements.
  EXPECT_EQ(s.counterOf("001"), 41);
  EXPECT_TRUE(s.calendar().empty()) << "the day is not marked";
  EXPECT_TRUE(anyErrorWith(s, "answered status 2"));
  EXPECT_TRUE(anyErrorWith(s, "undone"));
}

TEST(Fmrvt199aMovements, UnreadableAmountStopsTheRun) {
  SummaryInstallation s;
  std::string bad = PostingInstallation::movementRecord({.account = "2101"});
  // Eight plain digit characters replace the packed amount. The last byte, 0x38, ends in the
  // half-byte 8 where a packed decimal keeps its sign, and no sign has a value below 10.
  bad.replace(110, 8, "12345678");
  // Raw records are loaded because a Movement is turned into a well-formed record and could not
  // carry the damaged bytes. The good record beside it shows that one bad amount stops the whole
  // run.
  loadRecords(s.rt(), s.ca(), "operations",
              std::vector<std::string>{PostingInstallation::movementRecord({}), bad}, "test");
  EXPECT_EQ(s.run(), '3');
  EXPECT_TRUE(s.movements().empty());
  EXPECT_TRUE(anyErrorWith(s, "is not a packed decimal"));
}

TEST(Fmrvt199aMovements, RefusedTransactionBeginWritesNothing) {
  SummaryInstallation s;
  s.addOperations(balancedDay());
  s.inst().store().setFaultHook([](int16_t operation, std::string_view) {
    // Operation 19 begins a transaction. The refusal comes before any work, and the answer is '1',
    // unlike the '3' of a run that is stopped and undone later.
    return operation == 19 ? std::optional<int16_t>(84) : std::optional<int16_t>();
  });
  EXPECT_EQ(s.run(), '1');
  s.inst().store().setFaultHook(nullptr);
  EXPECT_TRUE(s.movements().empty());
  EXPECT_TRUE(s.calendar().empty()) << "a day that was not summarised is not marked";
  // No spool job exists either, so the listing is not opened until the transaction has begun.
  EXPECT_TRUE(spoolJobs(s.inst().rt().journal()).empty());
}

TEST(Fmrvt199aMovements, RefusedTransactionEndKeepsNothing) {
  SummaryInstallation s;
  s.addOperations(balancedDay());
  s.inst().store().setFaultHook([](int16_t operation, std::string_view) {
    // Operation 20 ends the transaction. By then the whole day has been worked through, so this
    // checks that a refused end loses movements, voucher numbers and the calendar mark together.
    return operation == 20 ? std::optional<int16_t>(2) : std::optional<int16_t>();
  });
  EXPECT_EQ(s.run(), '3');
  s.inst().store().setFaultHook(nullptr);
  EXPECT_TRUE(s.movements().empty());
  EXPECT_EQ(s.counterOf("001"), 41);
  EXPECT_TRUE(s.calendar().empty());
  EXPECT_TRUE(anyErrorWith(s, "the transaction end answered status 2"));
}

TEST(Fmrvt199aMovements, EmptyDayStillMarksTheCalendar) {
  SummaryInstallation s;
  ASSERT_EQ(s.run(), '0');
  EXPECT_TRUE(s.movements().empty());
  EXPECT_EQ(s.calendar().size(), 1u);
  // The listing's spool job is opened even without operations, but no line is written to it, so
  // the text read back is empty.
  EXPECT_EQ(spoolJobs(s.inst().rt().journal()).size(), 1u);
  EXPECT_TRUE(s.listing().empty());
}

}  // namespace
}  // namespace mrv
