#pragma once
// Edited numbers of the listings: a value printed through a picture.
//
//   SYMBOL  MEANING
//   9       a digit, always shown
//   Z       a digit; shown as a space while only zeros stand to its left and in it
//   -       floating minus: the first "-" holds no digit, only room for the sign; every later
//           "-" is a digit like Z. A negative value shows "-" just left of its first shown
//           character
//   , / :   inserted as they stand once a digit to their left was shown, a space before that
//   .       the decimal point, always shown
//   B       a blank position
//   CR DB   (at the end only) shown for a negative value, two spaces otherwise
//
// The value is an integer in units of the last digit position (hundredths for amounts, the
// number DDMMYYYY for a date). A picture without "-", "CR" or "DB" shows the magnitude.
//
// A value with more digits than the picture holds is never cut silently: the field is filled
// with "*", unless the form keeps only its low digits on purpose (a code of which the listing
// shows the last two digits).
//
// A display-digit field reads a space as a zero digit, so a field of spaces prints as the
// form's zero (spaces where the form blanks a zero). A field holding any other byte but digits
// and spaces is damaged: it fills the form with "*" rather than showing an invented number.

#include <cstdint>
#include <string>
#include <string_view>

#include "COPYS/codecs.h"

namespace mrv {

enum class HighDigits { kMarkOverflow, kDrop };

struct EditForm {
  std::string_view picture;
  bool blankWhenZero = false;
  HighDigits highDigits = HighDigits::kMarkOverflow;

  constexpr std::size_t width() const { return picture.size(); }
};

std::string editNumber(const EditForm& form, int64_t value);

// The field filled with "*": a value that cannot be shown in the form.
std::string unshownValue(const EditForm& form);

// Unsigned display digits (a note number, a code, hhmm) through the form, spaces read as zeros.
std::string editDigits(const EditForm& form, ConstBytes digits);

// A date held as YYYYMMDD digits, edited as the number DDMMYYYY, spaces read as zeros; "*"
// when the field is not 8 bytes long.
std::string editDate(const EditForm& form, ConstBytes yyyymmdd);

}  // namespace mrv
