/*
 * Passes record manager calls on with the client identity of the common area, and turns a failed
 * call's operation and status into the items SQALR31 takes.
 */
#include "COPYS/record_manager_call.h"

#include <array>

#include "platform/runtime/runtime.h"

namespace mrv {

// dataLength is a reference, so a length set by the manager reaches the caller.
int16_t callRecordManager(Runtime& rt, const CommonArea& ca, int16_t operation,
                          rm::PositionBlock position, Bytes data, uint16_t& dataLength, Bytes key,
                          int16_t keyNumber) {
  return rt.recordManager().call(operation, position, data, dataLength, key, keyNumber,
                                 ca.clientTag(), ca.clientNumber());
}

int reportRecordManagerError(Runtime& rt, CommonArea& ca, std::string_view label, int16_t operation,
                             int16_t status, bool cancelAfter) {
  std::array<char, 8> labelItem;
  putText(labelItem, label);
  std::array<char, 2> operationItem, statusItem;
  putSignedBinary16(operationItem, operation);
  putSignedBinary16(statusItem, status);
  const int rc =
      rt.call("SQALR31", {ca.bytes(), Item(labelItem), Item(operationItem), Item(statusItem)});
  // The return code is already held in rc, so cancelling does not affect the answer.
  if (cancelAfter) rt.cancel("SQALR31");
  return rc;
}

}  // namespace mrv
