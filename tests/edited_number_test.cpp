// The edited-number forms of the listings, one table of cases per form.

#include "COPYS/edited_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "COPYS/edited_number_forms.h"

namespace mrv {
namespace {

struct Case {
  int64_t value;
  std::string_view expected;
};

// Checks the width apart from the texts, so a form that changes size fails even if its cases are
// edited along with it. The traces put the picture and the value into the failure message.
void expectForm(const EditForm& form, std::size_t width, const std::vector<Case>& cases) {
  SCOPED_TRACE(form.picture);
  EXPECT_EQ(form.width(), width);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(editNumber(form, c.value), c.expected);
  }
}

constexpr int64_t kLargestAmount = 999'999'999'999'999;  // 9,999,999,999,999.99

TEST(EditedNumber, SummaryListingForms) {
  const auto& f = kSummaryListingForms;
  // Zero prints as blanks. The form has no place for a sign, so 123456 and -123456 give the same
  // text.
  expectForm(f.detailSum, 20,
             {{0, "                    "},
              {123456, "            1,234.56"},
              {5, "                 .05"},
              {-123456, "            1,234.56"},  // no sign
              {kLargestAmount, "9,999,999,999,999.99"}});
  expectForm(f.totalSum, 23,
             {{0, std::string(23, ' ')},
              {100, "                   1.00"},
              {kLargestAmount, "   9,999,999,999,999.99"}});
}

TEST(EditedNumber, CheckListingForms) {
  const auto& f = kCheckListingForms;
  // A date is edited as the number ddmmyyyy. 5032024 has seven digits, so the day's leading zero
  // prints as a space.
  expectForm(f.date, 11,
             {{5032024, " 5/03/2024 "}, {31122024, "31/12/2024 "}, {0, std::string(11, ' ')}});
  expectForm(f.total, 21,
             {{100000, "            1,000.00 "},
              {99999, "              999.99 "},
              {0, std::string(21, ' ')},
              {kLargestAmount, "9,999,999,999,999.99 "}});
  // The minus sign floats to just before the first printed character. Fourteen digits fit; a
  // fifteenth fills the whole width with asterisks, so no shortened amount is printed.
  expectForm(f.difference, 20,
             {{1, "                 .01"},
              {-1, "                -.01"},
              {-123456789, "       -1,234,567.89"},
              {-99999, "             -999.99"},
              {99'999'999'999'999, "  999,999,999,999.99"},
              {-99'999'999'999'999, " -999,999,999,999.99"},
              {100'000'000'000'000, std::string(20, '*')}});
}

TEST(EditedNumber, BalanceUpdateListingForms) {
  const auto& f = kBalanceUpdateListingForms;
  // There is no comma between the two highest groups, which is how fourteen digits fit into 17
  // columns: "999999,999,999.99".
  expectForm(f.amount, 17,
             {{123456789, "     1,234,567.89"},
              {0, std::string(17, ' ')},
              {99'999'999'999'999, "999999,999,999.99"},
              {-100, "             1.00"},
              {kLargestAmount, std::string(17, '*')}});
  // CR marks a negative value and two spaces a positive one, so the digits stay in the same
  // columns.
  expectForm(f.runningBalance, 20,
             {{-100000, "          1,000.00CR"},
              {100000, "          1,000.00  "},
              {0, std::string(20, ' ')}});
  // Unlike the running balance, zero prints here as 0.00, and -5 keeps a zero before the decimal
  // point.
  expectForm(f.previousBalance, 21,
             {{0, "               0.00  "},  // "0.00" ends 2 before the end
              {-5, "               0.05CR"},
              {kLargestAmount, "9999,999,999,999.99  "},
              {-123456, "           1,234.56CR"}});
  expectForm(f.noteNumber, 5, {{7, "   7 "}, {0, "     "}, {1234, "1234 "}});
  // Two digits are shown and higher ones are dropped without asterisks: 123 prints as 23. Compare
  // the amounts above, where a value too large is marked.
  expectForm(f.classCode, 3, {{0, "00 "}, {123, "23 "}, {7, "07 "}});
}

TEST(EditedNumber, ConsistencyListingForms) {
  const auto& f = kConsistencyListingForms;
  expectForm(f.amount, 17,
             {{9'999'999'999'999, "99,999,999,999.99"},
              {150, "             1.50"},
              {0, std::string(17, ' ')},
              {10'000'000'000'000, std::string(17, '*')}});
  expectForm(
      f.difference, 19,
      {{-100, "             1.00CR"}, {100, "             1.00  "}, {0, std::string(19, ' ')}});
  expectForm(f.voucherNumber, 7, {{1234, "  1,234"}, {123456, "123,456"}, {7, "      7"}});
  expectForm(f.noteNumber, 5, {{7, "   7 "}, {0, "     "}});
  // This listing's class code shows three digits and leaves zero blank, so it cannot be exchanged
  // for the balance update form of the same name.
  expectForm(f.classCode, 4, {{7, "  7 "}, {123, "123 "}, {0, "    "}});
}

TEST(EditedNumber, TrialBalanceForms) {
  const auto& f = kTrialBalanceForms;
  expectForm(f.debtorBalance, 22,
             {{-100, "                1.00CR"},
              {100, "                1.00  "},
              {0, std::string(22, ' ')},
              {kLargestAmount, "9,999,999,999,999.99  "}});
  // The mark for a negative value is DB here, where the debtor balance has CR.
  expectForm(f.creditorBalance, 22,
             {{-100, "                1.00DB"}, {100, "                1.00  "}});
  expectForm(f.monthSum, 21,
             {{123456, "            1,234.56 "},
              {-123456, "            1,234.56 "},
              {0, std::string(21, ' ')}});
}

TEST(EditedNumber, HeadingForms) {
  expectForm(heading_forms::kPageNumber, 5, {{7, "    7"}, {1234, "1,234"}, {0, "     "}});
  expectForm(heading_forms::kPageNumberWide, 6, {{7, "     7"}, {12345, "12,345"}});
  expectForm(heading_forms::kDate, 10, {{5032024, "05/03/2024"}});
  expectForm(heading_forms::kDateDaySpace, 10, {{5032024, " 5/03/2024"}, {15032024, "15/03/2024"}});
  // The time is the number hhmm, so 907 is 9:07. Midnight is zero and must still print as 0:00,
  // not as blanks.
  expectForm(heading_forms::kTimeColon, 5, {{907, " 9:07"}, {0, " 0:00"}, {2359, "23:59"}});
  expectForm(heading_forms::kTimeSpace, 5, {{907, " 9 07"}});
}

// Display-digit fields: a space is a zero digit, so a field of spaces prints as the form's zero
// and a field partly in spaces reads them as zeros; any other byte marks the field damaged.
TEST(EditedNumber, DisplayDigitFields) {
  struct FieldCase {
    const EditForm& form;
    std::string_view field;
    std::string_view expected;
  };
  const auto& r25 = kBalanceUpdateListingForms;
  const auto& t03 = kConsistencyListingForms;
  // " 7 " is read as 070, and the two-digit form then shows 70. A damaged field gives asterisks
  // over the width of the form, not of the field: four bytes give five. The field of zero bytes
  // needs its explicit length, as a plain literal would end at the first zero byte.
  const FieldCase cases[] = {
      {r25.noteNumber, "0007", "   7 "},
      {r25.noteNumber, "    ", "     "},
      {r25.noteNumber, "00 7", "   7 "},
      {r25.noteNumber, "  12", "  12 "},
      {r25.noteNumber, "00x7", "*****"},
      {r25.noteNumber, "-007", "*****"},
      {r25.classCode, "   ", "00 "},  // the form shows a zero code as 00
      {r25.classCode, "123", "23 "},
      {r25.classCode, " 7 ", "70 "},
      {r25.classCode, std::string_view("\0\0\0", 3), "***"},
      {t03.classCode, "   ", "    "},
      {t03.classCode, "001", "  1 "},
      {t03.classCode, "A01", "****"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.form.picture) + " \"" + std::string(c.field) + "\"");
    EXPECT_EQ(editDigits(c.form, ConstBytes(c.field.data(), c.field.size())), c.expected);
  }
}

TEST(EditedNumber, DateFields) {
  const auto edit = [](const EditForm& form, std::string_view field) {
    return editDate(form, ConstBytes(field.data(), field.size()));
  };
  // The field is yyyymmdd and the form shows the day first, so the parts are reordered before
  // editing.
  EXPECT_EQ(edit(heading_forms::kDateDaySpace, "20240305"), " 5/03/2024");
  // Spaces count as zeros, and each form then decides how zero looks: kDate prints 00/00/0000, the
  // check listing's date prints blanks.
  EXPECT_EQ(edit(heading_forms::kDate, "        "), "00/00/0000");
  EXPECT_EQ(edit(kCheckListingForms.date, "        "), std::string(11, ' '));
  EXPECT_EQ(edit(heading_forms::kDateDaySpace, "2024-3-5"), "**********");
  EXPECT_EQ(edit(heading_forms::kDateDaySpace, "2024035"), "**********");  // 7 bytes
}

TEST(EditedNumber, MostNegativeValueIsAnOverflow) {
  // INT64_MIN has no positive counterpart in int64_t, so an edit that simply negated the value
  // would overflow.
  EXPECT_EQ(editNumber(kCheckListingForms.difference, INT64_MIN), std::string(20, '*'));
}

}  // namespace
}  // namespace mrv
