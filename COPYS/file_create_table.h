#pragma once
// FileCreateTable: the keys of every record file that FMRVR05 creates, chosen by the label of
// the file's access program. One entry per file layout; an entry serves one or more labels.
// Record length and page size are not in the table: they come from the file's catalogue entry.
//
// The create buffer (the data buffer of the record manager's create) built from an entry:
//
//   OFFSET      WIDTH  CONTENT
//   0           2      record length (binary, low byte first)
//   2           2      page size
//   4           2      number of keys
//   6           4      "0000"
//   10          2      file flags: 32
//   12          4      "0000"
//   16 + 16 s   16     key segment s, all segments of key 0 first, then key 1, ...:
//                        0  2  position in the record, 1-based
//                        2  2  length
//                        4  2  flags: 19 on every segment but the last of a key with
//                              duplicates, 3 on its last; 2 on the one segment of a unique key
//                        6  10 "0000000000"
//
// Every byte not named holds the character "0"; the buffer is 16 + 16 x segments long.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "COPYS/codecs.h"

namespace mrv {

struct CreateSegment {
  uint16_t position;  // 1-based
  uint16_t length;
};

struct CreateKey {
  bool duplicates;
  std::span<const CreateSegment> segments;
};

// One entry of the table, as it is created for one of its labels: a key written "u/d" in the
// table is unique for most labels and allows duplicates for the labels marked so.
class FileCreateEntry {
 public:
  std::size_t index() const { return index_; }
  std::size_t labelCount() const;
  std::string_view label(std::size_t i) const;  // 8 characters, space padded
  std::size_t keyCount() const;
  std::size_t segmentCount() const;
  CreateKey key(std::size_t k) const;

 private:
  friend std::optional<FileCreateEntry> findFileCreateEntry(std::string_view label);
  friend FileCreateEntry fileCreateEntry(std::size_t index);
  FileCreateEntry(std::size_t index, bool labelTakesDuplicates)
      : index_(index), labelTakesDuplicates_(labelTakesDuplicates) {}
  std::size_t index_;
  bool labelTakesDuplicates_;
};

std::size_t fileCreateEntryCount();
std::size_t fileCreateLabelCount();
// Entry i (0-based, table order) as created for its first label.
FileCreateEntry fileCreateEntry(std::size_t index);
// The first entry, in table order, with a label equal to the given one compared as 8
// characters (so "fmrva02 " matches nothing); none when no label is equal.
std::optional<FileCreateEntry> findFileCreateEntry(std::string_view label);

// Room for the create buffer of any entry of the table (checked against the table).
constexpr std::size_t kMaxCreateSegments = 64;
constexpr std::size_t kFileSpecificationCapacity = 16 + 16 * kMaxCreateSegments;
// Fills the create buffer of the entry into buffer (at least 16 + 16 x segments bytes) and
// answers its data length, 16 + 16 x segments.
uint16_t fillFileSpecification(Bytes buffer, const FileCreateEntry& entry, uint16_t recordLength,
                               uint16_t pageSize);

}  // namespace mrv
