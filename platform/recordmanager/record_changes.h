#pragma once
// The row changes of one record write (its record row and its key entries), each kept with
// what takes it back. Inside a transaction a record write runs without a savepoint of its
// own, whose page copies cost more than the write: when it fails part way, its WriteScope
// has these changes taken back, newest first, and the transaction stays open as it was
// before the write.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/recordmanager/handle.h"
#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

class RecordChanges {
 public:
  RecordChanges(Connection& connection, Handle& handle);

  int16_t insertKey(int keyNumber, std::span<const char> keyBytes, int64_t sequence,
                    int64_t recordId);
  int16_t deleteKey(int keyNumber, std::span<const char> keyBytes, int64_t sequence,
                    int64_t recordId);
  // The new record row from the handle's record and sequenceBytes.
  int16_t insertRecord(int64_t version, int64_t& recordId);
  // The handle's record and sequenceBytes replace the stored ones, which loadCurrentRecord
  // kept in oldRecord and oldSequenceBytes.
  int16_t updateRecord(int64_t recordId, int64_t version);
  int16_t deleteRecord(int64_t recordId);

  // Takes back every change made so far, newest first; false when one of them failed.
  bool undo();

 private:
  Connection& connection_;
  Handle& handle_;
  std::vector<RowChange>& steps_;
};

}  // namespace mrv::rm
