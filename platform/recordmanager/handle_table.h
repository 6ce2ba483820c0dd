#pragma once
// The open handles of one record manager object, and the position blocks that name them.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/recordmanager/handle.h"
#include "platform/recordmanager/undone_writes.h"

namespace mrv::rm {

class HandleTable {
 public:
  // The object's identity and secret make its blocks its own: another object's block, or a
  // block with bytes changed, is refused.
  HandleTable(uint64_t objectId, uint64_t secret) : objectId_(objectId), secret_(secret) {}

  // Keeps the handle and fills the block with its name.
  void add(std::unique_ptr<Handle> handle, std::span<char, 128> block);

  struct Lookup {
    Handle* handle = nullptr;
    int16_t status = 0;  // when no handle: 3 (never filled, or closed) or 23 (not ours)
  };
  Lookup find(std::span<const char, 128> block) const;

  // Closes the handle the block names, if it names an open one.
  void close(std::span<const char, 128> block);

  // After a rollback: a handle of a file the rollback took back names no file any more (the
  // file's id may be given to another), and a handle placed on a duplicate sequence it took
  // back is moved onto the number just below the rolled-back ones (see nextSequence).
  void forgetUndoneWrites(const UndoneWrites& undone);

 private:
  struct Slot {
    uint32_t generation = 0;
    std::unique_ptr<Handle> handle;
  };
  uint64_t check(uint32_t slot, uint32_t generation) const;
  // The slot the block names: -1 with the status when it names none of ours.
  int64_t slotOf(std::span<const char, 128> block, int16_t& status) const;

  uint64_t objectId_;
  uint64_t secret_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
};

}  // namespace mrv::rm
