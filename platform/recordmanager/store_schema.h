#pragma once
// The fixed schema of a store: made when the store is new, checked when it is opened.

#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

// Puts the store in WAL mode and makes the tables when missing. Throws std::runtime_error
// when the file is not a store of this schema version or cannot be prepared. Leaves the
// connection's lock wait at lockWaitMilliseconds.
void prepareStore(Connection& connection, int lockWaitMilliseconds);

}  // namespace mrv::rm
