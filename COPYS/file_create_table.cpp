/*
 * Turns a text table of file keys into constant arrays during compilation, then answers label
 * lookups and builds create buffers from them. walkTable parses the text twice with different
 * sinks: Counter finds the array sizes, then Filler fills arrays of exactly those sizes. At run
 * time findFileCreateEntry or fileCreateEntry hands out a FileCreateEntry, which holds just an
 * entry index and the label's choice for "u/d" keys. fillFileSpecification reads the keys through
 * that object and writes them out as fixed 16-byte blocks.
 */
#include "COPYS/file_create_table.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace mrv {

namespace {

// The table. One line per entry: its labels, then "|", then its keys in key-number order,
// separated by ";". A key is its number and kind (u unique, d duplicates allowed, u/d unique
// except for the labels marked "*") followed by its segments as position:length.
constexpr std::string_view kTableText = R"(
FMRVA01 FMRVA01A FMRVA129 | 0u 1:40; 1d 1:10 84:6 11:30; 2d 1:10 89:1 84:6 11:30; 3d 1:10 84:6 167:30 11:30 91:3; 4d 1:10 90:3 84:6 11:30
FMRVA02 FMRVA021 FMRVA33 FMRVA99 | 0d 1:75; 1d 1:13 17:45; 2d 1:10 26:8 14:12 34:41 11:3 74:1; 3d 1:10 26:15 11:6 20:6 41:35; 4d 1:13 17:3 41:30 14:3 61:4 26:8 20:6 34:7 75:1; 5d 1:13 17:3 26:8 34:1 41:34 14:3 75:1; 6d 1:16 26:9 41:30 32:6 75:1 20:6 17:3
FMRVA03 FMRVA03A* FMRVA03B FMRVA94* FMRVA65 | 0u/d 1:53; 1d 1:10 33:3 17:30 11:3 14:3 50:4; 2d 1:10 17:30 14:3 11:3 49:4; 3d 1:10 11:3 14:3 50:4 17:33; 4d 1:13 14:3 47:3 17:30 50:4; 5d 1:46 47:3; 6d 1:10 14:3 11:3 50:4 17:33
FMRVA04 | 0u 1:112; 1d 1:10 14:33 11:3 47:62; 2d 1:10 17:96 11:6
FMRVA05 | 0u 1:46
FMRVA06 | 0u 1:18; 1d 1:10 18:1
FMRVA07 FMRVA071 FMRVA07A | 0d 1:71; 1d 1:10 50:8 47:3 17:30 70:4 11:6 71:1; 2d 1:10 17:30 65:6 11:6 47:17 64:1 65:1; 3d 1:10 14:3 47:3 50:8 64:7; 4d 1:46 50:17 47:3; 5d 1:10 47:3 17:30 11:3 14:3 72:4 50:22; 6d 1:10 17:30 14:3 11:3 72:4 50:22 47:3; 7d 1:13 47:3 14:3 57:6 50:8 64:7 17:30 71:4 70:1
FMRVA08 | 0u 1:20
FMRVA09 | 0u 1:72
FMRVA10 | 0u 1:54; 1d 1:16 24:30 17:6 23:1 54:1
FMRVA11 | 0u 1:54
FMRVA12 | 0u 1:52
FMRVA13 | 0d 1:25; 1d 1:10 15:4 11:4 19:7
FMRVA14 | 0u 1:18
FMRVA15 FMRVA124 | 0u 1:7
FMRVA16 | 0u 1:15
FMRVA17 | 0u 1:10
FMRVA18 | 0u 1:34
FMRVA19 | 0u 1:7
FMRVA20 | 0u 1:40
FMRVA21 | 0u 1:34
FMRVA22 FMRVA22A | 0d 1:63
FMRVA23 FMRVA231 | 0u 1:8; 1d 1:4 9:25
FMRVA24 FMRVA241 | 0u 1:8
FMRVA25 FMRVA251 | 0u 1:9
FMRVA26 FMRVA261 | 0u 1:34
FMRVA27 | 0u 1:34
FMRVA28 FMRVA113 | 0d 1:137; 1d 1:4 92:20; 2d 1:10 55:82 11:45
FMRVA32 FMRVA131 | 0u 1:34
FMRVA34 | 0u 1:25
FMRVA35 | 0d 1:34
FMRVA36 | 0u 1:34
FMRVA37 | 0u 1:16
FMRVA38 | 0u 1:22
FMRVA39 | 0u 1:60
FMRVA40 | 0u 1:47
FMRVA41 | 0d 1:50
FMRVA43 | 0u 1:21
FMRVA49 | 0u 1:29; 1d 1:7 161:80 36:16
FMRVA50 | 0u 1:31
FMRVA51 | 0d 1:97
FMRVA52 | 0d 1:42
FMRVA53 | 0u 1:34
FMRVA54 | 0u 1:8
FMRVA55 | 0u 1:34
FMRVA56 | 0u 1:34
FMRVA57 | 0u 1:34
FMRVA58 | 0u 1:10
FMRVA59 | 0u 1:8
FMRVA60 | 0u 1:34
FMRVA61 | 0u 1:34
FMRVA62 | 0u 1:34
FMRVA63 | 0u 1:10
FMRVA64 | 0u 1:4
FMRVA66 | 0u 1:10
FMRVA67 FMRVA132 | 0u 1:64
FMRVA68 FMRVA74 FMRVA80 | 0u 1:11
FMRVA69 FMRVA75 | 0u 1:34
FMRVA70 FMRVA71 FMRVA76 FMRVA77 FMRVA79 | 0u 1:53; 1d 1:4 20:30
FMRVA72 | 0u 1:34
FMRVA78 | 0u 1:4
FMRVA81 FMRVA134 | 0u 1:4
FMRVA82 | 0u 1:138
FMRVA83 | 0d 1:64
FMRVA84 | 0u 1:45
FMRVA85 | 0u 1:45
FMRVA86 | 0u 1:45
FMRVA87 | 0d 1:63
FMRVA88 | 0d 1:43
FMRVA89 | 0u 1:16
FMRVA90 FMRVA90A FMRVA90B | 0u 1:18
FMRVA91 | 0u 1:49
FMRVA92 | 0u 1:2
FMRVA93 | 0u 1:6
FMRVA95 | 0u 1:50
FMRVA96 | 0u 1:43
FMRVA97 | 0u 1:51
FMRVA98 | 0u 1:51
FMRVA100 FMRVA135 | 0u 1:34
FMRVA101 | 0u 1:16
FMRVA102 | 0u 1:8
FMRVA103 | 0u 1:12
FMRVA104 | 0u 1:43
FMRVA105 | 0u 1:12
FMRVA106 | 0u 1:34
FMRVA107 | 0u 1:34
FMRVA108 | 0u 1:34
FMRVA112 | 0u 1:19
FMRVA115 | 0u 1:7
FMRVA127 | 0u 1:4
FMRVA128 | 0u 1:16
FMRVA130 | 0u 1:20; 1d 1:4 21:16
FMRVA133 | 0u 1:4
FMRVA137 | 0d 1:51
FMRVA138 | 0d 1:4
FMRVA143 | 0u 1:45
FMRVA144 | 0u 1:45
FMRVA145 | 0d 1:10
FMRVA146 | 0u 1:4
FMRVA147 | 0u 1:53
FMRVA148 | 0d 1:81
FMRVA191 | 0u 1:4
FMRVA192 | 0u 1:53
FMRVA195 | 0u 1:45
FMRVA196 | 0u 1:84
FMRVA197 | 0d 1:180
FMRVA209 | 0u 1:40
)";

// UniqueOrDuplicates stays unsettled in the table; FileCreateEntry::key decides it from the label
// the entry was obtained for.
enum class KeyKind : uint8_t { Unique, Duplicates, UniqueOrDuplicates };

// The text is padded with spaces to 8 characters and has no terminator, so it must be read with
// its length. The entry field leads from a label back to its row in the entries array.
struct LabelRow {
  std::array<char, 8> text{};
  bool takesDuplicates = false;
  uint16_t entry = 0;
};
struct KeyRow {
  KeyKind kind = KeyKind::Unique;
  uint16_t firstSegment = 0;
  uint16_t segmentCount = 0;
};
// Each first/count pair is a slice of an array shared by the whole table, which works because the
// walk delivers the items of one entry without a break. The first entry has 3 labels, 5 keys and
// 17 segments, so the second, FMRVA02, starts at label 3, key 5 and segment 17.
struct EntryRow {
  uint16_t firstLabel = 0, labelCount = 0;
  uint16_t firstKey = 0, keyCount = 0;
  uint16_t firstSegment = 0, segmentCount = 0;
};

// maxEntrySegments is the largest segment total of a single entry, not of a single key, because
// one create buffer holds all the keys of an entry.
struct Sizes {
  std::size_t entries = 0, labels = 0, keys = 0, segments = 0, maxEntrySegments = 0;
};

// A malformed table stops the build: a throw is not a constant expression.
constexpr void malformed(const char* what) {
  // The path for null never throws and is there for the language: before C++23 a constexpr
  // function that can succeed for no argument is ill-formed.
  if (what != nullptr) throw std::logic_error(what);
}

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

constexpr std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the text up to the separator (all of it when there is none).
constexpr std::string_view next(std::string_view& s, char separator) {
  // A missing separator gives npos, which makes the head the whole text and leaves s empty.
  // walkTable relies on this to notice a line without "|".
  const std::size_t at = s.find(separator);
  const std::string_view head = s.substr(0, at);
  s = at == std::string_view::npos ? std::string_view{} : s.substr(at + 1);
  return head;
}

constexpr std::string_view nextWord(std::string_view& s) {
  s = trim(s);
  // The last word has no space after it; the minimum turns npos into the size, since substr throws
  // for a start beyond the end.
  const std::size_t at = std::min(s.find(' '), s.size());
  const std::string_view word = s.substr(0, at);
  s = trim(s.substr(at));
  return word;
}

constexpr uint16_t number(std::string_view digits) {
  // Four digits at most keep the value at 9999 or below, so it cannot overflow 16 bits.
  if (digits.empty() || digits.size() > 4) malformed("bad number in the file-create table");
  uint16_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') malformed("bad number in the file-create table");
    v = static_cast<uint16_t>(v * 10 + (c - '0'));
  }
  return v;
}

// Walks the table once, handing every label, key and segment to the sink.
template <class Sink>
constexpr void walkTable(std::string_view text, Sink& sink) {
  // The sink gets beginEntry, the labels, then each key followed at once by its segments, and last
  // endEntry. Both sinks depend on this order.
  while (!text.empty()) {
    const std::string_view line = trim(next(text, '\n'));
    // The raw string starts with a line break, so the first line is empty.
    if (line.empty()) continue;
    std::string_view rest = line;
    std::string_view labels = next(rest, '|');
    if (rest.empty()) malformed("an entry without keys in the file-create table");
    sink.beginEntry();
    while (!trim(labels).empty()) {
      std::string_view label = nextWord(labels);
      // The loop condition guarantees a word here, so back() is valid. A lone "*" becomes empty
      // below and is rejected.
      const bool marked = label.back() == '*';
      if (marked) label.remove_suffix(1);
      if (label.empty() || label.size() > 8) malformed("bad label in the file-create table");
      sink.label(label, marked);
    }
    uint16_t keyNumber = 0;
    while (!trim(rest).empty()) {
      std::string_view key = next(rest, ';');
      std::string_view head = nextWord(key);
      std::size_t digits = 0;
      while (digits < head.size() && head[digits] >= '0' && head[digits] <= '9') ++digits;
      // Keys must run 0, 1, 2 and so on, because the create buffer carries no key numbers: a key's
      // place in it is its number.
      if (number(head.substr(0, digits)) != keyNumber++)
        malformed("keys out of order in the file-create table");
      const std::string_view kind = head.substr(digits);
      KeyKind k = KeyKind::Unique;
      if (kind == "d")
        k = KeyKind::Duplicates;
      else if (kind == "u/d")
        k = KeyKind::UniqueOrDuplicates;
      else if (kind != "u")
        malformed("bad key kind in the file-create table");
      sink.beginKey(k);
      std::size_t segments = 0;
      while (!trim(key).empty()) {
        std::string_view segment = nextWord(key);
        // This call must come first: it cuts the position off and leaves the length in segment.
        // "84:6" gives 84, then 6; without a colon nothing is left and number rejects the empty
        // text.
        const uint16_t position = number(next(segment, ':'));
        const uint16_t length = number(segment);
        if (position == 0 || length == 0) malformed("bad segment in the file-create table");
        sink.segment(position, length);
        ++segments;
      }
      if (segments == 0) malformed("a key without segments in the file-create table");
      // fillFileSpecification gives each segment of a unique key the same flags, with nothing to
      // mark the last one, so such a key may have only one. "u/d" keys are held to this too, being
      // unique for some labels.
      if (k != KeyKind::Duplicates && segments != 1)
        malformed("a unique key of several segments in the file-create table");
    }
    sink.endEntry();
  }
}

struct Counter {
  Sizes sizes;
  std::size_t entrySegments = 0;
  constexpr void beginEntry() { entrySegments = 0; }
  constexpr void label(std::string_view, bool) { ++sizes.labels; }
  constexpr void beginKey(KeyKind) { ++sizes.keys; }
  constexpr void segment(uint16_t, uint16_t) {
    ++sizes.segments;
    ++entrySegments;
  }
  constexpr void endEntry() {
    ++sizes.entries;
    // entrySegments restarts at 0 in beginEntry, so this compares whole entries.
    sizes.maxEntrySegments = std::max(sizes.maxEntrySegments, entrySegments);
  }
};

constexpr Sizes measure(std::string_view text) {
  Counter counter;
  walkTable(text, counter);
  return counter.sizes;
}

constexpr Sizes kSizes = measure(kTableText);
// Adding or removing a line or a label means changing these two totals as well.
static_assert(kSizes.entries == 107, "the file-create table has 107 entries");
static_assert(kSizes.labels == 138, "the file-create table serves 138 labels");
// Ensures that a buffer of kFileSpecificationCapacity bytes, 16 + 16 x 64 = 1040, has room for any
// entry.
static_assert(kSizes.maxEntrySegments <= kMaxCreateSegments);

struct Table {
  std::array<EntryRow, kSizes.entries> entries{};
  std::array<LabelRow, kSizes.labels> labels{};
  std::array<KeyRow, kSizes.keys> keys{};
  std::array<CreateSegment, kSizes.segments> segments{};
};

// The four counters are the next free row of each array. entry moves on only in endEntry, so
// labels, keys and segments are counted on the entry still being read.
struct Filler {
  Table table;
  std::size_t entry = 0, label_ = 0, key = 0, seg = 0;
  constexpr void beginEntry() {
    EntryRow& e = table.entries[entry];
    e.firstLabel = static_cast<uint16_t>(label_);
    e.firstKey = static_cast<uint16_t>(key);
    e.firstSegment = static_cast<uint16_t>(seg);
  }
  constexpr void label(std::string_view text, bool marked) {
    LabelRow& l = table.labels[label_++];
    // Pads to the full 8 characters, as findFileCreateEntry compares them: "FMRVA02" is stored
    // with one space after it.
    for (std::size_t i = 0; i < 8; ++i) l.text[i] = i < text.size() ? text[i] : ' ';
    l.takesDuplicates = marked;
    l.entry = static_cast<uint16_t>(entry);
    ++table.entries[entry].labelCount;
  }
  constexpr void beginKey(KeyKind kind) {
    // The segment count starts at 0 and grows in segment(), which finds this key at key - 1
    // because the counter has already moved on.
    table.keys[key] = KeyRow{kind, static_cast<uint16_t>(seg), 0};
    ++key;
    ++table.entries[entry].keyCount;
  }
  constexpr void segment(uint16_t position, uint16_t length) {
    table.segments[seg++] = CreateSegment{position, length};
    ++table.keys[key - 1].segmentCount;
    ++table.entries[entry].segmentCount;
  }
  constexpr void endEntry() { ++entry; }
};

// The arrays are sized from kTableText, so that is the text to pass; one with more rows would
// index past them and fail to compile.
constexpr Table build(std::string_view text) {
  Filler filler;
  walkTable(text, filler);
  return filler.table;
}

// Being constant static data, it needs no setup at start, and the label views and segment spans
// taken from it stay valid for the whole run.
constexpr Table kTable = build(kTableText);

const EntryRow& entryRow(std::size_t index) {
  return kTable.entries.at(index);
}

void put16(Bytes buffer, std::size_t offset, uint16_t value) {
  putBinary16(buffer.subspan(offset, 2), value);
}

}  // namespace

std::size_t FileCreateEntry::labelCount() const {
  return entryRow(index_).labelCount;
}

std::string_view FileCreateEntry::label(std::size_t i) const {
  const LabelRow& row = kTable.labels.at(entryRow(index_).firstLabel + i);
  return {row.text.data(), row.text.size()};
}

std::size_t FileCreateEntry::keyCount() const {
  return entryRow(index_).keyCount;
}

std::size_t FileCreateEntry::segmentCount() const {
  return entryRow(index_).segmentCount;
}

CreateKey FileCreateEntry::key(std::size_t k) const {
  const EntryRow& e = entryRow(index_);
  // Checked against this entry's own count, because the next row of the shared array belongs to
  // another entry.
  if (k >= e.keyCount) throw std::out_of_range("file-create entry: key number");
  const KeyRow& row = kTable.keys[e.firstKey + k];
  // For key 0 of FMRVA03 the answer is unique, for FMRVA03A, marked "*", it is duplicates allowed;
  // both use the segment 1:53.
  const bool duplicates = row.kind == KeyKind::Duplicates ||
                          (row.kind == KeyKind::UniqueOrDuplicates && labelTakesDuplicates_);
  return {duplicates, std::span(kTable.segments).subspan(row.firstSegment, row.segmentCount)};
}

std::size_t fileCreateEntryCount() {
  return kTable.entries.size();
}

std::size_t fileCreateLabelCount() {
  return kTable.labels.size();
}

FileCreateEntry fileCreateEntry(std::size_t index) {
  const EntryRow& e = entryRow(index);
  return FileCreateEntry(index, kTable.labels[e.firstLabel].takesDuplicates);
}

std::optional<FileCreateEntry> findFileCreateEntry(std::string_view label) {
  // The caller must pad the label: "FMRVA02" with 7 characters finds nothing, with a space added
  // it is found.
  if (label.size() != 8) return std::nullopt;
  for (const LabelRow& row : kTable.labels)
    if (std::string_view(row.text.data(), row.text.size()) == label)
      return FileCreateEntry(row.entry, row.takesDuplicates);
  return std::nullopt;
}

uint16_t fillFileSpecification(Bytes buffer, const FileCreateEntry& entry, uint16_t recordLength,
                               uint16_t pageSize) {
  // FMRVA06 has 3 segments over its two keys, which gives 16 + 48 = 64 bytes.
  const std::size_t length = 16 + 16 * entry.segmentCount();
  if (buffer.size() < length) throw std::length_error("file specification buffer too short");
  // Must come before the writes below, which replace only the named fields. Bytes of the buffer
  // beyond length are left untouched.
  std::fill_n(buffer.begin(), length, '0');
  put16(buffer, 0, recordLength);
  put16(buffer, 2, pageSize);
  put16(buffer, 4, static_cast<uint16_t>(entry.keyCount()));
  put16(buffer, 10, 32);
  std::size_t offset = 16;
  for (std::size_t k = 0; k < entry.keyCount(); ++k) {
    const CreateKey key = entry.key(k);
    for (std::size_t s = 0; s < key.segments.size(); ++s) {
      const bool last = s + 1 == key.segments.size();
      // For FMRVA06, key 0 is unique and gets 2 at offset 20; key 1 has two segments and gets 19
      // at offset 36, then 3 at offset 52.
      const uint16_t flags = !key.duplicates ? 2 : last ? 3 : 19;
      put16(buffer, offset, key.segments[s].position);
      put16(buffer, offset + 2, key.segments[s].length);
      put16(buffer, offset + 4, flags);
      // Moves on a whole block per segment and is not reset between keys, so the blocks of all
      // keys follow one another.
      offset += 16;
    }
  }
  return static_cast<uint16_t>(length);
}

}  // namespace mrv
