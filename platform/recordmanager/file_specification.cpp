// The create buffer of a file specification, read and written in one place.
//
// File fields (16 bytes):            Key segment (16 bytes each, key 0's segments first):
//   OFFSET SIZE DESCRIPTION            OFFSET SIZE DESCRIPTION
//   0      2    record length          0      2    position in the record, 1-based
//   2      2    page size              2      2    length
//   4      2    number of keys         4      2    flags: 1 duplicates, 2 modifiable,
//   6      4    '0' filler                          16 another segment of the key follows
//   10     2    file flags             6      10   '0' filler
//   12     4    '0' filler
// 2-byte fields are little-endian binary. Filler bytes are written as '0' and never read.

#include <cstddef>

#include "platform/recordmanager/record_manager.h"

namespace mrv::rm {

namespace {

constexpr std::size_t kFileFieldsSize = 16;
constexpr std::size_t kSegmentSize = 16;
constexpr std::size_t kRecordLengthAt = 0;
constexpr std::size_t kPageSizeAt = 2;
constexpr std::size_t kKeyCountAt = 4;
constexpr std::size_t kFileFlagsAt = 10;
// Counted from the start of the segment: the second segment's length is at 16 + 16 + 2 = 34.
constexpr std::size_t kSegmentPositionAt = 0;
constexpr std::size_t kSegmentLengthAt = 2;
constexpr std::size_t kSegmentFlagsAt = 4;

constexpr uint16_t kKnownKeyFlags = kKeyDuplicates | kKeyModifiable | kKeySegmented;
// Bits that belong to the key as a whole, so its segments have to agree on them. kKeySegmented is
// left out because the last segment of a key lacks it while the earlier ones carry it.
constexpr uint16_t kKeyKindFlags = kKeyDuplicates | kKeyModifiable;
constexpr int kMaxKeys = 119;
constexpr int kMaxKeyLength = 255;
constexpr int kPageSizeUnit = 512;
constexpr int kMaxPageSize = 32768;

uint16_t readU16(std::span<const char> bytes, std::size_t at) {
  // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into the
  // high half: bytes 0x80 0x02 give 640.
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void writeU16(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xff);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

int16_t checkSegment(const KeySegment& segment, uint16_t recordLength) {
  if ((segment.flags & ~kKnownKeyFlags) != 0) return status::kInvalidKeyFlags;
  if (segment.length == 0) return status::kInvalidKeyLength;
  // In a record of 14 bytes, position 10 with length 5 ends at 14 and passes, while position 11
  // ends at 15 and is refused. The sum is computed as int, so large values do not wrap round.
  if (segment.position == 0 || segment.position + segment.length - 1 > recordLength)
    return status::kInvalidKeyPosition;
  return status::kOk;
}

}  // namespace

std::string encodeFileSpecification(const FileSpecification& specification) {
  // Counted first so that the buffer has its full size, filler included, before the fields are
  // written over it.
  std::size_t segments = 0;
  for (const auto& key : specification.keys) segments += key.size();
  std::string bytes(kFileFieldsSize + kSegmentSize * segments, '0');
  writeU16(bytes, kRecordLengthAt, specification.recordLength);
  writeU16(bytes, kPageSizeAt, specification.pageSize);
  writeU16(bytes, kKeyCountAt, static_cast<uint16_t>(specification.keys.size()));
  writeU16(bytes, kFileFlagsAt, specification.fileFlags);
  std::size_t at = kFileFieldsSize;
  for (const auto& key : specification.keys) {
    for (const KeySegment& segment : key) {
      writeU16(bytes, at + kSegmentPositionAt, segment.position);
      writeU16(bytes, at + kSegmentLengthAt, segment.length);
      // Written as given: the caller sets kKeySegmented on each segment of a key but its last, or
      // decoding would divide the segments into other keys.
      writeU16(bytes, at + kSegmentFlagsAt, segment.flags);
      at += kSegmentSize;
    }
  }
  return bytes;
}

int16_t decodeFileSpecification(std::span<const char> bytes, FileSpecification& specification) {
  if (bytes.size() < kFileFieldsSize) return status::kWrongDataLength;
  // Filled apart and moved out only at the end, so the caller's specification stays untouched on
  // an error.
  FileSpecification out;
  out.recordLength = readU16(bytes, kRecordLengthAt);
  out.pageSize = readU16(bytes, kPageSizeAt);
  out.fileFlags = readU16(bytes, kFileFlagsAt);
  const int keyCount = readU16(bytes, kKeyCountAt);
  if (out.recordLength == 0) return status::kInvalidRecordLength;
  // 512 and 1024 pass; 1000 is in range but is no multiple of 512.
  if (out.pageSize < kPageSizeUnit || out.pageSize > kMaxPageSize ||
      out.pageSize % kPageSizeUnit != 0)
    return status::kInvalidPageSize;
  if (keyCount < 1 || keyCount > kMaxKeys) return status::kInvalidKeyCount;

  std::size_t at = kFileFieldsSize;
  for (int k = 0; k < keyCount; ++k) {
    std::vector<KeySegment>& key = out.keys.emplace_back();
    int keyLength = 0;
    bool more = true;
    while (more) {
      // The key count and the segment flags come from the buffer itself, so each segment must be
      // seen to lie within it before it is read.
      if (at + kSegmentSize > bytes.size()) return status::kWrongDataLength;
      const KeySegment segment{readU16(bytes, at + kSegmentPositionAt),
                               readU16(bytes, at + kSegmentLengthAt),
                               readU16(bytes, at + kSegmentFlagsAt)};
      at += kSegmentSize;
      if (const int16_t s = checkSegment(segment, out.recordLength); s != status::kOk) return s;
      if (!key.empty() && (key.front().flags & kKeyKindFlags) != (segment.flags & kKeyKindFlags))
        return status::kInvalidKeyFlags;
      keyLength += segment.length;
      // The limit is on the whole key: segments of 200 and 56 bytes pass singly but make 256, one
      // too many.
      if (keyLength > kMaxKeyLength) return status::kInvalidKeyLength;
      key.push_back(segment);
      more = (segment.flags & kKeySegmented) != 0;
    }
  }
  // Bytes left over are refused too: two keys with three segments in all take exactly 16 + 3 * 16
  // = 64 bytes.
  if (at != bytes.size()) return status::kWrongDataLength;
  specification = std::move(out);
  return status::kOk;
}

}  // namespace mrv::rm
