#pragma once
// How the backup and restore logic speaks to the user: the program's messages and questions,
// and a progress window while an outside archiver runs. Plain C++: the forms implement it
// with the program's dialogs and the progress window, tests with a recorder.

#include <cstddef>
#include <string>

#include "base/messenger.h"

namespace maintenance {

class archive_view {
 public:
  virtual ~archive_view() = default;
  virtual base::messenger& messages() = 0;
  // The archiver has started; `title` says what it does ("Adatok mentése").
  virtual void archiver_started(const std::string& title) { (void)title; }
  // Called again and again while it runs; false stops it.
  virtual bool archiver_running() { return true; }
  virtual void archiver_finished() {}
  // The restored files are being moved into place: `done` of `total`. The window that shows
  // it closes with archiver_finished().
  virtual void files_moving(std::size_t done, std::size_t total) {
    (void)done;
    (void)total;
  }
};

}  // namespace maintenance
