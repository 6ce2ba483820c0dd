#pragma once
// Base of the record layouts: a thin view over a record's bytes. Each layout names its fields
// as accessors at their offset and width; the offsets live in the layout and nowhere else.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "COPYS/codecs.h"

namespace mrv {

class RecordView {
 public:
  RecordView(Bytes bytes, std::size_t size, const char* what) : bytes_(bytes) {
    if (bytes.size() < size)
      throw std::length_error(std::string(what) + ": " + std::to_string(bytes.size()) +
                              " bytes given, " + std::to_string(size) + " needed");
  }
  Bytes bytes() const { return bytes_; }

 protected:
  Bytes at(std::size_t offset, std::size_t width) const { return bytes_.subspan(offset, width); }
  char& byteAt(std::size_t offset) const { return bytes_[offset]; }

 private:
  Bytes bytes_;
};

}  // namespace mrv
