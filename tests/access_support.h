#pragma once
// Helpers of the access-program tests: what each member's parameter list and catalogue entry
// are, and a call of a member with text items that checks the fields every call leaves.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/installation.h"

namespace mrv::testing {

// What differs between the members, as their callers see it.
struct Member {
  std::string_view name;
  std::size_t recordLength;
  // Sizes a caller passes for the key areas: the full key length where the list names less.
  std::vector<std::size_t> areaSizes;
  std::string_view path;  // the catalogue path of the test installation
  enum Create { OnNormalOpen, OnAcceleratedOpen, AtEveryFirstOpen } create;
  bool deletesOn9999;
  std::optional<std::size_t> conceptOffset;
};

inline const std::vector<Member>& members() {
  static const std::vector<Member> all = {
      {"FMRVA02",
       151,
       {75, 75, 63, 71, 80},
       "C:\\MRV\\DATOS\\FMRVA02.DAT",
       Member::OnNormalOpen,
       true,
       75},
      {"FMRVA03",
       329,
       {53, 53, 53, 53},
       "C:\\MRV\\DATOS\\FMRVA03.DAT",
       Member::OnNormalOpen,
       false,
       std::nullopt},
      {"FMRVA94",
       329,
       {53, 53, 53, 53},
       "C:\\MRV\\DATOS\\FMRVA94.DAT",
       Member::OnAcceleratedOpen,
       true,
       std::nullopt},
      {"FMRVA07",
       176,
       {62, 75, 75},
       "C:\\MRV\\DATOS\\FMRVA07.DAT",
       Member::OnNormalOpen,
       false,
       75},
      {"FMRVA09", 112, {}, "C:\\MRV\\DATOS\\FMRVA09.DAT", Member::OnNormalOpen, false, 62},
      {"FMRVA10",
       80,
       {54, 54},
       "C:\\MRV\\DATOS\\FMRVA10.DAT",
       Member::OnNormalOpen,
       false,
       std::nullopt},
      {"FMRVA38", 54, {}, "C:\\MRV\\DATOS\\FMRVA38.DAT", Member::OnNormalOpen, false, std::nullopt},
      {"FMRVA191",
       26,
       {},
       "C:\\MRV\\DATOS\\FMRVA191.DAT",
       Member::AtEveryFirstOpen,
       false,
       std::nullopt},
      {"FMRVA192",
       80,
       {},
       "C:\\MRV\\DATOS\\FMRVA192.DAT",
       Member::AtEveryFirstOpen,
       false,
       std::nullopt},
  };
  return all;
}

inline const Member& member(std::string_view name) {
  for (const Member& m : members())
    if (m.name == name) return m;
  throw std::invalid_argument("no member " + std::string(name));
}

// The open mode under which a member creates its missing file.
inline std::string creatingOpenMode(const Member& m) {
  return m.create == Member::OnAcceleratedOpen ? "00q" : "000";
}

// A record of the member's length: the text, then the filler.
inline std::string recordOf(const Member& m, std::string_view text, char filler = ' ') {
  std::string record(text);
  record.resize(m.recordLength, filler);
  return record;
}

// One access call and the items as it left them.
struct Access {
  CallResult result;
  std::size_t areas;
  std::string record() const { return TestInstallation::text(result.items[1]); }
  std::string area(std::size_t i) const { return TestInstallation::text(result.items[2 + i]); }
  std::string status() const { return TestInstallation::text(result.items[2 + areas]); }
  std::string keyNumber() const { return TestInstallation::text(result.items[3 + areas]); }
  std::string openMode() const { return TestInstallation::text(result.items[4 + areas]); }
  std::string operation() const { return TestInstallation::text(result.items[0]); }
};

struct AccessRequest {
  std::string operation;
  std::string record;
  std::string keyNumber = "0000";
  std::string openMode = "000";
  std::vector<std::string> areas = {};  // default: spaces of the caller's sizes
  std::string status = "";
};

// Calls the member and checks that the call left the caller's operation, key-number and
// open-mode fields at "00002", "0000" and "000".
inline Access access(TestInstallation& inst, const Member& m, const AccessRequest& request) {
  std::vector<std::string> items{request.operation, request.record};
  for (std::size_t i = 0; i < m.areaSizes.size(); ++i)
    items.push_back(i < request.areas.size() ? request.areas[i] : std::string(m.areaSizes[i], ' '));
  items.push_back(request.status);
  items.push_back(request.keyNumber);
  items.push_back(request.openMode);
  Access a{inst.call(m.name, items), m.areaSizes.size()};
  EXPECT_EQ(a.operation(), "00002") << m.name;
  EXPECT_EQ(a.keyNumber(), "0000") << m.name;
  EXPECT_EQ(a.openMode(), "000") << m.name;
  return a;
}

inline std::string statusText(int status) {
  std::string digits = std::to_string(status);
  return std::string(7 - digits.size(), '0') + digits;
}

}  // namespace mrv::testing
