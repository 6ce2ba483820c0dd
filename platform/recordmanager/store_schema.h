#pragma once
// The fixed schema of a store: made when the store is new, checked when it is opened.

#include <filesystem>
#include <memory>

#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

// The application id that marks an SQLite file as a record store of this system.
constexpr int32_t kStoreApplicationId = 0x4d525632;  // "MRV2"

// Opens the store file and checks that it is a store of this schema version, making it when
// the opening allows and the file is missing or empty, and marking a store of earlier
// versions (its tables, no application id) with the id. Throws std::runtime_error naming the
// file for a file that is missing or empty (unless it may be made), that is no SQLite
// database, or that is another application's (another id, or tables of its own); such a file
// is left as it was. Answers the connection, in WAL mode, with its lock wait as the options
// give it.
std::unique_ptr<Connection> openStore(const std::filesystem::path& path, StoreOpening opening,
                                      const Options& options);

}  // namespace mrv::rm
