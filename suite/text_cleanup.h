#pragma once
// The text clean-up of QUITA.

#include <cstddef>

#include "COPYS/codecs.h"

namespace mrv {

// Replaces by spaces, in the first length bytes of the text, every byte that cannot be
// printed in the suite's single-byte character set (ISO 8859-1): the control characters
// 0x00-0x1F, DEL 0x7F and the control range 0x80-0x9F. Letters such as "Ñ" (0xD1) stay.
void cleanText(Bytes text, std::size_t length);

}  // namespace mrv
