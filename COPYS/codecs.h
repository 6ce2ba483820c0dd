#pragma once
// Field codecs of the fixed-width records, encode and decode side by side.
//
//   text            characters, padded on the right with spaces
//   display digits  "0"-"9", leading zeros, unsigned
//   signed digits   display digits whose last digit carries the sign: "0"-"9" positive,
//                   "p"-"y" negative (so "00q" is -1 and "00r" is -2)
//   packed decimal  two digits a byte, the last nibble the sign (C or F positive, D negative);
//                   n digits take n/2+1 bytes, with a leading zero nibble when n is even;
//                   unsigned fields are written with F, signed ones with C or D
//   binary 16       2 bytes, low byte first
//
// A decode that meets anything else answers nullopt; an encode whose value does not fit the
// field answers false and leaves the field untouched. Nothing is ever read as a silent zero.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mrv {

using Bytes = std::span<char>;
using ConstBytes = std::span<const char>;

inline std::string_view asText(ConstBytes field) {
  return {field.data(), field.size()};
}

// Copies the leading bytes of a field into another, as many as both hold; the rest of the
// target stays as it was.
inline void copyField(Bytes to, ConstBytes from) {
  std::copy_n(from.begin(), std::min(to.size(), from.size()), to.begin());
}

// The two fields hold the same bytes (and are of one length).
inline bool sameText(ConstBytes a, ConstBytes b) {
  return asText(a) == asText(b);
}

// Text: copies as much of the value as fits and pads with spaces.
void putText(Bytes field, std::string_view value);
void fillSpaces(Bytes field);
bool isAllSpaces(ConstBytes field);

// Largest value of n digits (n <= 18).
int64_t maxForDigits(std::size_t digits);

std::optional<uint64_t> readDigits(ConstBytes field);
[[nodiscard]] bool putDigits(Bytes field, uint64_t value);
// Digits for a value the caller knows fits (counts, constants); throws std::logic_error if not.
void putDigitsExact(Bytes field, uint64_t value);

std::optional<int64_t> readSignedDigits(ConstBytes field);
[[nodiscard]] bool putSignedDigits(Bytes field, int64_t value);

// Packed decimal: a field of `bytes` bytes holds 2*bytes-1 digits.
std::optional<int64_t> readPacked(ConstBytes field);
[[nodiscard]] bool putPacked(Bytes field, int64_t value);
std::optional<uint64_t> readPackedUnsigned(ConstBytes field);
[[nodiscard]] bool putPackedUnsigned(Bytes field, uint64_t value);

uint16_t readBinary16(ConstBytes field);
void putBinary16(Bytes field, uint16_t value);
inline int16_t readSignedBinary16(ConstBytes field) {
  return static_cast<int16_t>(readBinary16(field));
}
inline void putSignedBinary16(Bytes field, int16_t value) {
  putBinary16(field, static_cast<uint16_t>(value));
}

// Amounts: signed packed decimal of 15 digits with two decimals, held as hundredths.
constexpr int64_t kMaxAmount = 999'999'999'999'999;
inline bool fitsAmount(int64_t hundredths) {
  return hundredths <= kMaxAmount && hundredths >= -kMaxAmount;
}
// a + b when both and the sum fit an amount field.
std::optional<int64_t> addAmounts(int64_t a, int64_t b);

}  // namespace mrv
