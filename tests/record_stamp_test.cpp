/*
 * Checks that user, station, time and run date are packed into one stamp, with or without a status
 * byte, and that the common area is a view whose fields sit at fixed offsets in the caller's
 * buffer.
 */
#include "COPYS/record_stamp.h"

#include <gtest/gtest.h>

#include <vector>

namespace mrv {
namespace {

std::string bytes(std::initializer_list<unsigned> list) {
  std::string s;
  for (unsigned b : list) s.push_back(static_cast<char>(b));
  return s;
}

struct AreaFixture : ::testing::Test {
  std::vector<char> area = std::vector<char>(CommonArea::kSize, ' ');
  CommonArea ca{area};
  void SetUp() override {
    putText(ca.userCode(), "00001234");
    putText(ca.stationCode(), "00000007");
    putText(ca.runDate(), "20240305");
  }
};

using RecordStamp = AreaFixture;

TEST_F(RecordStamp, BothForms) {
  std::string with(21, '?');
  ASSERT_TRUE(buildRecordStamp(with, ca, "09073025", StampForm::WithStatusByte));
  // Eight digits take five bytes: a zero nibble, the digits, then nibble f, so 00001234 becomes 00
  // 00 01 23 4f. User, station, time, status byte and date give 5+5+5+1+5 = 21 bytes.
  EXPECT_EQ(with, bytes({0x00, 0x00, 0x01, 0x23, 0x4f, 0x00, 0x00, 0x00, 0x00, 0x7f, 0x00,
                         0x90, 0x73, 0x02, 0x5f, '1',  0x02, 0x02, 0x40, 0x30, 0x5f}));
  std::string without(20, '?');
  ASSERT_TRUE(buildRecordStamp(without, ca, "09073025", StampForm::WithoutStatusByte));
  EXPECT_EQ(without, with.substr(0, 15) + with.substr(16));
}

TEST_F(RecordStamp, RefusesFieldsThatAreNotDigits) {
  putText(ca.userCode(), "USER0001");
  std::string stamp(21, '?');
  EXPECT_FALSE(buildRecordStamp(stamp, ca, "09073025", StampForm::WithStatusByte));
  // A refused stamp must leave the caller's buffer untouched, with no half-packed fields in it.
  EXPECT_EQ(stamp, std::string(21, '?'));
}

TEST(CommonAreaLayout, FieldsSitAtTheirOffsets) {
  std::vector<char> area(CommonArea::kSize, ' ');
  CommonArea ca(area);
  EXPECT_EQ(ca.messageArea().data() + 52, area.data() + area.size());
  EXPECT_EQ(ca.companyCode().data() - area.data(), 24);
  EXPECT_EQ(&ca.runResult() - area.data(), 2122);
  EXPECT_EQ(ca.locateSavedOpenMode().data() - area.data(), 250487);
  std::vector<char> small(100);
  EXPECT_THROW(CommonArea{small}, std::length_error);
}

}  // namespace
}  // namespace mrv
