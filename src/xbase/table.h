#pragma once
// One open table (.dbf with its .fpt memo file and structural .cdx index).
//
// Field access and changes work on the current record. There is no save step: in shared
// use a replace is written to the file when it returns (the record locked for the write,
// retried for the retry time, and released again unless the caller already held the lock);
// in exclusive use, where no one else can look, changes and appends are collected in memory
// and written on flush(), close() and whenever the buffer moves on, records always before
// the header count that makes them part of the table.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/env.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase {

struct settings {
  bool exact = true;           // text comparison over the whole length
  bool deleted_hidden = true;  // deleted records invisible to navigation
  bool near = true;            // a missed seek stands on the next greater key
  int lock_retry_ms = 5000;    // how long a lock attempt is retried
  bool exclusive = true;       // an open that does not ask for shared use is exclusive
  int memo_width = 80;
};

enum class share_mode { by_settings, shared, exclusive };

struct open_options {
  share_mode mode = share_mode::by_settings;
  bool read_only = false;
  // Shared and read only: records are read in blocks, as in exclusive use, so a change another
  // user makes meanwhile may show only when its block is read again. For tools that list a
  // table once; the program's own shared opens read every record fresh.
  bool read_ahead = false;
};

struct create_options {
  code_page cp = code_page::cp1250;
  std::uint8_t version = 0x30;
  std::string backlink;    // relative file name of the container for a member table, else empty
  bool overwrite = true;   // files are overwritten without asking
  bool container = false;  // header flag 0x04: the table is a database container (.dbc)
  std::uint16_t memo_block_size = 64;
  // The files are written under their own names at once instead of under temporary names
  // renamed into place: for a folder that no one else uses yet (a data set being built in
  // a work folder that replaces the real one only when complete).
  bool in_place = false;
};

struct tag_info {
  std::string name;      // upper case as stored
  std::string key;       // key expression as stored, e.g. "UPPER(VNEV)"
  std::string for_expr;  // FOR condition, empty when none
  bool unique = false;
  bool candidate = false;
  bool descending = false;
  bool usable = true;  // false for a collation other than MACHINE: rebuild it
};

struct header_info {
  std::uint8_t version = 0;
  date last_update;
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::uint8_t flags = 0;
  std::uint8_t code_page_mark = 0;
  std::string backlink;
};

// A tag to create: name, key expression, FOR condition (empty: none).
struct tag_def {
  std::string name;
  std::string key;
  std::string for_expr;
  bool unique = false;
};

class index_file;  // the structural .cdx; internal

class table {
 public:
  ~table();
  table(const table&) = delete;
  table& operator=(const table&) = delete;

  // Creates the table files (and an empty memo file when a field needs one).
  static status create(const fs::path& path, const std::vector<field_def>& fields,
                       const create_options& options = {}, env& e = env::posix());
  // Opens a table; `s` supplies the environment settings (copied; see set_settings).
  static result<std::unique_ptr<table>> open(const fs::path& path, const open_options& options = {},
                                             const settings& s = {}, env& e = env::posix());
  status close();
  // Deletes a table's files (.dbf, memo, structural index). Fails with `busy` while any
  // process has the table open.
  static status remove(const fs::path& path, env& e = env::posix());
  // Rewrites the container backlink of a table's header (empty: a free table). The table
  // must not be open elsewhere; it is opened exclusively for the change.
  static status write_backlink(const fs::path& path, std::string_view backlink, env& e = env::posix());

  // --- facts ---
  const fs::path& path() const;
  std::string name() const;                      // file stem, lower case
  const std::vector<field_def>& fields() const;  // visible fields in stored order (no _NullFlags)
  int field_index(std::string_view name) const;  // case-insensitive; -1 when missing
  bool has_field(std::string_view name) const { return field_index(name) >= 0; }
  code_page codepage() const;
  header_info header() const;
  bool shared() const;
  bool read_only() const;
  void set_settings(const settings& s);
  const settings& get_settings() const;

  // --- navigation: in the current order, deleted records skipped when hidden ---
  std::uint32_t reccount() const;  // physical count, deleted included
  std::uint32_t recno() const;     // reccount()+1 at eof
  bool bof() const;
  bool eof() const;
  status go_top();
  status go_bottom();
  status go(std::uint32_t recno);  // physical; any record, deleted or not
  status skip(long count = 1);
  bool deleted() const;  // current record carries the delete flag

  // --- fields of the current record; throw xbase::error for an unknown name ---
  value get(std::string_view field) const;
  std::string str(std::string_view field) const;  // C, M, V as UTF-8 (C padded); others as text
  double num(std::string_view field) const;       // N, F, B, Y, I; 0 for blank
  bool logical(std::string_view field) const;     // L; false for blank
  std::optional<xbase::date> dat(std::string_view field) const;
  bool is_null(std::string_view field) const;
  // The same by position among fields() (0 …), for listings that read every field of every
  // record: no name to look up, the text appended to `out`. Out of range throws xbase::error.
  bool is_null_at(std::size_t field) const;
  void append_str_at(std::size_t field, std::string& out) const;  // str() appended

  // --- changes of the current record ---
  // C is truncated to its width (in characters); N/F are formatted to width and decimals
  // and a value that does not fit gives kind `invalid` and leaves the field unchanged.
  status replace(std::string_view field, const value& v);
  status replace(std::string_view field, std::string_view text) { return replace_text_(field, text); }
  status replace(std::string_view field, const char* text) { return replace_text_(field, text); }
  status replace(std::string_view field, const std::string& text) { return replace_text_(field, text); }
  status replace(std::string_view field, double number) { return replace(field, value(number)); }
  status replace(std::string_view field, int number) {
    return replace(field, value(static_cast<double>(number)));
  }
  status replace(std::string_view field, bool flag) { return replace(field, value(flag)); }
  status replace(std::string_view field, xbase::date d) { return replace(field, value(d)); }
  status append_blank();  // the new record becomes current
  status delete_record();
  status recall();

  // --- locks (shared use); all retried for the settings' retry time ---
  status lock_record(std::uint32_t recno = 0);  // 0: the current record
  status unlock_record(std::uint32_t recno = 0);
  status lock_table();  // whole table: blocks others' record locks and appends
  status unlock_all();
  bool record_locked(std::uint32_t recno = 0) const;  // by this table object

  // --- whole-table operations (exclusive use) ---
  status pack();  // removes deleted records, compacts the memo file, rebuilds the tags
  status zap();   // removes every record
  // Appends every record of another table file, matching fields by name, converting types
  // and truncating to width. Deleted source records are skipped when hidden.
  status append_from(const fs::path& source);
  status copy_structure(const fs::path& target, const create_options& options = {});
  status add_field(const field_def& field);
  // Widen or retype a column keeping its data (converted as append_from does).
  status alter_field(std::string_view name, const field_def& field);
  // Writes buffered records and memo blocks to the files (exclusive use buffers appends and
  // changes; shared use writes through). close() flushes too.
  status flush();
  // The backlink of this open table (exclusive use).
  status set_backlink(std::string_view backlink);
  // Reads every record and memo, checking delete flags, dates, numbers and memo blocks,
  // then the structural index: the first fault found, as `damaged` naming file and record.
  status verify();

  // --- structural compound index ---
  std::vector<tag_info> tags() const;
  status create_tag(std::string_view name, std::string_view key_expr, std::string_view for_expr = {},
                    bool unique = false);
  // The same for several tags at once: the records are read once and the index file is
  // written once, whatever the number of tags. Nothing changes when any definition is bad.
  status create_tags(const std::vector<tag_def>& defs);
  status delete_tag(std::string_view name);
  status delete_all_tags();  // also removes the .cdx file
  // Every tag dropped and exactly `defs` built, in a new index file written beside the old one
  // and renamed into place: an interruption leaves the old index file (whole, damaged or
  // missing, as it was) or the new one with all of `defs`, never a part of them. The old file
  // is not read, so a damaged one is replaced too. An empty `defs` is delete_all_tags().
  status replace_tags(const std::vector<tag_def>& defs);
  status reindex();
  status set_order(std::string_view tag);  // empty: record order
  std::string order() const;               // current tag name, empty for record order
  // Seeks in the current order. A character key is compared by its length unless the
  // settings say exact (then blank-padded to the key length). Returns whether an equal key
  // was found; on a miss the table stands on the next greater key when `near` is set,
  // otherwise at eof.
  result<bool> seek(const value& key);
  bool found() const;

 private:
  struct impl;
  explicit table(std::unique_ptr<impl> p);
  status replace_text_(std::string_view field, std::string_view text);
  status restructure_(const std::vector<field_def>& new_fields, const std::vector<int>& source_of,
                      bool drop_deleted);
  std::unique_ptr<impl> p_;
  friend class index_file;
  friend class database;
};

// A field layout as text ("VKOD C(3)", "NOVEL N(4,2)"), for tools and messages.
std::string describe(const field_def& f);

}  // namespace xbase
