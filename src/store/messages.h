#pragma once
// Messages of the data-set logic that the forms show in the program's own dialogs.

#include "base/messenger.h"

namespace store {

// A write that did not reach the disk (full disk, lost share); the second line gives the
// engine's reason, naming the file.
inline constexpr const char* write_failed_line = "Az adatok írása nem sikerült!";

}  // namespace store
