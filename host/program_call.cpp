#include "host/program_call.h"

#include <fstream>
#include <iterator>

#include "COPYS/common_area.h"

namespace mrv {

namespace {

bool takesCommonArea(Signature signature) {
  return !signature.empty() && signature[0].size == CommonArea::kSize && !signature[0].atLeast;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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

std::vector<char> readWholeFile(std::string_view file, std::string_view name) {
  std::ifstream in{std::string(file), std::ios::binary};
  if (!in) throw ItemError("item " + std::string(name) + ": cannot read " + std::string(file));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<char> itemFromArgument(const ParamSpec& spec, std::string_view argument) {
  std::vector<char> bytes;
  if (argument.starts_with("hex:"))
    bytes = decodeHex(argument.substr(4), spec.name);
  else if (argument.starts_with("@"))
    bytes = readWholeFile(argument.substr(1), spec.name);
  else
    bytes.assign(argument.begin(), argument.end());
  if (bytes.size() > spec.size && !spec.atLeast)
    throw ItemError("item " + std::string(spec.name) + " takes at most " +
                    std::to_string(spec.size) + " bytes, " + std::to_string(bytes.size()) +
                    " given");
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

CallResult callWithArguments(Runtime& rt, Bytes area, std::string_view name,
                             const std::vector<std::string>& arguments) {
  const Signature signature = rt.signature(name);
  const bool withArea = takesCommonArea(signature);
  const std::size_t expected = signature.size() - (withArea ? 1 : 0);
  if (arguments.size() != expected)
    throw ItemError(std::string(name) + " takes " + std::to_string(expected) + " item" +
                    (expected == 1 ? "" : "s") + (withArea ? " after the common area" : "") + ", " +
                    std::to_string(arguments.size()) + " given: " + describeItems(signature));

  CallResult result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const ParamSpec& spec = signature[i + (withArea ? 1 : 0)];
    result.items.push_back({std::string(spec.name), itemFromArgument(spec, arguments[i])});
  }
  std::vector<Item> items;
  if (withArea) items.push_back(area);
  for (CalledItem& item : result.items) items.push_back(item.bytes);
  result.outcome = rt.runMain(name, Items(items));
  return result;
}

std::string displayBytes(ConstBytes bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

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
