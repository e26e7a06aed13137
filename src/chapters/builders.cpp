#include "chapters/builders.h"

#include <cstdint>
#include <string>

#include "chapters/builders_internal.h"
#include "chapters/rebuild.h"
#include "chapters/text_helpers.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapters {

const std::vector<chapter_info>& chapter_table() {
  static const std::vector<chapter_info> chapters{
      {"11", "1101", "szbevez", "ny1", &nybev},   {"12", "1201", "szszab", "ny1", &nyszab1},
      {"13", "1301", "szszab", "ny2", &nyszab2},  {"21", "2101", "szfb", "ny1", &nyfb},
      {"31", "3101", "szszab2", "ny1", &nyszab3}, {"41", "4101", "szszab2", "ny2", &nyszab4},
  };
  return chapters;
}

const chapter_info* find_chapter(std::string_view prefix) {
  for (const auto& c : chapter_table()) {
    if (c.prefix == prefix) return &c;
  }
  return nullptr;
}

namespace {

using detail::check;

const chapter_info& chapter_or_throw(std::string_view prefix) {
  const chapter_info* info = find_chapter(prefix);
  if (info == nullptr) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::invalid, "unknown chapter prefix " + std::string(prefix)));
  }
  return *info;
}

bool has_prefix(const xbase::table& t, std::string_view prefix) {
  return t.str("cskod").substr(0, prefix.size()) == prefix;
}

// Deletes every row whose chapter code begins with the prefix, except record `keep` (0: none),
// then packs the table.
void delete_chapter_rows(xbase::table& t, std::string_view prefix, std::uint32_t keep = 0) {
  check(t.go_top());
  while (!t.eof()) {
    if (t.recno() != keep && has_prefix(t, prefix)) check(t.delete_record());
    check(t.skip(1));
  }
  check(t.pack());
}

// Runs `f`, turning the engine's exceptions into the status the caller gets.
template <class F>
xbase::status guarded(F&& f) {
  try {
    f();
    return xbase::status::ok();
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

}  // namespace

xbase::status rebuild_screen_text(xbase::session& s, const builder_context& ctx, std::string_view prefix) {
  return guarded([&] {
    const chapter_info& info = chapter_or_throw(prefix);
    xbase::table& preview = detail::need(s, info.preview_table);
    check(preview.go_top());
    if (preview.eof()) check(preview.append_blank());
    // A chapter whose text cannot be built keeps its last screen text.
    const std::string last = preview.str(info.preview_memo);
    check(preview.replace(info.preview_memo, std::string_view()));
    check(preview.pack());
    try {
      info.builder(s, ctx, false);
    } catch (const xbase::error&) {
      if (preview.go_top().is_ok() && !preview.eof())
        (void)preview.replace(info.preview_memo, std::string_view(last));
      throw;
    }
    check(preview.go_top());
    if (preview.eof()) return;
    std::string text = preview.str(info.preview_memo);
    check(preview.replace(info.preview_memo, std::string_view(sorkizar_screen(text, ctx.lapsz))));
  });
}

xbase::status rebuild_print_text(xbase::session& s, const builder_context& ctx, std::string_view prefix) {
  return guarded([&] {
    const chapter_info& info = chapter_or_throw(prefix);
    xbase::table& csopfej = detail::need(s, "csopfej");
    xbase::table& nyom = detail::need(s, "nyom");
    // The builder runs before the old rows go, so that a chapter whose text cannot be built
    // (a damaged memo, say) keeps its last print text; the outcome is the same otherwise.
    const std::uint32_t before = csopfej.reccount();
    info.builder(s, ctx, true);
    const std::uint32_t built = csopfej.reccount();
    if (built != before + 1) {
      throw xbase::error(
          xbase::status::error(xbase::error_kind::invalid,
                               "csopfej: the builder of chapter " + info.prefix + " did not append one row"));
    }
    delete_chapter_rows(csopfej, prefix, built);
    delete_chapter_rows(nyom, prefix);

    // The chapter's rows in tag order from its code; without a usable tag, in record order.
    check(s.select("csopfej"));
    bool by_tag = csopfej.set_order("cskod").is_ok();
    if (by_tag) {
      auto found = csopfej.seek(xbase::value(info.code));
      if (!found.is_ok()) throw xbase::error(found.get_status());
      if (!found.value()) return;
    } else {
      check(csopfej.go_top());
    }
    while (!csopfej.eof()) {
      if (has_prefix(csopfej, prefix)) {
        std::string code = csopfej.str("cskod");
        std::string joined = sorkizar(s, csopfej.str("nylist"), true, code, ctx.lapsz);
        check(csopfej.replace("nylist", std::string_view(joined)));
      } else if (by_tag) {
        break;
      }
      check(csopfej.skip(1));
    }
  });
}

}  // namespace chapters
