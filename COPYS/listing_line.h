#pragma once
// Building a print line of a listing: a line of spaces, and texts and fields put at their
// columns (0-based). A text reaching past the end of the line widens it with spaces.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "COPYS/codecs.h"

namespace mrv {

inline std::string blankLine(std::size_t width) {
  return std::string(width, ' ');
}

inline void place(std::string& line, std::size_t column, std::string_view text) {
  if (line.size() < column + text.size()) line.resize(column + text.size(), ' ');
  line.replace(column, text.size(), text);
}

inline void placeField(std::string& line, std::size_t column, ConstBytes field) {
  place(line, column, asText(field));
}

// The text in a field of the width: cut to it, or padded with spaces.
inline void placePadded(std::string& line, std::size_t column, std::size_t width,
                        std::string_view text) {
  std::string padded(text.substr(0, std::min(text.size(), width)));
  padded.resize(width, ' ');
  place(line, column, padded);
}

}  // namespace mrv
