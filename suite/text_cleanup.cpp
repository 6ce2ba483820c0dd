// QUITA: cleans a text field before it is stored.

#include "suite/text_cleanup.h"

#include <algorithm>
#include <cstdint>

#include "COPYS/common_area.h"
#include "platform/runtime/runtime.h"
#include "suite/routine_groups.h"

namespace mrv {

void cleanText(Bytes text, std::size_t length) {
  for (char& c : text.first(std::min(length, text.size()))) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xa0)) c = ' ';
  }
}

namespace {

constexpr ParamSpec kParams[] = {{"common area", CommonArea::kSize}, {"text", 4096}, {"length", 4}};

// The length item is a 4-byte binary number, low byte first; a length beyond the text (or
// negative) cleans the whole text.
class TextCleanup : public Program {
 public:
  Signature signature() const override { return kParams; }
  int call(Runtime&, Items items) override {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
      length = (length << 8) | static_cast<unsigned char>(items[2][static_cast<std::size_t>(i)]);
    cleanText(items[1], static_cast<int32_t>(length) < 0 ? items[1].size() : length);
    return 0;
  }
};

}  // namespace

void registerTextCleanup(Runtime& rt) {
  rt.registerProgram("QUITA", makeProgram<TextCleanup>);
}

}  // namespace mrv
