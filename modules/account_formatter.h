#pragma once
// FQALR120, the account formatter, and the mask formatting it rests on.
//
// The installation's mask (setting "account_mask", default "9999-99-99-9999") has one "9" per
// account character; any other character is a separator written between the characters
// around it. Formatting stops with the account's last character (trailing spaces are not
// characters), so "110101" gives "1101-01" and "1101" gives "1101"; characters beyond the
// mask's last "9" follow the formatted part unchanged.
//
// FQALR120 takes nine items, all by reference:
//
//   1  CommonArea           250,542
//   2  account in           35: the 30-character account and 5 spaces
//   3  formatted account    35, out
//   4  account text         100, out
//   5  office               3: the voucher office or spaces
//   6  (passed blank)       4, not used
//   7  account name         40, in: the name from the account master, or spaces
//   8  function code        2
//   9  second code          2
//
// Function codes (the listings' columns rest on these outputs):
//
//   "01"  item 3 := the formatted account, padded with spaces.
//         item 4 := the formatted account padded to the width of the mask (or to its own
//         length when longer), a space, then, when the second code is "04", the office and a
//         space, then the account name; padded with spaces to 100. With the default mask the
//         name starts at column 16 ("1101-01-01-0001 BANCOS ..."), or at column 20 after the
//         office under "04" ("1101-01-01-0001 002 BANCOS ...").
//   "03"  item 3 := the account's group code: its first four characters, then 31 spaces (the
//         key of the voucher-day codes of FQALA21). Item 4 is left as it is.
//   "05"  item 3 := the account under which a balance is filed: the account's 30 characters
//         as posted, that is with the posting's normalisation (characters 5-6 "00" followed by
//         spaces only become spaces: "110100" is filed as "1101"), then 5 spaces. Item 4 is
//         left as it is.
//   other item 3 and item 4 := spaces; return code 1.
//
// A mask that is blank, longer than 35 characters or without a "9" cannot format: accounts
// are then given unformatted and the first call reports the mask in the run's journal.

#include <optional>
#include <string>
#include <string_view>

namespace mrv {

inline constexpr std::string_view kDefaultAccountMask = "9999-99-99-9999";
inline constexpr std::string_view kAccountMaskSetting = "account_mask";

bool isUsableAccountMask(std::string_view mask);

// The account (trailing spaces ignored) formatted by a usable mask.
std::string formatAccount(std::string_view mask, std::string_view account);

// The posting's form of a 30-character account: characters 5-6 "00" followed by spaces only
// become spaces.
std::string normalisedAccount(std::string_view account);

class Runtime;
void registerAccountFormatter(Runtime& rt);

}  // namespace mrv
