#pragma once
// The kinds of records `mrv load` takes: for each, the access program that writes it and its
// columns, each named as the layout names the field and reached through the layout.
//
// Column formats, as written in the CSV files (UTF-8; text is kept in the records' character
// set, Windows-1252, and a character outside it is refused):
//
//   text        characters, at most the field's width (counted in characters); padded with
//               spaces; an unquoted value loses the spaces around it
//   positional  text whose every position is data (one mark a day): spaces are kept, quoted
//               or not
//   digits      1 to width digits; leading zeros are added
//   code        exactly width digits (a company "0001"): a shorter code (a spreadsheet that
//               dropped its zeros) is refused, since no record would match it
//   date        YYYYMMDD, a day of the calendar, or 00000000
//   amount   decimal with a point and at most 2 decimals ("1234.5"); 13 integer digits at most;
//            no sign (the entry side says debit or credit)
//   number   a whole number with an optional sign, 15 digits at most (signed packed field)
//   counter  a whole number of at most 7 digits (the packed voucher counter)
//   stamp    at most 8 digits (a packed number of the record stamp)
//
// A text column may name the characters it takes (entrySide: "1", "2" or "3"), so that a
// value the module cannot post is refused at load. Spaces around an unquoted value of any
// other format are dropped. An empty value, or a column the file does not have, takes the
// column's default.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "COPYS/codecs.h"
#include "COPYS/common_area.h"

namespace mrv {

class Runtime;

enum class ColumnFormat { Text, Positional, Digits, Code, Date, Amount, Number, Counter, Stamp };

enum class ColumnDefault {
  Blank,        // spaces for text, zeros for the others
  Literal,      // the column's literal
  Required,     // no default: the value must be given
  CompanyCode,  // CompanyCode of the common area
  UserCode,     // UserCode of the common area
  StationCode,  // StationCode of the common area
  RunDate,      // RunDate of the common area
  CurrentTime,  // the clock's time of the load
  CopyOf,       // the value of the column named by the literal (an earlier column)
};

struct LoadColumn {
  std::string_view name;
  ColumnFormat format;
  Bytes (*field)(Bytes record);
  ColumnDefault fallback = ColumnDefault::Blank;
  std::string_view literal = {};
  std::string_view choices = {};  // a one-character text column: the characters it takes
};

struct LoadKindTable {
  std::string_view name;
  std::string_view program;  // the access program that writes the records
  std::string_view description;
  std::size_t recordLength;
  std::span<const std::size_t> keyAreaSizes;  // the key areas the program's call takes
  std::span<const LoadColumn> columns;
};

std::span<const LoadKindTable> loadKindTables();
const LoadKindTable* findLoadKind(std::string_view name);

// Writes a value into its field; answers the problem, or nullopt when it was written.
std::optional<std::string> putColumnValue(const LoadColumn& column, Bytes field,
                                          std::string_view value);
// Writes a column's default (not for Required or CopyOf).
void putColumnDefault(Runtime& rt, const CommonArea& ca, const LoadColumn& column, Bytes field);
// Writes the value of the named column into a record of the kind; throws std::invalid_argument
// for an unknown column or a value that does not fit.
void putNamedColumn(const LoadKindTable& kind, Bytes record, std::string_view column,
                    std::string_view value);
// The field as a CSV value; nullopt when the field does not hold its format.
std::optional<std::string> columnValue(const LoadColumn& column, ConstBytes field);

}  // namespace mrv
