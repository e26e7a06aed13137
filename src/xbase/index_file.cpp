// The structural compound index: tag directory, tag headers and the B-trees of the tags
// (cdx_tree), keys computed by key_expr from the stored records.
#include "xbase/index_file.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "xbase/ascii.h"
#include "xbase/cdx_tree.h"
#include "xbase/codepage.h"
#include "xbase/key_expr.h"
#include "xbase/lock_ranges.h"

namespace xbase {

using detail::cdx_entries;
using detail::cdx_header;
using detail::cdx_tree;
using detail::key_expr;
using detail::upper_ascii;

namespace {

// Strips the blanks and NULs that pad a directory key and upper-cases the rest, so that "Name"
// followed by six blanks becomes "NAME". A key made of padding alone gives an empty name, which
// valid_tag_name() refuses.
std::string tag_name_of(std::string_view key) {
  std::size_t n = key.size();
  while (n > 0 && (key[n - 1] == ' ' || key[n - 1] == '\0')) --n;
  return upper_ascii(key.substr(0, n));
}

// Accepts upper-case ASCII only, so callers fold the name first. The first character may not be a
// digit: "_A1" and "A1" pass, "1A" and "" do not. The length limit is the directory's key length,
// since write_image() pads a name to that width and would cut a longer one.
bool valid_tag_name(std::string_view n) {
  if (n.empty() || n.size() > static_cast<std::size_t>(detail::kCdxDirKeyLength)) return false;
  if (!((n[0] >= 'A' && n[0] <= 'Z') || n[0] == '_')) return false;
  for (char c : n)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

// The index lock is held only for the length of one call: short steps.
status retry(file& f, std::uint64_t offset, bool exclusive, int retry_ms) {
  return detail::retry_lock(f, offset, 1, exclusive, retry_ms, 10);
}

// One tag as load() read it: its header plus the compiled expressions. `usable` and computable()
// answer different questions. A tag with a foreign collation or an outdated key length is not
// usable, yet it is computable, so rebuild() can restore it from the records.
struct tag_state {
  std::string name;
  std::uint32_t header_offset = 0;
  cdx_header hdr;
  std::optional<key_expr> key;
  std::optional<key_expr> cond;
  bool usable = true;
  std::string why;  // when not usable
  char trail = ' ';
  bool unique() const {
    // A candidate tag may carry the unique bit as well, and it is not treated as unique here: the
    // masked value must equal the unique bit alone. This matters because only unique() tags may
    // lack a record whose key is already there.
    return (hdr.options & (detail::kOptUnique | detail::kOptCandidate)) == detail::kOptUnique;
  }
  // Whether the entries can be computed again from the records.
  bool computable() const { return key.has_value() && (hdr.for_expr.empty() || cond.has_value()); }
};

}  // namespace

// The working state behind index_file. An operation calls begin(), looks its tag up with find(),
// works on a cdx_tree over `pages`, and has end() run through a guard. Changes to single records
// finish with bump_counter(); changes to the set of tags or to whole trees go through collect()
// and write_image(), which replaces the file and loads it again. A tag_state pointer lives only
// until the next load().
struct index_file::impl {
  // The state of an index file before it is opened or created.
  static std::unique_ptr<impl> make(env& e, const fs::path& cdx_path, const detail::record_layout& layout,
                                    const index_open_options& options) {
    auto p = std::make_unique<impl>();
    p->e = &e;
    p->path = cdx_path;
    p->what = cdx_path.filename().string();
    p->layout = layout;
    p->shared = options.shared;
    p->retry_ms = options.lock_retry_ms;
    return p;
  }

  using seek_result = index_file::seek_result;
  env* e = nullptr;
  fs::path path;
  std::string what;
  std::unique_ptr<file> f;
  detail::record_layout layout;
  bool read_only = false;
  bool shared = true;
  int retry_ms = 5000;
  std::unique_ptr<detail::cdx_pages> pages;
  cdx_header dir;
  std::vector<std::unique_ptr<tag_state>> tags;
  // The change counter of the file state that `dir`, `tags` and `pages` reflect. begin() compares
  // it with the counter in the file to learn whether another process has written since.
  std::uint32_t seen_counter = 0;
  // Nesting depth of begin() in shared use: only the outermost call locks and only its end()
  // unlocks. Exclusive use leaves it at 0.
  int lock_depth = 0;
  // Where the last navigation call left off: a walk in tag order steps on from there
  // instead of searching for the record's key again. Any change or re-read starts a new
  // generation and so forgets it.
  std::uint64_t generation = 0;
  struct {
    std::string tag;
    detail::cdx_cursor at;
    // Starts at a value `generation` does not have at the beginning, so nothing counts as
    // remembered before the first remember().
    std::uint64_t generation = ~0ull;
  } last_nav;
  void remember(const tag_state& t, const detail::cdx_cursor& c) {
    last_nav.tag = t.name;
    last_nav.at = c;
    last_nav.generation = generation;
  }

  status damaged(const std::string& why) const {
    return status::error(error_kind::damaged, what + ": " + why);
  }

  // Opens `path` and puts a new page store on top of it. The store works on *f, so whoever
  // replaces the handle must replace `pages` too, as write_image() does.
  status open_file() {
    auto flags = read_only ? open_flags::read : open_flags::read | open_flags::write;
    auto r = e->open(path, flags);
    if (!r) return r.get_status();
    f = std::move(r.value());
    pages = std::make_unique<detail::cdx_pages>(*f, what);
    pages->set_read_only(read_only);
    // Exclusive use collects its page writes until the table's flush (see cdx_pages).
    pages->set_buffered(!shared && !read_only);
    return status::ok();
  }

  // Reads the directory and every tag header anew.
  status load() {
    ++generation;
    pages->clear();
    tags.clear();
    if (auto st = pages->refresh_size(); !st) return st;
    // The smallest index is a directory header followed by one page for the root of the directory
    // tree.
    if (pages->size() < detail::kCdxHeader + detail::kCdxPage) return damaged("too short for an index");
    std::string raw;
    if (auto st = pages->read(0, detail::kCdxHeader, raw); !st) return st;
    auto h = detail::parse_cdx_header(raw, 0, pages->size(), what);
    if (!h) return h.get_status();
    dir = h.value();
    seen_counter = dir.counter;
    if (dir.key_length != detail::kCdxDirKeyLength)
      return damaged("tag directory with key length " + std::to_string(dir.key_length));
    // The directory is itself a tree whose header lies at offset 0. Its keys are the blank-padded
    // tag names, and the number stored with each key is the file offset of that tag's header
    // instead of a record number.
    cdx_tree t(*pages, 0, dir, ' ', false);
    auto entries = t.read_all();
    if (!entries) return entries.get_status();
    for (std::size_t i = 0; i < entries->size(); ++i) {
      auto ts = std::make_unique<tag_state>();
      ts->name = tag_name_of(entries->key(i));
      ts->header_offset = entries->recnos[i];
      const std::uint64_t off = ts->header_offset;
      // A header offset must fall on a page boundary, lie past the first page and leave room for a
      // whole header before the end of the file. The sum is taken in 64 bits, so an offset near
      // the 32-bit limit cannot wrap round and pass.
      if (off % detail::kCdxPage != 0 || off < detail::kCdxPage || off + detail::kCdxHeader > pages->size())
        return damaged("tag directory names a missing header for tag " + ts->name + " at " +
                       std::to_string(off));
      if (auto st = pages->read(off, detail::kCdxHeader, raw); !st) return st;
      auto th = detail::parse_cdx_header(raw, off, pages->size(), what + " tag " + ts->name);
      if (!th) return th.get_status();
      ts->hdr = th.value();
      // An expression that does not compile makes only its own tag unusable, and the other tags
      // stay available. An unreadable header, in contrast, fails the whole load.
      judge(*ts);
      if (!valid_tag_name(ts->name)) {
        ts->usable = false;
        ts->why = "its name in the tag directory is damaged";
      }
      tags.push_back(std::move(ts));
    }
    return status::ok();
  }

  // Compiles a tag's expressions and decides whether this engine can keep it.
  void judge(tag_state& t) {
    t.usable = true;
    t.why.clear();
    auto k = key_expr::compile(t.hdr.key_expr, layout);
    if (!k) {
      t.usable = false;
      t.why = k.get_status().message();
      return;
    }
    t.key = std::move(k.value());
    // The nullable flag comes from the stored header and has to be set before key_length() is
    // compared below, because nullable keys carry a leading marker byte (see search_key).
    t.key->set_nullable((t.hdr.options & detail::kOptNullable) != 0);
    t.trail = t.key->trail_byte();
    if (!t.hdr.for_expr.empty()) {
      auto c = key_expr::compile(t.hdr.for_expr, layout);
      if (!c || c->type() != detail::key_type::logical) {
        t.usable = false;
        t.why = c ? "FOR condition is not logical" : c.get_status().message();
        return;
      }
      t.cond = std::move(c.value());
    }
    if (t.key->key_length() != t.hdr.key_length) {
      t.usable = false;
      t.why = "key length " + std::to_string(t.hdr.key_length) + " differs from the expression's " +
              std::to_string(t.key->key_length());
      return;
    }
    if (!t.hdr.collation.empty()) {
      t.usable = false;
      t.why = "collation " + t.hdr.collation + " (only MACHINE is kept)";
    }
  }

  // ------------------------------------------------------------------ sharing
  // In shared use every call holds the index's lock (shared to read, exclusive to change)
  // and drops what it remembers when another process has changed the file since.
  status begin(bool write) {
    if (write && read_only) return status::error(error_kind::invalid, what + ": opened read only");
    if (write) ++generation;
    if (!shared || lock_depth++ > 0) return status::ok();
    // The depth was already raised by the test above, so a failed lock has to take it back;
    // otherwise the next call would believe that it holds the lock.
    if (auto st = retry(*f, detail::kCdxLock, write, retry_ms); !st) {
      --lock_depth;
      if (st.kind() == error_kind::locked)
        return status::error(error_kind::locked, what + ": the index is locked by another user");
      return st;
    }
    std::string b;
    // Every change raises the counter: while it stands, so do the file's pages and size.
    status st = pages->read(8, 4, b);
    if (st) {
      std::uint32_t c = 0;
      // The counter is stored lowest byte first, so it is put together from the last byte down: 02
      // 01 00 00 gives 0x0102, which is 258.
      for (int i = 3; i >= 0; --i) c = (c << 8) | static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
      if (c != seen_counter) st = load();
    }
    // Callers arm their guard only after success, so a failure past the locking step has to
    // release the lock here.
    if (!st) end();
    return st;
  }
  // Counterpart of a successful begin(). The depth drops first, and the lock goes only when it
  // reaches 0.
  void end() {
    if (!shared || --lock_depth > 0) return;
    (void)f->unlock(detail::kCdxLock, 1);
  }
  // Calls end() on every way out of a method. `p` stays null until begin() has succeeded, because
  // a failed begin() has already undone its own lock and depth.
  struct guard {
    impl* p = nullptr;
    ~guard() {
      if (p) p->end();
    }
  };

  // Tells other processes that the pages have changed. `seen_counter` follows along, so this
  // object does not load its own change again at the next begin().
  status bump_counter() {
    ++dir.counter;
    seen_counter = dir.counter;
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((dir.counter >> (8 * i)) & 0xFF);
    return pages->write(8, std::string_view(b, 4));
  }

  // The name may come in any case, while stored names are upper case already. With `need_usable`
  // false, tags this engine cannot keep are found too, which is what deleting or listing them
  // requires. The pointer is good until the next load().
  result<tag_state*> find(std::string_view name, bool need_usable) {
    // Every seek and step looks its tag up: compared in place, nothing copied.
    auto named = [&](const std::string& stored) {
      if (stored.size() != name.size()) return false;
      for (std::size_t i = 0; i < name.size(); ++i)
        if (stored[i] != upper_ascii(name[i])) return false;
      return true;
    };
    for (auto& t : tags)
      if (named(t->name)) {
        if (need_usable && !t->usable)
          return status::error(error_kind::invalid,
                               what + ": tag " + t->name + " cannot be used (" + t->why + "); reindex");
        return t.get();
      }
    return status::error(error_kind::missing, what + ": no tag " + std::string(name));
  }

  // ------------------------------------------------------------------ whole-file writes
  struct spec {
    cdx_header hdr;  // expressions, options; root/counter filled in
    std::string name;
    cdx_entries entries;
    char trail = ' ';
  };

  // Writes a complete index file holding `specs` (entries sorted). Exclusive use replaces
  // the file by a new one renamed into place; shared use rewrites it under the lock.
  status write_image(std::vector<spec>& specs) {
    // The directory tree is built from its keys in order. Sorting `specs` itself keeps specs[i]
    // and names.recnos[i] about the same tag in the loop below.
    std::sort(specs.begin(), specs.end(), [](const spec& a, const spec& b) { return a.name < b.name; });
    cdx_entries names;
    names.key_length = detail::kCdxDirKeyLength;
    for (const auto& s : specs) {
      std::string k = s.name;
      k.resize(detail::kCdxDirKeyLength, ' ');
      // A placeholder: the real header offsets depend on how much room the directory takes, which
      // is not known yet.
      names.add(k, 0xFFFFFFu);
    }
    std::uint32_t dir_root = 0;
    // The first build of the directory only measures it. With H for kCdxHeader, P for the size of
    // this probe and T for the size of the first tag's tree, the first tag header lands at H + P,
    // its tree at 2H + P, and the second tag header at 2H + P + T.
    const std::string probe = detail::build_cdx_tree(names, ' ', detail::kCdxHeader, &dir_root);
    std::uint32_t off = detail::kCdxHeader + static_cast<std::uint32_t>(probe.size());
    std::string body;
    for (std::size_t i = 0; i < specs.size(); ++i) {
      spec& s = specs[i];
      names.recnos[i] = off;
      std::uint32_t root = 0;
      // A tree refers to its pages by file offset, so it is built for the place it will occupy,
      // directly behind its own header.
      std::string tree = detail::build_cdx_tree(s.entries, s.trail, off + detail::kCdxHeader, &root);
      s.hdr.root = root;
      s.hdr.free_list = 0;
      s.hdr.counter = 0;
      body += detail::build_cdx_header(s.hdr);
      body += tree;
      off += detail::kCdxHeader + static_cast<std::uint32_t>(tree.size());
    }
    std::string dirpages = detail::build_cdx_tree(names, ' ', detail::kCdxHeader, &dir_root);
    // The directory built with real offsets is filled up to the measured size, because every
    // offset handed out above assumes that the tags start right behind that many bytes.
    dirpages.resize(probe.size(), '\0');
    cdx_header d = dir;
    d.root = dir_root;
    d.free_list = 0;
    // One more than the last counter, so processes that still hold the old state notice the new
    // image at their next begin().
    d.counter = dir.counter + 1;
    d.key_length = detail::kCdxDirKeyLength;
    d.options = detail::kOptCompact | detail::kOptCompound | detail::kOptStructure;
    d.signature = 1;
    d.collation.clear();
    d.descending = false;
    d.key_expr.clear();
    d.for_expr.clear();
    std::string image = detail::build_cdx_header(d) + dirpages + body;

    // In shared use other processes have this very file open, and a rename would leave them on the
    // old one. So the bytes are rewritten in place, and the truncation cuts off what a longer old
    // image left behind.
    if (shared) {
      if (auto st = f->write_at(0, image.data(), image.size()); !st) return st;
      if (auto st = f->truncate(image.size()); !st) return st;
      return load();
    }
    fs::path tmp = path;
    tmp += ".new";
    {
      auto r = e->open(tmp, open_flags::read | open_flags::write | open_flags::create | open_flags::truncate);
      if (!r) return r.get_status();
      if (auto st = r.value()->write_at(0, image.data(), image.size()); !st) return st;
      // The new file reaches the disk before it replaces one that holds tags. An index without
      // tags has nothing to lose: the first tag of a table is written without the wait.
      if (!tags.empty())
        if (auto st = r.value()->sync(); !st) return st;
    }
    // The open handle refers to the file that the rename replaces, so the handle and its page
    // store are dropped here and made anew by open_file().
    f.reset();
    pages.reset();
    // When the rename fails, the work file is removed and the existing index is opened again, so
    // the object has a handle to work with. The caller gets the rename's error, or the reopening's
    // if that fails as well.
    if (auto st = e->rename(tmp, path); !st) {
      (void)e->remove(tmp);
      if (auto o = open_file(); !o) return o;
      return st;
    }
    if (auto st = open_file(); !st) return st;
    return load();
  }

  // Copies header, name and trail byte but no entries. collect() fills them in, while
  // records_cleared() leaves them empty on purpose.
  spec spec_of(const tag_state& t) {
    spec s;
    s.hdr = t.hdr;
    s.name = t.name;
    s.trail = t.trail;
    s.entries.key_length = t.hdr.key_length;
    return s;
  }

  // Specs of the current tags: entries read back, or recomputed from the records (`walk`)
  // for the tags in `rebuild` and for any whose pages cannot be read.
  // A tag being made: its spec (no entries yet) and the compiled expressions that fill it.
  struct new_tag {
    spec s;
    key_expr key;
    std::optional<key_expr> cond;
    bool unique = false;
  };

  // Appends one spec to `out` for each tag in `keep`, then one for each of `extras`. Entries are
  // read back from the pages where possible; the rest become jobs that a single walk over the
  // records fills together. Tags that are not computable are copied from their pages even with
  // `rebuild_all`, and fail the call if those cannot be read.
  status collect(std::vector<spec>& out, const std::vector<tag_state*>& keep, bool rebuild_all,
                 const record_walker* walk, std::vector<new_tag>* extras) {
    struct job {
      // An index and not a pointer, because `out` still grows while jobs are gathered and may move
      // its elements. The key and cond pointers refer to tag states and `extras`, which stay put
      // until the walk is over.
      std::size_t index;
      const key_expr* key;
      const key_expr* cond;
      bool unique;
    };
    std::vector<job> jobs;
    for (tag_state* t : keep) {
      spec s = spec_of(*t);
      bool recompute = rebuild_all && t->computable();
      if (!recompute) {
        cdx_tree tree(*pages, t->header_offset, t->hdr, t->trail, t->usable);
        auto all = tree.read_all();
        if (all) {
          s.entries = std::move(all.value());
        } else if (t->computable()) {
          recompute = true;
        } else {
          return all.get_status();
        }
      }
      if (recompute) {
        // Without a walker nothing can be recomputed. The jobs below therefore exist only when
        // `walk` was given, and that is what allows *walk to be called without a further test.
        if (!walk) return damaged("tag " + t->name + " needs a rebuild");
        // The header is brought in line with the compiled key: no collation, and the key length
        // and nullable bit the expression really yields. After the new file is loaded, judge() no
        // longer objects to the tag on those grounds.
        s.hdr.collation.clear();
        s.hdr.key_length = static_cast<std::uint16_t>(t->key->key_length());
        s.hdr.options = static_cast<std::uint8_t>((s.hdr.options & ~detail::kOptNullable) |
                                                  (t->key->nullable() ? detail::kOptNullable : 0));
        s.entries.key_length = t->key->key_length();
        jobs.push_back({out.size(), &*t->key, t->cond ? &*t->cond : nullptr, t->unique()});
      }
      out.push_back(std::move(s));
    }
    if (extras)
      for (new_tag& x : *extras) {
        jobs.push_back({out.size(), &x.key, x.cond ? &*x.cond : nullptr, x.unique});
        out.push_back(std::move(x.s));
      }
    if (!jobs.empty()) {
      if (auto st = (*walk)([&](std::uint32_t recno, std::string_view record) {
            for (const job& j : jobs) {
              // The FOR condition is tested before the key is computed, so a record it excludes
              // costs no key and leaves no entry in that tag.
              if (j.cond && !j.cond->truth(record)) continue;
              out[j.index].entries.add(j.key->key(record), recno);
            }
            return true;
          });
          !st)
        return st;
      // The walk adds entries in the order of the records, while build_cdx_tree() needs them in
      // key order. Entries read back from a tree skip this step.
      for (const job& j : jobs) detail::sort_cdx_entries(out[j.index].entries, j.unique);
    }
    return status::ok();
  }

  std::vector<tag_state*> all_tags() {
    std::vector<tag_state*> v;
    for (auto& t : tags) v.push_back(t.get());
    return v;
  }

  // ------------------------------------------------------------------ navigation
  static std::uint32_t at(const detail::cdx_cursor& c) { return c.valid() ? c.recno() : 0u; }

  // Each call takes the lock (and re-reads a changed file) before it looks up its tag: a
  // re-read replaces the tag states.
  result<std::uint32_t> end_of(std::string_view tag, bool want_first) {
    guard g;
    if (auto st = begin(false); !st) return st;
    g.p = this;
    auto t = find(tag, true);
    if (!t) return t.get_status();
    cdx_tree tree(*pages, t.value()->header_offset, t.value()->hdr, t.value()->trail, false);
    // Trees are stored in ascending key order. For a descending tag the first record in tag order
    // is therefore the last entry: want_first true and descending true give front false, and so
    // last().
    const bool front = want_first != t.value()->hdr.descending;
    auto c = front ? tree.first() : tree.last();
    if (!c) return c.get_status();
    remember(*t.value(), c.value());
    return at(c.value());
  }

  result<std::uint32_t> neighbour(std::string_view tag, std::uint32_t recno, std::string_view record,
                                  int dir) {
    // Checked before anything else, since the key expression reads its fields from these bytes by
    // the table's layout.
    if (record.size() < static_cast<std::size_t>(layout.record_length))
      return status::error(error_kind::invalid, what + ": record of wrong length");
    guard g;
    if (auto st = begin(false); !st) return st;
    g.p = this;
    auto tr = find(tag, true);
    if (!tr) return tr.get_status();
    tag_state& t = *tr.value();
    // A descending tag is walked against its stored order, so from here on `dir` means a direction
    // in the tree, no longer in the tag.
    if (t.hdr.descending) dir = -dir;
    cdx_tree tree(*pages, t.header_offset, t.hdr, t.trail, false);
    // The remembered cursor serves only if nothing has changed since, the tag is the same and it
    // stands on the record asked about. begin() must come first, as it is what moves the
    // generation on after a change by another process.
    if (last_nav.generation == generation && last_nav.tag == t.name && last_nav.at.valid() &&
        last_nav.at.recno() == recno) {
      detail::cdx_cursor c = last_nav.at;
      if (auto st = tree.step(c, dir); !st) return st;
      remember(t, c);
      return at(c);
    }
    const std::string key = t.key->key(record);
    // Searches for the pair of key and record number, so among records with equal keys it finds
    // this one and not just the first.
    auto c = tree.bound(key, recno, true, false);
    if (!c) return c.get_status();
    bool exact = c->valid() && c->recno() == recno && c->key() == key;
    if (!exact) {
      // Files from other writers may hold a few keys out of byte order, or a key that no longer
      // matches its record, where a search by key misses the record's entry; a record stands
      // in a tag once, so find it by its number and a walk in tag order meets every entry once.
      auto f = tree.first();
      if (!f) return f.get_status();
      detail::cdx_cursor scan = f.value();
      while (scan.valid() && scan.recno() != recno)
        if (auto st = tree.step(scan, 1); !st) return st;
      // The step then starts from where the entry really stands, even if its stored key differs
      // from the record's. A record the tag does not hold at all costs a walk through the whole
      // tag before the code below takes over.
      if (scan.valid()) {
        c = scan;
        exact = true;
      }
    }
    if (exact) {
      if (auto st = tree.step(c.value(), dir); !st) return st;
      remember(t, c.value());
      return at(c.value());
    }
    // The record is not in the tag (its FOR condition excludes it): its neighbours by key.
    if (dir > 0) return at(c.value());
    if (!c->valid()) {
      auto l = tree.last();
      if (!l) return l.get_status();
      return at(l.value());
    }
    if (auto st = tree.step(c.value(), -1); !st) return st;
    return at(c.value());
  }

  // The callers already hold the index through their own guard, so the begin() here is nested and
  // does not load again; that keeps `t` valid. Without a match, `recno` is the next record in tag
  // order after the wanted key, or 0 at the end.
  result<seek_result> seek_bytes(tag_state& t, std::string_view want, bool impossible) {
    guard g;
    if (auto st = begin(false); !st) return st;
    g.p = this;
    cdx_tree tree(*pages, t.header_offset, t.hdr, t.trail, false);
    seek_result out;
    auto equal = [&](const detail::cdx_cursor& c) {
      // Compares just as many bytes as were asked for, which makes a shorter `want` match as a
      // prefix. `impossible` rules out a match although the shortened bytes may agree.
      return c.valid() && !impossible && std::memcmp(c.key().data(), want.data(), want.size()) == 0;
    };
    if (!t.hdr.descending) {
      // For an impossible value the search goes past the keys equal to the shortened bytes, since
      // the value asked for is greater than all of them.
      auto c = tree.bound(want, 0, false, impossible);
      if (!c) return c.get_status();
      out.found = equal(c.value());
      out.recno = at(c.value());
      remember(t, c.value());
      return out;
    }
    // Descending: tag order runs from the greatest key down.
    auto c = tree.bound(want, 0, false, true);
    if (!c) return c.get_status();
    if (!c->valid()) {
      c = tree.last();
      if (!c) return c.get_status();
    } else if (auto st = tree.step(c.value(), -1); !st) {
      return st;
    }
    out.found = equal(c.value());
    out.recno = at(c.value());
    remember(t, c.value());
    return out;
  }

  // The bytes to look for: the key encoding of `v`, a prefix for shorter texts unless exact.
  result<std::string> search_key(const tag_state& t, const value& v, bool exact, bool* impossible) {
    const key_expr& k = *t.key;
    std::string out;
    // In a nullable tag a key starts with a marker: 00 for null, 80 for a value. Nulls therefore
    // sort before every value. The null key is filled to full length with the trail byte.
    if (k.nullable()) {
      if (std::holds_alternative<std::monostate>(v)) {
        out.push_back('\0');
        out.append(static_cast<std::size_t>(k.value_length()), k.trail_byte());
        return out;
      }
      out.push_back('\x80');
    }
    auto number = [&](double* d) {
      if (auto p = std::get_if<double>(&v)) {
        *d = *p;
        return true;
      }
      if (auto p = std::get_if<std::int64_t>(&v)) {
        *d = static_cast<double>(*p);
        return true;
      }
      return false;
    };
    auto wrong = [&](const char* want) {
      return status::error(error_kind::invalid, what + ": tag " + t.name + " needs a " + want + " to seek");
    };
    double d = 0;
    switch (k.type()) {
      case detail::key_type::character: {
        auto s = std::get_if<std::string>(&v);
        if (!s) return wrong("text");
        // ASCII text is the same in every code page here: converted only when it is not.
        std::string converted;
        std::string_view bytes = *s;
        // The conversion comes before the width check because the width counts bytes in the
        // table's code page, where a text can be shorter than in UTF-8.
        if (std::any_of(s->begin(), s->end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
          converted = from_utf8(layout.cp, *s);
          bytes = converted;
        }
        const auto width = static_cast<std::size_t>(k.value_length());
        if (bytes.size() > width) {
          // Blanks beyond the width are only padding and can be cut. Other text there cannot
          // match: with width 3, "ABC  " becomes a plain search for "ABC", while "ABCD" searches
          // for "ABC" with `impossible` set, and so goes past the "ABC" keys in an ascending tag.
          if (bytes.find_first_not_of(' ', width) != std::string_view::npos) *impossible = true;
          bytes = bytes.substr(0, width);
        }
        out.reserve(out.size() + width);
        out += bytes;
        // With width 5, an exact "AB" is padded to "AB   " and matches only that whole key.
        // Otherwise "AB" stays two bytes long and also matches "ABC".
        if (exact) out.append(width - bytes.size(), ' ');
        return out;
      }
      case detail::key_type::integer:
        if (!number(&d)) return wrong("number");
        if (d != static_cast<double>(static_cast<std::int32_t>(d))) *impossible = true;
        out += detail::encode_int32(static_cast<std::int32_t>(d));
        return out;
      case detail::key_type::numeric:
        if (!number(&d)) return wrong("number");
        out += detail::encode_double(d);
        return out;
      case detail::key_type::date:
        if (auto p = std::get_if<date>(&v))
          d = static_cast<double>(p->julian_day());
        else if (std::holds_alternative<std::monostate>(v))
          d = 0;
        else
          return wrong("date");
        out += detail::encode_double(d);
        return out;
      case detail::key_type::datetime:
        // The key is the day number with the time as a fraction of the day: noon is 43200000 /
        // 86400000, which adds 0.5. A plain date is accepted too and stands for midnight.
        if (auto p = std::get_if<datetime>(&v))
          d = static_cast<double>(p->day.julian_day()) + p->milliseconds / 86400000.0;
        else if (auto q = std::get_if<date>(&v))
          d = static_cast<double>(q->julian_day());
        else
          return wrong("date and time");
        out += detail::encode_double(d);
        return out;
      case detail::key_type::logical:
        if (auto p = std::get_if<bool>(&v)) {
          out.push_back(*p ? 'T' : 'F');
          return out;
        }
        return wrong("logical value");
    }
    return wrong("value");
  }
};

index_file::index_file(std::unique_ptr<impl> p) : p_(std::move(p)) {}
// The flush status cannot be returned from here, so a caller who has to know whether the pages
// were written calls flush() first.
index_file::~index_file() {
  // Pages collected in exclusive use and not flushed by their table go out now.
  if (p_ && p_->pages) (void)p_->pages->flush();
}

result<std::unique_ptr<index_file>> index_file::open(env& e, const fs::path& cdx_path,
                                                     const detail::record_layout& layout, bool read_only,
                                                     const index_open_options& options) {
  auto p = impl::make(e, cdx_path, layout, options);
  p->read_only = read_only;
  if (auto st = p->open_file(); !st) return st;
  {
    // Locks by hand instead of through begin(), which loads only when the file's counter differs
    // from `seen_counter`. That is 0 in a new object, so a file whose counter is 0 would never
    // have its tags read. Raising the depth lets the guard's end() release the lock.
    impl::guard g;
    if (p->shared) {
      if (auto st = retry(*p->f, detail::kCdxLock, false, p->retry_ms); !st)
        return status::error(error_kind::locked, p->what + ": the index is locked by another user");
      ++p->lock_depth;
      g.p = p.get();
    }
    if (auto st = p->load(); !st) return st;
  }
  return std::unique_ptr<index_file>(new index_file(std::move(p)));
}

result<std::unique_ptr<index_file>> index_file::create(env& e, const fs::path& cdx_path,
                                                       const detail::record_layout& layout,
                                                       const index_open_options& options) {
  auto p = impl::make(e, cdx_path, layout, options);
  {
    auto r =
        e.open(cdx_path, open_flags::read | open_flags::write | open_flags::create | open_flags::truncate);
    if (!r) return r.get_status();
    p->f = std::move(r.value());
    p->pages = std::make_unique<detail::cdx_pages>(*p->f, p->what);
  }
  // An empty directory; written in place so that the open handle stays the file's.
  const bool was_shared = p->shared;
  // write_image() takes its in-place branch only in shared use, so the flag is set for this one
  // call. As open_file() does not run on that path, the buffering it would have chosen is set
  // afterwards.
  p->shared = true;
  std::vector<impl::spec> none;
  if (auto st = p->write_image(none); !st) return st;
  p->shared = was_shared;
  p->pages->set_buffered(!p->shared);
  return std::unique_ptr<index_file>(new index_file(std::move(p)));
}

// Takes no lock and reads nothing, so in shared use it shows the tags as the last locking call saw
// them. `unique` is reported only for tags that are not candidates, in line with
// tag_state::unique().
std::vector<tag_info> index_file::tags() const {
  std::vector<tag_info> out;
  for (const auto& t : p_->tags) {
    tag_info i;
    i.name = t->name;
    i.key = t->hdr.key_expr;
    i.for_expr = t->hdr.for_expr;
    i.candidate = (t->hdr.options & detail::kOptCandidate) != 0;
    i.unique = (t->hdr.options & detail::kOptUnique) != 0 && !i.candidate;
    i.descending = t->hdr.descending;
    i.usable = t->usable;
    out.push_back(std::move(i));
  }
  return out;
}

// Empty both for a usable tag and for an unknown name; has_tag() tells the two apart.
std::string index_file::why_unusable(std::string_view name) const {
  const std::string up = upper_ascii(name);
  for (const auto& t : p_->tags)
    if (t->name == up) return t->usable ? std::string() : t->why;
  return {};
}

bool index_file::has_tag(std::string_view name) const {
  const std::string up = upper_ascii(name);
  for (const auto& t : p_->tags)
    if (t->name == up) return true;
  return false;
}

status index_file::create_tag(std::string_view name, std::string_view key_text, std::string_view for_text,
                              bool unique, const record_walker& walk) {
  return create_tags({{std::string(name), std::string(key_text), std::string(for_text), unique}}, walk);
}

// All names and expressions are checked and compiled before the lock is taken, so a bad definition
// returns with the file untouched and without holding up other users.
status index_file::create_tags(const std::vector<tag_def>& defs, const record_walker& walk) {
  if (defs.empty()) return status::ok();
  std::vector<impl::new_tag> made;
  made.reserve(defs.size());
  for (const tag_def& d : defs) {
    const std::string up = upper_ascii(d.name);
    if (!valid_tag_name(up))
      return status::error(error_kind::invalid,
                           p_->what + ": tag name '" + d.name + "' must be 1 to 10 letters, digits or _");
    for (const auto& m : made)
      if (m.s.name == up)
        return status::error(error_kind::invalid, p_->what + ": tag " + up + " given twice");
    auto k = key_expr::compile(d.key, p_->layout);
    if (!k) return k.get_status();
    std::optional<key_expr> c;
    if (!d.for_expr.empty()) {
      auto r = key_expr::compile(d.for_expr, p_->layout);
      if (!r) return r.get_status();
      if (r->type() != detail::key_type::logical)
        return status::error(error_kind::invalid, "FOR condition '" + d.for_expr + "' is not logical");
      c = std::move(r.value());
    }
    impl::spec s;
    s.name = up;
    s.trail = k->trail_byte();
    s.hdr.key_length = static_cast<std::uint16_t>(k->key_length());
    s.hdr.options = static_cast<std::uint8_t>(
        detail::kOptCompact | detail::kOptCompound | (d.unique ? detail::kOptUnique : 0) |
        (c ? detail::kOptFor : 0) | (k->nullable() ? detail::kOptNullable : 0));
    s.hdr.key_expr = d.key;
    s.hdr.for_expr = d.for_expr;
    s.entries.key_length = k->key_length();
    // The expressions are kept beside the spec because collect() moves the spec out, but still
    // needs the key and condition during the walk.
    made.push_back({std::move(s), std::move(k.value()), std::move(c), d.unique});
  }
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  // Tags of the same name are replaced; the records are read once for all the new tags, and
  // the index file is written once.
  std::vector<tag_state*> keep;
  for (auto& t : p_->tags) {
    bool replaced = false;
    for (const auto& m : made)
      if (t->name == m.s.name) replaced = true;
    if (!replaced) keep.push_back(t.get());
  }
  std::vector<impl::spec> specs;
  if (auto st = p_->collect(specs, keep, false, &walk, &made); !st) return st;
  return p_->write_image(specs);
}

status index_file::delete_tag(std::string_view name) {
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  // Looks the tag up without asking for it to be usable, so that a tag this engine cannot keep can
  // still be deleted.
  auto t = p_->find(name, false);
  if (!t) return t.get_status();
  std::vector<tag_state*> keep;
  for (auto& x : p_->tags)
    if (x.get() != t.value()) keep.push_back(x.get());
  std::vector<impl::spec> specs;
  // No walker is at hand, so the remaining tags have to be readable from their pages. If one is
  // not, the call fails before anything is written.
  if (auto st = p_->collect(specs, keep, false, nullptr, nullptr); !st) return st;
  return p_->write_image(specs);
}

status index_file::rebuild(const record_walker& walk) {
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  std::vector<impl::spec> specs;
  // Recomputes every computable tag, including those refused for their collation or key length,
  // and copies the entries of the others unchanged.
  if (auto st = p_->collect(specs, p_->all_tags(), true, &walk, nullptr); !st) return st;
  return p_->write_image(specs);
}

// `record` is the new record's content. Unusable tags are passed over, and a record that a FOR
// condition excludes gets no entry in that tag.
status index_file::record_added(std::uint32_t recno, std::string_view record) {
  if (p_->tags.empty()) return status::ok();
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  for (auto& t : p_->tags) {
    if (!t->usable) continue;
    if (t->cond && !t->cond->truth(record)) continue;
    cdx_tree tree(*p_->pages, t->header_offset, t->hdr, t->trail, false);
    if (auto st = tree.insert(t->key->key(record), recno, t->unique()); !st) return st;
  }
  return p_->bump_counter();
}

// Needs the record as it was as well as it is: the old bytes are the only way to find the entry to
// erase.
status index_file::record_changed(std::uint32_t recno, std::string_view old_record,
                                  std::string_view new_record) {
  if (p_->tags.empty()) return status::ok();
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  bool changed = false;
  for (auto& t : p_->tags) {
    if (!t->usable) continue;
    const bool was_in = !t->cond || t->cond->truth(old_record);
    const bool is_in = !t->cond || t->cond->truth(new_record);
    const std::string old_key = t->key->key(old_record);
    const std::string new_key = t->key->key(new_record);
    // Nothing to do when the record is outside the tag both before and after, or inside with the
    // same key. If the FOR condition excluded it before and admits it now, only the insert below
    // runs; the other way round, only the erase.
    if (was_in == is_in && (!was_in || old_key == new_key)) continue;
    cdx_tree tree(*p_->pages, t->header_offset, t->hdr, t->trail, false);
    if (was_in)
      if (auto st = tree.erase(old_key, recno); !st) return st;
    if (is_in)
      if (auto st = tree.insert(new_key, recno, t->unique()); !st) return st;
    changed = true;
  }
  // When no tag was touched the counter stands, which spares other processes a load.
  return changed ? p_->bump_counter() : status::ok();
}

// Writes every tag back without entries, so no walk over the records is needed. Where a key
// compiled, collation and key length are renewed as in collect().
status index_file::records_cleared() {
  impl::guard g;
  if (auto st = p_->begin(true); !st) return st;
  g.p = p_.get();
  std::vector<impl::spec> specs;
  for (auto& t : p_->tags) {
    impl::spec s = p_->spec_of(*t);
    if (t->key) {
      s.hdr.collation.clear();
      s.hdr.key_length = static_cast<std::uint16_t>(t->key->key_length());
      s.entries.key_length = t->key->key_length();
    }
    specs.push_back(std::move(s));
  }
  return p_->write_image(specs);
}

result<std::uint32_t> index_file::first(std::string_view tag) { return p_->end_of(tag, true); }
result<std::uint32_t> index_file::last(std::string_view tag) { return p_->end_of(tag, false); }
// `record` must be the content of `recno`: its key is how the entry is found when the walk does
// not go on from the last call.
result<std::uint32_t> index_file::next(std::string_view tag, std::uint32_t recno, std::string_view record) {
  return p_->neighbour(tag, recno, record, 1);
}
result<std::uint32_t> index_file::prev(std::string_view tag, std::uint32_t recno, std::string_view record) {
  return p_->neighbour(tag, recno, record, -1);
}

// The lock is taken here, ahead of the one in seek_bytes(), because the tag state is already
// needed to encode the key. Held throughout, it keeps that state from being replaced before the
// search.
result<index_file::seek_result> index_file::seek(std::string_view tag, const value& key, bool exact) {
  impl::guard g;
  if (auto st = p_->begin(false); !st) return st;
  g.p = p_.get();
  auto tr = p_->find(tag, true);
  if (!tr) return tr.get_status();
  bool impossible = false;
  auto sk = p_->search_key(*tr.value(), key, exact, &impossible);
  if (!sk) return sk.get_status();
  return p_->seek_bytes(*tr.value(), sk.value(), impossible);
}

// Takes key bytes already encoded, such as key_of() returns, and so needs neither a value nor a
// conversion.
result<index_file::seek_result> index_file::seek_key(std::string_view tag, std::string_view key_bytes) {
  impl::guard g;
  if (auto st = p_->begin(false); !st) return st;
  g.p = p_.get();
  auto tr = p_->find(tag, true);
  if (!tr) return tr.get_status();
  return p_->seek_bytes(*tr.value(), key_bytes, false);
}

status index_file::verify_tags_listed(bool flagged) const {
  // A directory without tags is sound in itself, as create() writes one. It counts as damage only
  // when the table's own flag says there is an index.
  if (!flagged || !tags().empty()) return status::ok();
  return status::error(error_kind::damaged, path().filename().string() +
                                                ": the table has a structural index, but it lists no tag");
}

status index_file::verify() {
  impl::guard g;
  if (auto st = p_->begin(false); !st) return st;
  g.p = p_.get();
  {
    // The tag directory is a tree too: a directory page that lost its keys loses tags.
    cdx_tree dir(*p_->pages, 0, p_->dir, ' ', false);
    if (auto st = dir.check_structure(); !st)
      return st.kind() == error_kind::damaged
                 ? status::error(error_kind::damaged, st.message() + " (tag directory)")
                 : st;
  }
  for (auto& t : p_->tags) {
    cdx_tree tree(*p_->pages, t->header_offset, t->hdr, t->trail, false);
    auto all = tree.read_all();
    if (!all) return all.get_status();
    if (auto st = tree.check_structure(); !st) return st;
    // A record stands in a tag once; a second entry is a stale key left by a lost update.
    std::vector<bool> seen;
    for (std::uint32_t r : all->recnos) {
      // Grows to the record number at least, and otherwise doubles, so ascending numbers do not
      // resize each time: record 5 makes it 6 long, record 6 then 12.
      if (r >= seen.size()) seen.resize(std::max<std::size_t>(r + 1, seen.size() * 2), false);
      if (seen[r]) return p_->damaged("tag " + t->name + " holds record " + std::to_string(r) + " twice");
      seen[r] = true;
    }
  }
  return status::ok();
}

namespace {
// Binary search for the first entry not less than `key`; it relies on the entries being in
// ascending byte order.
bool has_key(const cdx_entries& all, std::string_view key) {
  std::size_t lo = 0, hi = all.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (all.key(mid) < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < all.size() && all.key(lo) == key;
}
}  // namespace

// The structural checks come first, and what follows builds on them: they make sure that a record
// stands in a tag only once. The stored entries, sorted by record number, are then matched against
// the table in one pass.
status index_file::verify(const record_walker& walk) {
  if (auto st = verify(); !st) return st;
  impl::guard g;
  if (auto st = p_->begin(false); !st) return st;
  g.p = p_.get();
  for (auto& t : p_->tags) {
    if (!t->usable) continue;
    cdx_tree tree(*p_->pages, t->header_offset, t->hdr, t->trail, false);
    auto all = tree.read_all();
    if (!all) return all.get_status();
    // Stored keys by record number, then the records' own keys compared against them.
    std::vector<std::pair<std::uint32_t, std::size_t>> by_record;
    by_record.reserve(all->size());
    for (std::size_t i = 0; i < all->size(); ++i) by_record.emplace_back(all->recnos[i], i);
    std::sort(by_record.begin(), by_record.end());
    std::size_t next = 0;
    std::string problem;
    // Works like a merge and expects the walk to deliver records in ascending order. `next` is the
    // first stored entry not yet matched: with entries for records 1 and 3, record 1 moves it on,
    // and record 2 then meets 3 and is reported as lacking. Returning false ends the walk, with
    // the reason in `problem`.
    auto st = walk([&](std::uint32_t recno, std::string_view record) {
      if (t->cond && !t->cond->truth(record)) {
        if (next < by_record.size() && by_record[next].first == recno) {
          problem = "holds record " + std::to_string(recno) + ", which its FOR condition excludes";
          return false;
        }
        return true;
      }
      if (next >= by_record.size() || by_record[next].first != recno) {
        // A unique tag keeps only the first record of equal keys: a record it lacks must
        // have its key there.
        if (!t->unique() || !has_key(*all, t->key->key(record)))
          problem = "lacks record " + std::to_string(recno);
        return problem.empty();
      }
      if (all->key(by_record[next].second) != t->key->key(record)) {
        problem = "has an old key for record " + std::to_string(recno);
        return false;
      }
      ++next;
      return true;
    });
    if (!st) return st;
    // Entries left over after the last record point to records that the walk did not deliver.
    if (problem.empty() && next < by_record.size())
      problem = "holds record " + std::to_string(by_record[next].first) + ", which the table lacks";
    if (!problem.empty()) return p_->damaged("tag " + t->name + " " + problem + "; reindex");
  }
  return status::ok();
}

result<std::vector<index_file::entry>> index_file::entries(std::string_view tag) {
  impl::guard g;
  if (auto st = p_->begin(false); !st) return st;
  g.p = p_.get();
  // Unusable tags can be listed too, as this needs only the stored bytes.
  auto tr = p_->find(tag, false);
  if (!tr) return tr.get_status();
  tag_state& t = *tr.value();
  cdx_tree tree(*p_->pages, t.header_offset, t.hdr, t.trail, t.usable);
  auto all = tree.read_all();
  if (!all) return all.get_status();
  std::vector<entry> out;
  out.reserve(all->size());
  for (std::size_t i = 0; i < all->size(); ++i) out.push_back({std::string(all->key(i)), all->recnos[i]});
  // The tree is read in ascending order, so a descending tag is turned round to give its entries
  // in tag order.
  if (t.hdr.descending) std::reverse(out.begin(), out.end());
  return out;
}

// Computes the key without reading the index file or taking its lock. An unusable tag still
// answers if its key expression compiled, and the FOR condition is not consulted, so a key comes
// back even for a record the tag leaves out.
result<std::string> index_file::key_of(std::string_view tag, std::string_view record) const {
  const std::string up = upper_ascii(tag);
  for (const auto& t : p_->tags)
    if (t->name == up) {
      if (!t->key) return status::error(error_kind::invalid, p_->what + ": tag " + t->name + ": " + t->why);
      return t->key->key(record);
    }
  return status::error(error_kind::missing, p_->what + ": no tag " + std::string(tag));
}

status index_file::flush() { return p_->pages ? p_->pages->flush() : status::ok(); }
const fs::path& index_file::path() const { return p_->path; }

}  // namespace xbase
