#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/runtime/suite_path.h"
#include "platform/runtime/text_file.h"
#include "tests/temp_dir.h"

namespace mrv {
namespace {

constexpr ParamSpec kCounterParams[] = {{"counter", 4}};

// Counts its calls in its storage and writes the count into its one item.
class Counter : public Program {
 public:
  Signature signature() const override { return kCounterParams; }
  int call(Runtime&, Items items) override {
    ++calls_;
    // The count is written as a single digit, which is right for up to nine calls on one storage.
    items[0][0] = static_cast<char>('0' + calls_);
    return calls_;
  }

 private:
  int calls_ = 0;
};

constexpr ParamSpec kNestedParams[] = {{"depth", 1}};

// Calls itself until the depth item reaches '3', then ends the run with code 42.
class Nested : public Program {
 public:
  Signature signature() const override { return kNestedParams; }
  int call(Runtime& rt, Items items) override {
    // endRun does not come back. If it did, the depth would be raised past '3' and the recursion
    // would go on.
    if (items[0][0] == '3') rt.endRun(42);
    ++items[0][0];
    // The same items are handed down, so every level raises the one byte that belongs to the host.
    rt.call("NESTED", items);
    return 7;  // never reached
  }
};

TEST(Runtime, OneStorageWhateverTheCase) {
  Runtime rt;
  rt.registerProgram("FMRVA02", makeProgram<Counter>);
  std::array<char, 4> item{};
  // The counts 1, 2, 3 can only come from one storage: neither case nor a trailing blank makes a
  // new program.
  EXPECT_EQ(rt.call("FMRVA02", {item}), 1);
  EXPECT_EQ(rt.call("Fmrva02", {item}), 2);
  EXPECT_EQ(rt.call("fmrva02 ", {item}), 3);
  EXPECT_EQ(item[0], '3');
}

TEST(Runtime, StorageIsFreshAfterCancel) {
  Runtime rt;
  rt.registerProgram("FMRVR25", makeProgram<Counter>);
  std::array<char, 4> item{};
  rt.call("FMRVR25", {item});
  rt.call("FMRVR25", {item});
  EXPECT_TRUE(rt.isLoaded("fmrvr25"));
  rt.cancel("fmrvr25");
  EXPECT_FALSE(rt.isLoaded("FMRVR25"));
  // The count starts at 1 again, because the cancel dropped the storage that had reached 2. The
  // program stays registered and is loaded afresh by the call.
  EXPECT_EQ(rt.call("FMRVR25", {item}), 1);
  rt.cancel("NEVER-REGISTERED");  // cancelling an unknown name does nothing
}

// A second name calls the same program: one storage, one cancel, one answer to isLoaded.
TEST(Runtime, AliasIsTheSameProgram) {
  Runtime rt;
  rt.registerProgram("FMRVR127", makeProgram<Counter>);
  rt.registerAlias("FQALR127", "FMRVR127");
  std::array<char, 4> item{};
  EXPECT_TRUE(rt.isRegistered("fqalr127"));
  // Registering does not load anything; the first call does, under whichever name it comes.
  EXPECT_FALSE(rt.isLoaded("FQALR127"));
  EXPECT_EQ(rt.call("FQALR127", {item}), 1);
  EXPECT_TRUE(rt.isLoaded("FMRVR127"));
  EXPECT_EQ(rt.call("FMRVR127", {item}), 2);
  EXPECT_EQ(rt.call("Fqalr127", {item}), 3);
  // Cancelling by either name must drop the one storage. The call at the end of each round loads
  // it again, so the second round has something to cancel.
  for (const char* cancelled : {"FQALR127", "fmrvr127"}) {
    rt.cancel(cancelled);
    EXPECT_FALSE(rt.isLoaded("FMRVR127")) << cancelled;
    EXPECT_FALSE(rt.isLoaded("FQALR127")) << cancelled;
    EXPECT_EQ(rt.call("FMRVR127", {item}), 1) << cancelled;
  }
  // A stand-in registered under the second name is a program of its own.
  rt.registerProgram("FQALR127", makeProgram<Counter>);
  // The new program starts with its own count of 1, while FMRVR127 goes on to 2 from the call that
  // ended the loop.
  EXPECT_EQ(rt.call("FQALR127", {item}), 1);
  EXPECT_EQ(rt.call("FMRVR127", {item}), 2);
  // A name cannot become an alias of itself, even when the two are spelled in different case.
  EXPECT_THROW(rt.registerAlias("FMRVR127", "fmrvr127"), CallError);
}

TEST(Runtime, EndRunFromNestedCallReachesTheHost) {
  Runtime rt;
  rt.registerProgram("NESTED", makeProgram<Nested>);
  std::array<char, 1> depth{'0'};
  // Starting at '0', three levels raise the byte to '3' and the fourth ends the run with 42. The 7
  // that follows each nested call is never returned, and the call depth must be back at 0.
  const RunOutcome out = rt.runMain("NESTED", {depth});
  EXPECT_TRUE(out.endedByEndRun);
  EXPECT_EQ(out.returnCode, 42);
  EXPECT_EQ(depth[0], '3');
  EXPECT_EQ(rt.callDepth(), 0);
  // The storages stay as they were and the next run works.
  depth[0] = '3';
  // With '3' already set, the outermost call ends the run at once.
  EXPECT_EQ(rt.runMain("NESTED", {depth}).returnCode, 42);
}

TEST(Runtime, CallsThatDoNotFitAreRefused) {
  Runtime rt;
  rt.registerProgram("COUNTER", makeProgram<Counter>);
  std::array<char, 3> shortItem{};
  std::array<char, 4> item{};
  try {
    // The area has 3 bytes where 4 are declared. The message must name the program, the parameter
    // counted from 1 and its label.
    rt.call("COUNTER", {shortItem});
    FAIL() << "short item accepted";
  } catch (const CallError& e) {
    EXPECT_NE(std::string(e.what()).find("COUNTER parameter 1 (counter)"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(rt.call("COUNTER", {item, item}), CallError);
  EXPECT_THROW(rt.call("NOBODY", {item}), CallError);
  EXPECT_EQ(rt.call("COUNTER", {item}), 1);  // a refused call never reached the program
}

TEST(Runtime, AtLeastItemsAcceptLongerAreas) {
  // The third field makes 72 a minimum instead of an exact size: 75 bytes pass, 71 do not.
  static constexpr ParamSpec spec[] = {{"key area", 72, true}};
  std::array<char, 75> longer{};
  std::array<char, 71> shorter{};
  EXPECT_NO_THROW(checkItems("FMRVA02", spec, std::array<Item, 1>{longer}));
  EXPECT_THROW(checkItems("FMRVA02", spec, std::array<Item, 1>{shorter}), CallError);
}

TEST(Runtime, ClockFixedByATest) {
  Runtime rt;
  rt.clock().fix("20240305", "09073025");
  EXPECT_EQ(rt.currentDate(), "20240305");
  EXPECT_EQ(rt.currentTime(), "09073025");
  // After the release the time is no longer known to the test, so only the lengths of 8 can be
  // checked. A date of 7 characters is refused when the clock is fixed.
  rt.clock().release();
  EXPECT_EQ(rt.currentDate().size(), 8u);
  EXPECT_EQ(rt.currentTime().size(), 8u);
  EXPECT_THROW(rt.clock().fix("2024035", "09073025"), std::invalid_argument);
}

// The system clock in local time, read many times a second: each reading is the local date
// and time of that moment, as strftime gives them.
TEST(Runtime, SystemClockReadsTheLocalDateAndTime) {
  Runtime rt;
  int compared = 0;
  for (int i = 0; i < 2000 && compared < 200; ++i) {
    const auto second = [] {
      return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const std::time_t before = second();
    const std::string date = rt.currentDate(), time = rt.currentTime();
    const Clock::DateAndTime both = rt.currentDateAndTime();
    if (second() != before) continue;  // the second changed while reading
    std::tm local{};
    localtime_r(&before, &local);
    char expected[16];
    std::strftime(expected, sizeof expected, "%Y%m%d%H%M%S", &local);
    EXPECT_EQ(date + time.substr(0, 6), expected);
    EXPECT_EQ(std::string(both.date.data(), 8) + std::string(both.time.data(), 6), expected);
    EXPECT_TRUE(isClockTime(time));
    ++compared;
  }
  EXPECT_EQ(compared, 200);
}

TEST(Runtime, UpperCaseTextInPlace) {
  Runtime rt;
  std::string label = "fmrva02 x";
  // The length of 8 takes in the blank but not the 'x' behind it, which must stay in lower case.
  EXPECT_EQ(rt.upperCaseText(label, 8), '0');
  EXPECT_EQ(label, "FMRVA02 x");
}

TEST(SuitePath, MapsIntoTheDataRoot) {
  const std::filesystem::path root = "/data";
  // The drive letter becomes an upper-case directory under drives, the rest keeps its case, and
  // trailing blanks are dropped. A path without a drive, one with ".." in it or a blank one gives
  // no result. storeFileName differs: it raises the whole path to upper case and turns slashes
  // into backslashes.
  EXPECT_EQ(mapSuitePath(root, "C:\\ZELK\\TEXTOS\\X   "), "/data/drives/C/ZELK/TEXTOS/X");
  EXPECT_EQ(mapSuitePath(root, "f:/spool/A.DAT"), "/data/drives/F/spool/A.DAT");
  EXPECT_FALSE(mapSuitePath(root, "ZELK\\X").has_value());
  EXPECT_FALSE(mapSuitePath(root, "C:\\..\\..\\etc\\passwd").has_value());
  EXPECT_FALSE(mapSuitePath(root, "    ").has_value());
  EXPECT_EQ(storeFileName("f:/spool/skixa01.dat   "), "F:\\SPOOL\\SKIXA01.DAT");
}

TEST(TextFileOutput, WritesThroughASuitePathUnderAnUnfinishedNameUntilFinished) {
  TempDir dir;
  Runtime rt(dir.path());
  ASSERT_TRUE(rt.makeDirectory("C:\\ZELK\\TEXTOS"));
  const std::filesystem::path own = dir.path() / "drives/C/ZELK/TEXTOS/X";
  const std::filesystem::path unfinished = dir.path() / "drives/C/ZELK/TEXTOS/X.unfinished";
  TextFileOutput out;
  ASSERT_TRUE(out.open(rt, "C:\\ZELK\\TEXTOS\\X"));
  ASSERT_TRUE(out.writeLine("first"));
  ASSERT_TRUE(out.writeLine("second"));
  ASSERT_TRUE(out.close());
  EXPECT_FALSE(std::filesystem::exists(own)) << "closed is not finished";
  ASSERT_TRUE(out.finish());
  EXPECT_FALSE(std::filesystem::exists(unfinished));
  std::ifstream in(own);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "first\nsecond\n");
  // Opening again replaces the file once the new one is finished.
  ASSERT_TRUE(out.open(rt, "C:\\ZELK\\TEXTOS\\X"));
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(std::filesystem::file_size(own), 0u);
  EXPECT_FALSE(out.open(rt, "C:\\NO\\SUCH\\DIR\\X"));
  EXPECT_EQ(out.failure(), "No such file or directory");
  EXPECT_FALSE(out.writeLine("lost"));
  EXPECT_FALSE(out.open(rt, "ZELK\\X"));
  EXPECT_EQ(out.failure(), "the name has no place under the data root");
}

// A disk that fills up: the first failed write is kept with the system's reason, nothing more
// is written, and the file never takes its own name.
TEST(TextFileOutput, AFullDiskIsAFailureWithItsReason) {
  TempDir dir;
  Runtime rt(dir.path());
  ASSERT_TRUE(rt.makeDirectory("C:\\T"));
  std::filesystem::create_symlink("/dev/full", dir.path() / "drives/C/T/X.unfinished");
  TextFileOutput out;
  ASSERT_TRUE(out.open(rt, "C:\\T\\X"));
  const std::string line(5000, 'x');  // past the stream's buffer
  bool written = true;
  for (int i = 0; i < 10 && written; ++i) written = out.writeLine(line);
  EXPECT_FALSE(written);
  EXPECT_EQ(out.failure(), "No space left on device");
  EXPECT_FALSE(out.finish());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "drives/C/T/X"));
}

}  // namespace
}  // namespace mrv
