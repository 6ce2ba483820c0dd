/*
 * Turns command-line words into the byte items a program takes, runs it on them and renders bytes
 * for people. prepareCall checks the name and the count against the signature and converts each
 * argument, so a call that does not fit throws before the program starts; runPreparedCall then
 * passes the items to runMain and hands them back with the outcome. The common area is not counted
 * among the user's arguments: it is recognised in the signature and supplied by the host.
 */
#include "host/program_call.h"

#include <fstream>
#include <iterator>

#include "COPYS/common_area.h"
#include "host/program_guide.h"
#include "platform/recordmanager/record_manager.h"
#include "platform/runtime/character_set.h"

namespace mrv {

namespace {

// Recognised by size alone: a first parameter of exactly CommonArea::kSize bytes, not "at least"
// that many. An empty signature has none.
bool takesCommonArea(Signature signature) {
  return !signature.empty() && signature[0].size == CommonArea::kSize && !signature[0].atLeast;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "4a" gives 4 * 16 + 10 = 74; an empty text gives no bytes, which itemFromArgument then pads to a
// whole item of spaces.
std::vector<char> decodeHex(std::string_view hex, std::string_view name) {
  if (hex.size() % 2 != 0)
    throw ItemError("item " + std::string(name) + ": hex: takes pairs of hexadecimal digits");
  std::vector<char> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexValue(hex[i]), low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0)
      throw ItemError("item " + std::string(name) + ": \"" + std::string(hex.substr(i, 2)) +
                      "\" is not a hexadecimal byte");
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// Read in binary and unaltered: a newline at the file's end counts as a byte, so "ABCDE" with one
// is refused for an item of exactly 5.
std::vector<char> readWholeFile(std::string_view file, std::string_view name) {
  std::ifstream in{std::string(file), std::ios::binary};
  if (!in) throw ItemError("item " + std::string(name) + ": cannot read " + std::string(file));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> singleByteItem(std::string_view text, std::string_view name) {
  const SingleByteText converted = toSingleByte(text);
  if (!converted.ok())
    throw ItemError("item " + std::string(name) + ": " + converted.problem +
                    "; give its bytes with hex:");
  return {converted.bytes.begin(), converted.bytes.end()};
}

}  // namespace

// The prefixes are looked for first, so text that itself starts with "@" or "hex:" has to be given
// in hex or through a file.
std::vector<char> itemFromArgument(const ParamSpec& spec, std::string_view argument) {
  std::vector<char> bytes;
  if (argument.starts_with("hex:"))
    bytes = decodeHex(argument.substr(4), spec.name);
  else if (argument.starts_with("@"))
    bytes = readWholeFile(argument.substr(1), spec.name);
  else
    bytes = singleByteItem(argument, spec.name);
  if (bytes.size() > spec.size && !spec.atLeast)
    throw ItemError("item " + std::string(spec.name) + " takes at most " +
                    std::to_string(spec.size) + " bytes, " + std::to_string(bytes.size()) +
                    " given");
  // An "at least" item is padded up to its minimum too; one already longer keeps its length.
  if (bytes.size() < spec.size) bytes.resize(spec.size, ' ');
  return bytes;
}

std::string describeItems(Signature signature) {
  std::string out;
  for (std::size_t i = takesCommonArea(signature) ? 1 : 0; i < signature.size(); ++i) {
    if (!out.empty()) out += ", ";
    out += std::string(signature[i].name) + " (" + (signature[i].atLeast ? "at least " : "") +
           std::to_string(signature[i].size) + ")";
  }
  return out.empty() ? "no items" : out;
}

PreparedCall prepareCall(Runtime& rt, std::string_view name,
                         const std::vector<std::string>& arguments) {
  const ProgramGuide* guide = findProgramGuide(name);
  Signature signature;
  // A CallError is thrown again with the guide's names added, so that a mistyped name shows what
  // can be run.
  try {
    signature = rt.signature(name);
  } catch (const CallError& e) {
    throw CallError(std::string(e.what()) + "; the programs a user runs are " + guideNames() +
                    " (mrv programs explains them)");
  }
  PreparedCall call{std::string(name), takesCommonArea(signature), {}};
  // With the common area first, a signature of 6 entries takes 5 arguments, and argument 0 belongs
  // to signature[1].
  const std::size_t expected = signature.size() - (call.withArea ? 1 : 0);
  if (arguments.size() != expected)
    throw ItemError(std::string(name) + " takes " + std::to_string(expected) + " item" +
                    (expected == 1 ? "" : "s") + (call.withArea ? " after the common area" : "") +
                    ", " + std::to_string(arguments.size()) + " given: " +
                    (guide ? parameterSummary(*guide, signature) + "; mrv run " +
                                 std::string(guide->name) + " --help explains them"
                           : describeItems(signature)));
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const ParamSpec& spec = signature[i + (call.withArea ? 1 : 0)];
    call.items.push_back({std::string(spec.name), itemFromArgument(spec, arguments[i])});
  }
  return call;
}

CallResult runPreparedCall(Runtime& rt, Bytes area, PreparedCall call) {
  CallResult result;
  // Moved into the result before the call, so the buffers handed to the program are the ones the
  // caller gets back.
  result.items = std::move(call.items);
  std::vector<Item> items;
  if (call.withArea) {
    CommonArea(area).runResult() = ' ';
    items.push_back(area);
  }
  for (CalledItem& item : result.items) items.push_back(item.bytes);
  result.outcome = rt.runMain(call.program, Items(items));
  // The store is idle until the next call: its read snapshots hold back no checkpoint.
  if (rt.hasRecordManager()) rt.recordManager().endReadSnapshots();
  return result;
}

CallResult callWithArguments(Runtime& rt, Bytes area, std::string_view name,
                             const std::vector<std::string>& arguments) {
  return runPreparedCall(rt, area, prepareCall(rt, name, arguments));
}

std::string displayBytes(ConstBytes bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    // Plain char may be signed; without the cast a byte such as 0xE9 could give a negative index
    // into kDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (isPrintableByte(byte)) {
      appendUtf8(out, *codePointOf(byte));
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

// Two lower-case digits a byte, without separators: the bytes of "AB" give "4142", which
// itemFromArgument reads back after "hex:".
std::string hexBytes(ConstBytes bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

}  // namespace mrv
