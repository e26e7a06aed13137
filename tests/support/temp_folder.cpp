/*
 * Makes a uniquely named folder and removes it when its object goes.
 */
#include "support/temp_folder.h"

#include <unistd.h>

#include <stdexcept>

namespace support {

temp_folder::temp_folder(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the X's in pattern itself, so pattern holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder: " + pattern);
  path_ = pattern;
}

temp_folder::~temp_folder() {
  // With the error code a failed removal does not throw from the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace support
