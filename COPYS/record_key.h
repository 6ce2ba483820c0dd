#pragma once
// A key of a record file: the key number the access programs pass and the length of its value.

#include <cstddef>
#include <cstdint>

namespace mrv {

struct RecordKey {
  uint16_t number;
  std::size_t length;
};

}  // namespace mrv
