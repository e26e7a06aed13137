/*
 * Enters client 001 for 2015 without a user: opens the register in the session, then hands a fixed
 * request and a self-answering messenger to store::belep.
 */
#include "support/sample_entry.h"

#include <string>

#include "base/messenger.h"

namespace support {

namespace {

// Only these two kinds of question are answered yes here; everything else, the keeping of messages
// included, is inherited from the recorder.
struct yes_to_everything : base::recorder {
  bool uzen22h(const std::string&, const std::string&) override { return true; }
  bool uzen23h(const std::string&, const std::string&, const std::string&) override { return true; }
};

}  // namespace

store::entry_request request_001_in_2015(const std::filesystem::path& program) {
  store::entry_request r;
  r.program = program;
  r.samples = program / "MINTA15";
  r.code = "001";
  r.year = 2015;
  return r;
}

store::entry_result enter_001_in_2015(xbase::session& s, const std::filesystem::path& program) {
  s.set_current_folder(program);
  if (!s.use((program / "ceg.dbf").string(), xbase::share_mode::shared, "ceg") ||
      !s.area("ceg").set_order("vkod"))
    return {};
  yes_to_everything d;
  return store::belep(s, request_001_in_2015(program), d);
}

}  // namespace support
