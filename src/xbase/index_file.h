#pragma once
// Internal: the structural compound index (.cdx) of one table. The table calls the hooks
// on every change so that all tags stay current, and navigates through a cursor in the
// order of one tag. Records are passed as their stored bytes (delete flag first).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/env.h"
#include "xbase/record_layout.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

// Hands the index code every record of the table, in record order, for tag builds.
// Returns false from the callback to stop early.
using record_walker =
    std::function<status(const std::function<bool(std::uint32_t recno, std::string_view record)>&)>;

// How the table holds the index. Shared use (the safe default) takes a byte-range lock on
// the .cdx for every call (shared to read, exclusive to change) and re-reads the file's pages
// when another process has changed it since; exclusive use keeps its pages cached.
struct index_open_options {
  bool shared = true;
  int lock_retry_ms = 5000;
};

class index_file {
 public:
  ~index_file();
  // Opens the .cdx beside a table; validates its header and tag directory.
  static result<std::unique_ptr<index_file>> open(env& e, const fs::path& cdx_path,
                                                  const detail::record_layout& layout, bool read_only,
                                                  const index_open_options& options = {});
  // Creates an empty .cdx (tag directory only).
  static result<std::unique_ptr<index_file>> create(env& e, const fs::path& cdx_path,
                                                    const detail::record_layout& layout,
                                                    const index_open_options& options = {});

  std::vector<tag_info> tags() const;
  bool has_tag(std::string_view name) const;
  // Why a tag cannot be used (empty when it can, or when there is no such tag).
  std::string why_unusable(std::string_view name) const;
  status create_tag(std::string_view name, std::string_view key_expr, std::string_view for_expr, bool unique,
                    const record_walker& walk);
  // Several tags in one pass over the records and one write of the file.
  status create_tags(const std::vector<tag_def>& defs, const record_walker& walk);
  status delete_tag(std::string_view name);
  status rebuild(const record_walker& walk);  // every tag anew from the records

  // Maintenance hooks.
  status record_added(std::uint32_t recno, std::string_view record);
  status record_changed(std::uint32_t recno, std::string_view old_record, std::string_view new_record);
  status records_cleared();  // zap

  // Navigation in the order of one tag. Positions are record numbers; 0 means none
  // (before the first or after the last). Records the FOR condition excludes are absent.
  result<std::uint32_t> first(std::string_view tag);
  result<std::uint32_t> last(std::string_view tag);
  // The neighbour of `recno` whose stored record is `record` (so its key can be computed).
  result<std::uint32_t> next(std::string_view tag, std::uint32_t recno, std::string_view record);
  result<std::uint32_t> prev(std::string_view tag, std::uint32_t recno, std::string_view record);
  struct seek_result {
    bool found = false;
    std::uint32_t recno = 0;  // the equal key, else the next greater key, 0 at the end
  };
  // `key` is evaluated against the tag's key type: text (UTF-8, converted to the table's
  // code page), number, date. Character keys shorter than the tag's key length match as a
  // prefix unless `exact`.
  result<seek_result> seek(std::string_view tag, const value& key, bool exact);
  // The same for key bytes as stored (a prefix of them matches as a prefix).
  result<seek_result> seek_key(std::string_view tag, std::string_view key_bytes);

  // Walks every page of every tag, checking pointers, counts and key order: `damaged`
  // when anything fails.
  status verify();
  // verify() and more: every usable tag must hold exactly the keys its expression gives for
  // the records its FOR condition admits (`damaged` names the first record that differs).
  status verify(const record_walker& walk);
  // `damaged` when the table's header flags this structural index (`flagged`) but the index
  // lists no tag: the tags were lost.
  status verify_tags_listed(bool flagged) const;
  // Every entry of a tag in tag order (keys as stored), for tools and checks.
  struct entry {
    std::string key;
    std::uint32_t recno = 0;
  };
  result<std::vector<entry>> entries(std::string_view tag);
  // The key a stored record has in a tag (key-length bytes), e.g. to tell whether the
  // record a seek stands on carries the sought key.
  result<std::string> key_of(std::string_view tag, std::string_view record) const;

  status flush();
  const fs::path& path() const;

 private:
  struct impl;
  explicit index_file(std::unique_ptr<impl> p);
  std::unique_ptr<impl> p_;
};

}  // namespace xbase
