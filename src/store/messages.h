#pragma once
// Messages of the data-set logic that the forms show in the program's own dialogs.

#include "base/messenger.h"

namespace store {

// The open-error message: every failed open of shared data shows it (base/messenger.h).
inline constexpr const char* open_error_message = base::open_error_text;

// A write that did not reach the disk (full disk, lost share); the second line gives the
// engine's reason, naming the file.
inline constexpr const char* write_failed_line = "Az adatok írása nem sikerült!";

}  // namespace store
