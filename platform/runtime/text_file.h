#pragma once
// TextFileOutput: a line-sequential text file written through a suite path.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace mrv {

class Runtime;

class TextFileOutput {
 public:
  TextFileOutput() = default;
  TextFileOutput(const TextFileOutput&) = delete;
  TextFileOutput& operator=(const TextFileOutput&) = delete;
  ~TextFileOutput() { close(); }

  // Opens for output, creating or replacing the file at the mapped place of the suite path.
  // False when the path has no place under the data root or the file cannot be written.
  bool open(Runtime& rt, std::string_view suitePath);
  // Writes the bytes of one line and its line end; false when the file is not open or the
  // write failed.
  bool writeLine(std::string_view line);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
};

}  // namespace mrv
