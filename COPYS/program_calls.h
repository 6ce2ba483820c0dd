#pragma once
// How a run program calls the programs it reads and writes through: an access program's record
// and key areas kept in the caller's storage, and the account formatter's nine arguments.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/access_parameters.h"
#include "COPYS/common_area.h"
#include "platform/recordmanager/record_manager.h"

namespace mrv {

class Runtime;

// Status answered when the status field an access program left is not 7 digits.
constexpr int kStatusUnreadable = -1;

// One access program as its caller holds it: its name, its record and its key areas (in
// parameter-list order, each of the size the caller passes), called with the caller's own
// operation, status, key-number and open-mode fields.
class AccessCallArea {
 public:
  AccessCallArea(std::string_view program, std::size_t recordSize,
                 std::initializer_list<std::size_t> keyAreaSizes = {});

  Bytes record() { return record_; }
  Bytes keyArea(std::size_t index) { return keyAreas_.at(index); }
  const std::string& program() const { return program_; }

  // Sets the operation, key number and open mode, calls the program and answers the status it
  // left in the status field.
  int call(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, uint16_t operation,
           uint16_t keyNumber, int16_t openMode);
  // Operation 1 (close) with the key number and open mode the previous call left; "0000"
  // and "000" are set again all the same, so that a close never deletes the file.
  void close(Runtime& rt, const CommonArea& ca, OwnAccessFields& own);

 private:
  int callWithFields(Runtime& rt, const CommonArea& ca, OwnAccessFields& own);

  std::string program_;
  std::vector<char> record_;
  std::vector<std::vector<char>> keyAreas_;
};

// TRANSAC's begin as FMRVT199A and FMRVT06A give it, "01419": a concurrent transaction (1000)
// with several records locked and no wait (400).
constexpr uint16_t kBeginConcurrentTransaction = 1000 + 400 + rm::kBeginTransaction;

// TRANSAC, the suite's transaction routine, with the caller's own fields: the operation
// (a begin with its lock biases, 20 end, 21 abort), key number 0 and open mode 0; TRANSAC is
// cancelled after every call. Answers the status it left.
int callTransaction(Runtime& rt, const CommonArea& ca, OwnAccessFields& own, uint16_t operation);

// Function codes of the account formatter FQALR120 as the posting uses them.
enum class AccountFormat {
  Listing,        // "01"/"01": the account text (argument 4) is printed
  VoucherDayCode  // "03"/"00": the formatted account (argument 3) gives the voucher-day code
};

// The arguments of FQALR120 in the caller's storage.
class AccountFormatter {
 public:
  AccountFormatter();

  // Formats the account (30 characters) for the voucher office with the account name.
  void format(Runtime& rt, const CommonArea& ca, ConstBytes account, ConstBytes voucherOffice,
              ConstBytes accountName, AccountFormat function);
  // The same with the two function codes given as they are passed ("01", "03", "04", "05").
  void format(Runtime& rt, const CommonArea& ca, ConstBytes account, ConstBytes voucherOffice,
              ConstBytes accountName, std::string_view functionCode, std::string_view secondCode);

  ConstBytes formattedAccount() const { return formatted_; }  // argument 3, 35 characters
  ConstBytes accountText() const { return text_; }            // argument 4, 100 characters

 private:
  std::array<char, 35> account_;
  std::array<char, 35> formatted_;
  std::array<char, 100> text_;
  std::array<char, 3> office_;
  std::array<char, 4> blank_;
  std::array<char, 40> name_;
  std::array<char, 2> function_;
  std::array<char, 2> secondCode_;
};

}  // namespace mrv
