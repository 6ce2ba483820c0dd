#pragma once
// The record operations of an open handle: insert, update, delete and the nine reads, each
// atomic, each answering a status and never touching a buffer beyond its size.

#include <cstdint>
#include <span>

#include "platform/recordmanager/handle.h"
#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

struct CallBuffers {
  std::span<char> data;
  uint16_t& dataLength;
  std::span<char> key;
  int16_t keyNumber;
};

// A write stores the version given as the record's new one: a value never used before, so a
// handle can tell any change since it read the record, also across a rolled back write.
int16_t insertRecord(Connection& connection, Handle& handle, CallBuffers& buffers, int64_t version);
int16_t updateRecord(Connection& connection, Handle& handle, CallBuffers& buffers, int64_t version);
int16_t deleteRecord(Connection& connection, Handle& handle);
// Get equal, next, previous, greater (or equal), less (or equal), first and last.
int16_t readRecord(Connection& connection, Handle& handle, int16_t operation, CallBuffers& buffers);

}  // namespace mrv::rm
