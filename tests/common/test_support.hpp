// Helpers shared by the test executables.
#pragma once

#include <filesystem>
#include <string>

namespace torvi::test {

// A fresh empty directory that becomes the current directory for the life of
// the object; the previous directory is restored and the tree removed after.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The whole content of a file as bytes.
std::string read_file(const std::filesystem::path& file);

// Writes the bytes as the whole content of a file.
void write_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace torvi::test
