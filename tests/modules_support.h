#pragma once
// Calling the other modules' access programs from tests, and the demo installation.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "COPYS/codecs.h"
#include "COPYS/common_area.h"
#include "platform/runtime/runtime.h"

namespace mrv {

inline std::filesystem::path demoDirectory() {
  return std::filesystem::path(MRV_TEST_DATA).parent_path().parent_path() / "data" / "demo";
}

// One access call's items, kept between calls as a caller keeps them.
struct AccessCall {
  AccessCall(std::string_view program, std::size_t recordLength,
             std::initializer_list<std::size_t> keyAreaSizes = {})
      : program(program), record(recordLength, ' ') {
    for (std::size_t size : keyAreaSizes) keyAreas.emplace_back(size, ' ');
  }

  // Runs one operation; answers the status field as a number (-1 when it holds none).
  long run(Runtime& rt, CommonArea ca, std::string_view op, std::string_view key = "0000",
           std::string_view mode = "00r") {
    putText(operation, op);
    putText(keyNumber, key);
    putText(openMode, mode);
    std::vector<Item> items{ca.bytes(), Item(operation), Item(record)};
    for (std::string& area : keyAreas) items.emplace_back(area);
    items.insert(items.end(), {Item(status), Item(keyNumber), Item(openMode)});
    rt.call(program, Items(items));
    const auto value = readDigits(status);
    return value ? static_cast<long>(*value) : -1;
  }

  void set(std::size_t offset, std::string_view text) { record.replace(offset, text.size(), text); }
  std::string at(std::size_t offset, std::size_t length) const {
    return record.substr(offset, length);
  }
  std::string fields() const {
    return std::string(operation.data(), 5) + "/" + std::string(keyNumber.data(), 4) + "/" +
           std::string(openMode.data(), 3);
  }

  std::string program;
  std::string record;
  std::vector<std::string> keyAreas;
  std::array<char, 5> operation{};
  std::array<char, 7> status{};
  std::array<char, 4> keyNumber{};
  std::array<char, 3> openMode{};
};

inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

}  // namespace mrv
