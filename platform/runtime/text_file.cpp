/*
 * Writes lines to a host file located by mapSuitePath; writeLine works only between a successful
 * open and close.
 */
#include "platform/runtime/text_file.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

bool TextFileOutput::open(Runtime& rt, std::string_view suitePath) {
  // Closing first means a failed reopen leaves no file open, though path_ still names the earlier
  // one.
  close();
  const auto mapped = mapSuitePath(rt.dataRoot(), suitePath);
  if (!mapped) return false;
  file_ = std::fopen(mapped->c_str(), "wb");
  if (!file_) return false;
  path_ = *mapped;
  return true;
}

bool TextFileOutput::writeLine(std::string_view line) {
  if (!file_) return false;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) return false;
  return std::fputc('\n', file_) != EOF;
}

void TextFileOutput::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace mrv
