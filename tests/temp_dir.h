/*
 * Ties a uniquely named directory to an object's lifetime, so path() is valid only while that
 * object lives.
 */
#pragma once
// A temporary directory for one test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace mrv {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mrv-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = pattern;
  }
  ~TempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same directory twice.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace mrv
