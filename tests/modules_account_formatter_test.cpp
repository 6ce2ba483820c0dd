/*
 * Calls the program FQALR120 through the runtime with its nine items and checks what comes back
 * for function codes 01, 03, 05 and an unknown one. The fixture registers the program on its
 * Runtime, a FormatterCall holds the item buffers, run passes them by position, and the tests then
 * read formatted and text from the same object. The last test calls formatAccount and
 * isUsableAccountMask directly, without a runtime.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "modules/account_formatter.h"
#include "platform/runtime/runtime.h"
#include "tests/modules_support.h"

namespace mrv {
namespace {

// The nine items of FQALR120, with outputs preset so that what a code leaves alone shows.
struct FormatterCall {
  std::vector<char> area = std::vector<char>(CommonArea::kSize, ' ');
  std::string account, formatted = std::string(35, '#'), text = std::string(100, '#');
  std::string office = "   ", blank = "    ", name, function, second;

  // Each argument is blank-filled, or cut, to the fixed width of its item: 35 for the account, 3
  // for the office, 40 for the name and 2 for each code.
  FormatterCall(std::string_view acct, std::string_view fn, std::string_view sc,
                std::string_view nm = "", std::string_view off = "   ")
      : account(padded(acct, 35)),
        office(padded(off, 3)),
        name(padded(nm, 40)),
        function(padded(fn, 2)),
        second(padded(sc, 2)) {}

  // The order of the items is the interface: the third receives the formatted account and the
  // fourth the text. The result is the program's return code, 0 for the known functions tested
  // here and 1 for an unknown one.
  int run(Runtime& rt) {
    return rt.call("FQALR120",
                   {Item(area), Item(account), Item(formatted), Item(text), Item(office),
                    Item(blank), Item(name), Item(function), Item(second)});
  }
};

class AccountFormatterTest : public ::testing::Test {
 protected:
  // Registration has to come before the first call. GoogleTest builds a new fixture for each test,
  // so settings and journal entries of one test do not reach the next.
  AccountFormatterTest() { registerAccountFormatter(rt); }
  Runtime rt;
};

TEST_F(AccountFormatterTest, FormattedAccountOfFunction01) {
  struct Case {
    std::string account, formatted;
  };
  // Characters fill groups of 4, 2, 2 and 4. Whatever goes beyond those twelve follows the last
  // group without separators, as the 30-character case shows.
  const std::vector<Case> cases = {
      {"110101010001", "1101-01-01-0001"},
      {"110101", "1101-01"},  // no separator after the last character
      {"1101", "1101"},
      {"11010101", "1101-01-01"},
      {"", ""},
      {"123456789012345678901234567890", "1234-56-78-9012345678901234567890"},
  };
  for (const Case& c : cases) {
    FormatterCall call(c.account, "01", "00");
    EXPECT_EQ(call.run(rt), 0);
    EXPECT_EQ(call.formatted, padded(c.formatted, 35)) << c.account;
  }
}

TEST_F(AccountFormatterTest, AccountTextOfFunction01) {
  struct Case {
    std::string account, second, office, name, text;
  };
  // With second code "04" the office takes columns 16 to 18 and pushes the name to column 20;
  // otherwise the name starts at 16.
  const std::vector<Case> cases = {
      {"110101010001", "01", "   ", "BANCO DEL VALLE CTA 4501",
       "1101-01-01-0001 BANCO DEL VALLE CTA 4501"},
      // The name column stays at 16 for shorter accounts.
      {"1101", "01", "   ", "BANCOS", "1101            BANCOS"},
      {"110101010001", "04", "002", "BANCO DEL VALLE CTA 4501",
       "1101-01-01-0001 002 BANCO DEL VALLE CTA 4501"},
      // Second code "00" ignores the office.
      {"110101010001", "00", "002", "BANCOS", "1101-01-01-0001 BANCOS"},
      {"110101010001", "01", "   ", "", "1101-01-01-0001"},
  };
  for (const Case& c : cases) {
    FormatterCall call(c.account, "01", c.second, c.name, c.office);
    call.run(rt);
    EXPECT_EQ(call.text, padded(c.text, 100)) << c.account << "/" << c.second;
  }
  // The widths the listings print: 59 and 66 characters hold the whole 40-character name.
  FormatterCall wide("110101010001", "01", "04", std::string(40, 'N'), "002");
  wide.run(rt);
  // Fifteen characters of account, a blank, three of office and a blank make 20, so the name fills
  // columns 20 to 59 and the last 40 stay blank.
  EXPECT_EQ(wide.text.substr(20, 40), std::string(40, 'N'));
  EXPECT_EQ(wide.text.substr(60), std::string(40, ' '));
}

TEST_F(AccountFormatterTest, GroupCodeOfFunction03) {
  for (const auto& [account, code] : std::vector<std::pair<std::string, std::string>>{
           {"110101010001", "1101"}, {"1101", "1101"}, {"21", "21"}, {"", ""}}) {
    // A name is passed although function 03 has no use for it, so that a text built by mistake
    // would overwrite the '#' preset.
    FormatterCall call(account, "03", "00", "NAME");
    EXPECT_EQ(call.run(rt), 0);
    EXPECT_EQ(call.formatted, padded(code, 35)) << account;
    EXPECT_EQ(call.text, std::string(100, '#')) << "item 4 is left as it is";
  }
}

TEST_F(AccountFormatterTest, FilingAccountOfFunction05) {
  // A six-character account loses a final "00", so "110200" is filed as "1102"; the accounts of
  // other lengths come back unchanged.
  for (const auto& [account, filed] : std::vector<std::pair<std::string, std::string>>{
           {"110101010001", "110101010001"},
           {"110100", "1101"},      // the posting's normalisation
           {"1101000", "1101000"},  // seven characters keep their "00"
           {"110200", "1102"},
           {"1101", "1101"}}) {
    FormatterCall call(account, "05", "00");
    EXPECT_EQ(call.run(rt), 0);
    EXPECT_EQ(call.formatted, padded(filed, 35)) << account;
    EXPECT_EQ(call.text, std::string(100, '#'));
  }
}

TEST_F(AccountFormatterTest, UnknownFunctionBlanksTheOutputs) {
  FormatterCall call("110101010001", "02", "00");
  EXPECT_EQ(call.run(rt), 1);
  EXPECT_EQ(call.formatted, std::string(35, ' '));
  EXPECT_EQ(call.text, std::string(100, ' '));
}

TEST_F(AccountFormatterTest, InstallationMaskAndUnusableMask) {
  // Groups of 2, 3 and 4 give 11, 010 and 1010, and the remaining 001 is appended to the last
  // group.
  rt.settings()["account_mask"] = "99.999.9999";
  FormatterCall call("110101010001", "01", "00");
  call.run(rt);
  EXPECT_EQ(call.formatted, padded("11.010.1010001", 35));

  // A mask with no digit places falls back to the bare account. The name then follows after one
  // blank instead of at column 16, and the change of setting takes effect on a runtime that has
  // already formatted with another mask.
  rt.settings()["account_mask"] = "----";
  FormatterCall first("110101", "01", "00", "NAME"), second("1102", "01", "00");
  first.run(rt);
  second.run(rt);
  EXPECT_EQ(first.formatted, padded("110101", 35));
  EXPECT_EQ(first.text, padded("110101 NAME", 100));
  // Asserted rather than expected, because the next line indexes the first error.
  ASSERT_EQ(rt.journal().errors.size(), 1u) << "the mask is reported once";
  EXPECT_NE(rt.journal().errors[0].find("account_mask"), std::string::npos);
}

TEST(AccountFormatter, MaskFormatting) {
  EXPECT_EQ(formatAccount("9999-99-99-9999", "110101010001   "), "1101-01-01-0001");
  // A literal ahead of the first digit is written, but nothing of the mask after the last account
  // character is, so neither ")" nor the blank appears.
  EXPECT_EQ(formatAccount("(999) 999", "12"), "(12");
  EXPECT_EQ(formatAccount("999", "12345"), "12345");
  EXPECT_FALSE(isUsableAccountMask(""));
  // The longest usable mask is 35 characters, the width of the formatted item.
  EXPECT_FALSE(isUsableAccountMask(std::string(36, '9')));
  EXPECT_TRUE(isUsableAccountMask(std::string(35, '9')));
}

}  // namespace
}  // namespace mrv
