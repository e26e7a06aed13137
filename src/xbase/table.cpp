// The table: header, record buffer, navigation and the structural index hooks. The memo file
// (memo_file), the record codec (record_codec) and the lock ranges (lock_ranges) live in
// files of their own.
//
// Exclusive use keeps a window of consecutive records in memory and writes it back when
// the window moves, on flush() and on close(); appended records and memo blocks are
// collected the same way. Records are always written before the header count that makes
// them part of the table, and memo blocks before the records that point at them, so an
// interruption leaves a table that opens with every record written before it. Shared use
// writes through at once and re-reads the record count, so other users see each change.
#include "xbase/table.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include "xbase/ascii.h"
#include "xbase/index_file.h"
#include "xbase/lock_ranges.h"
#include "xbase/memo_file.h"
#include "xbase/record_codec.h"
#include "xbase/table_format.h"

namespace xbase {

using detail::get_be32;
using detail::get_le32;
using detail::lower_ascii;
using detail::memo_file_name;
using detail::number_of;
using detail::parse_number;
using detail::put_be32;
using detail::put_le32;
using detail::retry_lock;
using detail::upper_ascii;

namespace {

constexpr std::size_t kWindowBytes = 256 * 1024;

// Where a structure change keeps the old memo file until the new table is in place.
fs::path aside_memo_path(const fs::path& table_path) {
  const fs::path memo = memo_file_name(table_path, false);
  return table_path.parent_path() / (table_path.stem().string() + ".~old" + memo.extension().string());
}

// Finishes or undoes a structure change that an interruption stopped between its renames:
// with the new table still beside (~tmp), the old memo file goes back; once the new table
// is in place, the old memo file is surplus.
status recover(env& e, const fs::path& table_path) {
  const fs::path folder = table_path.parent_path();
  const std::string stem = table_path.stem().string();
  const fs::path aside = aside_memo_path(table_path);
  const fs::path tmp = folder / (stem + ".~tmp.dbf");
  const fs::path memo = find_case_insensitive(e, folder, memo_file_name(table_path, false));
  if (e.exists(aside)) {
    if (e.exists(tmp)) {
      if (e.exists(memo))
        if (auto st = e.remove(memo); !st) return st;
      if (auto st = e.rename(aside, memo); !st) return st;
    } else {
      if (auto st = e.remove(aside); !st) return st;
    }
  }
  if (e.exists(tmp))
    if (auto st = e.remove(tmp); !st) return st;
  const fs::path tmp_memo = folder / (stem + ".~tmp.fpt");
  if (e.exists(tmp_memo))
    if (auto st = e.remove(tmp_memo); !st) return st;
  return status::ok();
}

}  // namespace

std::string describe(const field_def& f) {
  std::string s = f.name + " " + std::string(1, static_cast<char>(f.type));
  switch (f.type) {
    case field_type::character:
    case field_type::varchar:
    case field_type::varbinary:
      s += "(" + std::to_string(f.width) + ")";
      break;
    case field_type::numeric:
    case field_type::floating:
      s += "(" + std::to_string(f.width);
      if (f.decimals) s += "," + std::to_string(f.decimals);
      s += ")";
      break;
    default:
      break;
  }
  if (f.nullable) s += " NULL";
  return s;
}

struct table::impl {
  env* e = nullptr;
  fs::path path;
  std::string fname;  // file name for messages
  std::unique_ptr<file> f;
  bool is_shared = false;
  bool is_read_only = false;
  bool read_ahead = false;  // shared and read only: records read in blocks (open_options)
  xbase::settings s;

  detail::parsed_header h;
  std::vector<field_def> visible;
  std::vector<int> visible_at;   // layout index of each visible field
  std::uint32_t count = 0;       // records of the table, buffered ones included
  std::uint32_t disk_count = 0;  // the count the file's header holds
  bool header_dirty = false;     // date or autoincrement values to write with the count
  bool date_stamped = false;

  // Window of records [win_first, win_first + win_n) (exclusive use).
  std::uint32_t win_first = 0;
  std::uint32_t win_n = 0;
  std::string win;
  bool win_dirty = false;
  std::uint32_t win_capacity = 1;

  std::unique_ptr<detail::memo_file> memo;
  detail::record_codec codec{h, fname};

  // Position.
  std::uint32_t recno = 0;
  bool at_bof = true;
  bool at_eof = true;
  std::string rec;
  std::string old_rec;               // the current record before a change
  std::string scratch;               // a record read while searching for the next current one
  mutable std::string memo_scratch;  // a memo's stored bytes on their way to text

  detail::record_locks locks;  // shared use

  // Structural index.
  std::unique_ptr<index_file> idx;
  status idx_status;
  bool idx_broken = false;  // a .cdx is there but could not be opened
  fs::path cdx_path;
  std::string order;
  bool was_found = false;
  // Exclusive use: a record just appended whose keys are not in the tags yet. Its fields are
  // set one by one after append_blank, and entering its keys once, when it is complete,
  // spares an erase and an insert per field in every tag. Only the current record can be
  // pending (`rec` holds it): whatever moves away from it, appends, flushes or reads the
  // tags settles it first, and a flush does so before it writes the index pages.
  std::uint32_t index_pending = 0;

  std::uint16_t reclen() const { return h.info.record_length; }
  std::uint64_t record_offset(std::uint32_t n) const {
    return h.info.header_length + static_cast<std::uint64_t>(n - 1) * reclen();
  }
  const detail::record_layout& layout() const { return h.layout; }

  status damaged(const std::string& what) const {
    return status::error(error_kind::damaged, fname + ": " + what);
  }
  status invalid(const std::string& what) const {
    return status::error(error_kind::invalid, fname + ": " + what);
  }

  // ------------------------------------------------------------------ records
  status flush_memo() { return memo ? memo->flush() : status::ok(); }

  status write_count() {
    if (!date_stamped) {
      const date t = date::today();
      h.raw[1] = static_cast<char>(t.year % 100);
      h.raw[2] = static_cast<char>(t.month);
      h.raw[3] = static_cast<char>(t.day);
      date_stamped = true;
      header_dirty = true;
    }
    put_le32(h.raw.data() + 4, count);
    h.info.record_count = count;
    // Only the date and the count unless descriptors changed: another user may have set
    // the flags byte meanwhile.
    status st =
        header_dirty ? f->write_at(0, h.raw.data(), h.raw.size()) : f->write_at(1, h.raw.data() + 1, 7);
    if (!st) return st;
    header_dirty = false;
    disk_count = count;
    return status::ok();
  }

  status flush_window() {
    if (!win_dirty) return status::ok();
    if (auto st = flush_memo(); !st) return st;
    const bool tail = win_first + win_n - 1 == count;
    std::string out;
    const std::string* data = &win;
    if (tail) {
      out.reserve(win.size() + 1);
      out = win;
      out += '\x1A';
      data = &out;
    }
    if (auto st = f->write_at(record_offset(win_first), data->data(), data->size()); !st) return st;
    win_dirty = false;
    return commit();
  }

  // The index pages of the records written, then the count that makes them part of the
  // table: a writer stopped before the count leaves keys past it, which verify() names.
  status commit() {
    if (auto st = settle_index(); !st) return st;
    if (idx)
      if (auto st = idx->flush(); !st) return st;
    if (count != disk_count || header_dirty) return write_count();
    return status::ok();
  }

  status flush_all() {
    if (auto st = flush_window(); !st) return st;
    if (auto st = flush_memo(); !st) return st;
    return commit();
  }

  // Enters the keys of the pending appended record into the tags (once: a failure leaves
  // the index to be rebuilt, which reads every record anyway).
  status settle_index() {
    if (!index_pending) return status::ok();
    const std::uint32_t n = index_pending;
    index_pending = 0;
    if (!idx || idx_broken) return status::ok();
    const std::string* r = &rec;
    std::string other;
    if (recno != n || at_eof) {  // not expected: the record is read back
      if (auto st = read_record(n, other); !st) return st;
      r = &other;
    }
    if (auto st = idx->record_added(n, *r); !st) return index_fault(st);
    return status::ok();
  }

  void drop_window() {
    win_first = 0;
    win_n = 0;
    win.clear();
    win_dirty = false;
  }

  status read_direct(std::uint32_t n, std::string& out) {
    out.assign(reclen(), '\0');
    std::size_t got = 0;
    if (auto st = f->read_at(record_offset(n), out.data(), out.size(), &got); !st) return st;
    if (got < out.size())
      return damaged("record " + std::to_string(n) + " is cut short at offset " +
                     std::to_string(record_offset(n)));
    return status::ok();
  }

  // Record n (1 … count) into `out`.
  status read_record(std::uint32_t n, std::string& out) {
    if (is_shared && !read_ahead) return read_direct(n, out);
    if (win_n && n >= win_first && n < win_first + win_n) {
      out.assign(win, static_cast<std::size_t>(n - win_first) * reclen(), reclen());
      return status::ok();
    }
    // Reading on from the window's end reads ahead; a jump (an index order, go) reads a
    // few kilobytes only.
    const bool sequential = win_n > 0 && n == win_first + win_n;
    if (auto st = flush_window(); !st) return st;
    drop_window();
    const std::uint32_t span = sequential ? win_capacity : std::max<std::uint32_t>(1, 4096u / reclen());
    const std::uint32_t last = std::min(count, n + span - 1);
    const std::uint32_t k = last - n + 1;
    std::string buf(static_cast<std::size_t>(k) * reclen(), '\0');
    std::size_t got = 0;
    if (auto st = f->read_at(record_offset(n), buf.data(), buf.size(), &got); !st) return st;
    if (got < buf.size()) {
      const std::uint32_t bad = n + static_cast<std::uint32_t>(got / reclen());
      return damaged("record " + std::to_string(bad) + " is cut short at offset " +
                     std::to_string(record_offset(bad)));
    }
    win = std::move(buf);
    win_first = n;
    win_n = k;
    out.assign(win, 0, reclen());
    return status::ok();
  }

  status write_record(std::uint32_t n, const std::string& bytes) {
    if (is_shared) return f->write_at(record_offset(n), bytes.data(), bytes.size());
    if (!(win_n && n >= win_first && n < win_first + win_n)) {
      std::string tmp;
      if (auto st = read_record(n, tmp); !st) return st;
    }
    std::memcpy(win.data() + static_cast<std::size_t>(n - win_first) * reclen(), bytes.data(), reclen());
    win_dirty = true;
    return status::ok();
  }

  bool has_autoincrement() const {
    for (const auto& fd : h.layout.fields)
      if (fd.autoincrement) return true;
    return false;
  }

  // Autoincrement fields of `r` take the next values from their descriptors.
  void assign_autoincrement(std::string& r) {
    for (std::size_t i = 0; i < h.layout.fields.size(); ++i) {
      if (!h.layout.fields[i].autoincrement) continue;
      char* d = h.raw.data() + 32 + 32 * i;
      const std::uint32_t next = get_le32(d + 19);
      const std::uint8_t step = static_cast<std::uint8_t>(d[23]);
      put_le32(r.data() + h.layout.offsets[i], next);
      put_le32(d + 19, next + (step ? step : 1));
      header_dirty = true;
    }
  }

  // Appends a record; with `autoinc` its counting fields are numbered first (in shared use
  // from the header as it is on disk, under the header lock).
  status append_record_bytes(std::string& bytes, bool autoinc = false) {
    if (count >= detail::kMaxRecords) return invalid("too many records");
    autoinc = autoinc && has_autoincrement();
    if (is_shared) {
      const bool own = locks.table_locked();
      if (!own)
        if (auto st = retry_lock(*f, detail::kHeaderLock, 1, true, s.lock_retry_ms); !st)
          return status::error(error_kind::locked, fname + ": the header is locked by another user");
      status st = [&]() -> status {
        if (auto r = refresh_count(); !r) return r;
        if (autoinc) {
          std::size_t got = 0;
          std::string fresh(h.raw.size(), '\0');
          if (auto r = f->read_at(0, fresh.data(), fresh.size(), &got); !r) return r;
          if (got < fresh.size()) return damaged("header cut short");
          h.raw = std::move(fresh);
          assign_autoincrement(bytes);
        }
        std::string out = bytes;
        out += '\x1A';
        if (auto r = f->write_at(record_offset(count + 1), out.data(), out.size()); !r) return r;
        ++count;
        return write_count();
      }();
      if (!own) (void)f->unlock(detail::kHeaderLock, 1);
      return st;
    }
    if (autoinc) assign_autoincrement(bytes);
    const std::uint32_t n = count + 1;
    if (win_n && win_first + win_n == n && win_n < win_capacity) {
      win += bytes;
      ++win_n;
    } else {
      if (auto st = flush_window(); !st) return st;
      drop_window();
      win = bytes;
      win_first = n;
      win_n = 1;
    }
    win_dirty = true;
    count = n;
    return status::ok();
  }

  // Shared use: another user's appends become visible.
  status refresh_count() {
    if (!is_shared) return status::ok();
    char b[4];
    std::size_t got = 0;
    if (auto st = f->read_at(4, b, 4, &got); !st) return st;
    if (got < 4) return damaged("header cut short");
    const std::uint32_t c = get_le32(b);
    if (c != count) {
      auto size = f->size();
      if (!size) return size.get_status();
      if (size.value() < record_offset(c + 1))
        return damaged("truncated: header counts " + std::to_string(c) + " records");
      count = disk_count = c;
      h.info.record_count = c;
      put_le32(h.raw.data() + 4, c);
    }
    return status::ok();
  }

  // ------------------------------------------------------------------ decode
  int field_or_throw(std::string_view name) const {
    const int i = h.layout.find(name);
    if (i < 0 || h.layout.fields[static_cast<std::size_t>(i)].system)
      throw error(status::error(error_kind::missing, fname + ": no field " + std::string(name)));
    return i;
  }

  int visible_or_throw(std::size_t k) const {
    if (k >= visible_at.size())
      throw error(status::error(error_kind::missing, fname + ": no field number " + std::to_string(k + 1)));
    return visible_at[k];
  }

  // What table::str() gives for field `fi`, appended to `out`: the common kinds straight from
  // the record bytes, the rest through the decoded value.
  void append_text(int fi, std::string& out) const {
    const auto& fd = h.layout.fields[static_cast<std::size_t>(fi)];
    if (!at_eof && !codec.bit(rec, h.null_bit[static_cast<std::size_t>(fi)])) {
      const std::string_view b = h.layout.bytes(rec, fi);
      switch (fd.type) {
        case field_type::character:
          if (fd.binary) break;
          append_utf8(h.layout.cp, b, out);
          return;
        case field_type::numeric:
        case field_type::floating: {
          // Shown as stored: no need to parse the number first.
          std::size_t from = 0, to = b.size();
          while (from < to && b[from] == ' ') ++from;
          while (to > from && b[to - 1] == ' ') --to;
          out.append(b.substr(from, to - from));
          return;
        }
        case field_type::date: {
          const auto d = date::from_dtos(b);
          if (!d) {
            out += "    .  .  ";
            return;
          }
          // from_dtos gives years 1-9999: always four digits.
          char t[10] = {static_cast<char>('0' + d->year / 1000),
                        static_cast<char>('0' + d->year / 100 % 10),
                        static_cast<char>('0' + d->year / 10 % 10),
                        static_cast<char>('0' + d->year % 10),
                        '.',
                        static_cast<char>('0' + d->month / 10),
                        static_cast<char>('0' + d->month % 10),
                        '.',
                        static_cast<char>('0' + d->day / 10),
                        static_cast<char>('0' + d->day % 10)};
          out.append(t, sizeof t);
          return;
        }
        case field_type::logical: {
          const char c = b[0];
          if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            out += 'T';
          else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            out += 'F';
          return;
        }
        case field_type::integer: {
          char t[16];
          const auto r = std::to_chars(t, t + sizeof t, static_cast<std::int32_t>(get_le32(b.data())));
          out.append(t, static_cast<std::size_t>(r.ptr - t));
          return;
        }
        case field_type::memo:
          if (fd.binary) break;
          codec.memo_bytes(rec, fi, recno, memo_scratch);
          append_utf8(h.layout.cp, memo_scratch, out);
          return;
        default:
          break;
      }
    }
    out += text_of_value(fi);
  }

  std::string text_of_value(int fi) const {
    const auto& fd = h.layout.fields[static_cast<std::size_t>(fi)];
    const value v = at_eof ? codec.decode(codec.blank(), fi, recno) : codec.decode(rec, fi, recno);
    if (auto t = std::get_if<std::string>(&v)) return *t;
    if (std::holds_alternative<std::monostate>(v)) {
      if (fd.type == field_type::date) return date{}.hungarian();
      return {};
    }
    switch (fd.type) {
      case field_type::numeric:
      case field_type::floating:
        return alltrim(h.layout.bytes(rec, fi));
      default:
        break;
    }
    if (auto d = std::get_if<double>(&v)) {
      char buf[64];
      if (fd.type == field_type::currency)
        std::snprintf(buf, sizeof buf, "%.4f", *d);
      else
        std::snprintf(buf, sizeof buf, "%.15g", *d);
      return buf;
    }
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto b = std::get_if<bool>(&v)) return *b ? "T" : "F";
    if (auto d = std::get_if<date>(&v)) return d->hungarian();
    if (auto t = std::get_if<datetime>(&v)) {
      char buf[32];
      const int sec = t->milliseconds / 1000;
      std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", sec / 3600, (sec / 60) % 60, sec % 60);
      return t->day.hungarian() + buf;
    }
    return {};
  }

  // ------------------------------------------------------------------ navigation
  bool hidden(const std::string& r) const { return s.deleted_hidden && !r.empty() && r[0] == '*'; }

  status load(std::uint32_t n) {
    if (auto st = read_record(n, rec); !st) return st;
    recno = n;
    return status::ok();
  }

  // The record a search just read (left in `scratch`) becomes current without a second read.
  status take(std::uint32_t n) {
    rec.swap(scratch);
    recno = n;
    return status::ok();
  }

  void set_eof() {
    recno = count + 1;
    at_eof = true;
    rec = codec.blank();
  }

  // Shared use: the count only grows while this user has the table open (a pack or zap needs
  // it alone), so it is read again only when navigation reaches past the known end.
  status refresh_past(std::uint32_t n, bool& refreshed) {
    if (!is_shared || refreshed || n <= count) return status::ok();
    refreshed = true;
    return refresh_count();
  }

  // The first visible record at or after n in record order, its bytes in `scratch`; 0 for none.
  result<std::uint32_t> visible_from(std::uint32_t n, int dir, bool& refreshed) {
    std::string& r = scratch;
    while (n >= 1) {
      if (n > count) {
        if (dir < 0) {
          n = count;
          continue;
        }
        if (auto st = refresh_past(n, refreshed); !st) return st;
        if (n > count) break;
      }
      if (auto st = read_record(n, r); !st) return st;
      if (!hidden(r)) return n;
      n = dir > 0 ? n + 1 : n - 1;
    }
    return 0u;
  }

  bool ordered() const { return !order.empty() && idx; }

  result<std::uint32_t> order_step(std::uint32_t from, int dir, bool& refreshed) {
    // from == 0: the first (dir > 0) or last (dir < 0) in order.
    std::uint32_t n = from;
    std::string& r = scratch;
    r = rec;
    // A sound index visits each record once; more steps than records mean a loop.
    for (std::uint64_t steps = 0;; ++steps) {
      if (steps > static_cast<std::uint64_t>(count) + 1)
        return damaged("index " + cdx_path.filename().string() + " runs in a circle in tag " + order);
      result<std::uint32_t> nx = 0u;
      if (n == 0)
        nx = dir > 0 ? idx->first(order) : idx->last(order);
      else
        nx = dir > 0 ? idx->next(order, n, r) : idx->prev(order, n, r);
      if (!nx) return nx;
      n = nx.value();
      if (n == 0) return 0u;
      if (auto st = refresh_past(n, refreshed); !st) return st;
      if (n > count)
        return damaged("index " + cdx_path.filename().string() + " points at record " + std::to_string(n));
      if (auto st = read_record(n, r); !st) return st;
      if (!hidden(r)) return n;
    }
  }

  status go_end(int dir) {
    if (auto st = settle_index(); !st) return st;
    bool refreshed = false;
    if (dir < 0) {
      refreshed = true;
      if (auto st = refresh_count(); !st) return st;
    }
    at_bof = at_eof = false;
    result<std::uint32_t> n = 0u;
    if (ordered())
      n = order_step(0, dir, refreshed);
    else
      n = visible_from(dir > 0 ? 1 : count, dir, refreshed);
    if (!n) return n.get_status();
    if (n.value() == 0) {
      set_eof();
      at_bof = true;
      return status::ok();
    }
    return take(n.value());
  }

  status do_skip(long k) {
    if (auto st = settle_index(); !st) return st;
    bool refreshed = false;
    if (k == 0) {
      if (!at_eof && recno >= 1 && recno <= count) return load(recno);
      return status::ok();
    }
    const int dir = k > 0 ? 1 : -1;
    long left = k > 0 ? k : -k;
    if (at_eof && dir > 0) return status::ok();
    if (at_eof) {
      refreshed = true;  // back from the end: from the last record there is now
      if (auto st = refresh_count(); !st) return st;
    }
    at_bof = false;
    while (left-- > 0) {
      result<std::uint32_t> n = 0u;
      if (at_eof) {
        // Back from the end: the last visible record.
        n = ordered() ? order_step(0, -1, refreshed) : visible_from(count, -1, refreshed);
      } else if (ordered()) {
        n = order_step(recno, dir, refreshed);
      } else {
        n = visible_from(dir > 0 ? recno + 1 : recno - 1, dir, refreshed);
      }
      if (!n) return n.get_status();
      if (n.value() == 0) {
        if (dir > 0) {
          set_eof();
          return status::ok();
        }
        // Before the first: stay on the first visible record with bof set (at the end of
        // a table without visible records, eof stays set too).
        at_bof = true;
        return status::ok();
      }
      at_eof = false;
      if (auto st = take(n.value()); !st) return st;
    }
    return status::ok();
  }

  // ------------------------------------------------------------------ locks
  // An index found inconsistent is not written again until its tags are rebuilt: a change
  // entered into a wrong tree would hide the damage behind more of it.
  status index_fault(status st) {
    if (!st && st.kind() == error_kind::damaged && idx) {
      idx_broken = true;
      idx_status = st;
    }
    return st;
  }

  status ensure_write() const {
    if (is_read_only) return invalid("opened read only");
    if (idx_broken)
      return status::error(
          idx_status.kind() == error_kind::none ? error_kind::damaged : idx_status.kind(),
          fname + ": changes wait for the tags to be rebuilt (" + idx_status.message() + ")");
    return status::ok();
  }

  status lock_one(std::uint32_t n) {
    if (!is_shared) return status::ok();
    return locks.lock(*f, n, s.lock_retry_ms, fname);
  }

  void unlock_one(std::uint32_t n) { locks.unlock(*f, n); }

  // Runs `change` on the current record: locked (shared use), fresh, written, indexed.
  template <class F>
  status change_current(F&& change) {
    if (auto st = ensure_write(); !st) return st;
    if (at_eof || recno < 1 || recno > count) return invalid("no current record (end of file)");
    const std::uint32_t n = recno;
    const bool had = !is_shared || locks.held(n);
    if (!had)
      if (auto st = lock_one(n); !st) return st;
    status st = [&]() -> status {
      if (is_shared)
        if (auto r = read_direct(n, rec); !r) return r;
      // A failing change leaves the record as it was (encode() writes nothing then); the old
      // bytes are kept only for the index, in a buffer that keeps its capacity.
      if (idx) old_rec.assign(rec);
      if (auto r = change(rec); !r) return r;
      if (idx && rec == old_rec) return status::ok();
      if (auto r = write_record(n, rec); !r) {
        if (idx) rec.assign(old_rec);
        return r;
      }
      if (idx && n != index_pending)
        if (auto r = idx->record_changed(n, old_rec, rec); !r) return index_fault(r);
      return status::ok();
    }();
    if (!had) unlock_one(n);
    return st;
  }

  // ------------------------------------------------------------------ exclusive use
  // Whole-table operations need the table to themselves: an exclusive opener has it, a
  // shared one asks for it by upgrading its open lock.
  status exclusive_use(bool& upgraded) {
    upgraded = false;
    if (auto st = ensure_write(); !st) return st;
    if (!is_shared) return status::ok();
    status st = f->try_lock(detail::kOpenLock, 1, true);
    if (!st) {
      if (st.kind() == error_kind::locked)
        return status::error(error_kind::busy,
                             fname + ": in use by another user; the change needs the table alone");
      return st;
    }
    upgraded = true;
    return status::ok();
  }
  void end_exclusive_use(bool upgraded) {
    if (upgraded) (void)f->try_lock(detail::kOpenLock, 1, false);
  }

  record_walker walker() {
    return [this](const std::function<bool(std::uint32_t, std::string_view)>& cb) -> status {
      if (auto st = refresh_count(); !st) return st;
      std::string r;
      for (std::uint32_t n = 1; n <= count; ++n) {
        if (auto st = read_record(n, r); !st) return st;
        if (!cb(n, r)) break;
      }
      return status::ok();
    };
  }

  std::string cdx_name() const {
    const bool container = lower_ascii(path.extension().string()) == ".dbc";
    return path.stem().string() + (container ? ".dcx" : ".cdx");
  }

  // `found`: the index file's path when the caller has looked it up already.
  status open_index(const fs::path* found = nullptr) {
    idx.reset();
    idx_status = status::ok();
    idx_broken = false;
    cdx_path = found ? *found : find_case_insensitive(*e, path.parent_path(), cdx_name());
    const bool flagged = (h.info.flags & 0x01) != 0;
    if (!e->exists(cdx_path)) {
      // A flag without its file: the tags are gone; navigation in record order still works.
      if (flagged)
        idx_status = status::error(
            error_kind::missing, fname + ": structural index " + cdx_path.filename().string() + " not found");
      return status::ok();
    }
    auto r = index_file::open(*e, cdx_path, h.layout, is_read_only, index_options());
    if (!r) {
      // The table still opens for reading; changes wait until the tags are rebuilt, since
      // they could not be entered into the index that is there.
      idx_status = r.get_status();
      idx_broken = true;
      return status::ok();
    }
    idx = std::move(r.value());
    return status::ok();
  }

  index_open_options index_options() const {
    index_open_options o;
    o.shared = is_shared;
    o.lock_retry_ms = s.lock_retry_ms;
    return o;
  }

  bool dbt_kind() const {
    const auto v = h.info.version;
    return v == 0x83 || v == 0x8B || v == 0xCB;
  }

  status open_memo(const fs::path* found = nullptr) {
    const auto v = h.info.version;
    detail::memo_file::options o;
    o.dbt = v == 0x83 || v == 0x8B || v == 0xCB;
    o.dbt_block_size = o.dbt && v != 0x83;
    o.shared = is_shared;
    o.read_only = is_read_only;
    o.lock_retry_ms = s.lock_retry_ms;
    // A listing that reads its records in blocks accepts its memos read in blocks too.
    o.read_ahead = read_ahead;
    const fs::path mp =
        found ? *found : find_case_insensitive(*e, path.parent_path(), memo_file_name(path, o.dbt));
    auto m = detail::memo_file::open(*e, mp, o, fname);
    if (!m) return m.get_status();
    memo = std::move(m.value());
    return status::ok();
  }

  void setup_after_header() {
    visible.clear();
    visible_at.clear();
    for (std::size_t i = 0; i < h.layout.fields.size(); ++i)
      if (!h.layout.fields[i].system) {
        visible.push_back(h.layout.fields[i]);
        visible_at.push_back(static_cast<int>(i));
      }
    count = disk_count = h.info.record_count;
    win_capacity = static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / reclen()));
    drop_window();
  }

  status write_flags(std::uint8_t flags) {
    h.raw[28] = static_cast<char>(flags);
    h.info.flags = flags;
    return f->write_at(28, h.raw.data() + 28, 1);
  }
};

// ====================================================================== table

table::table(std::unique_ptr<impl> p) : p_(std::move(p)) {}

table::~table() {
  if (p_ && p_->f) (void)close();
}

namespace {

// Creates the files of a table under temporary names and renames them into place (with
// `in_place`, under their own names).
status create_files(env& e, const fs::path& path, const fs::path& memo_path, const std::string& header,
                    bool memo, std::uint16_t block_size, bool in_place) {
  const fs::path tmp = in_place ? path : fs::path(path.string() + ".tmp");
  const fs::path memo_tmp = in_place ? memo_path : fs::path(memo_path.string() + ".tmp");
  {
    auto f = e.open(tmp, open_flags::read | open_flags::write | open_flags::create | open_flags::truncate);
    if (!f) return f.get_status();
    std::string bytes = header;
    bytes += '\x1A';
    if (auto st = f.value()->write_at(0, bytes.data(), bytes.size()); !st) {
      (void)e.remove(tmp);
      return st;
    }
  }
  if (memo) {
    auto f =
        e.open(memo_tmp, open_flags::read | open_flags::write | open_flags::create | open_flags::truncate);
    if (!f) {
      (void)e.remove(tmp);
      return f.get_status();
    }
    const std::string head = detail::memo_file_header(block_size);
    if (auto st = f.value()->write_at(0, head.data(), head.size()); !st) {
      (void)e.remove(tmp);
      (void)e.remove(memo_tmp);
      return st;
    }
  }
  if (in_place) {
    if (!memo && e.exists(memo_path)) (void)e.remove(memo_path);
    return status::ok();
  }
  if (memo) {
    if (auto st = e.rename(memo_tmp, memo_path); !st) {
      (void)e.remove(tmp);
      (void)e.remove(memo_tmp);
      return st;
    }
  } else if (e.exists(memo_path)) {
    (void)e.remove(memo_path);
  }
  if (auto st = e.rename(tmp, path); !st) {
    (void)e.remove(tmp);
    return st;
  }
  return status::ok();
}

// Fails with `busy` while anyone holds the table at `path` open.
status check_not_in_use(env& e, const fs::path& path) {
  if (!e.exists(path)) return status::ok();
  auto f = e.open(path, open_flags::read | open_flags::write);
  if (!f) return f.get_status();
  status st = f.value()->try_lock(detail::kOpenLock, 1, true);
  if (!st && st.kind() == error_kind::locked)
    return status::error(error_kind::busy, path.filename().string() + ": in use by another user");
  return st;
}

}  // namespace

status table::create(const fs::path& path, const std::vector<field_def>& fields,
                     const create_options& options, env& e) {
  auto header = detail::build_header(fields, options);
  if (!header)
    return status::error(header.get_status().kind(),
                         path.filename().string() + ": " + header.get_status().message());
  // The table and the files beside it, looked up together.
  const bool container = lower_ascii(path.extension().string()) == ".dbc";
  const auto found = find_case_insensitive(e, path.parent_path(),
                                           {path.filename().string(), memo_file_name(path, false),
                                            path.stem().string() + (container ? ".dcx" : ".cdx")});
  const fs::path& real = found[0];
  if (e.exists(real)) {
    if (!options.overwrite)
      return status::error(error_kind::invalid, real.filename().string() + ": file exists");
    if (auto st = check_not_in_use(e, real); !st) return st;
  }
  bool memo = false;
  for (const auto& f : fields)
    if (detail::is_memo_type(f.type)) memo = true;
  if (auto st =
          create_files(e, real, found[1], header.value(), memo, options.memo_block_size, options.in_place);
      !st)
    return st;
  // A new table has no tags: a structural index left from an older table must go.
  const fs::path& cdx = found[2];
  if (e.exists(cdx)) return e.remove(cdx);
  return status::ok();
}

result<std::unique_ptr<table>> table::open(const fs::path& in_path, const open_options& options,
                                           const settings& s, env& e) {
  auto p = std::make_unique<impl>();
  p->e = &e;
  p->path = find_case_insensitive(e, in_path.parent_path(), in_path.filename().string());
  p->fname = p->path.filename().string();
  p->s = s;
  p->is_read_only = options.read_only;
  p->read_ahead = options.read_ahead && options.read_only;
  p->is_shared =
      options.mode == share_mode::shared || (options.mode == share_mode::by_settings && !s.exclusive);
  const bool need_write = !options.read_only || !p->is_shared;
  auto fo = e.open(p->path, need_write ? open_flags::read | open_flags::write : open_flags::read);
  if (!fo && need_write && options.read_only && fo.get_status().kind() == error_kind::io) {
    // A read-only file (a sample folder on a read-only medium) opened for reading only: the
    // open lock can only be shared then.
    fo = e.open(p->path, open_flags::read);
    p->is_shared = true;
  }
  if (!fo) {
    if (fo.get_status().kind() == error_kind::missing)
      return status::error(error_kind::missing, p->fname + ": table not found");
    return fo.get_status();
  }
  p->f = std::move(fo.value());
  if (auto st = p->f->try_lock(detail::kOpenLock, 1, !p->is_shared); !st) {
    if (st.kind() == error_kind::locked)
      return status::error(error_kind::busy, p->fname + (p->is_shared ? ": opened exclusively by another user"
                                                                      : ": in use by another user"));
    return st;
  }
  // Leftovers of an interrupted structure change are settled by the first user that may
  // (the change itself needed the table alone, so no one else is in the middle of one).
  if (!options.read_only && e.exists(aside_memo_path(p->path))) {
    const bool alone = !p->is_shared || p->f->try_lock(detail::kOpenLock, 1, true);
    if (alone) {
      if (auto st = recover(e, p->path); !st) return st;
      if (p->is_shared) (void)p->f->try_lock(detail::kOpenLock, 1, false);
    }
  }
  auto h = detail::read_header(*p->f, p->fname);
  if (!h) return h.get_status();
  p->h = std::move(h.value());
  p->setup_after_header();
  const auto beside = find_case_insensitive(e, p->path.parent_path(),
                                            {memo_file_name(p->path, p->dbt_kind()), p->cdx_name()});
  // Some writers leave the memo flag clear; the fields decide.
  if (p->h.memo_needed)
    if (auto st = p->open_memo(&beside[0]); !st) return st;
  p->codec.set_memo(p->memo.get());
  if (auto st = p->open_index(&beside[1]); !st) return st;
  auto t = std::unique_ptr<table>(new table(std::move(p)));
  if (auto st = t->go_top(); !st) return st;
  return t;
}

status table::close() {
  if (!p_->f) return status::ok();
  status st = p_->is_read_only ? status::ok() : p_->flush_all();
  if (p_->idx) {
    status is = p_->idx->flush();
    if (st && !is && is.kind() != error_kind::missing) st = is;
  }
  if (p_->is_shared) {
    (void)p_->locks.unlock_all(*p_->f);
  }
  p_->idx.reset();
  p_->codec.set_memo(nullptr);
  p_->memo.reset();
  p_->f.reset();
  p_->locks.forget();
  return st;
}

status table::remove(const fs::path& path, env& e) {
  const fs::path real = find_case_insensitive(e, path.parent_path(), path.filename().string());
  auto f = e.open(real, open_flags::read | open_flags::write);
  if (!f) return f.get_status();
  if (auto st = f.value()->try_lock(detail::kOpenLock, 1, true); !st) {
    if (st.kind() == error_kind::locked)
      return status::error(error_kind::busy, real.filename().string() + ": in use by another user");
    return st;
  }
  // Remove the table last, while its open lock still keeps others out.
  const std::string stem = real.stem().string();
  for (const std::string& name : {memo_file_name(real, false), stem + ".dbt", stem + ".cdx", stem + ".dcx"}) {
    const fs::path other = find_case_insensitive(e, real.parent_path(), name);
    if (e.exists(other))
      if (auto st = e.remove(other); !st) return st;
  }
  return e.remove(real);
}

status table::write_backlink(const fs::path& path, std::string_view backlink, env& e) {
  auto t = open(path, {share_mode::exclusive, false}, {}, e);
  if (!t) return t.get_status();
  if (auto st = t.value()->set_backlink(backlink); !st) return st;
  return t.value()->close();
}

status table::set_backlink(std::string_view backlink) {
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) return st;
  auto& h = p_->h;
  status st = [&]() -> status {
    if (h.info.version != 0x30 && h.info.version != 0x31 && h.info.version != 0x32)
      return p_->invalid("this kind of table has no container backlink");
    const std::size_t at = 32 + 32 * h.layout.fields.size() + 1;
    if (h.raw.size() < at + 263) return p_->invalid("header has no room for a backlink");
    if (backlink.size() > 262) return p_->invalid("backlink too long");
    std::memset(h.raw.data() + at, 0, 263);
    std::memcpy(h.raw.data() + at, backlink.data(), backlink.size());
    h.info.backlink = std::string(backlink);
    return p_->f->write_at(at, h.raw.data() + at, 263);
  }();
  p_->end_exclusive_use(up);
  return st;
}

const fs::path& table::path() const { return p_->path; }
std::string table::name() const { return lower_ascii(p_->path.stem().string()); }
const std::vector<field_def>& table::fields() const { return p_->visible; }
int table::field_index(std::string_view name) const {
  const int i = p_->h.layout.find(name);
  if (i < 0 || p_->h.layout.fields[static_cast<std::size_t>(i)].system) return -1;
  // Index among the visible fields.
  int k = 0;
  for (int j = 0; j < i; ++j)
    if (!p_->h.layout.fields[static_cast<std::size_t>(j)].system) ++k;
  return k;
}
code_page table::codepage() const { return p_->h.layout.cp; }
header_info table::header() const {
  header_info hi = p_->h.info;
  hi.record_count = p_->count;
  return hi;
}
bool table::shared() const { return p_->is_shared; }
bool table::read_only() const { return p_->is_read_only; }
void table::set_settings(const settings& s) {
  const bool excl = p_->s.exclusive;
  p_->s = s;
  p_->s.exclusive = excl;  // the mode of an open table does not change
}
const settings& table::get_settings() const { return p_->s; }

std::uint32_t table::reccount() const {
  if (p_->is_shared) (void)p_->refresh_count();
  return p_->count;
}
std::uint32_t table::recno() const { return p_->at_eof ? p_->count + 1 : p_->recno; }
bool table::bof() const { return p_->at_bof; }
bool table::eof() const { return p_->at_eof; }
status table::go_top() { return p_->go_end(1); }
status table::go_bottom() { return p_->go_end(-1); }
status table::go(std::uint32_t n) {
  if (auto st = p_->settle_index(); !st) return st;
  bool refreshed = false;
  if (auto st = p_->refresh_past(n, refreshed); !st) return st;
  if (n < 1 || n > p_->count) {
    if (n == p_->count + 1) {
      p_->at_bof = false;
      p_->set_eof();
      return status::ok();
    }
    return p_->invalid("record " + std::to_string(n) + " is out of range (1-" + std::to_string(p_->count) +
                       ")");
  }
  p_->at_bof = p_->at_eof = false;
  return p_->load(n);
}
status table::skip(long count) { return p_->do_skip(count); }
bool table::deleted() const { return !p_->at_eof && !p_->rec.empty() && p_->rec[0] == '*'; }

value table::get(std::string_view field) const {
  const int fi = p_->field_or_throw(field);
  if (p_->at_eof) {
    std::string blank = p_->codec.blank();
    return p_->codec.decode(blank, fi, p_->recno);
  }
  return p_->codec.decode(p_->rec, fi, p_->recno);
}

std::string table::str(std::string_view field) const {
  std::string out;
  p_->append_text(p_->field_or_throw(field), out);
  return out;
}

void table::append_str_at(std::size_t field, std::string& out) const {
  p_->append_text(p_->visible_or_throw(field), out);
}

double table::num(std::string_view field) const {
  const value v = get(field);
  if (auto d = number_of(v)) return *d;
  if (std::holds_alternative<std::monostate>(v)) return 0;
  throw error(
      status::error(error_kind::invalid, p_->fname + ": field " + std::string(field) + " is not numeric"));
}

bool table::logical(std::string_view field) const {
  const value v = get(field);
  if (auto b = std::get_if<bool>(&v)) return *b;
  if (std::holds_alternative<std::monostate>(v)) return false;
  throw error(
      status::error(error_kind::invalid, p_->fname + ": field " + std::string(field) + " is not logical"));
}

std::optional<xbase::date> table::dat(std::string_view field) const {
  const value v = get(field);
  if (auto d = std::get_if<date>(&v)) return *d;
  if (auto t = std::get_if<datetime>(&v)) return t->day;
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  throw error(
      status::error(error_kind::invalid, p_->fname + ": field " + std::string(field) + " is not a date"));
}

bool table::is_null(std::string_view field) const {
  const int fi = p_->field_or_throw(field);
  if (p_->at_eof) return false;
  return p_->codec.bit(p_->rec, p_->h.null_bit[static_cast<std::size_t>(fi)]);
}

bool table::is_null_at(std::size_t field) const {
  const int fi = p_->visible_or_throw(field);
  if (p_->at_eof) return false;
  return p_->codec.bit(p_->rec, p_->h.null_bit[static_cast<std::size_t>(fi)]);
}

// Text into a character field without building a value: the common change, kept cheap.
status table::replace_text_(std::string_view field, std::string_view text) {
  const int fi = p_->h.layout.find(field);
  if (fi >= 0) {
    const auto& fd = p_->h.layout.fields[static_cast<std::size_t>(fi)];
    if (fd.type == field_type::character && !fd.binary && !fd.nullable) {
      return p_->change_current([&](std::string& r) {
        char* dst = r.data() + p_->h.layout.offsets[static_cast<std::size_t>(fi)];
        encode_text(p_->h.layout.cp, text, dst, static_cast<std::size_t>(fd.width));
        return status::ok();
      });
    }
  }
  return replace(field, value(std::string(text)));
}

status table::replace(std::string_view field, const value& v) {
  const int fi = p_->h.layout.find(field);
  if (fi < 0 || p_->h.layout.fields[static_cast<std::size_t>(fi)].system)
    return status::error(error_kind::missing, p_->fname + ": no field " + std::string(field));
  return p_->change_current([&](std::string& r) { return p_->codec.encode(r, fi, v, p_->recno); });
}

status table::append_blank() {
  if (auto st = p_->ensure_write(); !st) return st;
  if (auto st = p_->settle_index(); !st) return st;
  std::string r = p_->codec.blank();
  if (auto st = p_->append_record_bytes(r, true); !st) return st;
  p_->at_bof = p_->at_eof = false;
  p_->recno = p_->count;
  p_->rec = r;
  if (p_->idx) {
    if (!p_->is_shared) {
      p_->index_pending = p_->recno;
      return status::ok();
    }
    if (auto st = p_->idx->record_added(p_->recno, r); !st) return p_->index_fault(st);
  }
  return status::ok();
}

status table::delete_record() {
  return p_->change_current([](std::string& r) {
    r[0] = '*';
    return status::ok();
  });
}

status table::recall() {
  return p_->change_current([](std::string& r) {
    r[0] = ' ';
    return status::ok();
  });
}

status table::lock_record(std::uint32_t n) {
  if (n == 0) n = p_->recno;
  if (n < 1 || n > reccount()) return p_->invalid("record " + std::to_string(n) + " is out of range");
  return p_->lock_one(n);
}

status table::unlock_record(std::uint32_t n) {
  if (n == 0) n = p_->recno;
  p_->unlock_one(n);
  return status::ok();
}

status table::lock_table() {
  if (!p_->is_shared) return status::ok();
  return p_->locks.lock_table(*p_->f, p_->s.lock_retry_ms, p_->fname);
}

status table::unlock_all() {
  if (!p_->is_shared) return status::ok();
  return p_->locks.unlock_all(*p_->f);
}

bool table::record_locked(std::uint32_t n) const {
  if (n == 0) n = p_->recno;
  if (!p_->is_shared) return true;
  return p_->locks.held(n);
}

status table::flush() {
  if (p_->is_read_only) return status::ok();
  if (auto st = p_->flush_all(); !st) return st;
  if (p_->idx) return p_->idx->flush();
  return status::ok();
}

// ====================================================================== whole-table operations

namespace {

// A value of field `from` converted for field `to`, as append_from and alter_field do.
value convert(const value& v, const field_def& from, const field_def& to) {
  if (std::holds_alternative<std::monostate>(v)) return v;
  switch (to.type) {
    case field_type::character:
    case field_type::varchar:
    case field_type::varbinary:
    case field_type::memo:
    case field_type::general:
    case field_type::blob: {
      if (std::holds_alternative<std::string>(v)) return v;
      if (auto d = std::get_if<double>(&v)) {
        auto t = detail::format_number(*d, 40, from.type == field_type::currency ? 4 : from.decimals);
        return t ? alltrim(*t) : std::string();
      }
      if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
      if (auto b = std::get_if<bool>(&v)) return std::string(*b ? "T" : "F");
      if (auto d = std::get_if<date>(&v)) return d->dtos();
      if (auto t = std::get_if<datetime>(&v)) return t->day.dtos();
      return std::monostate{};
    }
    case field_type::numeric:
    case field_type::floating:
    case field_type::double_:
    case field_type::currency:
    case field_type::integer: {
      if (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v)) return v;
      if (auto t = std::get_if<std::string>(&v)) return parse_number(*t);
      if (auto b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
      return std::monostate{};
    }
    case field_type::date: {
      if (std::holds_alternative<date>(v)) return v;
      if (auto t = std::get_if<datetime>(&v)) return t->day;
      if (auto t = std::get_if<std::string>(&v)) {
        std::string s = alltrim(*t);
        if (s.size() == 10 && (s[4] == '.' || s[4] == '-' || s[4] == '/'))
          s = s.substr(0, 4) + s.substr(5, 2) + s.substr(8, 2);
        if (auto d = date::from_dtos(s)) return *d;
      }
      return std::monostate{};
    }
    case field_type::datetime: {
      if (std::holds_alternative<datetime>(v)) return v;
      if (auto d = std::get_if<date>(&v)) return datetime{*d, 0};
      return std::monostate{};
    }
    case field_type::logical: {
      if (std::holds_alternative<bool>(v)) return v;
      if (auto t = std::get_if<std::string>(&v)) {
        const std::string s = alltrim(*t);
        return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
      }
      if (auto d = std::get_if<double>(&v)) return *d != 0;
      if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
      return std::monostate{};
    }
    case field_type::nullflags:
      return std::monostate{};
  }
  return std::monostate{};
}

}  // namespace

status table::zap() {
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) return st;
  status st = [&]() -> status {
    if (auto r = p_->flush_all(); !r) return r;
    p_->drop_window();
    p_->count = 0;
    if (auto r = p_->write_count(); !r) return r;
    if (auto r = p_->f->truncate(p_->h.info.header_length); !r) return r;
    const char eof = '\x1A';
    if (auto r = p_->f->write_at(p_->h.info.header_length, &eof, 1); !r) return r;
    if (p_->memo)
      if (auto r = p_->memo->clear(); !r) return r;
    if (p_->idx)
      if (auto r = p_->idx->records_cleared(); !r) return r;
    return status::ok();
  }();
  p_->end_exclusive_use(up);
  p_->at_bof = true;
  p_->set_eof();
  return st;
}

// Writes the records of this table with `new_fields` into a new table beside it, then
// renames it into place. `source_of[i]` names the old field of new field i (-1: blank).
status table::restructure_(const std::vector<field_def>& new_fields, const std::vector<int>& source_of,
                           bool drop_deleted) {
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) return st;
  impl& o = *p_;
  const fs::path folder = o.path.parent_path();
  const std::string stem = o.path.stem().string();
  const fs::path tmp = folder / (stem + ".~tmp.dbf");
  status st = [&]() -> status {
    if (auto r = o.flush_all(); !r) return r;
    create_options opt;
    const std::uint8_t mark = o.h.info.code_page_mark;
    opt.cp = code_page_from_mark(mark) == code_page::none ? code_page::cp1250 : code_page_from_mark(mark);
    opt.version = (o.h.info.version == 0x31 || o.h.info.version == 0x32) ? o.h.info.version : 0x30;
    opt.backlink = o.h.info.backlink;
    opt.container = (o.h.info.flags & 0x04) != 0;
    opt.memo_block_size = o.memo && !o.memo->dbt() ? static_cast<std::uint16_t>(o.memo->block_size()) : 64;
    if (auto r = create(tmp, new_fields, opt, *o.e); !r) return r;
    auto nt = open(tmp, {share_mode::exclusive, false}, o.s, *o.e);
    if (!nt) return nt.get_status();
    impl& n = *nt.value()->p_;
    // Autoincrement counters carry over by field name.
    for (std::size_t i = 0; i < n.h.layout.fields.size(); ++i) {
      const int oi = o.h.layout.find(n.h.layout.fields[i].name);
      if (oi >= 0 && n.h.layout.fields[i].autoincrement &&
          o.h.layout.fields[static_cast<std::size_t>(oi)].autoincrement) {
        std::memcpy(n.h.raw.data() + 32 + 32 * i + 19,
                    o.h.raw.data() + 32 + 32 * static_cast<std::size_t>(oi) + 19, 5);
        n.header_dirty = true;
      }
    }
    std::string r;
    for (std::uint32_t k = 1; k <= o.count; ++k) {
      if (auto x = o.read_record(k, r); !x) return x;
      if (drop_deleted && r[0] == '*') continue;
      std::string out = n.codec.blank();
      out[0] = r[0];
      std::size_t vi = 0;
      for (std::size_t i = 0; i < n.h.layout.fields.size(); ++i) {
        const auto& nf = n.h.layout.fields[i];
        if (nf.system) continue;
        const int oi = vi < source_of.size() ? source_of[vi] : -1;
        ++vi;
        if (oi < 0) continue;
        const auto& of = o.h.layout.fields[static_cast<std::size_t>(oi)];
        value v;
        try {
          v = o.codec.decode(r, oi, k);
        } catch (const error& e) {
          return e.get_status();
        }
        if (nf.type == of.type && nf.width == of.width && nf.decimals == of.decimals &&
            !detail::is_memo_type(nf.type) && o.h.null_bit[static_cast<std::size_t>(oi)] < 0 &&
            n.h.null_bit[i] < 0 && o.h.varlen_bit[static_cast<std::size_t>(oi)] < 0) {
          // Same layout: the stored bytes as they are.
          std::memcpy(out.data() + n.h.layout.offsets[i],
                      r.data() + o.h.layout.offsets[static_cast<std::size_t>(oi)],
                      static_cast<std::size_t>(nf.width));
          continue;
        }
        const value cv = convert(v, of, nf);
        if (auto x = n.codec.encode(out, static_cast<int>(i), cv, k); !x)
          return status::error(x.kind(), x.message() + " (record " + std::to_string(k) + ")");
      }
      if (auto x = n.append_record_bytes(out); !x) return x;
    }
    if (auto x = n.flush_all(); !x) return x;
    if (auto x = n.f->sync(); !x) return x;
    if (n.memo)
      if (auto x = n.memo->sync(); !x) return x;
    // Rename into place: the new handles keep their exclusive open lock across the rename.
    // Two files cannot be renamed at once: the old memo file is kept aside until the new
    // table is in place, and an open after an interruption puts it back (see recover()).
    const bool new_memo = n.memo != nullptr;
    const fs::path memo_target = find_case_insensitive(*o.e, folder, memo_file_name(o.path, false));
    const fs::path old_memo = aside_memo_path(o.path);
    const bool had_memo = o.e->exists(memo_target);
    if (new_memo) {
      if (had_memo)
        if (auto x = o.e->rename(memo_target, old_memo); !x) return x;
      if (auto x = o.e->rename(n.memo->path(), memo_target); !x) {
        if (had_memo) (void)o.e->rename(old_memo, memo_target);
        return x;
      }
    }
    if (auto x = o.e->rename(tmp, o.path); !x) {
      if (new_memo) {
        (void)o.e->rename(memo_target, n.memo->path());
        if (had_memo) (void)o.e->rename(old_memo, memo_target);
      }
      return x;
    }
    if (new_memo && had_memo) (void)o.e->remove(old_memo);
    if (!new_memo && o.memo && o.memo->path() == memo_target) (void)o.e->remove(o.memo->path());
    (void)o.e->sync_folder(folder.empty() ? fs::path(".") : folder);
    if (o.is_shared) (void)n.f->try_lock(detail::kOpenLock, 1, false);  // back to a shared open lock
    // Take over the new files.
    o.f = std::move(n.f);
    n.codec.set_memo(nullptr);
    o.memo = std::move(n.memo);
    if (o.memo) o.memo->moved_to(memo_target);
    o.codec.set_memo(o.memo.get());
    o.h = std::move(n.h);
    o.setup_after_header();
    o.date_stamped = true;
    n.idx.reset();
    up = false;  // the new file's open lock is already what the table's mode asks
    return status::ok();
  }();
  if (!st) {
    (void)o.e->remove(tmp);
    const fs::path mt = find_case_insensitive(*o.e, folder, stem + ".~tmp.fpt");
    if (o.e->exists(mt)) (void)o.e->remove(mt);
  }
  p_->end_exclusive_use(up);
  if (st) {
    if (p_->idx || p_->e->exists(p_->cdx_path)) {
      if (auto r = p_->open_index(); !r) st = r;
      if (st && p_->idx)
        if (auto r = p_->idx->rebuild(p_->walker()); !r) st = r;
    }
    if (auto r = go_top(); !r && st) st = r;
  }
  return st;
}

status table::pack() {
  std::vector<int> same;
  std::vector<field_def> fields;
  for (std::size_t i = 0; i < p_->h.layout.fields.size(); ++i) {
    if (p_->h.layout.fields[i].system) continue;
    fields.push_back(p_->h.layout.fields[i]);
    same.push_back(static_cast<int>(i));
  }
  return restructure_(fields, same, true);
}

status table::add_field(const field_def& field) {
  if (p_->h.layout.find(field.name) >= 0) return p_->invalid("field " + field.name + " exists");
  std::vector<int> src;
  std::vector<field_def> fields;
  for (std::size_t i = 0; i < p_->h.layout.fields.size(); ++i) {
    if (p_->h.layout.fields[i].system) continue;
    fields.push_back(p_->h.layout.fields[i]);
    src.push_back(static_cast<int>(i));
  }
  fields.push_back(field);
  src.push_back(-1);
  return restructure_(fields, src, false);
}

status table::alter_field(std::string_view name, const field_def& field) {
  const int oi = p_->h.layout.find(name);
  if (oi < 0 || p_->h.layout.fields[static_cast<std::size_t>(oi)].system)
    return status::error(error_kind::missing, p_->fname + ": no field " + std::string(name));
  const int other = p_->h.layout.find(field.name);
  if (other >= 0 && other != oi) return p_->invalid("field " + field.name + " exists");
  std::vector<int> src;
  std::vector<field_def> fields;
  for (std::size_t i = 0; i < p_->h.layout.fields.size(); ++i) {
    if (p_->h.layout.fields[i].system) continue;
    fields.push_back(static_cast<int>(i) == oi ? field : p_->h.layout.fields[i]);
    src.push_back(static_cast<int>(i));
  }
  return restructure_(fields, src, false);
}

status table::append_from(const fs::path& source) {
  if (auto st = p_->ensure_write(); !st) return st;
  if (auto st = p_->settle_index(); !st) return st;
  auto src = open(source, {share_mode::shared, true}, p_->s, *p_->e);
  if (!src) return src.get_status();
  impl& s = *src.value()->p_;
  impl& o = *p_;
  // Target field index for each source field, by name.
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < o.h.layout.fields.size(); ++i) {
    const auto& tf = o.h.layout.fields[i];
    if (tf.system || tf.autoincrement) continue;
    const int si = s.h.layout.find(tf.name);
    if (si >= 0 && !s.h.layout.fields[static_cast<std::size_t>(si)].system)
      pairs.emplace_back(static_cast<int>(i), si);
  }
  std::string r;
  for (std::uint32_t k = 1; k <= s.count; ++k) {
    if (auto st = s.read_record(k, r); !st) return st;
    if (o.s.deleted_hidden && r[0] == '*') continue;
    std::string out = o.codec.blank();
    out[0] = r[0] == '*' ? '*' : ' ';
    for (auto [ti, si] : pairs) {
      value v;
      try {
        v = s.codec.decode(r, si, k);
      } catch (const error& e) {
        return e.get_status();
      }
      const value cv = convert(v, s.h.layout.fields[static_cast<std::size_t>(si)],
                               o.h.layout.fields[static_cast<std::size_t>(ti)]);
      if (auto st = o.codec.encode(out, ti, cv, o.count + 1); !st)
        return status::error(st.kind(), st.message() + " (" + s.fname + " record " + std::to_string(k) + ")");
    }
    if (auto st = o.append_record_bytes(out, true); !st) return st;
  }
  (void)src.value()->close();
  if (o.idx)
    if (auto st = o.idx->rebuild(o.walker()); !st) return st;
  return go_bottom();
}

status table::copy_structure(const fs::path& target, const create_options& options) {
  return create(target, p_->visible, options, *p_->e);
}

status table::verify() {
  impl& o = *p_;
  if (auto st = o.settle_index(); !st) return st;
  if (auto st = o.refresh_count(); !st) return st;
  std::string r;
  for (std::uint32_t n = 1; n <= o.count; ++n) {
    if (auto st = o.read_record(n, r); !st) return st;
    if (r[0] != ' ' && r[0] != '*') {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", static_cast<unsigned char>(r[0]));
      return o.damaged("record " + std::to_string(n) + " has the delete flag " + buf);
    }
    for (std::size_t i = 0; i < o.h.layout.fields.size(); ++i) {
      const auto& fd = o.h.layout.fields[i];
      const std::string_view b = o.h.layout.bytes(r, static_cast<int>(i));
      const auto bad = [&](const std::string& what) {
        return o.damaged("record " + std::to_string(n) + ", field " + fd.name + ": " + what);
      };
      switch (fd.type) {
        case field_type::date:
          if (alltrim(b).empty() || date::from_dtos(b)) break;
          return bad("'" + std::string(b) + "' is not a date");
        case field_type::numeric:
        case field_type::floating: {
          const std::string t = alltrim(b);
          if (t.empty()) break;
          char* end = nullptr;
          (void)std::strtod(t.c_str(), &end);
          if (end != t.c_str() + t.size()) return bad("'" + t + "' is not a number");
          break;
        }
        case field_type::memo:
        case field_type::general:
        case field_type::blob: {
          try {
            (void)o.codec.decode(r, static_cast<int>(i), n);
          } catch (const error& e) {
            return e.get_status();
          }
          break;
        }
        default:
          break;
      }
    }
  }
  if (o.idx_broken) return o.idx_status;
  if (!o.idx) return status::ok();
  if (auto st = o.idx->verify_tags_listed((o.h.info.flags & 0x01) != 0); !st) return st;
  // Every tag must be usable and hold each record the table has exactly once, with the key
  // its expression gives, and nothing past the count.
  for (const auto& t : o.idx->tags())
    if (!t.usable)
      return status::error(error_kind::damaged, o.cdx_path.filename().string() + ": tag " + t.name +
                                                    " cannot be used (" + o.idx->why_unusable(t.name) +
                                                    "); reindex");
  return o.index_fault(o.idx->verify(o.walker()));
}

// ---------------------------------------------------------------------- tags

std::vector<tag_info> table::tags() const { return p_->idx ? p_->idx->tags() : std::vector<tag_info>{}; }

status table::create_tag(std::string_view name, std::string_view key_expr, std::string_view for_expr,
                         bool unique) {
  return create_tags({{std::string(name), std::string(key_expr), std::string(for_expr), unique}});
}

status table::create_tags(const std::vector<tag_def>& defs) {
  if (defs.empty()) return status::ok();
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) return st;
  status st = [&]() -> status {
    if (auto r = p_->flush_all(); !r) return r;
    if (!p_->idx) {
      if (p_->e->exists(p_->cdx_path) && !p_->idx_status.is_ok() &&
          p_->idx_status.kind() == error_kind::damaged)
        return p_->idx_status;
      auto c = index_file::create(*p_->e, p_->cdx_path, p_->h.layout, p_->index_options());
      if (!c) return c.get_status();
      p_->idx = std::move(c.value());
      p_->idx_status = status::ok();
    }
    if ((p_->h.info.flags & 0x01) == 0)
      if (auto r = p_->write_flags(static_cast<std::uint8_t>(p_->h.info.flags | 0x01)); !r) return r;
    return p_->idx->create_tags(defs, p_->walker());
  }();
  p_->end_exclusive_use(up);
  return st;
}

status table::delete_tag(std::string_view name) {
  if (!p_->idx)
    return p_->idx_status.is_ok()
               ? status::error(error_kind::missing, p_->fname + ": no tag " + std::string(name))
               : p_->idx_status;
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) return st;
  if (auto st = p_->settle_index(); !st) {
    p_->end_exclusive_use(up);
    return st;
  }
  status st = p_->idx->delete_tag(name);
  if (st && upper_ascii(std::string(name)) == upper_ascii(p_->order)) p_->order.clear();
  p_->end_exclusive_use(up);
  // A structural index without tags is no index: the file goes and the header says so, as
  // when every tag is deleted at once.
  if (st && p_->idx && p_->idx->tags().empty()) return delete_all_tags();
  return st;
}

status table::delete_all_tags() {
  bool up = false;
  // Removing the tags is the way out of an index that could not be opened.
  const bool broken = p_->idx_broken;
  p_->idx_broken = false;
  if (auto st = p_->exclusive_use(up); !st) {
    p_->idx_broken = broken;
    return st;
  }
  status st = [&]() -> status {
    p_->index_pending = 0;
    p_->idx.reset();
    p_->order.clear();
    p_->idx_status = status::ok();
    if (p_->e->exists(p_->cdx_path))
      if (auto r = p_->e->remove(p_->cdx_path); !r) return r;
    if (p_->h.info.flags & 0x01)
      if (auto r = p_->write_flags(static_cast<std::uint8_t>(p_->h.info.flags & ~0x01)); !r) return r;
    return status::ok();
  }();
  if (!st && p_->e->exists(p_->cdx_path)) p_->idx_broken = broken;
  p_->end_exclusive_use(up);
  return st;
}

status table::replace_tags(const std::vector<tag_def>& defs) {
  if (defs.empty()) return delete_all_tags();
  bool up = false;
  const bool broken = p_->idx_broken;
  p_->idx_broken = false;
  if (auto st = p_->exclusive_use(up); !st) {
    p_->idx_broken = broken;
    return st;
  }
  const fs::path work = p_->path.parent_path() / (p_->path.stem().string() + ".~new.cdx");
  status st = [&]() -> status {
    if (auto r = p_->flush_all(); !r) return r;
    {
      // The new file under its work name; written and made durable before it replaces anything.
      auto c = index_file::create(*p_->e, work, p_->h.layout, p_->index_options());
      if (!c) return c.get_status();
      if (auto r = c.value()->create_tags(defs, p_->walker()); !r) return r;
      if (auto r = c.value()->flush(); !r) return r;
    }
    p_->index_pending = 0;
    p_->idx.reset();
    p_->order.clear();
    if (auto r = p_->e->rename(work, p_->cdx_path); !r) return r;
    // The file is in place before the flag says so: a reader finds an index by its file.
    if ((p_->h.info.flags & 0x01) == 0)
      if (auto r = p_->write_flags(static_cast<std::uint8_t>(p_->h.info.flags | 0x01)); !r) return r;
    if (auto r = p_->open_index(&p_->cdx_path); !r) return r;
    return p_->idx_status;
  }();
  if (!st) {
    if (p_->e->exists(work)) (void)p_->e->remove(work);
    if (!p_->idx) {
      // The old file is still there when the rename did not happen: open it again as it was.
      (void)p_->open_index(&p_->cdx_path);
      if (!p_->idx && p_->e->exists(p_->cdx_path)) p_->idx_broken = true;
    }
  }
  p_->end_exclusive_use(up);
  return st;
}

status table::reindex() {
  if (!p_->idx) return p_->idx_status.is_ok() ? status::ok() : p_->idx_status;
  // The way out of an index found inconsistent: every tag written anew from the records.
  const bool broken = p_->idx_broken;
  const status was = p_->idx_status;
  p_->idx_broken = false;
  bool up = false;
  if (auto st = p_->exclusive_use(up); !st) {
    p_->idx_broken = broken;
    return st;
  }
  status st = p_->flush_all();
  if (st) st = p_->idx->rebuild(p_->walker());
  if (st) {
    p_->idx_status = status::ok();
  } else {
    p_->idx_broken = broken;
    p_->idx_status = was;
  }
  p_->end_exclusive_use(up);
  return st;
}

status table::set_order(std::string_view tag) {
  if (tag.empty()) {
    p_->order.clear();
    return status::ok();
  }
  if (!p_->idx) {
    if (!p_->idx_status.is_ok()) return p_->idx_status;
    return status::error(error_kind::missing, p_->fname + ": no tag " + std::string(tag));
  }
  if (!p_->idx->has_tag(tag))
    return status::error(error_kind::missing, p_->fname + ": no tag " + std::string(tag));
  p_->order = upper_ascii(std::string(tag));
  return status::ok();
}

std::string table::order() const { return p_->order; }

result<bool> table::seek(const value& key) {
  if (!p_->ordered()) return p_->invalid("seek needs an order");
  if (auto st = p_->settle_index(); !st) return st;
  bool refreshed = false;
  auto r = p_->idx->seek(p_->order, key, p_->s.exact);
  if (!r) return r.get_status();
  bool found = r->found;
  std::uint32_t n = r->recno;
  p_->at_bof = false;
  if (n != 0) {
    if (auto st = p_->refresh_past(n, refreshed); !st) return st;
    if (n > p_->count)
      return p_->damaged("index " + p_->cdx_path.filename().string() + " points at record " +
                         std::to_string(n));
    if (auto st = p_->load(n); !st) return st;
    p_->at_eof = false;
    if (p_->hidden(p_->rec)) {
      // The key found belongs to a deleted record: go on to the next visible one, and the
      // seek has found only if that one carries the same key.
      auto sought = p_->idx->key_of(p_->order, p_->rec);
      auto nx = p_->order_step(n, 1, refreshed);
      if (!nx) return nx.get_status();
      n = nx.value();
      if (n != 0) {
        if (auto st = p_->take(n); !st) return st;
        if (found) {
          auto here = p_->idx->key_of(p_->order, p_->rec);
          // A character key shorter than the tag's matches as a prefix unless exact.
          std::size_t len = std::string::npos;
          if (auto text = std::get_if<std::string>(&key); text && !p_->s.exact)
            len = from_utf8(p_->h.layout.cp, *text).size();
          found = sought && here && sought.value().substr(0, len) == here.value().substr(0, len);
        }
      } else {
        found = false;
      }
    }
  }
  if (n == 0 || (!found && !p_->s.near)) {
    p_->set_eof();
  }
  p_->was_found = found;
  return found;
}

bool table::found() const { return p_->was_found; }

}  // namespace xbase
