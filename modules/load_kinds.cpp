/*
 * Describes the loadable record kinds as tables of columns and converts column values between text
 * and record bytes. A column carries a function that finds its bytes in a record, a format that
 * selects the check and the encoding, and a fallback for a value not given. putColumnValue writes
 * a given text, putColumnDefault fills in for an absent one, and columnValue turns the bytes back
 * into text. A bad value is reported as a returned message, so that a caller can add its own
 * context; putNamedColumn turns that message into an exception.
 */
#include "modules/load_kinds.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "COPYS/account_group_record.h"
#include "COPYS/account_master_record.h"
#include "COPYS/accounting_calendar_record.h"
#include "COPYS/accounting_mode_record.h"
#include "COPYS/class_code_record.h"
#include "COPYS/company_record.h"
#include "COPYS/credit_product_record.h"
#include "COPYS/currency_record.h"
#include "COPYS/movement_record.h"
#include "COPYS/office_record.h"
#include "COPYS/parameters_record.h"
#include "COPYS/process_calendar_record.h"
#include "COPYS/product_record.h"
#include "COPYS/user_record.h"
#include "COPYS/voucher_counter_record.h"
#include "COPYS/voucher_day_code_record.h"
#include "platform/runtime/character_set.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

using F = ColumnFormat;
using D = ColumnDefault;

// A field of a layout, reached through its accessor.
template <class R, Bytes (R::*Accessor)() const>
Bytes fieldOf(Bytes record) {
  // The accessor is a template argument, so each instantiation is an ordinary function whose
  // address can stand in a constexpr table. The layout object is a temporary: the returned bytes
  // must belong to the record, not to it.
  return (R(record).*Accessor)();
}
// Wraps a one-character field, which its accessor returns as a reference, in a span of length 1,
// so that such columns are handled like wider ones.
template <class R, char& (R::*Accessor)() const>
Bytes byteOf(Bytes record) {
  return Bytes(&(R(record).*Accessor)(), 1);
}

// The parts of a RecordStamp with its status byte (COPYS/record_stamp.h).
enum class StampPart : std::size_t { NumberA = 0, NumberB = 5, Time = 10, Status = 15, Date = 16 };
// The enumerator's value is the offset in the stamp: Time covers bytes 10 to 14, Status byte 15
// alone, Date bytes 16 to 20. The stamp must therefore be at least 21 bytes long.
template <class R, StampPart Part>
Bytes stampOf(Bytes record) {
  const std::size_t at = static_cast<std::size_t>(Part);
  return R(record).stamp().subspan(at, Part == StampPart::Status ? 1 : 5);
}

// The five stamp columns for any layout with a stamp() accessor. Tables that use them list the
// elements by index, since one array cannot be spliced into the initializer of another. Without
// given values a stamp shows the user, station, time and run date of the load, with status "1".
template <class R>
constexpr LoadColumn kStampColumns[] = {
    {"stampNumberA", F::Stamp, stampOf<R, StampPart::NumberA>, D::UserCode},
    {"stampNumberB", F::Stamp, stampOf<R, StampPart::NumberB>, D::StationCode},
    {"stampTime", F::Stamp, stampOf<R, StampPart::Time>, D::CurrentTime},
    {"stampStatus", F::Text, stampOf<R, StampPart::Status>, D::Literal, "1"},
    {"stampDate", F::Stamp, stampOf<R, StampPart::Date>, D::RunDate},
};

using Acc = AccountMasterRecord;
// accountCode is the one column marked Required: the company can come from the common area and
// natureFlag from its literal, but nothing can stand in for the account.
constexpr LoadColumn kAccountColumns[] = {
    {"companyCode", F::Code, fieldOf<Acc, &Acc::companyCode>, D::CompanyCode},
    {"accountCode", F::Text, fieldOf<Acc, &Acc::accountCode>, D::Required},
    {"accountName", F::Text, fieldOf<Acc, &Acc::accountName>},
    {"accountGroup", F::Text, fieldOf<Acc, &Acc::accountGroup>},
    {"natureFlag", F::Text, byteOf<Acc, &Acc::natureFlag>, D::Literal, "1"},
};

using Vc = VoucherCounterRecord;
// Office, year and voucher type are all required, as none has a value to fall back on. The counter
// is a packed number without a sign, unlike the digit columns beside it.
constexpr LoadColumn kVoucherCounterColumns[] = {
    {"companyCode", F::Code, fieldOf<Vc, &Vc::companyCode>, D::CompanyCode},
    {"officeCode", F::Digits, fieldOf<Vc, &Vc::officeCode>, D::Required},
    {"year", F::Digits, fieldOf<Vc, &Vc::year>, D::Required},
    {"voucherType", F::Text, byteOf<Vc, &Vc::voucherType>, D::Required},
    {"voucherTypeName", F::Text, fieldOf<Vc, &Vc::voucherTypeName>},
    {"counter", F::Counter, fieldOf<Vc, &Vc::counter>},
};

using Cur = CurrencyRecord;
// companyCode is a Code and must be given at full width, while currencyCode is Digits and may be
// given with fewer digits.
constexpr LoadColumn kCurrencyColumns[] = {
    {"companyCode", F::Code, fieldOf<Cur, &Cur::companyCode>, D::CompanyCode},
    {"currencyCode", F::Digits, fieldOf<Cur, &Cur::currencyCode>, D::Required},
    {"currencyName", F::Text, fieldOf<Cur, &Cur::currencyName>},
};

using Cls = ClassCodeRecord;
constexpr LoadColumn kClassCodeColumns[] = {
    {"companyCode", F::Code, fieldOf<Cls, &Cls::companyCode>, D::CompanyCode},
    {"classCode1", F::Digits, fieldOf<Cls, &Cls::classCode1>, D::Required},
    {"classCode2", F::Digits, fieldOf<Cls, &Cls::classCode2>, D::Required},
    {"description", F::Text, fieldOf<Cls, &Cls::description>},
};

using Grp = AccountGroupRecord;
// groupClass falls back to "1"; a memorandum group, class "4", has to be given explicitly.
constexpr LoadColumn kAccountGroupColumns[] = {
    {"companyCode", F::Code, fieldOf<Grp, &Grp::companyCode>, D::CompanyCode},
    {"accountGroup", F::Text, fieldOf<Grp, &Grp::accountGroup>, D::Required},
    {"groupName", F::Text, fieldOf<Grp, &Grp::groupName>},
    {"groupClass", F::Text, byteOf<Grp, &Grp::groupClass>, D::Literal, "1"},
};

using Vdc = VoucherDayCodeRecord;
constexpr LoadColumn kVoucherDayCodeColumns[] = {
    {"companyCode", F::Code, fieldOf<Vdc, &Vdc::companyCode>, D::CompanyCode},
    {"groupCode", F::Text, fieldOf<Vdc, &Vdc::groupCode>, D::Required},
    {"description", F::Text, fieldOf<Vdc, &Vdc::description>},
};

using Cal = AccountingCalendarRecord;
// closingDate does not fall back to the run date, in contrast to movementDate in the movements
// table.
constexpr LoadColumn kAccountingCalendarColumns[] = {
    {"companyCode", F::Code, fieldOf<Cal, &Cal::companyCode>, D::CompanyCode},
    {"calendarCode", F::Digits, fieldOf<Cal, &Cal::calendarCode>},
    {"closingDate", F::Date, fieldOf<Cal, &Cal::closingDate>},
};

// The defaults are the module's own when a company has no record.
using Mode = AccountingModeRecord;
// These literals pass through the same check as given values, so each must be digits and fit its
// field.
constexpr LoadColumn kAccountingModeColumns[] = {
    {"companyCode", F::Code, fieldOf<Mode, &Mode::companyCode>, D::CompanyCode},
    {"accountingMode", F::Digits, fieldOf<Mode, &Mode::accountingMode>, D::Literal, "01"},
    {"kindDigitA", F::Digits, fieldOf<Mode, &Mode::kindDigitA>, D::Literal, "01"},
    {"kindDigitB", F::Digits, fieldOf<Mode, &Mode::kindDigitB>, D::Literal, "02"},
    {"kindDigitC", F::Digits, fieldOf<Mode, &Mode::kindDigitC>, D::Literal, "03"},
    {"kindDigitD", F::Digits, fieldOf<Mode, &Mode::kindDigitD>, D::Literal, "06"},
    {"kindPosition", F::Digits, fieldOf<Mode, &Mode::kindPosition>, D::Literal, "03"},
};

using Pc = ProcessCalendarRecord;
// In dayMarks the place of a character carries the meaning, hence Positional. The functions below
// treat it exactly as Text; the distinction is for a reader of the input that would otherwise trim
// leading spaces and shift the marks.
constexpr LoadColumn kProcessCalendarColumns[] = {
    {"companyCode", F::Code, fieldOf<Pc, &Pc::companyCode>, D::CompanyCode},
    {"yearMonth", F::Digits, fieldOf<Pc, &Pc::yearMonth>, D::Required},
    {"programText", F::Text, fieldOf<Pc, &Pc::programText>, D::Required},
    {"dayMarks", F::Positional, fieldOf<Pc, &Pc::dayMarks>},
    kStampColumns<Pc>[0],
    kStampColumns<Pc>[1],
    kStampColumns<Pc>[2],
    kStampColumns<Pc>[3],
    kStampColumns<Pc>[4],
};

using Co = CompanyRecord;
constexpr LoadColumn kCompanyColumns[] = {
    {"companyCode", F::Code, fieldOf<Co, &Co::companyCode>, D::CompanyCode},
    {"systemNumber", F::Digits, fieldOf<Co, &Co::systemNumber>, D::Literal, "04"},
    {"entityNameFirst", F::Text, fieldOf<Co, &Co::entityNameFirst>},
    {"entityNameSecond", F::Text, fieldOf<Co, &Co::entityNameSecond>},
};

using Off = OfficeRecord;
// With CopyOf the next member names the source column and is not a value. An office that gives no
// accountingOffice is meant to account for itself.
constexpr LoadColumn kOfficeColumns[] = {
    {"companyCode", F::Code, fieldOf<Off, &Off::companyCode>, D::CompanyCode},
    {"officeCode", F::Digits, fieldOf<Off, &Off::officeCode>, D::Required},
    {"officeName", F::Text, fieldOf<Off, &Off::officeName>},
    {"officeAddress", F::Text, fieldOf<Off, &Off::officeAddress>},
    {"accountingOffice", F::Digits, fieldOf<Off, &Off::accountingOffice>, D::CopyOf, "officeCode"},
};

using Usr = UserRecord;
// The one table without a companyCode column: a user is identified by userCode alone.
constexpr LoadColumn kUserColumns[] = {
    {"userCode", F::Digits, fieldOf<Usr, &Usr::userCode>, D::Required},
    {"userName", F::Text, fieldOf<Usr, &Usr::userName>},
};

using Cp = CreditProductRecord;
// A product is identified here by type and number together, so both are required; kProductColumns
// needs the number alone.
constexpr LoadColumn kCreditProductColumns[] = {
    {"companyCode", F::Code, fieldOf<Cp, &Cp::companyCode>, D::CompanyCode},
    {"productType", F::Text, fieldOf<Cp, &Cp::productType>, D::Required},
    {"productNumber", F::Text, fieldOf<Cp, &Cp::productNumber>, D::Required},
    {"productName", F::Text, fieldOf<Cp, &Cp::productName>},
};

using Pr = ProductRecord;
constexpr LoadColumn kProductColumns[] = {
    {"companyCode", F::Code, fieldOf<Pr, &Pr::companyCode>, D::CompanyCode},
    {"productNumber", F::Text, fieldOf<Pr, &Pr::productNumber>, D::Required},
    {"productName", F::Text, fieldOf<Pr, &Pr::productName>},
};

using Mv = MovementRecord;
// Shared by the kinds "operations" and "movements", so a change here affects both. entrySide
// leaves its literal empty and gives "123" as its choices: exactly one of these characters is
// accepted. The amount carries no sign, because the side tells debit from credit. noteNumberCopy
// and accountingOffice take their values from other columns of the same record when not given.
constexpr LoadColumn kMovementColumns[] = {
    {"companyCode", F::Code, fieldOf<Mv, &Mv::companyCode>, D::CompanyCode},
    {"productType", F::Text, fieldOf<Mv, &Mv::productType>},
    {"productNumber", F::Text, fieldOf<Mv, &Mv::productNumber>},
    {"currencyCode", F::Digits, fieldOf<Mv, &Mv::currencyCode>},
    {"voucherOffice", F::Digits, fieldOf<Mv, &Mv::voucherOffice>},
    {"accountingOffice", F::Digits, fieldOf<Mv, &Mv::accountingOffice>, D::CopyOf, "voucherOffice"},
    {"classCode1", F::Digits, fieldOf<Mv, &Mv::classCode1>},
    {"classCode2", F::Digits, fieldOf<Mv, &Mv::classCode2>},
    {"movementDate", F::Date, fieldOf<Mv, &Mv::movementDate>, D::RunDate},
    {"voucherType", F::Text, byteOf<Mv, &Mv::voucherType>},
    {"voucherNumber", F::Digits, fieldOf<Mv, &Mv::voucherNumber>},
    {"accountCode", F::Text, fieldOf<Mv, &Mv::accountCode>, D::Required},
    {"noteNumber", F::Digits, fieldOf<Mv, &Mv::noteNumber>},
    {"entrySide", F::Text, byteOf<Mv, &Mv::entrySide>, D::Required, {}, "123"},
    {"conceptText", F::Text, fieldOf<Mv, &Mv::conceptText>},
    {"amount", F::Amount, fieldOf<Mv, &Mv::amount>, D::Required},
    {"auxiliaryValue", F::Number, fieldOf<Mv, &Mv::auxiliaryValue>},
    {"noteNumberCopy", F::Text, fieldOf<Mv, &Mv::noteNumberCopy>, D::CopyOf, "noteNumber"},
    kStampColumns<Mv>[0],
    kStampColumns<Mv>[1],
    kStampColumns<Mv>[2],
    kStampColumns<Mv>[3],
    kStampColumns<Mv>[4],
};

using Par = ParametersRecord;
// The fallback "P" selects the names of the "credit-products" kind; any other flag selects those
// of "products".
constexpr LoadColumn kParametersColumns[] = {
    {"companyCode", F::Code, fieldOf<Par, &Par::companyCode>, D::CompanyCode},
    {"nameSourceFlag", F::Text, byteOf<Par, &Par::nameSourceFlag>, D::Literal, "P"},
};

// The key areas of the module's own access programs, at their keys' full lengths (those of
// the other modules' programs come with their descriptions).
constexpr std::size_t kMovementKeyAreas[] = {75, 75, 63, 71, 80};

// Each row gives the kind's name, its code, a description, the record size, the key areas and the
// columns. Names must be unique, since findLoadKind stops at the first match. Only "movements"
// lists key areas; the other rows leave them empty.
constexpr LoadKindTable kKinds[] = {
    {"companies",
     "SQALA03",
     "companies and their entity names",
     CompanyRecord::kSize,
     {},
     kCompanyColumns},
    {"offices", "SQALA05", "offices of a company", OfficeRecord::kSize, {}, kOfficeColumns},
    {"users",
     "SQALA10",
     "users of the suite, by the code the record stamps carry",
     UserRecord::kSize,
     {},
     kUserColumns},
    {"currencies",
     "FQALA15",
     "currencies of a company",
     CurrencyRecord::kSize,
     {},
     kCurrencyColumns},
    {"credit-products",
     "OWUVA03",
     "products of the credit module (name source \"P\")",
     CreditProductRecord::kSize,
     {},
     kCreditProductColumns},
    {"products",
     "Fvoba07",
     "products by number (any other name source)",
     ProductRecord::kSize,
     {},
     kProductColumns},
    {"parameters",
     "FMRVA191",
     "the module's parameters of a company (name source flag)",
     ParametersRecord::kSize,
     {},
     kParametersColumns},
    {"account-groups",
     "FQALA19",
     "account groups and their class (\"4\" memorandum)",
     AccountGroupRecord::kSize,
     {},
     kAccountGroupColumns},
    {"accounts",
     "FQALA01",
     "the chart of accounts",
     AccountMasterRecord::kSize,
     {},
     kAccountColumns},
    {"class-codes",
     "FQALA17",
     "descriptions of classification code pairs",
     ClassCodeRecord::kSize,
     {},
     kClassCodeColumns},
    {"voucher-types",
     "FQALA06",
     "voucher types and counters per office and year",
     VoucherCounterRecord::kSize,
     {},
     kVoucherCounterColumns},
    {"voucher-day-codes",
     "FQALA21",
     "account group codes kept in the voucher-day file",
     VoucherDayCodeRecord::kSize,
     {},
     kVoucherDayCodeColumns},
    {"accounting-calendar",
     "FQALA115",
     "the accounting closing date of a company",
     AccountingCalendarRecord::kSize,
     {},
     kAccountingCalendarColumns},
    {"accounting-mode",
     "FQALA133",
     "accounting mode and account-kind digits of a company",
     AccountingModeRecord::kSize,
     {},
     kAccountingModeColumns},
    {"process-calendar",
     "FQALA192",
     "days a program ran, per company and month",
     ProcessCalendarRecord::kSize,
     {},
     kProcessCalendarColumns},
    {"operations",
     "owuva189",
     "the day's operations, read by the day's summary",
     MovementRecord::kSize,
     {},
     kMovementColumns},
    {"movements", "FMRVA02", "movements waiting to be posted", MovementRecord::kSize,
     kMovementKeyAreas, kMovementColumns},
};

// An empty text does not count as digits. The parsers below rely on this to refuse a missing
// number, a lone sign or an amount such as ".5".
bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives no value for a text that is not all digits or exceeds 64 bits. Callers that dereference
// the result directly have tested the digits and the length first; up to 19 digits always fit.
std::optional<uint64_t> digitsValue(std::string_view text) {
  uint64_t value = 0;
  if (!isDigits(text)) return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Eight zeros are accepted although they are no calendar date; putColumnDefault writes them when
// the run date cannot be used.
bool isDate(std::string_view text) {
  return text == "00000000" || isCalendarDate(text);
}

// "1234.5" -> 123450 hundredths. An amount has no sign: the entry side says debit or credit.
std::optional<int64_t> parseAmount(std::string_view text) {
  // A plus sign is dropped, but a minus is left in place and fails the digit test.
  if (text.starts_with('+')) text.remove_prefix(1);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // At most 13 integer digits keep the value in hundredths below 10^15, far inside an int64_t.
  if (!isDigits(whole) || whole.size() > 13) return std::nullopt;
  // A point must be followed by one or two digits: "12." and "1.234" are both refused, not
  // rounded.
  if (point != std::string_view::npos &&
      (decimals.empty() || decimals.size() > 2 || !isDigits(decimals)))
    return std::nullopt;
  int64_t value = static_cast<int64_t>(*digitsValue(whole)) * 100;
  // A single decimal counts tenths: "1234.5" gives 123400 + 5 * 10 = 123450, while "1234.05" gives
  // 123400 + 5 = 123405.
  if (!decimals.empty())
    value += static_cast<int64_t>(*digitsValue(decimals)) * (decimals.size() == 1 ? 10 : 1);
  return value;
}

// The sign does not count towards maxDigits. With maxDigits of 18 or less the value fits an
// int64_t, so the cast and the negation are exact.
std::optional<int64_t> parseSignedWhole(std::string_view text, std::size_t maxDigits) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!isDigits(text) || text.size() > maxDigits) return std::nullopt;
  const int64_t value = static_cast<int64_t>(*digitsValue(text));
  return negative ? -value : value;
}

// The sign is taken off before the division and written once in front. For -5 the whole part is 0,
// which could not carry the sign, and the result is "-0.05".
std::string amountText(int64_t hundredths) {
  const bool negative = hundredths < 0;
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(-hundredths) : static_cast<uint64_t>(hundredths);
  std::string cents = std::to_string(magnitude % 100);
  // Keeps two decimals: 123405 has the remainder 5, which has to appear as "05".
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
}

// Leading spaces stay, which positional text depends on; a text of spaces only becomes empty.
std::string_view withoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The digits of a common-area field, or 0 when it does not hold digits.
uint64_t areaNumber(ConstBytes field) {
  // Used for fallbacks, where a blank user or station code should give 0 and not stop the load.
  return readDigits(field).value_or(0);
}

// Text in the records' character set, checked against the field: its width counted in
// characters, control characters refused.
std::optional<std::string> putTextValue(Bytes field, std::string_view value) {
  // Conversion comes first because the width is that of the converted text: an accented letter
  // takes two bytes in UTF-8 but one in the record. The field is written after all three checks
  // have passed.
  const SingleByteText text = toSingleByte(value);
  if (!text.ok()) return text.problem;
  if (const auto control = controlCharacterIn(text.bytes)) return "the value holds " + *control;
  if (text.bytes.size() > field.size())
    return shownValue(value) + " is longer than " + std::to_string(field.size()) + " characters";
  putText(field, text.bytes);
  return std::nullopt;
}

// The code a person most likely meant: the digits given with leading zeros, "0001" for "1";
// the first code of the width for any other value.
std::string codeExample(std::string_view value, std::size_t width) {
  // For a width of 4, "12" gives "0012", while "AB" and "12345" give "0001". The width must be at
  // least 1, or the subtraction in the next line would wrap around.
  std::string code = isDigits(value) && value.size() < width ? std::string(value) : "1";
  return "\"" + std::string(width - code.size(), '0') + code + "\"";
}

// Joins the characters for a message: "123" becomes "1", "2" or "3", each in its quotes.
std::string choiceList(std::string_view choices) {
  std::string out;
  for (std::size_t i = 0; i < choices.size(); ++i)
    out += std::string(i == 0                    ? ""
                       : i + 1 == choices.size() ? " or "
                                                 : ", ") +
           "\"" + choices[i] + "\"";
  return out;
}

}  // namespace

// The span refers to a constant table, so it and the pointers of findLoadKind stay valid for the
// whole run.
std::span<const LoadKindTable> loadKindTables() {
  return kKinds;
}

// The match is exact, including case; an unknown name gives null, which the caller has to test.
const LoadKindTable* findLoadKind(std::string_view name) {
  for (const LoadKindTable& kind : kKinds)
    if (kind.name == name) return &kind;
  return nullptr;
}

// An empty result means success, and a text is the reason for refusal. The message starts from the
// value and leaves out the column's name, which putNamedColumn puts in front.
std::optional<std::string> putColumnValue(const LoadColumn& column, Bytes field,
                                          std::string_view value) {
  const std::string width = std::to_string(field.size());
  const std::string shown = shownValue(value);
  switch (column.format) {
    case F::Text:
    case F::Positional:
      // The length is tested first, so value[0] is not read from an empty text. Columns without
      // choices skip this test.
      if (!column.choices.empty() &&
          (value.size() != 1 || column.choices.find(value[0]) == std::string_view::npos))
        return shown + " is not one of " + choiceList(column.choices);
      return putTextValue(field, value);
    case F::Digits: {
      // The length is that of the text and not of the number: "0007" is refused for a field of 3
      // although 7 would fit.
      if (!isDigits(value) || value.size() > field.size())
        return shown + " is not a number of at most " + width + " digits";
      putDigitsExact(field, *digitsValue(value));
      return std::nullopt;
    }
    case F::Code:
      // Unlike Digits, a short code is not filled up with zeros. "1" in a field of 4 is refused,
      // and the message proposes "0001".
      if (!isDigits(value) || value.size() != field.size())
        return shown + " is not a code of " + width + " digits: give it with its leading zeros (" +
               codeExample(value, field.size()) + ")";
      putText(field, value);
      return std::nullopt;
    case F::Date:
      if (!isDate(value)) return shown + " is not a date YYYYMMDD of the calendar (or 00000000)";
      putText(field, value);
      return std::nullopt;
    case F::Amount: {
      // Caught before parseAmount, which would refuse it too but with a message about digits and
      // decimals. For "-12.50" the user is told to give 12.50.
      if (value.starts_with('-'))
        return shown + " is a negative amount: give it without its sign (" +
               shownValue(value.substr(1)) + "); the entry side says debit or credit";
      const std::optional<int64_t> hundredths = parseAmount(value);
      if (!hundredths)
        return shown +
               " is not an amount (digits with a point and at most 2 decimals, 13 integer "
               "digits at most)";
      // A parsed amount may still have more digits than this field holds. What is stored is the
      // count of hundredths, so the point is implied.
      if (!putPacked(field, *hundredths)) return "the amount does not fit its field";
      return std::nullopt;
    }
    case F::Number: {
      // Packed decimal holds two digits a byte and gives the last half byte to the sign, so 5
      // bytes hold 9 digits.
      const std::size_t digits = 2 * field.size() - 1;
      const std::optional<int64_t> number = parseSignedWhole(value, digits);
      if (!number || !putPacked(field, *number))
        return shown + " is not a whole number of at most " + std::to_string(digits) + " digits";
      return std::nullopt;
    }
    case F::Counter: {
      // The same packed form as Number, but the digit test refuses a sign, so a counter cannot be
      // given as negative.
      const std::size_t digits = 2 * field.size() - 1;
      if (!isDigits(value) || value.size() > digits || !putPacked(field, *digitsValue(value)))
        return shown + " is not a counter of at most " + std::to_string(digits) + " digits";
      return std::nullopt;
    }
    case F::Stamp: {
      // One digit fewer than Number takes in the same width: the 5-byte parts of a stamp accept 8
      // digits, which is what YYYYMMDD and hhmmsscc need.
      const std::size_t digits = 2 * field.size() - 2;
      if (!isDigits(value) || value.size() > digits ||
          !putPackedUnsigned(field, *digitsValue(value)))
        return shown + " is not a number of at most " + std::to_string(digits) + " digits";
      return std::nullopt;
    }
  }
  // Reached only by a format without a case above, as each of the cases returns.
  return "unknown format";
}

// Works in two stages: a fallback that yields a value writes it and returns, and the others drop
// to the second switch, which writes the empty form of the column's format.
void putColumnDefault(Runtime& rt, const CommonArea& ca, const LoadColumn& column, Bytes field) {
  // Writes a number in the encoding of the column, packed for Stamp and digits otherwise. A number
  // too large for the field is replaced by 0, so this path does not fail.
  const auto putNumber = [&](uint64_t value) {
    if (column.format == F::Stamp) {
      if (!putPackedUnsigned(field, value)) (void)putPackedUnsigned(field, 0);
    } else if (!putDigits(field, value)) {
      putDigitsExact(field, 0);
    }
  };
  switch (column.fallback) {
    case D::Literal:
      // A literal goes through the same check as a given value. A failure is an error in the table
      // and not in the input, hence logic_error.
      if (putColumnValue(column, field, column.literal))
        throw std::logic_error("load column " + std::string(column.name) + ": bad default");
      return;
    case D::CompanyCode:
      putText(field, asText(ca.companyCode()));
      return;
    case D::UserCode:
      putNumber(areaNumber(ca.userCode()));
      return;
    case D::StationCode:
      putNumber(areaNumber(ca.stationCode()));
      return;
    case D::RunDate:
      // A Date column takes the run date as text and only if it is a valid date. A stamp column
      // takes it as a number, so "20250314" is packed as 20250314 and a date that is not digits
      // becomes 0.
      if (column.format == F::Date) {
        putText(field, isDate(asText(ca.runDate())) ? asText(ca.runDate()) : "00000000");
        return;
      }
      putNumber(areaNumber(ca.runDate()));
      return;
    case D::CurrentTime:
      putNumber(digitsValue(rt.currentTime()).value_or(0));
      return;
    // These carry no value that this function can supply. For CopyOf it does not see the source
    // column, and for Required it raises no error, so both rules are left to the caller and the
    // field is merely made empty.
    case D::Blank:
    case D::Required:
    case D::CopyOf:
      break;
  }
  // Empty means spaces for text and zeros for the numeric formats. Spaces in a Digits, Code or
  // Date field would make columnValue report it as unreadable.
  switch (column.format) {
    case F::Text:
    case F::Positional:
      fillSpaces(field);
      return;
    case F::Digits:
    case F::Code:
    case F::Date:
      std::fill(field.begin(), field.end(), '0');
      return;
    case F::Amount:
    case F::Number:
    case F::Counter:
      (void)putPacked(field, 0);
      return;
    case F::Stamp:
      (void)putPackedUnsigned(field, 0);
      return;
  }
}

// Sets one column of a record and leaves the others alone, so the record has to be initialised
// beforehand. Both an unknown name and a refused value throw std::invalid_argument.
void putNamedColumn(const LoadKindTable& kind, Bytes record, std::string_view name,
                    std::string_view value) {
  for (const LoadColumn& column : kind.columns) {
    if (column.name != name) continue;
    if (const std::optional<std::string> problem =
            putColumnValue(column, column.field(record), value))
      throw std::invalid_argument(std::string(kind.name) + " " + std::string(name) + ": " +
                                  *problem);
    return;
  }
  throw std::invalid_argument(std::string(kind.name) + ": no column " + std::string(name));
}

// The reverse of putColumnValue. No value means that the bytes are not valid for the format, for
// example spaces in a digit field; a blank text field is valid and gives an empty string.
std::optional<std::string> columnValue(const LoadColumn& column, ConstBytes field) {
  switch (column.format) {
    case F::Text:
    case F::Positional:
      return toUtf8(withoutTrailingSpaces(asText(field)));
    case F::Digits:
    case F::Code:
    case F::Date:
      if (!isDigits(asText(field))) return std::nullopt;
      // Returned with its leading zeros, so a company code read as "0001" is accepted again by the
      // full-width check of Code.
      return std::string(asText(field));
    case F::Amount: {
      const std::optional<int64_t> value = readPacked(field);
      if (!value) return std::nullopt;
      // The packed value counts hundredths: 123450 comes out as "1234.50", with two decimals even
      // if "1234.5" was given.
      return amountText(*value);
    }
    case F::Number:
    case F::Counter: {
      const std::optional<int64_t> value = readPacked(field);
      if (!value) return std::nullopt;
      // Leading zeros are not kept in a packed number, so a counter loaded as "007" reads back as
      // "7".
      return std::to_string(*value);
    }
    case F::Stamp: {
      // Stamp parts are written by putPackedUnsigned and have to be read by its counterpart, not
      // by readPacked as the signed formats are.
      const std::optional<uint64_t> value = readPackedUnsigned(field);
      if (!value) return std::nullopt;
      return std::to_string(*value);
    }
  }
  return std::nullopt;
}

}  // namespace mrv
