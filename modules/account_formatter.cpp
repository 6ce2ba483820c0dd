/*
 * Formats account numbers by the installation's mask and offers this as program FQALR120. The
 * program picks its output by the function code in its eighth item and writes into the caller's
 * items; the rules themselves are in the free functions below, which other modules can call
 * without a Runtime. The mask is checked by the same function here and when the settings are read.
 */
#include "modules/account_formatter.h"

#include <algorithm>

#include "COPYS/codecs.h"
#include "COPYS/common_area.h"
#include "COPYS/error_display.h"
#include "platform/runtime/runtime.h"

namespace mrv {

namespace {

constexpr std::size_t kAccountLength = 30;
constexpr std::size_t kMaxMaskLength = 35;

std::string_view withoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The sizes of the nine items in passing order. The code indexes them from 0, so items[7] is the
// function code, item 8 of the header.
constexpr ParamSpec kParams[] = {{"CommonArea", CommonArea::kSize},
                                 {"account", 35},
                                 {"formattedAccount", 35},
                                 {"accountText", 100},
                                 {"office", 3},
                                 {"blank", 4},
                                 {"accountName", 40},
                                 {"functionCode", 2},
                                 {"secondCode", 2}};

class AccountFormatter : public Program {
 public:
  Signature signature() const override { return kParams; }

  int call(Runtime& rt, Items items) override {
    const std::string_view account = asText(items[1]).substr(0, kAccountLength);
    const Item formatted = items[2];
    const Item text = items[3];
    const std::string_view function = asText(items[7]);

    if (function == "01") {
      const std::string mask =
          rt.setting(std::string(kAccountMaskSetting), std::string(kDefaultAccountMask));
      const std::string shown = format(rt, mask, account);
      putText(formatted, shown);
      std::string line = shown;
      // Lines up the names of accounts of different depth: the default mask is 15 wide, so "1101"
      // gets 11 spaces before the separating one. An unusable mask counts as 0, and max keeps
      // resize from cutting the account.
      line.resize(std::max(line.size(), isUsableAccountMask(mask) ? mask.size() : 0), ' ');
      line += ' ';
      if (asText(items[8]) == "04") {
        line += asText(items[4]);
        line += ' ';
      }
      line += withoutTrailingSpaces(asText(items[6]));
      putText(text, line);
      return 0;
    }
    if (function == "03") {
      putText(formatted, account.substr(0, 4));
      return 0;
    }
    if (function == "05") {
      putText(formatted, normalisedAccount(account));
      return 0;
    }
    fillSpaces(formatted);
    fillSpaces(text);
    return 1;
  }

 private:
  // Falls back to the bare account when the mask is unusable, so a listing still shows its
  // accounts. The flag belongs to this program object and keeps the error from being repeated for
  // each account.
  std::string format(Runtime& rt, const std::string& mask, std::string_view account) {
    if (isUsableAccountMask(mask)) return formatAccount(mask, account);
    if (!maskReported_) {
      displayError(rt, "FQALR120: account_mask \"" + mask +
                           "\" cannot format accounts (blank, over 35 characters or without a "
                           "9); accounts are shown unformatted");
      maskReported_ = true;
    }
    return std::string(withoutTrailingSpaces(account));
  }

  bool maskReported_ = false;
};

}  // namespace

bool isUsableAccountMask(std::string_view mask) {
  return !mask.empty() && mask.size() <= kMaxMaskLength && mask.find('9') != mask.npos;
}

// Separators wait until another account character follows them. With the mask "99-" and the
// account "123", "12" is written, "-" is held and then dropped as no "9" follows, and the leftover
// "3" gives "123".
std::string formatAccount(std::string_view mask, std::string_view account) {
  account = withoutTrailingSpaces(account);
  std::string out;
  std::size_t next = 0;
  std::string pendingSeparators;
  for (char m : mask) {
    // Ends before the next separator is looked at, so a short account gets none at its end; an
    // empty account gives an empty text.
    if (next == account.size()) break;
    if (m == '9') {
      out += pendingSeparators;
      pendingSeparators.clear();
      out += account[next++];
    } else {
      pendingSeparators += m;
    }
  }
  out += account.substr(next);
  return out;
}

// Padding to 30 first makes the fixed positions below valid for a short or empty account. "110100"
// becomes "1101" and spaces, while "11010001" stays, because characters 7 and 8 are not spaces.
std::string normalisedAccount(std::string_view account) {
  std::string out(account.substr(0, kAccountLength));
  out.resize(kAccountLength, ' ');
  if (out.compare(4, 2, "00") == 0 && isAllSpaces(ConstBytes(out.data() + 6, kAccountLength - 6)))
    out.replace(4, 2, "  ");
  return out;
}

void registerAccountFormatter(Runtime& rt) {
  rt.registerProgram("FQALR120", makeProgram<AccountFormatter>);
}

}  // namespace mrv
