/*
 * Checks how the text of command-line arguments becomes the fixed-size items of a program call,
 * and how items are shown again. Conversion is tested alone first, with padding, hex, files and
 * characters outside the set; then whole calls are made on a test installation. Bad arguments must
 * end in ItemError and an unknown program in CallError.
 */
#include "host/program_call.h"

#include <gtest/gtest.h>

#include "tests/installation.h"

namespace mrv {
namespace {

// Built from the iterators, so NUL bytes stay in the string and its length is the item's size.
std::string asString(const std::vector<char>& bytes) {
  return {bytes.begin(), bytes.end()};
}

TEST(HostProgramCall, ItemsFromTheirArguments) {
  const ParamSpec exact{"status", 7};
  // With the third member true the size is a minimum, so longer text is kept whole instead of
  // refused.
  const ParamSpec key{"key area", 4, true};
  EXPECT_EQ(asString(itemFromArgument(exact, "00")), "00     ");
  EXPECT_EQ(asString(itemFromArgument(exact, "")), "       ");
  // Three bytes from the hex digits and four spaces make up the size of 7. The expected string
  // needs its length given, as its first byte is NUL.
  EXPECT_EQ(asString(itemFromArgument(exact, "hex:00ff41")), std::string("\0\xff"
                                                                         "A    ",
                                                                         7));
  EXPECT_THROW(itemFromArgument(exact, "12345678"), ItemError);
  // Hex digits go in pairs, so a single one is half a byte and is refused.
  EXPECT_THROW(itemFromArgument(exact, "hex:0"), ItemError);
  EXPECT_THROW(itemFromArgument(exact, "hex:zz"), ItemError);
  EXPECT_THROW(itemFromArgument(exact, "@/nonexistent/file"), ItemError);
  EXPECT_EQ(asString(itemFromArgument(key, "ABCDEF")), "ABCDEF");  // at least 4
  // Text is kept in the records' character set and shown as UTF-8; other bytes as \xHH.
  EXPECT_EQ(asString(itemFromArgument(exact, "AÑO")), "A\xD1O    ");
  EXPECT_EQ(asString(itemFromArgument({"name", 3}, "AÑO")), "A\xD1O") << "counted in characters";
  EXPECT_THROW(itemFromArgument(exact, "A✓"), ItemError);
  // Byte 80 is € in Windows-1252 and is shown as such, while 81 has no character there and is
  // escaped. A backslash in the data is not doubled.
  EXPECT_EQ(displayBytes(std::string_view("A \x01\\\xd1\x81\x80")), "A \\x01\\Ñ\\x81€");
}

TEST(HostProgramCall, CallChecksTheCountAndShowsTheList) {
  TestInstallation inst;
  try {
    inst.call("SQALA02", {"00005"});
    ADD_FAILURE() << "accepted";
  } catch (const ItemError& e) {
    // The message lists the expected items with their sizes, so a user can correct the call from
    // it alone.
    EXPECT_STREQ(e.what(),
                 "SQALA02 takes 5 items after the common area, 1 given: operation (5), record "
                 "(174), status (7), key number (4), open mode (3)");
  }
  EXPECT_THROW(inst.call("NOSUCHPGM", {}), CallError);
  // A program without the common area takes its items from the first.
  EXPECT_EQ(inst.text(inst.call("EXIST", {"C:\\NONE", ""}).items[1]), "01");
}

}  // namespace
}  // namespace mrv
