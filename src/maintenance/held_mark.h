#pragma once
// A mark file that stands only while its maker holds it: made and locked (an open-file-
// description lock on its first byte, which every machine sharing the folder sees) and
// removed when the holder is done. A mark found unlocked belongs to a program that is gone.
// Whoever locks one checks that the name still leads to the file it locked, since the holder
// before may have removed it meanwhile.

#include <filesystem>
#include <optional>
#include <string>

namespace maintenance {

namespace fs = std::filesystem;

class held_mark {
 public:
  // Makes (when missing) and locks `path`, waiting up to `retry_ms` while somebody else holds
  // it; nothing when it cannot be had.
  static std::optional<held_mark> take(const fs::path& path, int retry_ms = 0);
  held_mark(held_mark&& o) noexcept : path_(std::move(o.path_)), fd_(o.fd_) { o.fd_ = -1; }
  held_mark& operator=(held_mark&&) = delete;
  held_mark(const held_mark&) = delete;
  ~held_mark();

 private:
  held_mark(fs::path p, int fd) : path_(std::move(p)), fd_(fd) {}
  fs::path path_;
  int fd_ = -1;
};

// A tag for the names of this run's work files: `lead`, the process number, "-" and eight
// random hex digits, so that two programs on two machines sharing a folder never meet.
std::string unique_tag(const std::string& lead = {});

}  // namespace maintenance
