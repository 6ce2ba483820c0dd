// The records' character set (Windows-1252): conversion from and to UTF-8, upper case, and
// what a report line and a message show of a value.

#include "platform/runtime/character_set.h"

#include <gtest/gtest.h>

#include "COPYS/error_display.h"
#include "platform/runtime/runtime.h"

namespace mrv {
namespace {

TEST(RuntimeCharacterSet, EveryCharacterOfTheSetGoesToUtf8AndBack) {
  // Counts the bytes that have a character. Windows-1252 leaves five of the 256 without one, so
  // 251 must remain.
  int defined = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = toUtf8(byte);
    if (!codePointOf(static_cast<unsigned char>(b))) {
      EXPECT_EQ(utf8, "\xEF\xBF\xBD") << b;  // U+FFFD
      continue;
    }
    ++defined;
    const SingleByteText back = toSingleByte(utf8);
    ASSERT_TRUE(back.ok()) << b << ": " << back.problem;
    EXPECT_EQ(back.bytes, byte) << b;
  }
  EXPECT_EQ(defined, 251);
  // The literals are split because a hex escape takes every hex digit that follows: the 'A' after
  // \xCD would otherwise become part of it.
  EXPECT_EQ(toSingleByte("COMPAÑÍA €").bytes,
            "COMPA\xD1\xCD"
            "A \x80");
  EXPECT_EQ(toUtf8("DIRECCI\xD3N \x93"
                   "A\x94"),
            "DIRECCIÓN “A”");
}

// The place counts characters, not bytes: in the last case the two-byte Ñ is character 1 and the
// broken sequence is character 2. Valid UTF-8 without a place in the set is told apart from bytes
// that are not UTF-8 at all.
TEST(RuntimeCharacterSet, TextOutsideTheSetIsRefusedWithItsPlace) {
  const struct {
    std::string_view utf8;
    std::string_view problem;
  } cases[] = {
      {"AB✓", "character 3 (\"✓\", U+2713) is not in the records' character set (Windows-1252)"},
      {"\xC2\x81", "character 1 (\"\\xC2\\x81\", U+0081) is not in the records' character set"},
      {"A\xD1O", "character 2 (byte \\xD1) is not UTF-8 text"},         // Windows-1252 itself
      {"\xC0\x80", "character 1 (byte \\xC0) is not UTF-8 text"},       // overlong NUL
      {"\xED\xA0\x80", "character 1 (byte \\xED) is not UTF-8 text"},   // a surrogate
      {"Ñ\xF0\x9F\x98", "character 2 (byte \\xF0) is not UTF-8 text"},  // cut short
  };
  for (const auto& c : cases) {
    const SingleByteText text = toSingleByte(c.utf8);
    EXPECT_NE(text.problem.find(c.problem), std::string::npos) << text.problem;
  }
}

TEST(RuntimeCharacterSet, UpperCaseFollowsTheSet) {
  // Shifting by a fixed 0x20 would not do: ÿ (0xFF) would become ß (0xDF) and ÷ would become ×. ß
  // and µ stay because the set has no capital for them.
  const std::string lower = toSingleByte("añoé ÿšœž ßµ÷ 1-z").bytes;
  std::string text = lower + "tail";
  Runtime rt;
  EXPECT_EQ(rt.upperCaseText(text, lower.size()), '0');
  EXPECT_EQ(toUtf8(text), "AÑOÉ ŸŠŒŽ ßµ÷ 1-Ztail") << "only the first length bytes change";
}

TEST(RuntimeCharacterSet, WhatAReportLineAndAMessageShow) {
  // Characters of the set as UTF-8; control and undefined bytes as '?'.
  EXPECT_EQ(printableText(ConstBytes(std::string_view("A\xD1\n\x81\x80"))), "AÑ??€");
  // Every byte at every place of a text of 8-byte blocks: the set's character in UTF-8
  // (toUtf8's own encoding), or '?'; the plain ASCII around it as it stands.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string shown = isPrintableByte(static_cast<unsigned char>(byte)) ? toUtf8(one) : "?";
    for (std::size_t at = 0; at < 17; ++at) {
      std::string text(17, 'a');
      text[at] = static_cast<char>(byte);
      const std::string expected = std::string(at, 'a') + shown + std::string(16 - at, 'a');
      ASSERT_EQ(printableText(ConstBytes(std::string_view(text))), expected)
          << "byte " << byte << " at " << at;
    }
  }
  std::string line = "kept ";
  appendPrintable(line, ConstBytes(std::string_view("\x99\x7F")));
  EXPECT_EQ(line, "kept ™?");
  EXPECT_EQ(shownValue("ABC"), "\"ABC\"");
  EXPECT_EQ(shownValue("A\nB\xFF"), "\"A\\x0AB\\xFF\"");
  EXPECT_EQ(shownValue(std::string(100'000'000, 'X'), 5), "\"XXXXX...\" (100000000 characters)");
  EXPECT_EQ(shownValue("ÑÑÑÑ", 3), "\"ÑÑÑ...\" (4 characters)") << "cut between characters";
}

}  // namespace
}  // namespace mrv
