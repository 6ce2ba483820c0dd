#pragma once
// The records' character set: Windows-1252, one byte a character, as the suite keeps its text
// on its 32-bit Windows stations. Text comes in (CSV files, settings, command lines) and goes
// out (terminals, messages) as UTF-8; these functions convert between the two and give the
// set's own upper case.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mrv {

inline constexpr std::string_view kCharacterSetName = "Windows-1252";

// The code point of a byte; nullopt for the five bytes the set leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D).
std::optional<char32_t> codePointOf(unsigned char byte);
// The byte of a code point; nullopt when the set has no such character.
std::optional<unsigned char> byteOf(char32_t codePoint);

// A character that shows: not a control character (0x00-0x1F, 0x7F) and not undefined.
bool isPrintableByte(unsigned char byte);

// The upper case of a byte in the set: a-z, the accented letters 0xE0-0xFE (but 0xF7, the
// division sign), and the letters whose capitals stand at 0x8A-0x9F (š, œ, ž, ÿ). Every
// other byte stays.
char upperCaseHighByte(char byte);  // bytes 0x80-0xFF
inline char upperCaseByte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b >= 0x80) return upperCaseHighByte(byte);
  return b >= 'a' && b <= 'z' ? static_cast<char>(b - 0x20) : byte;
}

// One code point of UTF-8 text at `at`, which moves past it; nullopt for a byte that does not
// begin a well-formed sequence (overlong forms and surrogates included), and `at` moves by one.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);
void appendUtf8(std::string& out, char32_t codePoint);

// UTF-8 text in the set's bytes; problem names the first character the set does not hold, or
// the first byte that is not UTF-8, with its place counted in characters from 1.
struct SingleByteText {
  std::string bytes;
  std::string problem;  // empty when the whole text converted
  bool ok() const { return problem.empty(); }
};
SingleByteText toSingleByte(std::string_view utf8);

// The first control character of text in the set, named for a message: "a NUL byte
// (character 3)", "a control character (\"\\x09\", character 1)"; nullopt when there is none.
std::optional<std::string> controlCharacterIn(std::string_view singleByte);

// The set's bytes as UTF-8: each defined byte as its character, an undefined one as U+FFFD.
std::string toUtf8(std::string_view singleByte);

// The number of characters of UTF-8 text (a byte that is not UTF-8 counts as one).
std::size_t characterCount(std::string_view utf8);

// A value for a message, in double quotes: control characters and bytes that are not UTF-8
// as \xHH; a value longer than maxCharacters shows its first characters and its length, so a
// huge value never floods the terminal.
std::string shownValue(std::string_view utf8, std::size_t maxCharacters = 40);

}  // namespace mrv
