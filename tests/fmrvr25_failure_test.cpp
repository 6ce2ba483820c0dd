// An incomplete posting leaves RunResult "3": a run stopped before the end of its input, a
// movement that cannot be posted, a write that failed. Each failure is shown once with what
// it concerns.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/fmrvr25_support.h"

namespace mrv {
namespace {

// Four movements on three accounts, two of them on 1101, so a fault can fall within an account or
// between two. A posting without faults writes four ledger entries.
const std::vector<Movement> kDay = {
    {.account = "1101", .amount = "10.00", .voucherNumber = "000001"},
    {.account = "1101", .amount = "20.00", .voucherNumber = "000002"},
    {.account = "2101", .side = '2', .amount = "30.00", .voucherNumber = "000001"},
    {.account = "5101", .side = '2', .amount = "5.00", .voucherNumber = "000003"}};

// Both texts must be in the same line, so an error shown by another program does not count.
bool anyErrorMentions(PostingInstallation& p, std::string_view text) {
  for (const std::string& line : p.inst().errors())
    if (line.find("FMRVR25") != std::string::npos && line.find(text) != std::string::npos)
      return true;
  return false;
}

struct InjectedFault {
  const char* what;
  int16_t operation;
  const char* file;  // the store name ends with it
  int nth;           // the nth such operation on the file fails
  // Some failures end the posting at once, while others are reported and the posting goes on to
  // the company total. Both kinds leave RunResult "3".
  bool stopsTheRun;
  std::size_t ledgerEntries;  // entries written
  const char* reported;       // part of the failure's report
};

TEST(Fmrvr25Failure, InjectedFaultsLeaveAnIncompletePosting) {
  // The entry counts show where each fault strikes. A refused ledger insert loses only its own
  // entry, so 3 of 4 remain. In the read midway, the first movement comes from kGetGreaterOrEqual
  // and the second from the first kGetNext, so 2 are posted when the second kGetNext fails. The
  // voucher-account total of 1101 is written after its two movements, which also gives 2.
  const InjectedFault faults[] = {
      {"ledger insert", rm::kInsert, "FMRVA07.DAT", 2, false, 3, "ledger entry"},
      {"movement read midway", rm::kGetNext, "FMRVA02.DAT", 2, true, 2, "movement file read"},
      {"first movement read", rm::kGetGreaterOrEqual, "FMRVA02.DAT", 1, true, 0, "first read"},
      {"balance read", rm::kGetEqual, "FMRVA03.DAT", 2, true, 2, "balance read"},
      {"balance insert", rm::kInsert, "FMRVA03.DAT", 1, false, 4, "balance insert"},
      {"voucher-day insert", rm::kInsert, "FMRVA38.DAT", 2, true, 1, "voucher-day insert"},
      {"voucher-account total insert", rm::kInsert, "FMRVA09.DAT", 1, true, 2,
       "voucher-account total"},
  };
  for (const InjectedFault& fault : faults) {
    SCOPED_TRACE(fault.what);
    PostingInstallation p;
    p.addMovements(kDay);
    // Counts matching operations for this fault alone; the hook returns an error on the nth and
    // lets the ones before and after it through.
    int seen = 0;
    p.inst().store().setFaultHook(
        [&](int16_t operation, std::string_view file) -> std::optional<int16_t> {
          if (operation != fault.operation || !file.ends_with(fault.file)) return std::nullopt;
          return ++seen == fault.nth ? std::optional<int16_t>(rm::status::kIoError) : std::nullopt;
        });
    EXPECT_EQ(p.post(), '3');
    // Cleared before seen goes out of scope, because the hook refers to it and p outlives it.
    p.inst().store().setFaultHook(nullptr);
    EXPECT_EQ(p.ledger().size(), fault.ledgerEntries);
    EXPECT_TRUE(anyErrorMentions(p, fault.reported));
    // A run stopped at its first read may have printed nothing, and back() on an empty listing is
    // undefined, so emptiness is tested first.
    if (fault.stopsTheRun)
      EXPECT_TRUE(p.listing().empty() || p.listing().back().find("EMPRESA") == std::string::npos)
          << "a stopped run prints no company total";
    else
      EXPECT_NE(p.listing().back().find("*** TOTAL  EMPRESA ***"), std::string::npos);
  }
}

TEST(Fmrvr25Failure, MovementThatCannotBePostedStopsTheRun) {
  struct Case {
    const char* what;
    Movement movement;
    // Changes the finished record in place, for contents that the Movement fields cannot express;
    // null when the fields alone make the movement bad.
    void (*damage)(std::string& record);
    const char* reported;
  };
  // The auxiliary value is stored times 10 in 8 packed bytes, which hold 15 digits.
  // 100000000000000 already has 15, so the product needs 16 and does not fit, with either sign.
  const Case cases[] = {
      {"month 13", {.account = "2101", .date = "20241305"}, nullptr, "month is not 01-12"},
      {"month 00", {.account = "2101", .date = "20240005"}, nullptr, "month is not 01-12"},
      {"day 00", {.account = "2101", .date = "20240100"}, nullptr, "day is not 01-31"},
      {"date not digits", {.account = "2101", .date = "2024 105"}, nullptr, "not 8 digits"},
      {"amount not packed",
       {.account = "2101"},
       [](std::string& r) { r[110] = '\xaa'; },  // digit nibbles above 9
       "amount"},
      {"auxiliary value too large",
       {.account = "2101", .auxiliaryValue = "100000000000000"},
       nullptr,
       "times 10"},
      {"negative auxiliary value too large",
       {.account = "2101", .auxiliaryValue = "-100000000000000"},
       nullptr,
       "times 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PostingInstallation p;
    std::string bad = PostingInstallation::movementRecord(c.movement);
    if (c.damage) c.damage(bad);
    // The bad movement stands between two good ones: 1101 must be posted, while 2101 and 5101 must
    // leave neither a ledger entry nor a balance.
    p.addMovementRecords({PostingInstallation::movementRecord({.account = "1101"}), bad,
                          PostingInstallation::movementRecord({.account = "5101"})});
    EXPECT_EQ(p.post(), '3');
    EXPECT_EQ(p.ledger().size(), 1u) << "nothing of it or after it is posted";
    EXPECT_FALSE(p.balanceOf("2101"));
    EXPECT_FALSE(p.balanceOf("5101"));
    EXPECT_TRUE(anyErrorMentions(p, c.reported));
    EXPECT_TRUE(anyErrorMentions(p, "account \"2101\"")) << "the report names the movement";
  }
}

TEST(Fmrvr25Failure, CompletePostingLeavesRunResultAlone) {
  PostingInstallation p;
  p.addMovements(kDay);
  // Sets a value that is neither a space nor "3" and starts the program directly instead of
  // through post, so an unchanged "0" shows that a complete posting does not write the field.
  p.ca().runResult() = '0';
  p.inst().rt().runMain("FMRVR25", {p.inst().area()});
  EXPECT_EQ(p.ca().runResult(), '0');
  EXPECT_TRUE(p.inst().errors().empty());
}

}  // namespace
}  // namespace mrv
