#pragma once
// FileCatalogRecord: a file's entry in the suite's file catalogue, as SQALA02 returns it.
//
//   OFFSET  WIDTH  FORMAT   FIELD
//   0       8      text     label (key 0 of the catalogue)
//   8       44     text     firstPath
//   52      44     text     secondPath
//   96      70     -        unused (not read by this module)
//   166     4      digits   recordLength
//   170     4      digits   pageSize

#include "COPYS/record_view.h"

namespace mrv {

class FileCatalogRecord : public RecordView {
 public:
  static constexpr std::size_t kSize = 174;
  explicit FileCatalogRecord(Bytes bytes) : RecordView(bytes, kSize, "FileCatalogRecord") {}

  Bytes label() const { return at(0, 8); }
  Bytes firstPath() const { return at(8, 44); }
  Bytes secondPath() const { return at(52, 44); }
  Bytes unused() const { return at(96, 70); }
  Bytes recordLength() const { return at(166, 4); }
  Bytes pageSize() const { return at(170, 4); }
};

}  // namespace mrv
