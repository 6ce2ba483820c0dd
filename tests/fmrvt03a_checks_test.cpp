// The checks of FMRVT03A: the voucher-sequence gaps, annulled movements, entry sides, the
// account check and a movement whose amount cannot be read.

#include <gtest/gtest.h>

#include "COPYS/movement_record.h"
#include "tests/fmrvt03a_support.h"
#include "tests/run_journal.h"

namespace mrv {
namespace {

// The gap lines of a listing as "first-last", with the blank line each is followed by.
std::vector<std::string> gapsOf(const std::vector<SpoolLine>& lines) {
  std::vector<std::string> gaps;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& t = lines[i].text;
    if (t.find("FALTA  DESDE EL COMPROBANTE") == std::string::npos) continue;
    EXPECT_EQ(lines[i].carriage, "02");
    EXPECT_EQ(columns(t, 36, 62), "FALTA  DESDE EL COMPROBANTE");
    EXPECT_EQ(columns(t, 72, 91), "HASTA EL COMPROBANTE");
    const bool blankAfter =
        i + 1 < lines.size() && lines[i + 1].carriage == "01" && lines[i + 1].text.empty();
    EXPECT_TRUE(blankAfter) << "a blank line follows the gap line";
    auto trimmed = [](std::string s) { return s.erase(0, s.find_first_not_of(' ')); };
    gaps.push_back(trimmed(columns(t, 64, 70)) + "-" + trimmed(columns(t, 93, 99)));
  }
  return gaps;
}

struct Voucher {
  char type;
  std::string number;
  std::string date = "20240105";
};

struct SequenceCase {
  const char* name;
  std::vector<Voucher> vouchers;
  std::vector<std::string> gaps;
  char readingOrder = 'N';
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
  *out << c.name;
}

class Fmrvt03aSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Fmrvt03aSequence, PrintsAGapLineForEveryMissingRun) {
  ConsistencyInstallation c;
  std::vector<Movement> movements;
  int account = 0;
  for (const Voucher& v : GetParam().vouchers) {
    // Accounts in falling order: read by MovementAccountKey the vouchers come last first.
    movements.push_back({.account = std::to_string(5101 - 1000 * (account++ % 5)),
                         .date = v.date,
                         .voucherType = v.type,
                         .voucherNumber = v.number});
  }
  c.addMovements(movements);
  c.list({.readingOrder = GetParam().readingOrder});
  EXPECT_EQ(gapsOf(c.spoolLines()), GetParam().gaps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Fmrvt03aSequence,
    ::testing::Values(
        SequenceCase{"OneGapOfTwo", {{'C', "000005"}, {'C', "000006"}, {'C', "000009"}}, {"7-8"}},
        // The gap after the first voucher of a group is a gap like any other.
        SequenceCase{"GapAfterTheGroupsFirstVoucher", {{'C', "000005"}, {'C', "000007"}}, {"6-6"}},
        SequenceCase{"NoGap", {{'C', "000005"}, {'C', "000006"}, {'C', "000007"}}, {}},
        SequenceCase{"ThousandsWithAComma", {{'C', "001000"}, {'C', "001234"}}, {"1,001-1,233"}},
        // Each voucher type, and each date, starts a sequence of its own.
        SequenceCase{"VoucherTypeStartsASequence",
                     {{'C', "000005"}, {'C', "000006"}, {'D', "000001"}, {'D', "000003"}},
                     {"2-2"}},
        SequenceCase{"DateStartsASequence",
                     {{'C', "000005"}, {'C', "000006", "20240106"}, {'C', "000009", "20240106"}},
                     {"7-8"}},
        // Read in account order the vouchers fall: a lower number is no gap.
        SequenceCase{"FallingNumbersAreNoGap",
                     {{'C', "000001"}, {'C', "000002"}, {'C', "000003"}},
                     {},
                     ' '}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// An annulled movement prints the annulled line and changes no total; a movement of another
// entry side prints its detail line with both amount columns blank and changes no total.
TEST(Fmrvt03aChecks, AnnulledAndOtherSidesChangeNoTotal) {
  ConsistencyInstallation c;
  c.addMovements({{.amount = "100.00", .conceptText = "CARGO"},
                  {.account = "9999", .side = '3', .amount = "55.00", .conceptText = "ANULADO"},
                  {.account = "2101", .side = '4', .amount = "77.00", .conceptText = "LADO 4"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());

  const std::string* annulled = lineWith(lines, "ANULADO");
  ASSERT_TRUE(annulled);
  EXPECT_EQ(columns(*annulled, 0, 53), "    C 000001 9999" + std::string(37, ' '));
  EXPECT_EQ(columns(*annulled, 89, 147),
            std::string(9, ' ') + "A  N  U  L  A  D  O" + std::string(31, ' '))
      << "no amount and no account check, although account 9999 is not on file";

  const std::string* other = lineWith(lines, "LADO 4");
  ASSERT_TRUE(other);
  EXPECT_EQ(columns(*other, 89, 147), std::string(59, ' '));

  const std::string* total = lineWith(lines, "*  TOTAL  GENERAL      *");
  ASSERT_TRUE(total);
  EXPECT_EQ(columns(*total, 90, 149), "           100.00" + std::string(35, ' ') + "100.00  ");
}

// An account not on file shows "CUENTA NO EXISTE" at 126 of its detail line; an account on
// file shows spaces there.
TEST(Fmrvt03aChecks, AccountCheck) {
  ConsistencyInstallation c;
  c.addMovements({{.account = "1101", .conceptText = "EXISTE"},
                  {.account = "7777", .side = '2', .conceptText = "NO EXISTE"}});
  c.list();
  const auto lines = textsOf(c.spoolLines());
  const std::string* known = lineWith(lines, "EXISTE  ");
  const std::string* unknown = lineWith(lines, "NO EXISTE  ");
  ASSERT_TRUE(known && unknown);
  EXPECT_EQ(columns(*known, 125, 147), std::string(23, ' '));
  EXPECT_EQ(columns(*unknown, 125, 147), " CUENTA NO EXISTE      ");
  EXPECT_EQ(columns(*unknown, 13, 47), "7777" + std::string(31, ' '));
}

// A movement whose amount cannot be read is reported and ends the listing; what was listed
// before it keeps its totals.
TEST(Fmrvt03aChecks, UnreadableAmountEndsTheListing) {
  ConsistencyInstallation c;
  std::string bad = PostingInstallation::movementRecord(
      {.account = "2101", .side = '2', .voucherNumber = "000002", .conceptText = "DANADO"});
  MovementRecord(Bytes(bad.data(), bad.size())).amount()[7] = 'x';
  c.addMovementRecords(
      {PostingInstallation::movementRecord({.conceptText = "BUENO"}), bad,
       PostingInstallation::movementRecord({.voucherNumber = "000003", .conceptText = "DESPUES"})});
  c.list();
  const auto spool = c.spoolLines();
  EXPECT_EQ(listedConcepts(spool), std::vector<std::string>{"BUENO"});
  const auto lines = textsOf(spool);
  EXPECT_EQ(countLines(lines, "*  TOTAL  COMPROBANTE  *"), 1);
  EXPECT_EQ(countLines(lines, "*  TOTAL  GENERAL      *"), 1);
  EXPECT_EQ(countLines(lines, "SEC.DES."), 0) << "the end of the run prints no SEC.DES. total";
  ASSERT_EQ(c.inst().errors().size(), 1u);
  EXPECT_NE(c.inst().errors()[0].find("is not a packed decimal"), std::string::npos);
}

// A total that would exceed 15 digits is reported and ends the listing; the movement that
// would overflow it is not listed.
TEST(Fmrvt03aChecks, TotalBeyond15DigitsEndsTheListing) {
  ConsistencyInstallation c;
  c.addMovements({{.amount = "9999999999999.99", .conceptText = "PRIMERO"},
                  {.amount = "0.01", .voucherNumber = "000002", .conceptText = "SEGUNDO"}});
  c.list();
  EXPECT_EQ(listedConcepts(c.spoolLines()), std::vector<std::string>{"PRIMERO"});
  ASSERT_EQ(c.inst().errors().size(), 1u);
  EXPECT_NE(c.inst().errors()[0].find("would exceed 15 digits"), std::string::npos);
}

// Every run of the program, also without a cancel between runs, leaves one process-log record
// and a listing of its own that starts on page 1.
TEST(Fmrvt03aChecks, EachRunLogsOnceAndStartsOnPage1) {
  ConsistencyInstallation c;
  c.addMovements({{}});
  for (int run = 1; run <= 2; ++run) {
    c.list();
    int logged = 0;
    for (const std::string& line : c.inst().processLog())
      if (line.find("\"Fmrvt03a\"") != std::string::npos) ++logged;
    EXPECT_EQ(logged, run);
    const auto lines = c.spoolLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(columns(lines[0].text, 130, 146), "PAGINA.-        1") << "run " << run;
    EXPECT_EQ(listedConcepts(lines), std::vector<std::string>{"DEPOSITO"});
  }
  EXPECT_EQ(spoolJobs(c.inst().rt().journal()).size(), 2u);
}

}  // namespace
}  // namespace mrv
