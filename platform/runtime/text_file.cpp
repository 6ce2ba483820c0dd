/*
 * Carries one output file from open through writeLine to finish, which closes it and then renames
 * it. The first failure stays in failure_ until the next open and makes every later step answer
 * false, so testing finish alone covers the whole sequence.
 */
#include "platform/runtime/text_file.h"

#include <cerrno>
#include <cstring>

#include "platform/runtime/runtime.h"
#include "platform/runtime/suite_path.h"

namespace mrv {

std::filesystem::path unfinishedPath(const std::filesystem::path& path) {
  std::filesystem::path aside = path;
  // Appended to the full name (X.DAT becomes X.DAT.unfinished), so both names share a directory
  // and a rename suffices.
  aside += ".unfinished";
  return aside;
}

bool giveFinalName(const std::filesystem::path& path, std::string& why) {
  if (std::rename(unfinishedPath(path).c_str(), path.c_str()) == 0) return true;
  why = std::strerror(errno);
  return false;
}

bool TextFileOutput::open(Runtime& rt, std::string_view suitePath) {
  (void)close();
  // Must follow the close, which may record a failure of the previous file.
  failure_.clear();
  path_.clear();
  const auto mapped = mapSuitePath(rt.dataRoot(), suitePath);
  if (!mapped) return fail("the name has no place under the data root");
  path_ = *mapped;
  file_ = std::fopen(unfinishedPath(path_).c_str(), "wb");
  if (!file_) return fail(std::strerror(errno));
  return true;
}

bool TextFileOutput::writeLine(std::string_view line) {
  if (!file_ || !failure_.empty()) return false;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fputc('\n', file_) == EOF)
    return fail(std::strerror(errno));
  return true;
}

bool TextFileOutput::close() {
  // After a failed open this answers false, which keeps finish from renaming a leftover unfinished
  // file.
  if (!file_) return failure_.empty();
  const bool flushed = std::fflush(file_) == 0;
  // Saved because fclose may change errno.
  const int flushError = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) return fail(std::strerror(flushError));
  if (!closed) return fail(std::strerror(errno));
  return failure_.empty();
}

bool TextFileOutput::finish() {
  if (!close()) return false;
  std::string why;
  if (!giveFinalName(path_, why)) return fail(why);
  return true;
}

bool TextFileOutput::fail(std::string why) {
  if (failure_.empty()) failure_ = std::move(why);
  return false;
}

}  // namespace mrv
