/*
 * Looks up the table's real file name without regard to case, parses its header, then opens the
 * index of the same stem with the layout from that header; the first step that fails prints its
 * status and ends the call.
 */
#include "index_common.h"

#include <ostream>

#include "xbase/ascii.h"

namespace xbase_tool {

bool open_index_of(const std::string& table_path, open_index& out, std::ostream& err) {
  namespace fs = std::filesystem;
  auto& e = xbase::env::posix();
  const fs::path p(table_path);
  const fs::path real = xbase::find_case_insensitive(e, p.parent_path(), p.filename().string());
  auto f = e.open(real, xbase::open_flags::read);
  if (!f) {
    err << f.get_status().to_string() << "\n";
    return false;
  }
  auto h = xbase::detail::read_header(*f.value(), real.filename().string());
  if (!h) {
    err << h.get_status().to_string() << "\n";
    return false;
  }
  out.header = std::move(h.value());
  // Lowercased so that X.DBC also counts as a container and gets X.dcx, while X.DBF gets X.cdx.
  const std::string ext = xbase::detail::lower_ascii(real.extension().string());
  const fs::path cdx = xbase::find_case_insensitive(e, real.parent_path(),
                                                    real.stem().string() + (ext == ".dbc" ? ".dcx" : ".cdx"));
  auto idx = xbase::index_file::open(e, cdx, out.header.layout, true);
  if (!idx) {
    err << idx.get_status().to_string() << "\n";
    return false;
  }
  out.index = std::move(idx.value());
  return true;
}

}  // namespace xbase_tool
