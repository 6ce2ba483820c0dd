#pragma once
// What the rollback of a transaction (the client's, or a group of accelerated writes) took back
// that the object's handles may still name: the files it created, whose ids a later create may
// be given again, and, per file, the first duplicate sequence it reserved, which later writes
// may be given again. Only the object whose connection rolled back can have seen either.

#include <cstdint>
#include <vector>

namespace mrv::rm {

struct UndoneWrite {
  int64_t fileId = 0;
  bool fileCreated = false;   // the rollback took back the file itself
  int64_t firstReserved = 0;  // otherwise the first sequence it reserved of the file
};

// One list, so that the record manager's call asks one question of it.
using UndoneWrites = std::vector<UndoneWrite>;

}  // namespace mrv::rm
