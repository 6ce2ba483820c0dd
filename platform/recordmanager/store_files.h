#pragma once
// The files of a store: their names, lookup, creation and removal, and their record counts.
// Writers run inside the caller's WriteScope.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

// The store name of a path given in a key buffer: up to its first NUL, trailing spaces
// dropped, upper case, backslashes. Answers 11 for a blank name, one over 255 characters or
// one with control characters.
int16_t storeNameOf(std::span<const char> path, std::string& name);

struct StoredFile {
  int64_t fileId = 0;
  FileSpecification specification;
};

// 0 with the file, 12 when there is none, 2 when its stored specification is damaged.
int16_t findFile(Connection& connection, std::string_view name, StoredFile& file);
// 0 with the file's id, 12 when there is none.
int16_t findFileId(Connection& connection, std::string_view name, int64_t& fileId);
// Whether the file (by id) still exists; answers the status of the lookup.
int16_t fileAlive(Connection& connection, int64_t fileId, bool& alive);
int16_t insertFile(Connection& connection, std::string_view name,
                   const FileSpecification& specification);
// Removes the file with every record and key entry.
int16_t removeFile(Connection& connection, int64_t fileId);
int16_t countRecords(Connection& connection, int64_t fileId, uint64_t& count);

}  // namespace mrv::rm
