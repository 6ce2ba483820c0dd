/*
 * Turns a suite path into a place under the data root or into a record manager file name. Both
 * conversions start from trimRight, so padded fixed-width fields and short strings give the same
 * result.
 */
#include "platform/runtime/suite_path.h"

#include <cctype>

#include "platform/runtime/character_set.h"

namespace mrv {

std::string_view trimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

std::optional<std::filesystem::path> mapSuitePath(const std::filesystem::path& dataRoot,
                                                  std::string_view suitePath) {
  const std::string_view path = trimRight(suitePath);
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
    return std::nullopt;
  std::filesystem::path out =
      dataRoot / "drives" /
      std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path[0]))));
  std::string_view rest = path.substr(2);
  while (!rest.empty()) {
    const std::size_t cut = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, cut);
    // At the last component cut is npos, and npos + 1 wraps to 0, so without this test rest would
    // never become empty.
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    // The unsigned cast keeps accented letters, bytes above 0x7F, from counting as negative and
    // being refused as control bytes.
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    out /= std::string(part);
  }
  return out;
}

std::string storeFileName(std::string_view suitePath) {
  std::string name(trimRight(suitePath));
  for (char& c : name) {
    if (c == '/') c = '\\';
    c = upperCaseByte(c);
  }
  return name;
}

}  // namespace mrv
