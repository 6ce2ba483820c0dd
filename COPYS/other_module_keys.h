#pragma once
// Key segments of the other modules' files, in the record manager's terms (positions 1-based).

#include <cstdint>
#include <span>

#include "platform/recordmanager/record_manager.h"

namespace mrv {

using KeySegments = std::span<const rm::KeySegment>;

// Segment flags: a unique key is modifiable; a duplicates key also admits duplicates. Every
// segment but the last of a key carries the "another segment follows" flag.
inline constexpr uint16_t kUniqueLast = rm::kKeyModifiable;
inline constexpr uint16_t kUniqueNext = rm::kKeyModifiable | rm::kKeySegmented;
inline constexpr uint16_t kDuplicatesLast = rm::kKeyDuplicates | rm::kKeyModifiable;
inline constexpr uint16_t kDuplicatesNext =
    rm::kKeyDuplicates | rm::kKeyModifiable | rm::kKeySegmented;

}  // namespace mrv
