#pragma once
// Calling a program with its items given as command-line text, and showing them afterwards.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/codecs.h"
#include "platform/runtime/runtime.h"

namespace mrv {

// Items that do not fit the program's parameter list; the message lists the list.
class ItemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One item from its argument: "hex:414243" (bytes), "@FILE" (the file's bytes) or text (UTF-8,
// kept in the records' character set); each is padded with spaces to the item's declared
// size. An item declared "at least" its size may be longer; any other item longer than its
// size is refused.
std::vector<char> itemFromArgument(const ParamSpec& spec, std::string_view argument);

struct CalledItem {
  std::string name;
  std::vector<char> bytes;  // as the program left it
};

struct CallResult {
  RunOutcome outcome;
  std::vector<CalledItem> items;  // the items after the common area
};

// A call checked against the program's list and its items made, before anything runs.
struct PreparedCall {
  std::string program;
  bool withArea = false;  // the list starts with the common area
  std::vector<CalledItem> items;
};
// Throws ItemError or CallError (naming the programs a user runs) when the call cannot be
// made; a wrong count gives the program's items with the values they take.
PreparedCall prepareCall(Runtime& rt, std::string_view name,
                         const std::vector<std::string>& arguments);

// Runs a prepared call as the host's main program with the common area (when its list starts
// with one) followed by its items. RunResult is set to a space before the call, so that what
// the program leaves there is its own.
CallResult runPreparedCall(Runtime& rt, Bytes area, PreparedCall call);

// prepareCall, then runPreparedCall.
CallResult callWithArguments(Runtime& rt, Bytes area, std::string_view name,
                             const std::vector<std::string>& arguments);

// The parameter list of a program, for messages: "operation (5), record (174), ...".
std::string describeItems(Signature signature);

// Bytes for a person, as UTF-8: each printable character of the records' character set as
// itself, every other byte as \xHH.
std::string displayBytes(ConstBytes bytes);
std::string hexBytes(ConstBytes bytes);

}  // namespace mrv
