#pragma once
// The items of AccessParameters besides the record and key areas, and their formats:
//
//   operation   5 display digits    record-manager operation number ("00005" get equal)
//   status      7 display digits    record-manager status of the operation
//   key number  4 display digits    key (index) number; "9999" with close deletes the file
//   open mode   3 signed digits     "000" normal, "00q" (-1) accelerated, "00r" (-2) read-only

#include <array>
#include <cstdint>
#include <optional>

#include "COPYS/codecs.h"

namespace mrv {

constexpr std::size_t kOperationSize = 5;
constexpr std::size_t kStatusSize = 7;
constexpr std::size_t kKeyNumberSize = 4;
constexpr std::size_t kOpenModeSize = 3;

// The four call fields of an access call, wherever they live (a caller's parameters, or a run
// program's own storage).
struct AccessFields {
  Bytes operation;
  Bytes status;
  Bytes keyNumber;
  Bytes openMode;

  std::optional<uint64_t> operationNumber() const { return readDigits(operation); }
  std::optional<uint64_t> statusNumber() const { return readDigits(status); }
  std::optional<uint64_t> keyNumberValue() const { return readDigits(keyNumber); }
  std::optional<int64_t> openModeValue() const { return readSignedDigits(openMode); }

  void setOperation(uint16_t op) const { putDigitsExact(operation, op); }
  void setStatus(uint16_t st) const { putDigitsExact(status, st); }
  void setKeyNumber(uint16_t k) const { putDigitsExact(keyNumber, k); }
  void setOpenMode(int16_t mode) const { (void)putSignedDigits(openMode, mode); }

  bool operationIs(std::string_view digits) const { return asText(operation) == digits; }
  bool keyNumberIs(std::string_view digits) const { return asText(keyNumber) == digits; }
  bool openModeIs(std::string_view digits) const { return asText(openMode) == digits; }
  bool statusIs(std::string_view digits) const { return asText(status) == digits; }
};

// A run program's own call fields: spaces in fresh storage.
struct OwnAccessFields {
  std::array<char, kOperationSize> operation;
  std::array<char, kStatusSize> status;
  std::array<char, kKeyNumberSize> keyNumber;
  std::array<char, kOpenModeSize> openMode;

  OwnAccessFields() {
    operation.fill(' ');
    status.fill(' ');
    keyNumber.fill(' ');
    openMode.fill(' ');
  }
  AccessFields fields() { return {operation, status, keyNumber, openMode}; }
};

}  // namespace mrv
