// xbase-tool tags FILE: the tags of a table's structural index, one per line: name, key
// expression, FOR condition (empty when none) and the tag's kind, tab-separated; then the
// index is checked page by page and a damaged one or a tag that cannot be used is reported
// (exit code 1).
#include <ostream>

#include "command.h"
#include "index_common.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Használat: xbase-tool tags FÁJL\n";
    return 2;
  }
  xbase_tool::open_index idx;
  if (!xbase_tool::open_index_of(args[0], idx, err)) return 1;
  for (const auto& t : idx.index->tags()) {
    std::string kind;
    auto add = [&](const char* k) { kind += (kind.empty() ? "" : " ") + std::string(k); };
    if (t.unique) add("unique");
    if (t.candidate) add("candidate");
    if (t.descending) add("descending");
    if (!t.usable) add("unusable");
    out << t.name << "\t" << t.key << "\t" << t.for_expr << "\t" << kind << "\n";
  }
  if (auto st = idx.index->verify(); !st) {
    err << st.to_string() << "\n";
    return 1;
  }
  if (auto st = idx.index->verify_tags_listed((idx.header.info.flags & 0x01) != 0); !st) {
    err << st.message() << "\n";
    return 1;
  }
  // A tag the engine cannot keep is as good as a damaged one for the program using it.
  int unusable = 0;
  for (const auto& t : idx.index->tags())
    if (!t.usable) {
      err << idx.index->path().filename().string() << ": tag " << t.name << " cannot be used ("
          << idx.index->why_unusable(t.name) << "); reindex\n";
      ++unusable;
    }
  return unusable ? 1 : 0;
}

const tool::command_registrar reg(
    {"tags", "tags FÁJL", "az index címkéi: név, kulcskifejezés, FOR feltétel, fajta; sérült index jelzése",
     run});

}  // namespace
