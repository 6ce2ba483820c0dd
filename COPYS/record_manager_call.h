#pragma once
// How a program calls the record manager and reports its failures.

#include <cstdint>
#include <string_view>

#include "COPYS/common_area.h"
#include "platform/recordmanager/record_manager.h"

namespace mrv {

class Runtime;

// The nine-argument call with the client fields of the common area; answers the status.
int16_t callRecordManager(Runtime& rt, const CommonArea& ca, int16_t operation,
                          rm::PositionBlock position, Bytes data, uint16_t& dataLength, Bytes key,
                          int16_t keyNumber);

// SQALR31 with (CommonArea, label, operation, status), the last two as 2-byte binary; the
// routine is cancelled afterwards when cancelAfter. Answers SQALR31's return code.
int reportRecordManagerError(Runtime& rt, CommonArea& ca, std::string_view label, int16_t operation,
                             int16_t status, bool cancelAfter);

}  // namespace mrv
