#include "COPYS/codecs.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace mrv {

void putText(Bytes field, std::string_view value) {
  const std::size_t n = std::min(field.size(), value.size());
  std::copy_n(value.data(), n, field.data());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), ' ');
}

void fillSpaces(Bytes field) {
  std::fill(field.begin(), field.end(), ' ');
}

bool isAllSpaces(ConstBytes field) {
  return std::all_of(field.begin(), field.end(), [](char c) { return c == ' '; });
}

int64_t maxForDigits(std::size_t digits) {
  static constexpr auto kNines = [] {
    std::array<int64_t, 19> nines{};
    for (std::size_t i = 1; i < nines.size(); ++i) nines[i] = nines[i - 1] * 10 + 9;
    return nines;
  }();
  return kNines[std::min<std::size_t>(digits, 18)];
}

std::optional<uint64_t> readDigits(ConstBytes field) {
  // An empty field has no value rather than the value zero, and 18 digits is the longest field
  // accepted, so the sum below cannot overflow.
  if (field.empty() || field.size() > 18) return std::nullopt;
  uint64_t v = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  return v;
}

bool putDigits(Bytes field, uint64_t value) {
  if (field.empty() || field.size() > 18) return false;
  if (value > static_cast<uint64_t>(maxForDigits(field.size()))) return false;
  for (std::size_t i = field.size(); i-- > 0;) {
    field[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return true;
}

void putDigitsExact(Bytes field, uint64_t value) {
  if (!putDigits(field, value)) throw std::logic_error("value does not fit its digit field");
}

std::optional<int64_t> readSignedDigits(ConstBytes field) {
  if (field.empty() || field.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (std::size_t i = 0; i + 1 < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  const char last = field.back();
  if (last >= '0' && last <= '9') return v * 10 + (last - '0');
  // The last byte gives both digit and sign: "12s" has v = 12 and 's' - 'p' = 3, giving -123. A
  // field ending in "p" with zeros before it reads as plain 0.
  if (last >= 'p' && last <= 'y') return -(v * 10 + (last - 'p'));
  return std::nullopt;
}

bool putSignedDigits(Bytes field, int64_t value) {
  if (field.empty() || field.size() > 18) return false;
  const bool negative = value < 0;
  uint64_t magnitude = negative ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  if (magnitude > static_cast<uint64_t>(maxForDigits(field.size()))) return false;
  for (std::size_t i = field.size(); i-- > 0;) {
    field[i] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  // Runs after the loop because it shifts the finished last digit from the '0' range to the 'p'
  // range: -123 is first "123", then "12s".
  if (negative) field.back() = static_cast<char>(field.back() - '0' + 'p');
  return true;
}

namespace {
// Digits and sign nibble of a packed field; nullopt when a digit nibble is above 9.
struct Packed {
  uint64_t magnitude;
  unsigned sign;
};

// Takes the high nibble and then the low nibble of a byte as digits, except that the last low
// nibble is returned as the sign. Bytes 0x12 0x3D give magnitude 123 and sign 0xD. The sign is not
// judged here; the callers do that.
std::optional<Packed> unpack(ConstBytes field) {
  if (field.empty() || field.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto byte = static_cast<unsigned char>(field[i]);
    const unsigned high = byte >> 4, low = byte & 0x0f;
    if (high > 9) return std::nullopt;
    v = v * 10 + high;
    if (i + 1 == field.size()) return Packed{v, low};
    if (low > 9) return std::nullopt;
    v = v * 10 + low;
  }
  return std::nullopt;
}

bool pack(Bytes field, uint64_t magnitude, unsigned sign) {
  if (field.empty() || field.size() > 10) return false;
  // One nibble goes to the sign, so 8 bytes hold 15 digits, the width of an amount field.
  const std::size_t digits = field.size() * 2 - 1;
  if (magnitude > static_cast<uint64_t>(maxForDigits(digits))) return false;
  // The last byte pairs the lowest digit with the sign, so it is written apart; the loop then
  // places two digits a byte, low nibble first, moving left.
  field.back() = static_cast<char>(((magnitude % 10) << 4) | sign);
  magnitude /= 10;
  for (std::size_t i = field.size() - 1; i-- > 0;) {
    const unsigned low = magnitude % 10;
    magnitude /= 10;
    const unsigned high = magnitude % 10;
    magnitude /= 10;
    field[i] = static_cast<char>((high << 4) | low);
  }
  return true;
}
}  // namespace

std::optional<int64_t> readPacked(ConstBytes field) {
  const auto p = unpack(field);
  if (!p) return std::nullopt;
  const auto m = static_cast<int64_t>(p->magnitude);
  switch (p->sign) {
    case 0xC:
    case 0xF:
      return m;
    case 0xD:
      return -m;
    default:
      return std::nullopt;
  }
}

bool putPacked(Bytes field, int64_t value) {
  if (value < 0) return pack(field, static_cast<uint64_t>(-value), 0xD);
  return pack(field, static_cast<uint64_t>(value), 0xC);
}

std::optional<uint64_t> readPackedUnsigned(ConstBytes field) {
  const auto p = unpack(field);
  // Accepts C as well as F, so a positive field written by putPacked can be read here too; sign D
  // is refused even when the magnitude is zero.
  if (!p || (p->sign != 0xF && p->sign != 0xC)) return std::nullopt;
  return p->magnitude;
}

bool putPackedUnsigned(Bytes field, uint64_t value) {
  return pack(field, value, 0xF);
}

uint16_t readBinary16(ConstBytes field) {
  // The unsigned char casts stop a byte of 0x80 or more from being sign-extended into the other
  // half. Bytes 0x34 0x12 give 0x1234. The field must hold at least two bytes, as its size is not
  // checked.
  return static_cast<uint16_t>(static_cast<unsigned char>(field[0]) |
                               (static_cast<unsigned char>(field[1]) << 8));
}

void putBinary16(Bytes field, uint16_t value) {
  field[0] = static_cast<char>(value & 0xff);
  field[1] = static_cast<char>(value >> 8);
}

std::optional<int64_t> addAmounts(int64_t a, int64_t b) {
  // Checking both operands first keeps the addition far inside int64_t, so the sum can be formed
  // and then tested itself.
  if (!fitsAmount(a) || !fitsAmount(b)) return std::nullopt;
  const int64_t sum = a + b;
  if (!fitsAmount(sum)) return std::nullopt;
  return sum;
}

}  // namespace mrv
