/*
 * Converts text between UTF-8 and the one-byte set, and words the problems and values that
 * messages show. Reading UTF-8 rests on decodeUtf8, which moves forward by at least one byte even
 * on malformed input, so the loops built on it end. codePointOf and byteOf read the same table in
 * opposite directions, which keeps the two conversions in step.
 */
#include "platform/runtime/character_set.h"

#include <array>

namespace mrv {

namespace {

// Zero can mark the gaps because no entry of the table stands for U+0000; byte 0 is answered
// before the table is reached.
constexpr char32_t kUndefined = 0;
constexpr char32_t kReplacement = 0xFFFD;

// Bytes 0x80-0x9F; every other byte is its own code point.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

constexpr char kHex[] = "0123456789ABCDEF";

std::string hexByte(unsigned char byte) {
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15];
}

// Pads to at least four digits and grows beyond them when needed: 0xE9 gives U+00E9, 0x1F600 gives
// U+1F600.
std::string codePointName(char32_t codePoint) {
  std::string digits;
  for (char32_t rest = codePoint; rest != 0 || digits.size() < 4; rest >>= 4)
    digits.insert(digits.begin(), kHex[rest & 15]);
  return "U+" + digits;
}

// Takes code points, not bytes of the set: U+0080 is a control character, while the euro sign,
// byte 0x80, arrives here as U+20AC and is not.
bool isControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

}  // namespace

std::optional<char32_t> codePointOf(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char32_t codePoint = kHighControls[byte - 0x80];
  if (codePoint == kUndefined) return std::nullopt;
  return codePoint;
}

std::optional<unsigned char> byteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<unsigned char>(codePoint);
  // Code points 0x80-0x9F also come here and find no entry, so they have no byte, whereas U+20AC
  // matches index 0 and gives 0x80.
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] != kUndefined && kHighControls[i] == codePoint)
      return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

bool isPrintableByte(unsigned char byte) {
  return byte >= 0x20 && byte != 0x7F && codePointOf(byte).has_value();
}

char upperCaseHighByte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  // Capitals stand 0x20 lower, as 0xE9 to 0xC9. 0xDF lies below the range and stays; 0xFF lies
  // above it, since 0xFF - 0x20 would be 0xDF, another letter.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<char>(b - 0x10);
    case 0xFF:  // ÿ
      return static_cast<char>(0x9F);
    default:
      return byte;
  }
}

// The caller ensures at < text.size(). The lead byte gives the length and the top bits, and each
// following byte adds six bits: E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t codePoint = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 could begin only overlong forms, and leads above 0xF4 only values past 0x10FFFF;
  // like stray continuation bytes, they leave length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    least = 0x10000;
  }
  // A sequence cut off by the end of the text fails at its lead byte alone; the bytes after it are
  // then read, and fail, one at a time.
  if (length == 0 || at + length > text.size()) {
    ++at;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // The smallest value for the length catches overlong forms that the lead byte lets through: E0
  // 80 80 decodes to 0, below 0x800.
  if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += length;
  return codePoint;
}

// Does not check the code point, so the caller must pass a valid one. U+00E9 becomes C3 A9: 0xC0 |
// 3, then 0x80 | 0x29.
void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

SingleByteText toSingleByte(std::string_view utf8) {
  SingleByteText out;
  // Each character takes at least one byte in UTF-8, so the result is never longer than the input.
  out.bytes.reserve(utf8.size());
  std::size_t character = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    ++character;
    const std::size_t start = at;
    const std::optional<char32_t> codePoint = decodeUtf8(utf8, at);
    if (!codePoint) {
      out.problem = "character " + std::to_string(character) + " (byte " +
                    hexByte(static_cast<unsigned char>(utf8[start])) +
                    ") is not UTF-8 text (save the file as UTF-8)";
      // The bytes converted before the problem stay in the result, so callers need to ask ok()
      // before using them.
      return out;
    }
    const std::optional<unsigned char> byte = byteOf(*codePoint);
    if (!byte) {
      out.problem = "character " + std::to_string(character) + " (" +
                    shownValue(utf8.substr(start, at - start)) + ", " + codePointName(*codePoint) +
                    ") is not in the records' character set (" + std::string(kCharacterSetName) +
                    ")";
      return out;
    }
    out.bytes += static_cast<char>(*byte);
  }
  return out;
}

std::optional<std::string> controlCharacterIn(std::string_view singleByte) {
  for (std::size_t i = 0; i < singleByte.size(); ++i) {
    const auto byte = static_cast<unsigned char>(singleByte[i]);
    const std::string place = "character " + std::to_string(i + 1);
    if (byte == 0) return "a NUL byte (" + place + ")";
    if (byte < 0x20 || byte == 0x7F)
      return "a control character (\"" + hexByte(byte) + "\", " + place + ")";
  }
  return std::nullopt;
}

std::string toUtf8(std::string_view singleByte) {
  std::string out;
  out.reserve(singleByte.size());
  for (char c : singleByte)
    appendUtf8(out, codePointOf(static_cast<unsigned char>(c)).value_or(kReplacement));
  return out;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < utf8.size(); ++count) (void)decodeUtf8(utf8, at);
  return count;
}

std::string shownValue(std::string_view utf8, std::size_t maxCharacters) {
  std::string out = "\"";
  std::size_t shown = 0;
  std::size_t at = 0;
  for (; at < utf8.size() && shown < maxCharacters; ++shown) {
    const std::size_t start = at;
    const std::optional<char32_t> codePoint = decodeUtf8(utf8, at);
    // Escapes the source bytes, not the code point: U+0085 shows as \xC2\x85.
    if (!codePoint || isControl(*codePoint))
      for (std::size_t i = start; i < at; ++i) out += hexByte(static_cast<unsigned char>(utf8[i]));
    else
      out.append(utf8.substr(start, at - start));
  }
  out += "\"";
  // Text is left over only when the limit stopped the loop. The dots go inside the closing quote
  // and the count after it: "abcdef" with a limit of 3 shows as "abc..." (6 characters).
  if (at < utf8.size())
    out.insert(out.size() - 1, "...")
        .append(" (" + std::to_string(characterCount(utf8)) + " characters)");
  return out;
}

}  // namespace mrv
