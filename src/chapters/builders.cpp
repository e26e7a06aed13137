/*
 * Ties each chapter prefix to its builder and tables, and runs the two rebuilds that turn current
 * answers into stored, justified text. Both rebuilds first build the whole text in memory, then
 * clear the old text, store the new one through deliver, and finally read it back to justify it in
 * place. Engine errors travel as exceptions up to guarded, which hands them to the caller as a
 * status.
 */
#include "chapters/builders.h"

#include <cstdint>
#include <string>

#include "chapters/compose.h"
#include "chapters/rebuild.h"
#include "chapters/text_helpers.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace chapters {

const std::vector<chapter_info>& chapter_table() {
  // Built on first use and never changed, so the pointers and references handed out stay valid.
  // Chapters 12 and 13 share the table szszab, and 31 and 41 share szszab2, each with a memo of
  // its own; code working on one chapter must therefore touch only its memo and leave the row in
  // place.
  static const std::vector<chapter_info> chapters{
      {"11", "1101", "szbevez", "ny1", &nybev},   {"12", "1201", "szszab", "ny1", &nyszab1},
      {"13", "1301", "szszab", "ny2", &nyszab2},  {"21", "2101", "szfb", "ny1", &nyfb},
      {"31", "3101", "szszab2", "ny1", &nyszab3}, {"41", "4101", "szszab2", "ny2", &nyszab4},
  };
  return chapters;
}

// The match is exact: "11" finds a chapter, but the full code "1101" gives nullptr.
const chapter_info* find_chapter(std::string_view prefix) {
  for (const auto& c : chapter_table()) {
    if (c.prefix == prefix) return &c;
  }
  return nullptr;
}

namespace {

using compose::check;

const chapter_info& chapter_or_throw(std::string_view prefix) {
  const chapter_info* info = find_chapter(prefix);
  if (info == nullptr) {
    throw xbase::error(
        xbase::status::error(xbase::error_kind::invalid, "unknown chapter prefix " + std::string(prefix)));
  }
  return *info;
}

// Prefix "11" matches code "1101". An empty prefix would match every row, so callers must have
// validated the prefix before deleting by it.
bool has_prefix(const xbase::table& t, std::string_view prefix) {
  return t.str("cskod").substr(0, prefix.size()) == prefix;
}

// Deletes every row whose chapter code begins with the prefix, then packs the table.
void delete_chapter_rows(xbase::table& t, std::string_view prefix) {
  check(t.go_top());
  while (!t.eof()) {
    // Deleting only marks the row, so the skip below still moves on from it; the rows go for good
    // in the pack after the loop.
    if (has_prefix(t, prefix)) check(t.delete_record());
    check(t.skip(1));
  }
  check(t.pack());
}

// Runs `f`, turning the engine's exceptions into the status the caller gets.
template <class F>
xbase::status guarded(F&& f) {
  // Only xbase::error is caught, and other exceptions pass through. Table changes made before the
  // throw are not undone.
  try {
    f();
    return xbase::status::ok();
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

}  // namespace

void deliver(xbase::session& s, std::string_view prefix, bool vnyomt, std::string_view text) {
  const chapter_info& info = chapter_or_throw(prefix);
  if (vnyomt) {
    xbase::table& csopfej = compose::need(s, "csopfej");
    check(csopfej.append_blank());
    check(csopfej.replace("cskod", std::string_view(info.code)));
    check(csopfej.replace("nylist", text));
    check(s.select("csopfej"));
    return;
  }
  xbase::table& preview = compose::need(s, info.preview_table);
  if (preview.eof() || preview.bof()) check(preview.go_top());
  if (preview.eof()) check(preview.append_blank());
  // The new text goes after what the memo already holds, so a caller wanting a replacement must
  // empty the memo first.
  std::string joined = preview.str(info.preview_memo);
  joined += text;
  check(preview.replace(info.preview_memo, std::string_view(joined)));
  check(s.select(info.preview_table));
}

xbase::status rebuild_screen_text(xbase::session& s, const builder_context& ctx, std::string_view prefix) {
  return guarded([&] {
    const chapter_info& info = chapter_or_throw(prefix);
    xbase::table& preview = compose::need(s, info.preview_table);
    // Built first: a chapter whose text cannot be built keeps its last screen text.
    const std::string text = info.builder(s, ctx);
    check(preview.go_top());
    if (preview.eof()) check(preview.append_blank());
    // Without this, deliver would append the new text to the previous screen text. Only this
    // chapter's memo is emptied, because the row may also hold another chapter's.
    check(preview.replace(info.preview_memo, std::string_view()));
    check(preview.pack());
    deliver(s, prefix, false, text);
    check(preview.go_top());
    if (preview.eof()) return;
    std::string written = preview.str(info.preview_memo);
    check(preview.replace(info.preview_memo, std::string_view(sorkizar_screen(written, ctx.lapsz))));
  });
}

xbase::status rebuild_print_text(xbase::session& s, const builder_context& ctx, std::string_view prefix) {
  return guarded([&] {
    const chapter_info& info = chapter_or_throw(prefix);
    // Both tables are looked up before anything is deleted, so a closed one ends the rebuild with
    // the old rows intact.
    xbase::table& csopfej = compose::need(s, "csopfej");
    xbase::table& nyom = compose::need(s, "nyom");
    // Built before the old rows go, so that a chapter whose text cannot be built (a damaged
    // memo, say) keeps its last print text.
    const std::string text = info.builder(s, ctx);
    delete_chapter_rows(csopfej, prefix);
    delete_chapter_rows(nyom, prefix);
    deliver(s, prefix, true, text);

    // The chapter's rows in tag order from its code; without a usable tag, in record order.
    check(s.select("csopfej"));
    bool by_tag = csopfej.set_order("cskod").is_ok();
    if (by_tag) {
      auto found = csopfej.seek(xbase::value(info.code));
      if (!found.is_ok()) throw xbase::error(found.get_status());
      // Leaves only the lambda, so finding no row counts as success.
      if (!found.value()) return;
    } else {
      check(csopfej.go_top());
    }
    while (!csopfej.eof()) {
      // In tag order the chapter's rows stand together, so the first foreign code ends the loop.
      // In record order foreign rows may lie between them and are just passed over. Only nylist is
      // rewritten, so a row keeps its place under the cskod tag while the loop runs.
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
