#include "report/report.h"

namespace report {

xbase::result<layout> find_layout(const xbase::session& s, const std::string& name) {
  std::vector<std::filesystem::path> folders;
  if (!s.current_folder().empty()) folders.push_back(s.current_folder());
  for (const auto& f : s.search_path()) folders.push_back(f.is_relative() ? s.current_folder() / f : f);
  xbase::status last =
      xbase::status::error(xbase::error_kind::missing, "a nyomtatvány nem található: " + name);
  for (const auto& folder : folders) {
    auto path = layout_path(folder, name);
    if (path) return load_layout(*path);
    if (path.get_status().kind() == xbase::error_kind::invalid) return path.get_status();
  }
  return last;
}

xbase::result<document> run(xbase::session& s, const request& r) {
  auto l = find_layout(s, r.layout);
  if (!l) return l.get_status();
  auto src = session_source::create(s, r.relations, r.from_top);
  if (!src) return src.get_status();
  run_options o;
  o.vars = r.vars;
  o.filter = r.filter;
  return run(*l, **src, o);
}

}  // namespace report
