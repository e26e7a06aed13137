#pragma once
// Internal: the pages of a compound index (.cdx) and the B-tree of one tag over them.
// doc/cdx-format.md describes the bytes. Every page read is validated against the file
// (pointers inside the file, key counts that fit their page, keys in order), so a damaged
// file gives kind `damaged`, never a crash or an endless walk.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xbase/env.h"
#include "xbase/status.h"

namespace xbase::detail {

constexpr std::uint32_t kCdxPage = 512;
constexpr std::uint32_t kCdxHeader = 1024;  // a tag header with its expression pool
constexpr std::uint32_t kCdxNone = 0xFFFFFFFFu;
constexpr int kCdxDirKeyLength = 10;  // tag names
// Byte-range lock held on the .cdx while a shared user changes it (shared while reading).
constexpr std::uint64_t kCdxLock = 0x7FFFFFFEull;

// Options byte of a header.
constexpr std::uint8_t kOptUnique = 0x01;
constexpr std::uint8_t kOptNullable = 0x02;
constexpr std::uint8_t kOptCandidate = 0x04;
constexpr std::uint8_t kOptFor = 0x08;
constexpr std::uint8_t kOptCompact = 0x20;
constexpr std::uint8_t kOptCompound = 0x40;
constexpr std::uint8_t kOptStructure = 0x80;

// A tag header, or the header of the tag directory at offset 0.
struct cdx_header {
  std::uint32_t root = 0;
  std::uint32_t free_list = 0;
  std::uint32_t counter = 0;
  std::uint16_t key_length = 0;
  std::uint8_t options = 0;
  std::uint8_t signature = 1;
  std::string collation;  // empty: MACHINE
  bool descending = false;
  std::string key_expr;
  std::string for_expr;
};

// `raw` is kCdxHeader bytes read at `offset`; `what` names the file for messages.
result<cdx_header> parse_cdx_header(std::string_view raw, std::uint64_t offset, std::uint64_t file_size,
                                    const std::string& what);
std::string build_cdx_header(const cdx_header& h);

// A decoded page. Keys are full key_length bytes each, trailing bytes restored.
struct cdx_node {
  std::uint32_t offset = 0;
  std::uint16_t attr = 0;  // 0x01 root, 0x02 leaf
  std::uint32_t left = kCdxNone;
  std::uint32_t right = kCdxNone;
  int key_length = 0;
  std::string keys;  // size() * key_length bytes
  std::vector<std::uint32_t> recnos;
  std::vector<std::uint32_t> children;  // interior pages only

  bool leaf() const { return (attr & 0x02) != 0; }
  bool is_root() const { return (attr & 0x01) != 0; }
  std::size_t size() const { return recnos.size(); }
  std::string_view key(std::size_t i) const {
    return std::string_view(keys).substr(i * static_cast<std::size_t>(key_length),
                                         static_cast<std::size_t>(key_length));
  }
};

// Decodes one page; `check_order` also requires the keys in ascending byte order.
status decode_cdx_node(const char* page, std::uint32_t offset, int key_length, char trail,
                       std::uint64_t file_size, bool check_order, const std::string& what, cdx_node& out);
// Encodes one page into 512 bytes; false when a leaf's entries do not fit.
bool encode_cdx_node(const cdx_node& n, char trail, char* page);
int cdx_interior_capacity(int key_length);

// Sorted keys and their records, for whole-tag builds.
struct cdx_entries {
  int key_length = 0;
  std::string keys;
  std::vector<std::uint32_t> recnos;
  std::size_t size() const { return recnos.size(); }
  std::string_view key(std::size_t i) const {
    return std::string_view(keys).substr(i * static_cast<std::size_t>(key_length),
                                         static_cast<std::size_t>(key_length));
  }
  void add(std::string_view key, std::uint32_t recno) {
    keys.append(key);
    recnos.push_back(recno);
  }
};

// Sorts by key, equal keys in record order; `unique` keeps the first of equal keys.
void sort_cdx_entries(cdx_entries& e, bool unique);

// Builds the pages of a whole tree whose first page lies at `base`; returns the bytes
// (a multiple of 512) and the root's offset. An empty tree is one empty root leaf.
std::string build_cdx_tree(const cdx_entries& e, char trail, std::uint32_t base, std::uint32_t* root);

// Pages of one open .cdx with a cache of decoded pages that keeps the most recently used.
//
// Buffered (exclusive use), every write lands in memory and reaches the file on flush():
// pages new since the last flush first, then changed pages, then the headers, so that a
// writer stopped midway leaves no pointer to a page that is not there. Unbuffered (shared
// use), each write goes to the file at once, in the order the tree code gives.
class cdx_pages {
 public:
  // Decoded pages kept per open index (about 1 KB each): the upper levels of a tag of a
  // million keys and a good share of its leaves; the least recently used one goes first.
  static constexpr std::size_t kCachePages = 32768;
  cdx_pages(file& f, std::string what) : f_(f), what_(std::move(what)) {}
  status refresh_size();
  std::uint64_t size() const { return size_; }
  const std::string& what() const { return what_; }
  void clear();  // forgets the cached pages (another process changed the file)
  void set_read_only(bool ro) { read_only_ = ro; }
  void set_buffered(bool b) { buffered_ = b; }
  bool buffered() const { return buffered_; }
  std::size_t pending() const { return dirty_.size(); }

  result<std::shared_ptr<const cdx_node>> get(std::uint32_t offset, int key_length, char trail,
                                              bool check_order);
  // `encoded`: the page's bytes when the caller has them already.
  status put(const cdx_node& n, char trail, const char* encoded = nullptr);
  std::uint32_t allocate();  // a new page at the end of the file
  status read(std::uint64_t offset, std::size_t length, std::string& out);
  status write(std::uint64_t offset, std::string_view bytes);
  status flush();
  status damaged(const std::string& why) const;

 private:
  struct cached {
    std::shared_ptr<const cdx_node> node;
    std::list<std::uint32_t>::iterator use;
  };
  void remember(std::uint32_t offset, std::shared_ptr<const cdx_node> n);
  status page_image(std::uint32_t page, std::string& out);

  file& f_;
  std::string what_;
  std::uint64_t size_ = 0;
  std::uint64_t disk_size_ = 0;  // the file's size at the last flush or refresh
  bool read_only_ = false;
  bool buffered_ = false;
  std::unordered_map<std::uint32_t, cached> cache_;
  std::list<std::uint32_t> lru_;                // most recently used first
  std::map<std::uint32_t, std::string> dirty_;  // page offset -> 512 bytes to write
  std::set<std::uint32_t> dirty_headers_;       // of those, pages changed in part (headers)
};

// A position in a tag: a leaf and an entry of it; !leaf when before the first or after the last.
struct cdx_cursor {
  std::shared_ptr<const cdx_node> leaf;
  std::size_t index = 0;
  bool valid() const { return leaf != nullptr; }
  std::uint32_t recno() const { return leaf->recnos[index]; }
  std::string_view key() const { return leaf->key(index); }
};

// The B-tree of one tag (or the tag directory).
class cdx_tree {
 public:
  cdx_tree(cdx_pages& pages, std::uint32_t header_offset, cdx_header& header, char trail, bool check_order)
      : pages_(pages), header_offset_(header_offset), h_(header), trail_(trail), check_order_(check_order) {}

  result<cdx_cursor> first();
  result<cdx_cursor> last();
  // The first entry not less than `key` (only its first `length` bytes compared) and, when
  // `recno` is given, not less than (key, recno); with `strict` the first one greater.
  result<cdx_cursor> bound(std::string_view key, std::uint32_t recno, bool use_recno, bool strict);
  status step(cdx_cursor& c, int dir);  // invalid when it falls off either end
  // Every entry in order (bounded by the file's page count).
  result<cdx_entries> read_all();
  // Walks the tree from the root: each interior key must be the last key of its child
  // (trailing blanks and NULs aside, which writers pad differently), and the leaves met from
  // the root must be the leaves of the sibling chain, in the same order.
  status check_structure();

  status insert(std::string_view key, std::uint32_t recno, bool unique);
  status erase(std::string_view key, std::uint32_t recno);
  // Whether an entry with exactly this key and record exists.
  result<bool> contains(std::string_view key, std::uint32_t recno);

 private:
  struct change {
    bool max_changed = false;
    std::string max_key;
    std::uint32_t max_recno = 0;
    bool split = false;
    std::uint32_t new_page = 0;
    std::string new_max_key;
    std::uint32_t new_max_recno = 0;
    bool found = true;
    bool empty = false;
  };
  result<std::shared_ptr<const cdx_node>> node(std::uint32_t offset, int depth);
  result<std::shared_ptr<const cdx_node>> neighbour(const cdx_node& at, int dir);
  status check_subtree(std::uint32_t offset, int depth, std::vector<std::uint32_t>& leaves,
                       std::string& max_key, std::uint32_t& max_recno, bool& empty);
  result<change> insert_at(std::uint32_t offset, int depth, std::string_view key, std::uint32_t recno,
                           const cdx_node* parent, std::size_t index);
  result<change> erase_at(std::uint32_t offset, int depth, std::string_view key, std::uint32_t recno,
                          const cdx_node* parent, std::size_t index);
  // Before a change: the page must agree with its parent's entry for it (and the root must
  // stand alone), else the tree is not changed at all.
  status check_before_change(const cdx_node& n, int depth, const cdx_node* parent, std::size_t index);
  status split_node(cdx_node& n, std::size_t at, change& out);
  // Writes a node that gained an entry at `touched`: in place when it still `fits`, else split.
  result<change> put_grown(cdx_node& n, std::size_t touched, bool fits, const char* encoded = nullptr);
  status unlink(const cdx_node& gone);
  status write_header();
  int key_length() const { return h_.key_length; }

  cdx_pages& pages_;
  std::uint32_t header_offset_;
  cdx_header& h_;
  char trail_;
  bool check_order_;
};

}  // namespace xbase::detail
