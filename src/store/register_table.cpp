/*
 * Makes the client register, checks its index, widens its older columns and finds a client in it.
 * Creation, tagging, check and widening all take their fields and tags from `ceg_layout()`, so a
 * change there reaches each of them. Failures travel up as a status; the index check and the
 * search answer with a bool.
 */
#include "store/register_table.h"

#include <algorithm>

#include "store/folders.h"
#include "store/layouts.h"

namespace store {

using xbase::status;

status create_register(const std::filesystem::path& program, xbase::env& e) {
  auto t = create_missing(e, program, register_file, ceg_layout().fields);
  if (!t) return t.get_status();
  // Success without a table means nothing was created here, so no tags are written.
  if (!*t) return status::ok();
  status st = tag_register(**t);
  // Closed even when tagging failed; the tagging error then outranks the one from closing.
  status closed = (*t)->close();
  return st ? closed : st;
}

// Both tags in one index file renamed into place: a register with its name tag but not its
// code tag would know no client at all.
status tag_register(xbase::table& ceg) {
  std::vector<xbase::tag_def> defs;
  for (const index_tag& tag : ceg_layout().tags) defs.push_back({tag.name, tag.key, {}, false});
  return ceg.replace_tags(defs);
}

bool register_index_whole(const std::filesystem::path& program, xbase::env& e) {
  if (!e.exists(xbase::find_case_insensitive(e, program, register_index))) return false;
  auto t = xbase::table::open(register_path(e, program), {xbase::share_mode::shared, true}, {}, e);
  if (!t) return true;  // not ours to judge here: the open that follows reports it
  const auto tags = t.value()->tags();
  for (const index_tag& want : ceg_layout().tags) {
    const bool there = std::any_of(tags.begin(), tags.end(), [&](const xbase::tag_info& have) {
      return have.usable && xbase::upper(have.name) == xbase::upper(want.name);
    });
    if (!there) return false;
  }
  return true;
}

status widen_register(xbase::table& ceg) {
  for (const char* name : {"varos", "cim"}) {
    const int have = ceg.field_index(name);
    if (have < 0) continue;
    for (const xbase::field_def& want : ceg_layout().fields) {
      if (xbase::upper(want.name) != xbase::upper(name)) continue;
      // Widens only: a column already wider than the layout keeps its width.
      if (ceg.fields()[static_cast<std::size_t>(have)].width < want.width)
        if (status st = ceg.alter_field(name, want); !st) return st;
    }
  }
  return status::ok();
}

bool seek_client(xbase::table& ceg, std::string_view code) {
  if (ceg.set_order("vkod")) {
    auto hit = ceg.seek(xbase::value(std::string(code)));
    if (hit.is_ok() && hit.value()) return true;
  }
  (void)ceg.set_order("");
  // Reached after a miss in the index too, so an unknown code costs a full walk. Stored codes are
  // compared without trailing blanks, so `code` must carry none.
  for (auto st = ceg.go_top(); st && !ceg.eof(); st = ceg.skip(1))
    if (xbase::rtrim(ceg.str("vkod")) == code) return true;
  return false;
}

}  // namespace store
