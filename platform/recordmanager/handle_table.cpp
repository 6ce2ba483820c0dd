// A position block as the record manager fills it (the rest of the 128 bytes is zero):
//
//   OFFSET SIZE DESCRIPTION
//   0      8    marker "mrvRMpos"
//   8      8    identity of the record manager object that opened the handle
//   16     4    handle slot
//   20     4    generation of the slot: a slot reused by a later open gets a new one
//   24     8    check of the three fields above with the object's secret
//
// Numbers are in the machine's byte order: a block is valid only in the process that filled
// it. A block whose bytes are all zero or all spaces was never filled: "file not open".

#include "platform/recordmanager/handle_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm {

namespace {

constexpr std::string_view kMarker = "mrvRMpos";
constexpr std::size_t kMarkerAt = 0;
constexpr std::size_t kObjectAt = 8;
constexpr std::size_t kSlotAt = 16;
constexpr std::size_t kGenerationAt = 20;
constexpr std::size_t kCheckAt = 24;
constexpr std::size_t kFilledSize = 32;

template <class T>
T readAt(std::span<const char, 128> block, std::size_t at) {
  T value;
  std::memcpy(&value, block.data() + at, sizeof value);
  return value;
}

template <class T>
void writeAt(std::span<char, 128> block, std::size_t at, T value) {
  std::memcpy(block.data() + at, &value, sizeof value);
}

bool neverFilled(std::span<const char, 128> block) {
  static constexpr std::array<char, 128> kZeroes{};
  static const std::array<char, 128> kSpaces = [] {
    std::array<char, 128> spaces;
    spaces.fill(' ');
    return spaces;
  }();
  const char first = block[0];
  return (first == '\0' && std::memcmp(block.data(), kZeroes.data(), kZeroes.size()) == 0) ||
         (first == ' ' && std::memcmp(block.data(), kSpaces.data(), kSpaces.size()) == 0);
}

bool restIsZero(std::span<const char, 128> block) {
  static constexpr std::array<char, 128 - kFilledSize> kZeroes{};
  return std::memcmp(block.data() + kFilledSize, kZeroes.data(), kZeroes.size()) == 0;
}

uint64_t mix(uint64_t value) {
  value ^= value >> 30;
  value *= 0xbf58476d1ce4e5b9ULL;
  value ^= value >> 27;
  value *= 0x94d049bb133111ebULL;
  return value ^ (value >> 31);
}

}  // namespace

uint64_t HandleTable::check(uint32_t slot, uint32_t generation) const {
  return mix(secret_ ^ mix(objectId_ ^ (static_cast<uint64_t>(generation) << 32 | slot)));
}

void HandleTable::add(std::unique_ptr<Handle> handle, std::span<char, 128> block) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& entry = slots_[slot];
  ++entry.generation;
  entry.handle = std::move(handle);

  std::fill(block.begin(), block.end(), '\0');
  std::memcpy(block.data() + kMarkerAt, kMarker.data(), kMarker.size());
  writeAt(block, kObjectAt, objectId_);
  writeAt(block, kSlotAt, slot);
  writeAt(block, kGenerationAt, entry.generation);
  writeAt(block, kCheckAt, check(slot, entry.generation));
}

int64_t HandleTable::slotOf(std::span<const char, 128> block, int16_t& status) const {
  if (std::string_view(block.data() + kMarkerAt, kMarker.size()) != kMarker) {
    status = neverFilled(block) ? status::kFileNotOpen : status::kInvalidPositionBlock;
    return -1;
  }
  const auto slot = readAt<uint32_t>(block, kSlotAt);
  const auto generation = readAt<uint32_t>(block, kGenerationAt);
  const bool ours = readAt<uint64_t>(block, kObjectAt) == objectId_ &&
                    readAt<uint64_t>(block, kCheckAt) == check(slot, generation) &&
                    slot < slots_.size() && restIsZero(block);
  if (!ours) {
    status = status::kInvalidPositionBlock;
    return -1;
  }
  const Slot& entry = slots_[slot];
  if (entry.generation != generation || !entry.handle) {
    status = status::kFileNotOpen;
    return -1;
  }
  return slot;
}

HandleTable::Lookup HandleTable::find(std::span<const char, 128> block) const {
  Lookup lookup;
  const int64_t slot = slotOf(block, lookup.status);
  if (slot >= 0) lookup.handle = slots_[static_cast<std::size_t>(slot)].handle.get();
  return lookup;
}

void HandleTable::close(std::span<const char, 128> block) {
  int16_t ignored;
  const int64_t slot = slotOf(block, ignored);
  if (slot < 0) return;
  slots_[static_cast<std::size_t>(slot)].handle.reset();
  freeSlots_.push_back(static_cast<uint32_t>(slot));
}

void HandleTable::forgetUndoneWrites(const UndoneWrites& undone) {
  for (Slot& slot : slots_) {
    Handle* handle = slot.handle.get();
    if (!handle) continue;
    for (const UndoneWrite& undo : undone) {
      if (handle->fileId != undo.fileId) continue;
      if (undo.fileCreated)
        handle->fileId = kNoFileId;
      else if (handle->currency.sequence >= undo.firstReserved)
        handle->currency.sequence = undo.firstReserved - 1;
    }
  }
}

}  // namespace mrv::rm
