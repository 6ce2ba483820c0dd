#pragma once
// What the rollback of a transaction (the client's, or a group of accelerated writes) took back
// that the object's handles may still name: the files it created, whose ids a later create may
// be given again, and, per file, the first duplicate sequence it reserved, which later writes
// may be given again. Only the object whose connection rolled back can have seen either.

#include <cstdint>
#include <vector>

namespace mrv::rm {

struct UndoneWrites {
  struct SequenceFloor {
    int64_t fileId = 0;
    int64_t firstReserved = 0;
  };
  std::vector<int64_t> createdFiles;
  std::vector<SequenceFloor> sequenceFloors;

  bool empty() const { return createdFiles.empty() && sequenceFloors.empty(); }
  void clear() {
    createdFiles.clear();
    sequenceFloors.clear();
  }
};

}  // namespace mrv::rm
