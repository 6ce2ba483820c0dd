/*
 * Formats integers, digit fields and dates for listings according to a picture string. editDigits
 * and editDate turn field bytes into a number and hand it to editNumber, which splits off a
 * trailing CR or DB, counts the digit positions, settles overflow and zero, and then walks the
 * picture once from left to right. Leading zeros stay blank until something is shown, and the sign
 * is placed last, when the first shown column is known. Fields without a readable value come out
 * as asterisks.
 */
#include "COPYS/edited_number.h"

#include <optional>
#include <stdexcept>

namespace mrv {

namespace {

constexpr std::string_view kCredit = "CR";
constexpr std::string_view kDebit = "DB";

bool isInsertion(char c) {
  return c == ',' || c == '/' || c == ':';
}

// The picture without its trailing sign, and the trailing sign ("" when none).
struct PictureParts {
  std::string_view body;
  std::string_view trailingSign;
};

PictureParts splitPicture(std::string_view picture) {
  if (picture.ends_with(kCredit) || picture.ends_with(kDebit))
    return {picture.substr(0, picture.size() - 2), picture.substr(picture.size() - 2)};
  return {picture, {}};
}

// Digit positions of the body: 9, Z and every "-" after the first.
std::size_t digitPositions(std::string_view body) {
  std::size_t count = 0;
  bool signSeen = false;
  for (char c : body) {
    if (c == '9' || c == 'Z') {
      ++count;
    } else if (c == '-') {
      // The first "-" only reserves room for the sign, so "---9" has three digit positions, not
      // four. editNumber's walk must count the same way or nextDigit would run out of step with
      // digitText.
      if (signSeen) ++count;
      signSeen = true;
    }
  }
  return count;
}

// The value of a display-digit field as the listings print it: a space is a zero digit, so a
// field of spaces (the class codes of the day's summary movements) is zero; any other byte
// but a digit leaves the field without a value.
std::optional<uint64_t> printedDigits(ConstBytes field) {
  if (field.empty() || field.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : field) {
    if (c == ' ') c = '0';
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

uint64_t powerOfTen(std::size_t exponent) {
  uint64_t p = 1;
  for (std::size_t i = 0; i < exponent; ++i) p *= 10;
  return p;
}

}  // namespace

std::string unshownValue(const EditForm& form) {
  return std::string(form.width(), '*');
}

std::string editNumber(const EditForm& form, int64_t value) {
  const auto [body, trailingSign] = splitPicture(form.picture);
  const std::size_t digits = digitPositions(body);
  if (digits == 0 || digits > 18) throw std::logic_error("edit picture without 1 to 18 digits");

  // Negating in unsigned arithmetic also gives the right magnitude for the lowest int64_t, whose
  // positive counterpart does not fit the signed type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  const uint64_t limit = powerOfTen(digits);
  if (magnitude >= limit) {
    if (form.highDigits == HighDigits::kMarkOverflow) return unshownValue(form);
    // Keeps only the low digits: 1234 in a three-digit picture becomes 234. The zero and sign
    // tests come after this, so 1000 there counts as zero and -1000 loses its sign.
    magnitude %= limit;
  }
  if (magnitude == 0 && form.blankWhenZero) return std::string(form.width(), ' ');
  const bool negative = value < 0 && magnitude != 0;

  std::string digitText(digits, '0');
  uint64_t rest = magnitude;
  for (std::size_t i = digits; i-- > 0; rest /= 10)
    digitText[i] = static_cast<char>('0' + rest % 10);

  std::string out(form.width(), ' ');
  std::size_t nextDigit = 0;
  bool shown = false;
  bool signSeen = false;
  std::size_t firstShown = std::string::npos;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '9') {
      out[i] = digitText[nextDigit++];
      shown = true;
    } else if (c == 'Z' || (c == '-' && signSeen)) {
      const char d = digitText[nextDigit++];
      // A zero is suppressed only while nothing has been shown; its column stays blank, but the
      // digit is still consumed.
      if (shown || d != '0') {
        out[i] = d;
        shown = true;
      }
    } else if (c == '-') {
      signSeen = true;
    } else if (isInsertion(c)) {
      // A separator ahead of the first shown character stays blank, which also leaves its column
      // free for the floating sign.
      if (shown) out[i] = c;
    } else if (c == '.') {
      out[i] = '.';
      // The point ends zero suppression, so 5 in "ZZ.ZZ" prints as "  .05".
      shown = true;
    } else if (c != 'B') {
      throw std::logic_error("unknown symbol in edit picture");
    }
    if (out[i] != ' ' && firstShown == std::string::npos) firstShown = i;
  }

  // The sign goes directly left of the first shown character. For -1234 in "---9.99" the digits
  // are 01234, the first shown column is 2, and the result is " -12.34".
  if (negative && signSeen && firstShown != std::string::npos && firstShown > 0)
    out[firstShown - 1] = '-';
  // A value that is not negative gets two spaces in place of CR or DB, so the text keeps its width
  // and columns stay aligned.
  if (!trailingSign.empty())
    out.replace(body.size(), 2, negative ? trailingSign : std::string_view("  "));
  return out;
}

std::string editDigits(const EditForm& form, ConstBytes digits) {
  const auto value = printedDigits(digits);
  if (!value) return unshownValue(form);
  return editNumber(form, static_cast<int64_t>(*value));
}

std::string editDate(const EditForm& form, ConstBytes yyyymmdd) {
  const auto value = yyyymmdd.size() == 8 ? printedDigits(yyyymmdd) : std::nullopt;
  if (!value) return unshownValue(form);
  const uint64_t year = *value / 10000, month = *value / 100 % 100, day = *value % 100;
  // Reorders the parts to day, month, year: 20240315 becomes 15032024, which "99/99/9999" prints
  // as 15/03/2024. The calendar is not checked, and a date of spaces or zeros becomes 0, blank if
  // the form has blankWhenZero.
  return editNumber(form, static_cast<int64_t>(day * 1'000'000 + month * 10'000 + year));
}

}  // namespace mrv
