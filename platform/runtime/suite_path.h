#pragma once
// Paths of the suite's form ("F:\SPOOL\SKIXA01.DAT") and where they live on this platform.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mrv {

// The place of a suite path's plain file under the data root: "C:\ZELK\TEXTOS\X" maps to
// DATA/drives/C/ZELK/TEXTOS/X. Trailing spaces are dropped. A path without a drive letter, or
// one with a ".." component, has no place (it could name a file outside the data root).
std::optional<std::filesystem::path> mapSuitePath(const std::filesystem::path& dataRoot,
                                                  std::string_view suitePath);

// The name under which the record manager keeps a file: trailing spaces dropped, upper case
// (of the records' character set), forward slashes turned into backslashes, so "f:/spool/x.dat "
// and "F:\SPOOL\X.DAT" are one.
std::string storeFileName(std::string_view suitePath);

// Text without its trailing spaces (and NUL bytes, which fixed-width fields may carry).
std::string_view trimRight(std::string_view text);

}  // namespace mrv
