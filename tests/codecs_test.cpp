/*
 * Pins down how numbers, text and amounts are laid out in fixed-width record fields. The numeric
 * tests mostly go both ways, writing a value into a field and reading it back, and then try input
 * or values that must be refused. Readers answer an empty optional on bad content, and the digit
 * and packed writers answer false. The fields under test are strings already sized to the field
 * width, since the writers fill a field and do not resize it.
 */
#include "COPYS/codecs.h"

#include <gtest/gtest.h>

#include <string>

namespace mrv {
namespace {

// Builds the string with push_back, so zero bytes inside a packed field are kept.
std::string bytes(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s.push_back(static_cast<char>(b));
  return s;
}

struct SignedDigitsCase {
  std::string text;
  int64_t value;
};

TEST(Codecs, SignedDigitsRoundTrip) {
  // The last character carries the sign: for a negative value p to y stand for 0 to 9. So "123p"
  // is the digits 1230 made negative, and "99y" is -999.
  const SignedDigitsCase cases[] = {
      {"000", 0},    {"00q", -1}, {"00r", -2},     {"999", 999},
      {"99y", -999}, {"0001", 1}, {"123p", -1230}, {"999999999999999", 999999999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readSignedDigits(c.text), c.value) << c.text;
    std::string out(c.text.size(), '?');
    ASSERT_TRUE(putSignedDigits(out, c.value)) << c.text;
    EXPECT_EQ(out, c.text);
  }
}

TEST(Codecs, DigitsRoundTripAndLimits) {
  const std::pair<std::string, uint64_t> cases[] = {
      {"00000", 0}, {"00002", 2}, {"99999", 99999}, {"9999999", 9999999}, {"0", 0}};
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(readDigits(text), value) << text;
    std::string out(text.size(), '?');
    ASSERT_TRUE(putDigits(out, value));
    EXPECT_EQ(out, text);
  }
  // 10000 needs five digits and -1000 needs four, as the sign takes no place of its own. A refused
  // write must leave the field as it was.
  std::string four = "xxxx";
  EXPECT_FALSE(putDigits(four, 10000));
  EXPECT_EQ(four, "xxxx");
  std::string three = "xxx";
  EXPECT_FALSE(putSignedDigits(three, -1000));
  EXPECT_EQ(three, "xxx");
}

TEST(Codecs, InvalidDisplayDigitsAreRefused) {
  for (std::string bad : {"00 1", "A000", "   ", "-001", "00z", ""}) {
    EXPECT_FALSE(readDigits(bad).has_value()) << '"' << bad << '"';
  }
  // A sign letter counts in the last place alone, so "0q0" is refused, and z lies past y, the
  // letter for 9.
  for (std::string bad : {"0q0", "00z", "00A", "   ", "-01"}) {
    EXPECT_FALSE(readSignedDigits(bad).has_value()) << '"' << bad << '"';
  }
}

struct PackedCase {
  std::string packed;
  int64_t value;
};

TEST(Codecs, SignedPackedRoundTrip) {
  // Two digits go in a byte and the last half byte is the sign, C for positive and D for negative:
  // 0x12 0x3d is 1, 2, 3, D, or -123. Eight bytes therefore hold fifteen digits.
  const PackedCase cases[] = {
      {bytes({0, 0, 0, 0, 0, 0, 0, 0x0c}), 0},
      {bytes({0, 0, 0, 0, 0, 0, 0x12, 0x3c}), 123},
      {bytes({0, 0, 0, 0, 0, 0, 0x12, 0x3d}), -123},
      {bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9c}), 999999999999999},
      {bytes({0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9d}), -999999999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readPacked(c.packed), c.value);
    std::string out(8, '?');
    ASSERT_TRUE(putPacked(out, c.value));
    EXPECT_EQ(out, c.packed);
  }
  // F reads as positive; it is never written for a signed field.
  EXPECT_EQ(readPacked(bytes({0, 0, 0, 0, 0, 0, 0x12, 0x3f})), 123);
  std::string out(8, '?');
  EXPECT_FALSE(putPacked(out, 1'000'000'000'000'000));
  EXPECT_EQ(out, std::string(8, '?'));
}

TEST(Codecs, UnsignedPackedEightDigits) {
  std::string out(5, '?');
  ASSERT_TRUE(putPackedUnsigned(out, 20240305));
  // Five bytes hold nine digits and the sign F, so the eight-digit date gets a leading zero: 0 2 0
  // 2 4 0 3 0 5 F.
  EXPECT_EQ(out, bytes({0x02, 0x02, 0x40, 0x30, 0x5f}));
  EXPECT_EQ(readPackedUnsigned(out), 20240305u);
  ASSERT_TRUE(putPackedUnsigned(out, 99999999));
  EXPECT_EQ(out, bytes({0x09, 0x99, 0x99, 0x99, 0x9f}));
  EXPECT_FALSE(putPackedUnsigned(out, 1'000'000'000));
  // The unsigned reader refuses the sign D, though the signed one takes it.
  EXPECT_FALSE(readPackedUnsigned(bytes({0, 0, 0, 0x12, 0x3d})).has_value());
}

TEST(Codecs, InvalidPackedIsRefused) {
  const std::string cases[] = {
      bytes({0, 0, 0, 0, 0, 0, 0x1a, 0x3c}),  // digit nibble above 9
      bytes({0, 0, 0, 0, 0, 0, 0x12, 0x3a}),  // sign nibble A
      bytes({0, 0, 0, 0, 0, 0, 0x12, 0x35}),  // a digit where the sign belongs
      std::string(8, ' '),                    // spaces are no number
  };
  for (const auto& c : cases) EXPECT_FALSE(readPacked(c).has_value());
}

TEST(Codecs, Binary16IsLowByteFirst) {
  std::string out(2, '?');
  putBinary16(out, 0x1234);
  EXPECT_EQ(out, bytes({0x34, 0x12}));
  EXPECT_EQ(readBinary16(out), 0x1234);
  // -2 is 0xfffe in two's complement, stored as fe, then ff.
  putSignedBinary16(out, -2);
  EXPECT_EQ(out, bytes({0xfe, 0xff}));
  EXPECT_EQ(readSignedBinary16(out), -2);
  putBinary16(out, 3006);
  EXPECT_EQ(readBinary16(out), 3006);
}

TEST(Codecs, TextPadsAndCuts) {
  std::string field(6, '?');
  putText(field, "AB");
  EXPECT_EQ(field, "AB    ");
  putText(field, "ABCDEFGH");
  EXPECT_EQ(field, "ABCDEF");
  fillSpaces(field);
  EXPECT_TRUE(isAllSpaces(field));
}

TEST(Codecs, AmountsAddWithinFifteenDigits) {
  EXPECT_EQ(addAmounts(kMaxAmount - 1, 1), kMaxAmount);
  EXPECT_FALSE(addAmounts(kMaxAmount, 1).has_value());
  EXPECT_FALSE(addAmounts(-kMaxAmount, -1).has_value());
  EXPECT_EQ(addAmounts(-5, 3), -2);
}

}  // namespace
}  // namespace mrv
