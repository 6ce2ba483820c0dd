// The posting control of FMRVT06A: the transaction around FMRVR25, the RunResult it leaves,
// and the movement file deleted only after a complete posting, inside its transaction.

#include <gtest/gtest.h>

#include "tests/fmrvt06a_support.h"

namespace mrv {
namespace {

using Trace = std::vector<std::string>;

const std::vector<Movement> kDay = {
    {.account = "1101", .amount = "10.00", .voucherNumber = "000001"},
    {.account = "2101", .side = '2', .amount = "10.00", .voucherNumber = "000001"},
    {.account = "1101", .amount = "20.00", .voucherNumber = "000002"},
    {.account = "5101", .side = '2', .amount = "20.00", .voucherNumber = "000002"}};

// The nth operation of a kind on a file (empty: the transaction operations) fails with an I/O
// error.
CheckInstallation::Fault failing(int16_t operation, std::string_view fileEnd, int nth = 1) {
  auto seen = std::make_shared<int>(0);
  return [=](int16_t op, std::string_view file) -> std::optional<int16_t> {
    if (op != operation || !file.ends_with(fileEnd) || (fileEnd.empty() && !file.empty()))
      return std::nullopt;
    return ++*seen == nth ? std::optional<int16_t>(rm::status::kIoError) : std::nullopt;
  };
}

bool anyErrorMentions(CheckInstallation& c, std::string_view text) {
  for (const std::string& line : c.inst().errors())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(Fmrvt06aPosting, CleanRunPostsInsideATransactionThenDeletesTheMovements) {
  for (char mode : {'1', ' '}) {
    SCOPED_TRACE(std::string("TransactionMode \"") + mode + "\"");
    CheckInstallation c;
    c.addMovements(kDay);
    c.ca().reversalFlag() = 'X';
    EXPECT_EQ(c.check(mode), '0');
    EXPECT_EQ(c.trace(), (Trace{"begin", "FMRVR25", "remove", "end"}));
    EXPECT_FALSE(c.movementFileExists());
    EXPECT_EQ(c.posting().ledger().size(), 4u);
    auto balance = c.posting().balanceOf("1101");
    ASSERT_TRUE(balance);
    EXPECT_EQ(amountOf(BalanceRecord(Bytes(balance->data(), balance->size())).debitTotal()), 3000)
        << "ReversalFlag set to a space: the posting adds";
    EXPECT_FALSE(c.inst().rt().isLoaded("FMRVR25")) << "cancelled after its call";
    EXPECT_TRUE(isAllSpaces(c.ca().messageArea()));
    EXPECT_TRUE(c.inst().errors().empty());
  }
}

TEST(Fmrvt06aPosting, TransactionMode2PostsWithoutATransaction) {
  CheckInstallation c;
  c.addMovements(kDay);
  EXPECT_EQ(c.check('2'), '0');
  EXPECT_EQ(c.trace(), (Trace{"FMRVR25", "remove"}));
  EXPECT_EQ(c.posting().ledger().size(), 4u);
  EXPECT_FALSE(c.movementFileExists());
}

TEST(Fmrvt06aPosting, BeginRefusedPostsNothing) {
  CheckInstallation c;
  c.addMovements(kDay);
  c.injectFault(failing(rm::kBeginTransaction, ""));
  EXPECT_EQ(c.check(), '1');
  EXPECT_EQ(c.trace(), (Trace{"begin"})) << "no FMRVR25, no end, no abort";
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_TRUE(c.posting().ledger().empty());
  EXPECT_TRUE(anyErrorMentions(c, "transaction begin"));
}

// A refused end leaves nothing posted: the abort is sent, the movements stay and RunResult
// does not say "posted".
TEST(Fmrvt06aPosting, EndRefusedAbortsAndKeepsTheMovements) {
  CheckInstallation c;
  c.addMovements(kDay);
  c.injectFault(failing(rm::kEndTransaction, ""));
  EXPECT_EQ(c.check(), '1');
  EXPECT_EQ(c.trace(), (Trace{"begin", "FMRVR25", "remove", "end", "abort"}));
  c.injectFault(nullptr);
  EXPECT_TRUE(c.movementFileExists()) << "the abort took the deletion back too";
  EXPECT_TRUE(c.posting().ledger().empty());
  EXPECT_TRUE(c.posting().balances().empty());
  EXPECT_TRUE(anyErrorMentions(c, "transaction end"));
}

// The removal of the movement file fails inside the transaction: nothing may be kept, or the
// day would be posted with its movements still on file.
TEST(Fmrvt06aPosting, RemovalFailingInsideTheTransactionAbortsThePosting) {
  for (char mode : {'1', ' ', '0'}) {
    SCOPED_TRACE(std::string("TransactionMode \"") + mode + "\"");
    CheckInstallation c;
    c.addMovements(kDay);
    c.injectWriteFault([](std::string_view write, std::string_view) {
      return write == "remove" ? std::optional(CheckInstallation::WriteFault{.statement = 3})
                               : std::nullopt;
    });
    EXPECT_EQ(c.check(mode), '3');
    c.injectWriteFault(nullptr);
    EXPECT_EQ(c.trace(), (Trace{"begin", "FMRVR25", "remove", "abort"}));
    EXPECT_TRUE(c.movementFileExists());
    EXPECT_TRUE(c.posting().ledger().empty());
    EXPECT_TRUE(c.posting().balances().empty());
    EXPECT_TRUE(anyErrorMentions(c, "\"C:\\MRV\\DATOS\\FMRVA02.DAT\" cannot be removed"));
    EXPECT_TRUE(anyErrorMentions(c, "could not be deleted inside the posting's transaction"));
  }
}

// Without a transaction the posting is in the store before the removal: a removal that fails
// then is reported as a day posted whose movements must not be posted again.
TEST(Fmrvt06aPosting, RemovalFailingAfterAPostingWithoutTransactionIsReported) {
  CheckInstallation c;
  c.addMovements(kDay);
  c.injectWriteFault([](std::string_view write, std::string_view) {
    return write == "remove" ? std::optional(CheckInstallation::WriteFault{}) : std::nullopt;
  });
  EXPECT_EQ(c.check('2'), '0');
  c.injectWriteFault(nullptr);
  EXPECT_EQ(c.trace(), (Trace{"FMRVR25", "remove"}));
  EXPECT_EQ(c.posting().ledger().size(), 4u);
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_TRUE(anyErrorMentions(c, "\"C:\\MRV\\DATOS\\FMRVA02.DAT\" cannot be removed"));
  EXPECT_TRUE(anyErrorMentions(c, "the day is posted"));
  EXPECT_TRUE(anyErrorMentions(c, "must not be posted again"));
}

// FMRVR25 leaving RunResult "3" (its posting is incomplete): the transaction is aborted
// whatever TransactionMode says, the movements stay, the failure is reported.
TEST(Fmrvt06aPosting, IncompletePostingIsAbortedAndKeepsTheMovements) {
  for (char mode : {'1', ' ', '0'}) {
    SCOPED_TRACE(std::string("TransactionMode \"") + mode + "\"");
    CheckInstallation c;
    c.addMovements(kDay);
    c.injectFault(failing(rm::kInsert, "FMRVA07.DAT", 2));
    EXPECT_EQ(c.check(mode), '3');
    c.injectFault(nullptr);
    EXPECT_EQ(c.trace(), (Trace{"begin", "FMRVR25", "abort"}));
    EXPECT_TRUE(c.movementFileExists());
    EXPECT_TRUE(c.posting().ledger().empty()) << "the abort took back what was written";
    EXPECT_TRUE(c.posting().balances().empty());
    EXPECT_TRUE(anyErrorMentions(c, "posting is incomplete"));
  }

  // Without a transaction nothing can be taken back: the movements stay all the same.
  CheckInstallation c;
  c.addMovements(kDay);
  c.injectFault(failing(rm::kInsert, "FMRVA07.DAT", 2));
  EXPECT_EQ(c.check('2'), '3');
  c.injectFault(nullptr);
  EXPECT_EQ(c.trace(), (Trace{"FMRVR25"}));
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_TRUE(anyErrorMentions(c, "without a transaction"));
}

// A posting that leaves another value in RunResult, as a routine sharing the common area may.
class PostingLeaving7 : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime&, Items items) override {
    CommonArea(items[0]).runResult() = '7';
    return 0;
  }

 private:
  static constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize}};
};

// Another value left in RunResult during the posting: aborted under TransactionMode "1",
// ended (and kept) under any other; the movement file stays either way.
TEST(Fmrvt06aPosting, RunResultChangedDuringThePosting) {
  const std::pair<char, Trace> cases[] = {{'1', {"begin", "abort"}}, {' ', {"begin", "end"}}};
  for (const auto& [mode, trace] : cases) {
    SCOPED_TRACE(std::string("TransactionMode \"") + mode + "\"");
    CheckInstallation c;
    c.addMovements(kDay);
    c.inst().rt().registerProgram("FMRVR25", makeProgram<PostingLeaving7>);
    EXPECT_EQ(c.check(mode), '7');
    EXPECT_EQ(c.trace(), trace);
    EXPECT_TRUE(c.movementFileExists());
  }
}

TEST(Fmrvt06aPosting, BlockedRunCallsNoTransactionAndNoPosting) {
  CheckInstallation c;
  c.addMovements({kDay[0]});
  EXPECT_EQ(c.check(), '2');
  EXPECT_TRUE(c.trace().empty());
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_EQ(c.spoolJobsOf("FMRVT06A"), 1);
  // The check's files are closed and the run logged all the same.
  const auto log = c.inst().processLog();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Fmrvt06a"), std::string::npos);
}

TEST(Fmrvt06aPosting, ReadErrorLeavesRunResultAndPostsNothing) {
  CheckInstallation c;
  c.addMovements(kDay);
  c.injectFault(failing(rm::kGetNext, "FMRVA02.DAT", 2));
  EXPECT_EQ(c.check('1', 'Q'), 'Q');
  c.injectFault(nullptr);
  EXPECT_TRUE(c.trace().empty());
  EXPECT_TRUE(c.movementFileExists());
  EXPECT_TRUE(c.posting().ledger().empty());
  EXPECT_TRUE(c.checkListingFile().empty()) << "the voucher read so far gets no checks";
  EXPECT_TRUE(anyErrorMentions(c, "movement file read"));
}

TEST(Fmrvt06aPosting, EmptyOrMissingMovementFilePostsNothingAndPasses) {
  CheckInstallation empty;
  // Opened with open mode 0 the access program creates the file; then closed.
  empty.inst().call("FMRVA02", {"00000", "", "", "", "", "", "", "", "0000", "000"});
  empty.inst().call("FMRVA02", {"00001", "", "", "", "", "", "", "", "0000", "000"});
  ASSERT_TRUE(empty.movementFileExists());
  EXPECT_EQ(empty.check(), '0');
  EXPECT_EQ(empty.trace(), (Trace{"begin", "FMRVR25", "remove", "end"}));
  EXPECT_FALSE(empty.movementFileExists());
  EXPECT_TRUE(empty.checkListingFile().empty());

  CheckInstallation missing;
  EXPECT_EQ(missing.check(), '0');
  EXPECT_TRUE(missing.posting().ledger().empty());
}

}  // namespace
}  // namespace mrv
