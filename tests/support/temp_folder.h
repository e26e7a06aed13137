#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.

#include <filesystem>
#include <string>

namespace support {

namespace fs = std::filesystem;

class temp_folder {
 public:
  // The folder's name is `prefix` followed by a dash and six random characters.
  explicit temp_folder(const std::string& prefix = "dalvesto-test");
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

}  // namespace support
