#pragma once
// Client 001 of the test program folder entered for 2015 as the entry screen enters it, for
// the tests that need a client-year open before they start.

#include <filesystem>

#include "store/entry.h"
#include "xbase/session.h"

namespace support {

// The request of the entry screen for client 001 in 2015 in `program`, its samples in MINTA15.
store::entry_request request_001_in_2015(const std::filesystem::path& program);

// The register of `program` opened shared in code order as "ceg" of `s`, then store::belep
// for 001 in 2015 answering "Igen" to every question (the creation of a missing data set),
// its messages unseen. The outcome is `refused` when the register cannot be opened.
store::entry_result enter_001_in_2015(xbase::session& s, const std::filesystem::path& program);

}  // namespace support
