#pragma once
// TextFileOutput: a line-sequential text file written through a suite path.
//
// The file is written under its name with ".unfinished" added and takes its own name only when
// it is finished, so a file that was cut off (a killed process, a full disk) never looks whole.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mrv {

class Runtime;

// Where a text file is written until it is finished.
std::filesystem::path unfinishedPath(const std::filesystem::path& path);
// Gives an unfinished file its own name (replacing a file of that name); false with the
// system's reason in why.
bool giveFinalName(const std::filesystem::path& path, std::string& why);

class TextFileOutput {
 public:
  TextFileOutput() = default;
  TextFileOutput(const TextFileOutput&) = delete;
  TextFileOutput& operator=(const TextFileOutput&) = delete;
  ~TextFileOutput() { (void)close(); }

  // Opens for output, creating or replacing the unfinished file of the mapped place of the
  // suite path. False, with failure() saying why, when the path has no place under the data
  // root or the file cannot be made.
  bool open(Runtime& rt, std::string_view suitePath);
  // Writes the bytes of one line and its line end; false when the file is not open or a write
  // failed (then or before: after a failure nothing more is written).
  bool writeLine(std::string_view line);
  // Closes the file under its unfinished name; false when what was written could not all be
  // stored.
  bool close();
  // Closes the file and gives it its own name; false when either fails.
  bool finish();
  bool isOpen() const { return file_ != nullptr; }
  // The file's own name, and the system's reason of the first failure (empty when none).
  const std::filesystem::path& path() const { return path_; }
  const std::string& failure() const { return failure_; }

 private:
  bool fail(std::string why);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string failure_;
};

}  // namespace mrv
