/*
 * Reads, checks and changes the B+ tree index stored in fixed-size pages. Raw header and page
 * bytes are turned into structures and back by the parse, build, decode and encode functions. The
 * page cache sits between these and the disk: it hands out decoded pages as shared read-only nodes
 * and can collect writes until a flush. The tree code descends from the root page, walks leaves
 * through their sibling links, and changes copies of nodes that it then puts back through the
 * cache. Inserts and erases recurse to a leaf, and each level tells its parent what changed. The
 * order of page writes matters, because searches are built to get through a change that stopped
 * halfway.
 */
#include "xbase/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace xbase::detail {

namespace {

// Key bytes in unsigned byte order, as memcmp orders them; eight at a time while they are
// equal (a search compares a short key at every step of every level).
int compare_key_bytes(const char* a, const char* b, std::size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) {
      // Loaded on a little-endian machine, the first key byte is the lowest byte of the integer.
      // Swapping makes it the highest, so the integer comparison gives the order memcmp would
      // give.
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
      return x < y ? -1 : 1;
    }
  }
  // Fewer than eight bytes remain here; with none left the keys are equal over the compared
  // length.
  return n ? std::memcmp(a, b, n) : 0;
}

std::uint16_t le16(const char* p) {
  // The casts to unsigned char stop a byte of 0x80 or more from being sign-extended, which would
  // set all the bits above it.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                    (static_cast<unsigned char>(p[1]) << 8));
}
std::uint32_t le32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
// Interior entries hold their record number and child pointer high byte first, unlike the sibling
// links and header fields, which go through le32.
std::uint32_t be32(const char* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}
void put16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void put32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putbe32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

std::string hex(std::uint64_t v) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  // The loop body runs at least once, so 0 gives "0x0" and not a bare prefix.
  do {
    s.insert(s.begin(), d[v & 15]);
    v >>= 4;
  } while (v);
  return "0x" + s;
}

// Bits needed to hold `v` (at least 1).
int bits_for(std::uint64_t v) {
  // For 10 the shifts by 1, 2 and 3 leave 5, 2 and 1, and the shift by 4 leaves 0, so the answer
  // is 4. The limit of 64 keeps the shift defined for values that use the top bit.
  int b = 1;
  while (b < 64 && (v >> b) != 0) ++b;
  return b;
}

constexpr std::size_t kLeafData = kCdxPage - 24;  // 488 bytes for entries and keys
// Interior pages have a 12-byte head where leaves have 24, so 500 bytes are left for their
// entries.
constexpr std::size_t kInteriorData = kCdxPage - 12;

// A pointer must fall on a page boundary, must not name the page at offset 0, and its whole page
// must lie inside the file. The sum is done in 64 bits so that a pointer near the 32-bit limit
// cannot wrap round to a small value.
bool page_pointer_ok(std::uint32_t p, std::uint64_t file_size) {
  return p % kCdxPage == 0 && p >= kCdxPage && static_cast<std::uint64_t>(p) + kCdxPage <= file_size;
}

std::size_t common_prefix(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Counts the padding at the end of a key, which a leaf stores as a number instead of as bytes. A
// key made up wholly of padding gives its full length.
std::size_t trailing(std::string_view k, char trail) {
  std::size_t t = 0;
  while (t < k.size() && k[k.size() - 1 - t] == trail) ++t;
  return t;
}

// Layout of a leaf's packed entries for its largest record number.
struct leaf_bits {
  // key_bits is the width of both the shared-prefix count and the padding count; rec_bits takes
  // what is left of the entry's bytes.
  int key_bits, rec_bits, bytes;
};
// With keys of 10 bytes each count needs 4 bits. A largest record number of 100 needs 7 bits, so
// 15 bits round up to 2 bytes and leave 8 for the record number; 1000 needs 10, which makes 3
// bytes and leaves 16.
leaf_bits leaf_layout(int key_length, std::uint32_t max_recno) {
  leaf_bits b{};
  b.key_bits = bits_for(static_cast<std::uint64_t>(key_length));
  const int need = bits_for(std::max<std::uint32_t>(max_recno, 1));
  b.bytes = std::max(2, (need + 2 * b.key_bits + 7) / 8);
  // The cap matters for very short keys: with 1-bit counts and a 32-bit record number an entry
  // takes 5 bytes, which would leave 38 bits, more than the decoder accepts.
  b.rec_bits = std::min(32, 8 * b.bytes - 2 * b.key_bits);
  return b;
}

// Orders entries by key bytes and then by record number, so equal keys still have one definite
// place in the tree. Keys are expected to have the same length; otherwise only the shared length
// is compared.
int compare_entry(std::string_view k1, std::uint32_t r1, std::string_view k2, std::uint32_t r2) {
  const int c = std::memcmp(k1.data(), k2.data(), std::min(k1.size(), k2.size()));
  if (c != 0) return c;
  return r1 < r2 ? -1 : r1 > r2 ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------- headers

result<cdx_header> parse_cdx_header(std::string_view raw, std::uint64_t offset, std::uint64_t file_size,
                                    const std::string& what) {
  auto bad = [&](const std::string& why) {
    return status::error(error_kind::damaged, what + ": header at " + hex(offset) + ": " + why);
  };
  // Must come first: the reads below use fixed offsets and do not look at the length again.
  if (raw.size() < kCdxHeader) return bad("truncated");
  const char* p = raw.data();
  cdx_header h;
  h.root = le32(p);
  h.free_list = le32(p + 4);
  h.counter = le32(p + 8);
  h.key_length = le16(p + 12);
  h.options = static_cast<std::uint8_t>(p[14]);
  h.signature = static_cast<std::uint8_t>(p[15]);
  // The upper limit also keeps the tree able to branch: at 240 bytes an interior page still holds
  // two entries (500 / 248).
  if (h.key_length == 0 || h.key_length > 240) return bad("key length " + std::to_string(h.key_length));
  if (!page_pointer_ok(h.root, file_size))
    return bad("root page pointer " + hex(h.root) + " outside the file");
  std::string coll(p + 0x1EE, 8);
  while (!coll.empty() && (coll.back() == '\0' || coll.back() == ' ')) coll.pop_back();
  // Plain byte order is represented by an empty collation name, so a header naming it and one with
  // a blank field parse alike.
  if (coll == "MACHINE") coll.clear();
  h.collation = coll;
  h.descending = le16(p + 502) != 0;
  const std::uint16_t for_start = le16(p + 504), for_len = le16(p + 506);
  const std::uint16_t key_start = le16(p + 508), key_len = le16(p + 510);
  auto expr = [&](std::uint16_t start, std::uint16_t len, std::string& out) {
    // An absent expression is not an error; the output string is left as it was.
    if (len == 0) return true;
    // The sum is taken as size_t, so two large 16-bit values cannot wrap and slip under the limit.
    if (static_cast<std::size_t>(start) + len > kCdxHeader - kCdxPage) return false;
    const char* s = p + kCdxPage + start;
    // The stored length may count a closing zero byte, as build_cdx_header does, so the text ends
    // at the first zero or at the length, whichever comes first.
    std::size_t n = 0;
    while (n < len && s[n] != '\0') ++n;
    out.assign(s, n);
    return true;
  };
  if (!expr(key_start, key_len, h.key_expr)) return bad("key expression outside its pool");
  if (!expr(for_start, for_len, h.for_expr)) return bad("FOR expression outside its pool");
  return h;
}

// Lays the header out so that parse_cdx_header reads it back. The key expression opens the text
// pool and the FOR expression follows its closing zero. With "NAME" and "AGE>5" the key has start
// 0 and length 5, and the FOR text start 5 and length 6, both lengths counting the zero.
std::string build_cdx_header(const cdx_header& h) {
  std::string raw(kCdxHeader, '\0');
  char* p = raw.data();
  put32(p, h.root);
  put32(p + 4, h.free_list);
  put32(p + 8, h.counter);
  put16(p + 12, h.key_length);
  p[14] = static_cast<char>(h.options);
  p[15] = static_cast<char>(h.signature);
  // A name shorter than eight bytes stays padded with the zeros the buffer was filled with, which
  // the parser strips.
  std::memcpy(p + 0x1EE, h.collation.data(), std::min<std::size_t>(8, h.collation.size()));
  put16(p + 502, h.descending ? 1 : 0);
  const std::size_t klen = std::min<std::size_t>(h.key_expr.size(), 255);
  const std::size_t flen = std::min<std::size_t>(h.for_expr.size(), 254 - std::min<std::size_t>(klen, 254));
  std::memcpy(p + kCdxPage, h.key_expr.data(), klen);
  std::memcpy(p + kCdxPage + klen + 1, h.for_expr.data(), flen);
  put16(p + 504, static_cast<std::uint16_t>(klen + 1));
  put16(p + 506, static_cast<std::uint16_t>(flen + 1));
  put16(p + 508, 0);
  put16(p + 510, static_cast<std::uint16_t>(klen + 1));
  return raw;
}

// ---------------------------------------------------------------------- pages

int cdx_interior_capacity(int key_length) {
  // Each interior entry takes its key plus 4 bytes of record number and 4 of child pointer. Keys
  // of 10 bytes give 500 / 18 = 27 entries; fixed-size entries mean a count alone decides whether
  // such a page is full.
  return static_cast<int>(kInteriorData / (static_cast<std::size_t>(key_length) + 8));
}

// Turns one page image into a node, checking each count, width and pointer before it is used to
// reach into the page. On failure `out` may be partly filled and must be dropped, as
// cdx_pages::get does.
status decode_cdx_node(const char* p, std::uint32_t offset, int key_length, char trail,
                       std::uint64_t file_size, bool check_order, const std::string& what, cdx_node& out) {
  auto bad = [&](const std::string& why) {
    return status::error(error_kind::damaged, what + ": page " + hex(offset) + ": " + why);
  };
  out = cdx_node{};
  out.offset = offset;
  out.key_length = key_length;
  out.attr = le16(p);
  const std::size_t n = le16(p + 2);
  out.left = le32(p + 4);
  out.right = le32(p + 8);
  // The attribute is a set of bits. The pages built here use 1 for the root and 2 for a leaf, so 3
  // is a root that is itself a leaf.
  if (out.attr > 7) return bad("attribute " + std::to_string(out.attr));
  // A page naming itself as sibling is refused along with pointers outside the file, since it
  // would be a cycle of one page.
  for (std::uint32_t sib : {out.left, out.right})
    if (sib != kCdxNone && (!page_pointer_ok(sib, file_size) || sib == offset))
      return bad("sibling pointer " + hex(sib) + " outside the file");
  const auto klen = static_cast<std::size_t>(key_length);
  out.keys.reserve(n * klen);
  out.recnos.reserve(n);
  if (out.leaf()) {
    // The widths are taken from the page, not worked out with leaf_layout, so a page packed with
    // other widths can be read too.
    const int rec_bits = static_cast<unsigned char>(p[20]);
    const int dup_bits = static_cast<unsigned char>(p[21]);
    const int trail_bits = static_cast<unsigned char>(p[22]);
    const std::size_t bytes = static_cast<unsigned char>(p[23]);
    // These limits keep the shifts and masks below within 64 bits, and make sure the three parts
    // really fit the bytes of one entry.
    if (bytes < 1 || bytes > 8 || rec_bits < 1 || rec_bits > 32 || dup_bits > 8 || trail_bits > 8 ||
        static_cast<std::size_t>(rec_bits + dup_bits + trail_bits) > 8 * bytes)
      return bad("leaf entry layout " + std::to_string(rec_bits) + "/" + std::to_string(dup_bits) + "/" +
                 std::to_string(trail_bits) + " in " + std::to_string(bytes) + " bytes");
    if (n * bytes > kLeafData) return bad("key count " + std::to_string(n) + " does not fit its page");
    const std::uint64_t rec_mask = rec_bits >= 64 ? ~0ull : (1ull << rec_bits) - 1;
    const std::uint64_t dup_mask = (1ull << dup_bits) - 1;
    const std::uint64_t trail_mask = (1ull << trail_bits) - 1;
    // Key bytes are packed from the end of the page downwards while the entries grow up from byte
    // 24. `pos` is the start of the last key read and `floor` the end of the entry array; the two
    // must not cross.
    std::size_t pos = kCdxPage;
    const std::size_t floor = 24 + n * bytes;
    std::string prev;
    std::string key(klen, '\0');
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t v = 0;
      const char* e = p + 24 + i * bytes;
      for (std::size_t b = bytes; b-- > 0;) v = (v << 8) | static_cast<unsigned char>(e[b]);
      // The record number has the lowest bits, then the shared-prefix count, then the padding
      // count. With widths 8/4/4, the bytes 05 23 make 0x2305: record 5, 3 bytes shared, 2 bytes
      // of padding.
      const auto rec = static_cast<std::uint32_t>(v & rec_mask);
      const auto dup = static_cast<std::size_t>((v >> rec_bits) & dup_mask);
      const auto tr = static_cast<std::size_t>((v >> (rec_bits + dup_bits)) & trail_mask);
      // The first entry has no key before it to share bytes with, so its prefix count must be 0.
      if (dup + tr > klen || (i == 0 && dup > 0))
        return bad("entry " + std::to_string(i) + " compresses more than its key");
      const std::size_t stored = klen - dup - tr;
      // Written as a sum because `pos - stored` is unsigned and would wrap to a huge value when
      // the bytes run out.
      if (pos < floor + stored) return bad("keys overrun the entries (count " + std::to_string(n) + ")");
      pos -= stored;
      // `key` still holds the previous entry, so the shared prefix is already in place. After
      // "SMITH" in a 10-byte field, "SMYTH" has prefix 2 and padding 5, so only the three bytes
      // "YTH" are copied and the tail is filled with the padding byte.
      std::memcpy(key.data() + dup, p + pos, stored);
      std::fill(key.begin() + static_cast<std::ptrdiff_t>(klen - tr), key.end(), trail);
      if (rec == 0) return bad("entry " + std::to_string(i) + " has record number 0");
      // Only the key bytes are compared here, so equal keys pass whatever the order of their
      // record numbers. Interior pages below are held to the full order of key and record.
      if (check_order && i > 0 && std::memcmp(key.data(), prev.data(), klen) < 0)
        return bad("keys out of order at entry " + std::to_string(i));
      out.keys.append(key);
      out.recnos.push_back(rec);
      prev = key;
    }
  } else {
    if (n * (klen + 8) > kInteriorData)
      return bad("key count " + std::to_string(n) + " does not fit its page");
    // Descents take the first or last child without looking, so an interior page must have at
    // least one.
    if (n == 0) return bad("interior page without keys");
    out.children.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const char* e = p + 12 + i * (klen + 8);
      const std::uint32_t rec = be32(e + klen);
      const std::uint32_t child = be32(e + klen + 4);
      if (!page_pointer_ok(child, file_size) || child == offset)
        return bad("child pointer " + hex(child) + " outside the file");
      // The entry is compared with the one last appended to `out`, which is why this comes before
      // the appends.
      if (check_order && i > 0 &&
          compare_entry(std::string_view(e, klen), rec, out.key(i - 1), out.recnos[i - 1]) < 0)
        return bad("keys out of order at entry " + std::to_string(i));
      out.keys.append(e, klen);
      out.recnos.push_back(rec);
      out.children.push_back(child);
    }
  }
  return status::ok();
}

// Packs a node into one page and returns false when it does not fit, which leaves the buffer
// partly written. Insertion uses that answer to decide on a split, since the room a leaf needs
// depends on how well its keys compress.
bool encode_cdx_node(const cdx_node& n, char trail, char* p) {
  std::memset(p, 0, kCdxPage);
  const std::size_t count = n.size();
  const auto klen = static_cast<std::size_t>(n.key_length);
  put16(p, n.attr);
  put16(p + 2, static_cast<std::uint16_t>(count));
  put32(p + 4, n.left);
  put32(p + 8, n.right);
  if (!n.leaf()) {
    if (count * (klen + 8) > kInteriorData) return false;
    for (std::size_t i = 0; i < count; ++i) {
      char* e = p + 12 + i * (klen + 8);
      std::memcpy(e, n.key(i).data(), klen);
      putbe32(e + klen, n.recnos[i]);
      putbe32(e + klen + 4, n.children[i]);
    }
    return true;
  }
  // Starting at 1 gives an empty leaf a valid entry layout as well.
  std::uint32_t max_rec = 1;
  for (std::uint32_t r : n.recnos) max_rec = std::max(max_rec, r);
  const leaf_bits lb = leaf_layout(n.key_length, max_rec);
  const auto bytes = static_cast<std::size_t>(lb.bytes);
  if (count * bytes > kLeafData) return false;
  const std::size_t floor = 24 + count * bytes;
  std::size_t pos = kCdxPage;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view k = n.key(i);
    const std::size_t tr = trailing(k, trail);
    std::size_t dup = i == 0 ? 0 : common_prefix(k, n.key(i - 1));
    // The shared prefix can run into the padding. For a 10-byte "AB" repeated after itself the
    // prefix is 10 and the padding 8; cutting the prefix to 2 makes them add up to the key length,
    // and the repeat stores no key bytes at all.
    if (dup + tr > klen) dup = klen - tr;
    const std::size_t stored = klen - dup - tr;
    if (pos < floor + stored) return false;
    pos -= stored;
    std::memcpy(p + pos, k.data() + dup, stored);
    const std::uint64_t v = static_cast<std::uint64_t>(n.recnos[i]) |
                            (static_cast<std::uint64_t>(dup) << lb.rec_bits) |
                            (static_cast<std::uint64_t>(tr) << (lb.rec_bits + lb.key_bits));
    char* e = p + 24 + i * bytes;
    for (std::size_t b = 0; b < bytes; ++b) e[b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  // The gap left between the entry array and the packed keys.
  put16(p + 12, static_cast<std::uint16_t>(pos - floor));
  // A 32-bit value may not be shifted by 32, so the full mask is written out for that width.
  put32(p + 14, lb.rec_bits >= 32 ? 0xFFFFFFFFu : (1u << lb.rec_bits) - 1);
  p[18] = static_cast<char>((1u << lb.key_bits) - 1);
  p[19] = static_cast<char>((1u << lb.key_bits) - 1);
  p[20] = static_cast<char>(lb.rec_bits);
  p[21] = static_cast<char>(lb.key_bits);
  p[22] = static_cast<char>(lb.key_bits);
  p[23] = static_cast<char>(lb.bytes);
  return true;
}

// ---------------------------------------------------------------------- whole-tree builds

void sort_cdx_entries(cdx_entries& e, bool unique) {
  // Sorts positions instead of the keys themselves, then copies keys and record numbers across in
  // that order, so the two arrays stay in step.
  const std::size_t n = e.size();
  const auto klen = static_cast<std::size_t>(e.key_length);
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  const char* keys = e.keys.data();
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = std::memcmp(keys + a * klen, keys + b * klen, klen);
    if (c != 0) return c < 0;
    // Equal keys go by record number, which also decides what `unique` keeps: of one key under
    // records 7, 3 and 9, only record 3 stays.
    return e.recnos[a] < e.recnos[b];
  });
  cdx_entries out;
  out.key_length = e.key_length;
  out.keys.reserve(e.keys.size());
  out.recnos.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t k = order[i];
    // After sorting, equal keys are neighbours, so comparing with the last key kept is enough to
    // find a repeat.
    if (unique && !out.recnos.empty() &&
        std::memcmp(out.keys.data() + out.keys.size() - klen, keys + k * klen, klen) == 0)
      continue;
    out.keys.append(keys + k * klen, klen);
    out.recnos.push_back(e.recnos[k]);
  }
  e = std::move(out);
}

// Builds the tree from the bottom up and returns its pages as one block to be placed at `base`,
// with the root's offset in `*root`. The entries must already be sorted and `base` must be on a
// page boundary. Leaves come first, then each interior level, so the root is the last page of the
// block.
std::string build_cdx_tree(const cdx_entries& e, char trail, std::uint32_t base, std::uint32_t* root) {
  const auto klen = static_cast<std::size_t>(e.key_length);
  // Group the entries into leaves, each as full as its page allows.
  std::vector<std::pair<std::size_t, std::size_t>> leaves;  // [first, end)
  {
    std::size_t i = 0;
    const std::size_t n = e.size();
    // The second condition gives an empty index one pass, so it still gets a single empty leaf as
    // its root.
    while (i < n || leaves.empty()) {
      const std::size_t first = i;
      std::size_t key_bytes = 0;
      std::uint32_t max_rec = 1;
      while (i < n) {
        const std::string_view k = e.key(i);
        const std::size_t tr = trailing(k, trail);
        // The first key of a leaf is stored without a shared prefix, since a page must be readable
        // without its neighbour.
        std::size_t dup = i == first ? 0 : common_prefix(k, e.key(i - 1));
        if (dup + tr > klen) dup = klen - tr;
        const std::size_t stored = klen - dup - tr;
        // One large record number can widen all the entries of the leaf, so the whole size is
        // worked out again. With 10-byte keys, 200 entries up to record 255 take 2 bytes each, 400
        // in all; adding record 256 makes it 3 bytes each, 603 in all, so the leaf ends before it.
        const std::uint32_t m = std::max(max_rec, e.recnos[i]);
        const auto bytes = static_cast<std::size_t>(leaf_layout(e.key_length, m).bytes);
        // A lone entry takes at most 240 key bytes and 6 entry bytes, so each leaf accepts at
        // least one and the outer loop moves on.
        if ((i - first + 1) * bytes + key_bytes + stored > kLeafData) break;
        key_bytes += stored;
        max_rec = m;
        ++i;
      }
      leaves.emplace_back(first, i);
      if (n == 0) break;
    }
  }
  std::string out;
  std::uint32_t next = base;
  // What the level above needs to know of a page: its last key and record number, and where it is.
  struct up {
    std::string key;
    std::uint32_t recno, page;
  };
  std::vector<up> level;
  char page[kCdxPage];
  {
    const std::size_t count = leaves.size();
    for (std::size_t li = 0; li < count; ++li) {
      cdx_node n;
      // The pages of a level lie one after another, so both neighbours' offsets are known before
      // either is written.
      n.offset = next + static_cast<std::uint32_t>(li) * kCdxPage;
      n.attr = count == 1 ? 3 : 2;
      n.left = li == 0 ? kCdxNone : n.offset - kCdxPage;
      n.right = li + 1 == count ? kCdxNone : n.offset + kCdxPage;
      n.key_length = e.key_length;
      const auto [first, end] = leaves[li];
      n.keys.assign(e.keys, first * klen, (end - first) * klen);
      n.recnos.assign(e.recnos.begin() + static_cast<std::ptrdiff_t>(first),
                      e.recnos.begin() + static_cast<std::ptrdiff_t>(end));
      // The grouping above did the same arithmetic as the encoder, so the entries of each group
      // fit.
      encode_cdx_node(n, trail, page);
      out.append(page, kCdxPage);
      if (end > first) level.push_back({std::string(n.key(n.size() - 1)), n.recnos.back(), n.offset});
    }
    if (count == 1) {
      *root = next;
      return out;
    }
    next += static_cast<std::uint32_t>(count) * kCdxPage;
  }
  const auto cap = static_cast<std::size_t>(cdx_interior_capacity(e.key_length));
  while (true) {
    // Rounds up: 100 leaves with 27 entries to a page make 4 interior pages, and those 4 make one
    // root on the next pass. As a page holds at least two entries, each level is smaller than the
    // one below and the loop ends.
    const std::size_t count = (level.size() + cap - 1) / cap;
    std::vector<up> above;
    for (std::size_t ni = 0; ni < count; ++ni) {
      cdx_node n;
      n.offset = next + static_cast<std::uint32_t>(ni) * kCdxPage;
      n.attr = count == 1 ? 1 : 0;
      n.left = ni == 0 ? kCdxNone : n.offset - kCdxPage;
      n.right = ni + 1 == count ? kCdxNone : n.offset + kCdxPage;
      n.key_length = e.key_length;
      const std::size_t first = ni * cap, end = std::min(level.size(), first + cap);
      for (std::size_t j = first; j < end; ++j) {
        n.keys += level[j].key;
        n.recnos.push_back(level[j].recno);
        n.children.push_back(level[j].page);
      }
      encode_cdx_node(n, trail, page);
      out.append(page, kCdxPage);
      // A parent entry carries the last key below it, not the first; bound() and insert_at()
      // choose a child by that rule.
      above.push_back({level[end - 1].key, level[end - 1].recno, n.offset});
    }
    if (count == 1) {
      *root = next;
      return out;
    }
    next += static_cast<std::uint32_t>(count) * kCdxPage;
    level = std::move(above);
  }
}

// ---------------------------------------------------------------------- page cache

status cdx_pages::refresh_size() {
  auto s = f_.size();
  if (!s) return s.get_status();
  // Kept apart from size_, because flush() uses it to tell pages the file already has from new
  // ones.
  disk_size_ = s.value();
  // Pages allocated but not yet written count as part of the file.
  size_ = dirty_.empty() ? disk_size_ : std::max<std::uint64_t>(disk_size_, size_);
  return status::ok();
}

// Forgets decoded pages only. Collected writes stay in dirty_, and get() looks there before it
// goes to the file.
void cdx_pages::clear() {
  cache_.clear();
  lru_.clear();
}

status cdx_pages::damaged(const std::string& why) const {
  return status::error(error_kind::damaged, what_ + ": " + why);
}

// The 512 bytes of a page as they will be: collected ones, else the file's, else zeros.
status cdx_pages::page_image(std::uint32_t page, std::string& out) {
  if (auto it = dirty_.find(page); it != dirty_.end()) {
    out = it->second;
    return status::ok();
  }
  out.assign(kCdxPage, '\0');
  // A page past the end of the file has been allocated but not written yet, so it counts as zeros.
  if (page >= disk_size_) return status::ok();
  std::size_t got = 0;
  return f_.read_at(page, out.data(), kCdxPage, &got);
}

// Reads raw bytes as they will stand after a flush. With writes collected, a short read from the
// file is no error in itself, since the rest may exist only in memory; the range is then checked
// against size_.
status cdx_pages::read(std::uint64_t offset, std::size_t length, std::string& out) {
  out.assign(length, '\0');
  std::size_t got = 0;
  if (auto st = f_.read_at(offset, out.data(), length, &got); !st) return st;
  if (dirty_.empty()) {
    if (got != length) return damaged("short read at " + hex(offset));
    return status::ok();
  }
  // Collected writes lie over what the file holds.
  if (offset + length > size_) return damaged("short read at " + hex(offset));
  // Starts at the page that holds the offset. For 100 bytes from 1500 that is page 1024, which
  // supplies 1500 to 1535, and page 1536 supplies the remaining 64 bytes.
  for (auto it = dirty_.lower_bound(static_cast<std::uint32_t>(offset / kCdxPage * kCdxPage));
       it != dirty_.end() && it->first < offset + length; ++it) {
    const std::uint64_t from = std::max<std::uint64_t>(offset, it->first);
    const std::uint64_t to = std::min<std::uint64_t>(offset + length, it->first + kCdxPage);
    std::memcpy(out.data() + (from - offset), it->second.data() + (from - it->first), to - from);
  }
  return status::ok();
}

// Unbuffered, the bytes go straight to the file. Buffered, they are cut at page boundaries and
// laid over page images that wait for flush().
status cdx_pages::write(std::uint64_t offset, std::string_view bytes) {
  if (read_only_) return status::error(error_kind::invalid, what_ + ": opened read only");
  if (!buffered_) {
    if (auto st = f_.write_at(offset, bytes.data(), bytes.size()); !st) return st;
    size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
    disk_size_ = std::max<std::uint64_t>(disk_size_, offset + bytes.size());
    return status::ok();
  }
  std::uint64_t at = offset;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto page = static_cast<std::uint32_t>(at / kCdxPage * kCdxPage);
    const std::size_t in = static_cast<std::size_t>(at - page);
    const std::size_t n = std::min<std::size_t>(kCdxPage - in, bytes.size() - done);
    std::string image;
    if (n == kCdxPage) {
      image.assign(bytes.data() + done, kCdxPage);
    } else {
      // A write that covers part of a page needs the rest of its current image, or the other bytes
      // would be lost at the flush.
      if (auto st = page_image(page, image); !st) return st;
      image.replace(in, n, bytes.data() + done, n);
      // Nodes are written as whole pages, while write_header() writes 12 bytes. A partial write
      // therefore marks its page as a header, which flush() holds back until last.
      dirty_headers_.insert(page);
    }
    dirty_[page] = std::move(image);
    done += n;
    at += n;
  }
  size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
  return status::ok();
}

status cdx_pages::flush() {
  if (dirty_.empty()) return status::ok();
  // New pages, then changed pages, then headers: each pointer is written after what it
  // points at.
  std::vector<std::uint32_t> order;
  order.reserve(dirty_.size());
  // dirty_ is walked in order of offset, so neighbouring pages come out next to each other and can
  // share a write.
  for (const auto& [off, bytes] : dirty_)
    if (off >= disk_size_ && !dirty_headers_.count(off)) order.push_back(off);
  for (const auto& [off, bytes] : dirty_)
    if (off < disk_size_ && !dirty_headers_.count(off)) order.push_back(off);
  for (std::uint32_t off : dirty_headers_) order.push_back(off);
  // Runs of adjacent pages go out in one write.
  std::string run;
  std::uint32_t run_start = 0;
  auto emit = [&]() -> status {
    if (run.empty()) return status::ok();
    status st = f_.write_at(run_start, run.data(), run.size());
    run.clear();
    return st;
  };
  for (std::uint32_t off : order) {
    // A run goes on only while the next page begins exactly where it ends: 1024, 1536 and 2048
    // make one write of 1536 bytes, and a jump to 4096 starts another.
    if (run.empty() || run_start + run.size() != off) {
      if (auto st = emit(); !st) return st;
      run_start = off;
    }
    run += dirty_[off];
  }
  // The last run has no page after it to push it out. If any write fails, the collected pages are
  // all still held, so a later flush writes them again.
  if (auto st = emit(); !st) return st;
  disk_size_ = std::max<std::uint64_t>(disk_size_, size_);
  dirty_.clear();
  dirty_headers_.clear();
  return status::ok();
}

// Puts a decoded node at the front of the use list, replacing an older copy of the same page.
void cdx_pages::remember(std::uint32_t offset, std::shared_ptr<const cdx_node> n) {
  if (auto it = cache_.find(offset); it != cache_.end()) {
    it->second.node = std::move(n);
    lru_.splice(lru_.begin(), lru_, it->second.use);
    return;
  }
  if (cache_.size() >= kCachePages) {
    // Eviction drops only the cache's own reference. A cursor that shares the node keeps it alive,
    // and the page's bytes were already passed to write() or came from the file.
    cache_.erase(lru_.back());
    lru_.pop_back();
  }
  lru_.push_front(offset);
  // The entry keeps its place in the use list, so a later hit can move it to the front without a
  // search.
  cache_.emplace(offset, cached{std::move(n), lru_.begin()});
}

result<std::shared_ptr<const cdx_node>> cdx_pages::get(std::uint32_t offset, int key_length, char trail,
                                                       bool check_order) {
  // A page decoded for another key length is no use here, so it is decoded again and replaced.
  if (auto it = cache_.find(offset); it != cache_.end() && it->second.node->key_length == key_length) {
    lru_.splice(lru_.begin(), lru_, it->second.use);
    return it->second.node;
  }
  // size_ includes allocated pages, so a pointer to a page that is so far only in memory is
  // accepted.
  if (!page_pointer_ok(offset, size_)) return damaged("page pointer " + hex(offset) + " outside the file");
  char page[kCdxPage];
  if (auto d = dirty_.find(offset); d != dirty_.end()) {
    std::memcpy(page, d->second.data(), kCdxPage);
  } else {
    std::size_t got = 0;
    if (auto st = f_.read_at(offset, page, kCdxPage, &got); !st) return st;
    if (got != kCdxPage) return damaged("short read of page " + hex(offset));
  }
  auto n = std::make_shared<cdx_node>();
  if (auto st = decode_cdx_node(page, offset, key_length, trail, size_, check_order, what_, *n); !st)
    return st;
  // Reached only after the page decoded without error, so a damaged page does not enter the cache.
  remember(offset, n);
  return std::shared_ptr<const cdx_node>(n);
}

// Writes a node and then caches a copy of it. A caller that has already encoded the node can pass
// the bytes to save doing it twice; they must be the encoding of this same node.
status cdx_pages::put(const cdx_node& n, char trail, const char* encoded) {
  char page[kCdxPage];
  if (encoded)
    std::memcpy(page, encoded, kCdxPage);
  else if (!encode_cdx_node(n, trail, page))
    return damaged("page " + hex(n.offset) + " overflows");
  if (auto st = write(n.offset, std::string_view(page, kCdxPage)); !st) {
    // After a failed write the cached copy is dropped, so the next get() goes back to the stored
    // bytes.
    if (auto it = cache_.find(n.offset); it != cache_.end()) {
      lru_.erase(it->second.use);
      cache_.erase(it);
    }
    return st;
  }
  remember(n.offset, std::make_shared<cdx_node>(n));
  return status::ok();
}

std::uint32_t cdx_pages::allocate() {
  // Rounds the size up to a page boundary: 1600 gives a page at 2048 and a new size of 2560.
  // Nothing is written yet, so the caller must put the page.
  const std::uint64_t off = (size_ + kCdxPage - 1) / kCdxPage * kCdxPage;
  size_ = off + kCdxPage;
  return static_cast<std::uint32_t>(off);
}

// ---------------------------------------------------------------------- tree

result<std::shared_ptr<const cdx_node>> cdx_tree::node(std::uint32_t offset, int depth) {
  // Descents by child pointers have no other guard against a loop, so the depth limit turns an
  // endless one into an error.
  if (depth > 32) return pages_.damaged("tag tree deeper than 32 levels (a cycle between pages)");
  auto n = pages_.get(offset, key_length(), trail_, check_order_);
  if (!n) return n;
  if (depth > 0 && n.value()->is_root())
    return pages_.damaged("page " + hex(offset) + " is a root below the root");
  return n;
}

// Goes down the first children to the leftmost leaf. An index without entries gives an invalid
// cursor, not an error.
result<cdx_cursor> cdx_tree::first() {
  std::uint32_t off = h_.root;
  for (int depth = 0;; ++depth) {
    auto n = node(off, depth);
    if (!n) return n.get_status();
    if (n.value()->leaf()) {
      cdx_cursor c{n.value(), 0};
      if (c.leaf->size() == 0) {
        c.index = 0;
        // Works from an empty leaf because step() finds no entry at the index and goes to the
        // sibling.
        if (auto st = step(c, 1); !st) return st;  // skips empty leaves
      }
      return c;
    }
    off = n.value()->children.front();
  }
}

result<cdx_cursor> cdx_tree::last() {
  std::uint32_t off = h_.root;
  for (int depth = 0;; ++depth) {
    auto n = node(off, depth);
    if (!n) return n.get_status();
    if (n.value()->leaf()) {
      // The last child's last leaf ends the chain, unless a split stopped before its parent
      // was written: then the chain goes on.
      std::shared_ptr<const cdx_node> at = n.value();
      // A chain cannot have more leaves than the file has pages, so going past this count means it
      // loops.
      const std::uint64_t limit = pages_.size() / kCdxPage + 1;
      for (std::uint64_t steps = 0; at->right != kCdxNone; ++steps) {
        if (steps > limit) return pages_.damaged("cycle between the leaves of a tag");
        auto r = neighbour(*at, 1);
        if (!r) return r.get_status();
        at = r.value();
      }
      cdx_cursor c{at, 0};
      if (c.leaf->size() == 0) {
        if (auto st = step(c, -1); !st) return st;
        return c;
      }
      c.index = c.leaf->size() - 1;
      return c;
    }
    off = n.value()->children.back();
  }
}

// The leaf beside `at` in direction `dir` (there must be one). Neighbours must link back,
// with the two exceptions a split or an unlink stopped midway leaves (see split_node and
// unlink): a page already linked forward whose right neighbour still points back past it,
// and, walking backwards, a left neighbour that already links forward to a new page.
result<std::shared_ptr<const cdx_node>> cdx_tree::neighbour(const cdx_node& at, int dir) {
  const std::uint32_t to = dir > 0 ? at.right : at.left;
  auto n = pages_.get(to, key_length(), trail_, check_order_);
  if (!n) return n.get_status();
  if (!n.value()->leaf()) return pages_.damaged("sibling of leaf " + hex(at.offset) + " is not a leaf");
  if (dir > 0) {
    // Both half-done states look alike here. After a split of A into A and N before B, N leads to
    // B while B still points back to A, which is N's left. While G is being unlinked from between
    // A and B, B already points back to A, which is G's left.
    if (n.value()->left == at.offset || (at.left != kCdxNone && n.value()->left == at.left)) return n;
  } else {
    if (n.value()->right == at.offset) return n;
    const std::uint32_t between = n.value()->right;
    // Walking back from B to A when A already leads on to N: N is returned in place of A if it
    // links to both, so its entries are not missed.
    if (between != kCdxNone && between != at.offset && between != to) {
      auto b = pages_.get(between, key_length(), trail_, check_order_);
      if (!b) return b.get_status();
      if (b.value()->leaf() && b.value()->right == at.offset && b.value()->left == to) return b;
    }
  }
  return pages_.damaged("leaves " + hex(at.offset) + " and " + hex(to) + " do not link back");
}

// Moves the cursor one entry forward or back, crossing to the next leaf that has entries. Going
// past either end makes the cursor invalid, and stepping an invalid one does nothing.
status cdx_tree::step(cdx_cursor& c, int dir) {
  if (!c.valid()) return status::ok();
  if (dir > 0 && c.index + 1 < c.leaf->size()) {
    ++c.index;
    return status::ok();
  }
  if (dir < 0 && c.index > 0 && c.index <= c.leaf->size()) {
    --c.index;
    return status::ok();
  }
  const std::uint64_t limit = pages_.size() / kCdxPage + 1;
  std::shared_ptr<const cdx_node> at = c.leaf;
  // first() and last() may call from an empty leaf; there is then no entry to compare the next
  // leaf with, and the order check is left out.
  const bool from_entry = c.index < c.leaf->size();
  const std::string from_key = from_entry ? std::string(c.key()) : std::string();
  const std::uint32_t from_recno = from_entry ? c.recno() : 0;
  for (std::uint64_t steps = 0;; ++steps) {
    if (steps > limit) return pages_.damaged("cycle between the leaves of a tag");
    const std::uint32_t to = dir > 0 ? at->right : at->left;
    if (to == kCdxNone) {
      c.leaf.reset();
      c.index = 0;
      return status::ok();
    }
    auto n = neighbour(*at, dir);
    if (!n) return n.get_status();
    at = n.value();
    if (at->size() > 0) {
      // Leaves that lead back to smaller keys form a cycle (or lie): a walk would never end.
      const std::size_t j = dir > 0 ? 0 : at->size() - 1;
      const int cmp = from_entry ? compare_entry(at->key(j), at->recnos[j], from_key, from_recno) : 0;
      if (dir > 0 ? cmp < 0 : cmp > 0)
        return pages_.damaged("leaf " + hex(at->offset) + " is out of order with leaf " +
                              hex(c.leaf->offset));
      c.leaf = at;
      c.index = j;
      return status::ok();
    }
  }
}

// Finds the first entry not less than the key, or the first greater one when `strict`; an invalid
// cursor means there is none. A short key is compared over its own length: among ADAMS, SMITH and
// SMYTH, "SM" finds SMITH, while strict goes past both SM names. With `use_recno`, equal keys are
// further ordered by record number.
result<cdx_cursor> cdx_tree::bound(std::string_view key, std::uint32_t recno, bool use_recno, bool strict) {
  const std::size_t len = std::min(key.size(), static_cast<std::size_t>(key_length()));
  auto satisfied = [&](const cdx_node& n, std::size_t i) {
    int c = compare_key_bytes(n.key(i).data(), key.data(), len);
    if (c == 0 && use_recno) c = n.recnos[i] < recno ? -1 : n.recnos[i] > recno ? 1 : 0;
    return strict ? c > 0 : c >= 0;
  };
  auto search = [&](const cdx_node& n) {
    std::size_t lo = 0, hi = n.size();
    // Entries before `lo` fail the test and those from `hi` on pass it, so the result is the first
    // that passes, or the size when none does.
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (satisfied(n, mid))
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  std::uint32_t off = h_.root;
  std::uint64_t moves = 0;
  for (int depth = 0;; ++depth) {
    auto r = node(off, depth);
    if (!r) return r.get_status();
    const cdx_node& n = *r.value();
    const std::size_t i = search(n);
    if (n.leaf()) {
      // Past this leaf the entries go on to the right. They are all greater in a sound tree;
      // after a split stopped before its parent was written, the new page to the right still
      // holds keys the parent sends here, so the search goes on there.
      std::shared_ptr<const cdx_node> at = r.value();
      std::size_t j = i;
      const std::uint64_t limit = pages_.size() / kCdxPage + 1;
      for (std::uint64_t steps = 0; j >= at->size(); ++steps) {
        if (at->right == kCdxNone) return cdx_cursor{};
        if (steps > limit) return pages_.damaged("cycle between the leaves of a tag");
        auto nb = neighbour(*at, 1);
        if (!nb) return nb.get_status();
        at = nb.value();
        j = search(*at);
      }
      return cdx_cursor{at, j};
    }
    if (i >= n.size()) {
      // Past an interior page that has a right neighbour: a split stopped before the parent
      // learnt of the new page, whose keys lie to the right on this level.
      if (n.right != kCdxNone && ++moves <= pages_.size() / kCdxPage) {
        off = n.right;
        // Undoes the loop's increment, because a move sideways stays on the same level; `moves`
        // limits these steps instead.
        --depth;
        continue;
      }
      return cdx_cursor{};
    }
    // This is the first child whose last entry passes the test, so the entry sought lies inside
    // it.
    off = n.children[i];
  }
}

// Collects all entries in index order: down to the leftmost leaf, then along the sibling chain,
// joining whole leaves.
result<cdx_entries> cdx_tree::read_all() {
  cdx_entries out;
  out.key_length = key_length();
  std::uint32_t off = h_.root;
  std::shared_ptr<const cdx_node> at;
  for (int depth = 0;; ++depth) {
    auto n = node(off, depth);
    if (!n) return n.get_status();
    if (n.value()->leaf()) {
      at = n.value();
      break;
    }
    off = n.value()->children.front();
  }
  const std::uint64_t limit = pages_.size() / kCdxPage + 1;
  for (std::uint64_t steps = 0;; ++steps) {
    if (steps > limit) return pages_.damaged("cycle between the leaves of a tag");
    // Checks the order across the border of two leaves, which the check inside a page cannot see.
    // Equal keys may continue from one leaf to the next.
    if (check_order_ && at->size() > 0 && out.size() > 0 &&
        std::memcmp(at->key(0).data(), out.key(out.size() - 1).data(),
                    static_cast<std::size_t>(key_length())) < 0)
      return pages_.damaged("leaf " + hex(at->offset) + " out of order with its left sibling");
    out.keys += at->keys;
    out.recnos.insert(out.recnos.end(), at->recnos.begin(), at->recnos.end());
    if (at->right == kCdxNone) break;
    auto n = neighbour(*at, 1);
    if (!n) return n.get_status();
    at = n.value();
  }
  return out;
}

namespace {
// Lets keys that differ only in blank or zero padding at the end compare as equal, as a parent and
// its child may pad them differently.
std::string_view unpadded(std::string_view k) {
  std::size_t n = k.size();
  while (n > 0 && (k[n - 1] == ' ' || k[n - 1] == '\0')) --n;
  return k.substr(0, n);
}
}  // namespace

// Walks the tree depth first, listing leaves from left to right and handing back the last entry of
// the subtree. The caller compares that with the entry it holds for the child.
status cdx_tree::check_subtree(std::uint32_t offset, int depth, std::vector<std::uint32_t>& leaves,
                               std::string& max_key, std::uint32_t& max_recno, bool& empty) {
  auto r = node(offset, depth);
  if (!r) return r.get_status();
  const cdx_node& n = *r.value();
  // More leaves than the file has pages can only come from visiting some page again.
  if (leaves.size() > pages_.size() / kCdxPage)
    return pages_.damaged("a page is reached twice from the root");
  // The root mark is what tells a reader where a tree begins; a root without it, or a page
  // below the root that carries it, is a tree that lost or gained pages.
  if (depth == 0 && !n.is_root())
    return pages_.damaged("page " + hex(n.offset) + " is the root but lacks the root mark");
  if (depth > 0 && n.is_root())
    return pages_.damaged("page " + hex(n.offset) + " is below the root but carries the root mark");
  if (n.leaf()) {
    leaves.push_back(n.offset);
    empty = n.size() == 0;
    if (!empty) {
      max_key = std::string(n.key(n.size() - 1));
      max_recno = n.recnos.back();
    }
    return status::ok();
  }
  empty = true;
  for (std::size_t i = 0; i < n.size(); ++i) {
    std::string k;
    std::uint32_t rec = 0;
    bool e = false;
    if (auto st = check_subtree(n.children[i], depth + 1, leaves, k, rec, e); !st) return st;
    // An empty subtree has no last entry, so there is nothing to compare the parent's key with.
    if (e) continue;
    if (unpadded(k) != unpadded(n.key(i)) || rec != n.recnos[i])
      return pages_.damaged("page " + hex(n.offset) + ": key " + std::to_string(i) +
                            " is not the last key of its child " + hex(n.children[i]));
    empty = false;
    max_key = k;
    max_recno = rec;
  }
  return status::ok();
}

status cdx_tree::check_structure() {
  std::vector<std::uint32_t> leaves;
  std::string k;
  std::uint32_t rec = 0;
  bool empty = false;
  if (auto st = check_subtree(h_.root, 0, leaves, k, rec, empty); !st) return st;
  // The sibling chain from the first leaf must meet the same leaves.
  std::size_t i = 0;
  // There is at least one leaf, since an interior page without keys does not decode.
  std::uint32_t at = leaves.front();
  while (at != kCdxNone) {
    // This also catches a chain that loops, as a leaf met a second time is not at the next place
    // in the list.
    if (i >= leaves.size() || leaves[i] != at)
      return pages_.damaged("leaf " + hex(at) + " of the sibling chain is not where the tree has it");
    auto n = pages_.get(at, key_length(), trail_, check_order_);
    if (!n) return n.get_status();
    at = n.value()->right;
    ++i;
  }
  if (i != leaves.size()) return pages_.damaged("the sibling chain ends before the tree's last leaf");
  return status::ok();
}

// Looks for the exact pair. The whole key is compared at the end, since the search alone would
// accept a prefix or a later entry.
result<bool> cdx_tree::contains(std::string_view key, std::uint32_t recno) {
  auto c = bound(key, recno, true, false);
  if (!c) return c.get_status();
  return c->valid() && c->recno() == recno && c->key() == key;
}

// Rewrites just the first 12 bytes, so the expressions and options in the rest of the header are
// kept.
status cdx_tree::write_header() {
  ++h_.counter;
  char b[12];
  put32(b, h_.root);
  put32(b + 4, h_.free_list);
  put32(b + 8, h_.counter);
  return pages_.write(header_offset_, std::string_view(b, 12));
}

// Adds one entry. With `unique`, a key already present under any record number is left alone and
// counts as success, as does inserting an exact pair twice.
status cdx_tree::insert(std::string_view key, std::uint32_t recno, bool unique) {
  if (key.size() != static_cast<std::size_t>(key_length()))
    return status::error(error_kind::invalid, "key of wrong length");
  if (unique) {
    auto c = bound(key, 0, false, false);
    if (!c) return c.get_status();
    if (c->valid() && c->key() == key) return status::ok();
  }
  auto ch = insert_at(h_.root, 0, key, recno, nullptr, 0);
  if (!ch) return ch.get_status();
  if (!ch->split) return status::ok();
  // The root itself was split: its old page is now the left half, and a new root above it points
  // to both halves. The header is written after the new root, so it does not lead to a page not
  // yet put; until then, searches reach the right half through the sibling link.
  cdx_node r;
  r.offset = pages_.allocate();
  r.attr = 1;
  r.key_length = key_length();
  r.keys = ch->max_key + ch->new_max_key;
  r.recnos = {ch->max_recno, ch->new_max_recno};
  r.children = {h_.root, ch->new_page};
  if (auto st = pages_.put(r, trail_); !st) return st;
  h_.root = r.offset;
  return write_header();
}

// Divides an overfull node in two. The left half keeps the page's offset, so the parent's pointer
// to it stays right, and the right half gets a new page. `n` is set to the left half, and `out`
// gives the parent the last entries of both.
status cdx_tree::split_node(cdx_node& n, std::size_t at, change& out) {
  const auto klen = static_cast<std::size_t>(key_length());
  auto cut = [&](std::size_t k, cdx_node& left, cdx_node& right) {
    left = n;
    right = cdx_node{};
    right.key_length = n.key_length;
    // Keeps the leaf bit and drops the root bit, since after a split neither half can be the root.
    right.attr = static_cast<std::uint16_t>(n.attr & 0x02);
    right.keys.assign(n.keys, k * klen, std::string::npos);
    right.recnos.assign(n.recnos.begin() + static_cast<std::ptrdiff_t>(k), n.recnos.end());
    if (!n.leaf())
      right.children.assign(n.children.begin() + static_cast<std::ptrdiff_t>(k), n.children.end());
    left.keys.resize(k * klen);
    left.recnos.resize(k);
    if (!n.leaf()) left.children.resize(k);
    left.attr = static_cast<std::uint16_t>(n.attr & 0x02);
  };
  cdx_node left, right;
  char page[kCdxPage];
  bool ok = false;
  // Try the wanted point, then points moving out from the middle, until both halves fit.
  std::vector<std::size_t> tries{at};
  // For 10 entries the points tried after the wanted one are 5, 6, 4, 7, 3 and so on, which keeps
  // the halves as even as they can be.
  for (std::size_t d = 0; d < n.size(); ++d) {
    if (n.size() / 2 + d < n.size()) tries.push_back(n.size() / 2 + d);
    if (d <= n.size() / 2 && n.size() / 2 - d > 0) tries.push_back(n.size() / 2 - d);
  }
  for (std::size_t k : tries) {
    if (k == 0 || k >= n.size()) continue;
    cut(k, left, right);
    // Whether a half fits depends on its key compression and its largest record number, so it is
    // found out by encoding it.
    if (encode_cdx_node(left, trail_, page) && encode_cdx_node(right, trail_, page)) {
      ok = true;
      break;
    }
  }
  if (!ok) return pages_.damaged("page " + hex(n.offset) + " cannot be split");
  // Allocated only once a working split point is known, so a failed attempt does not make the file
  // longer.
  right.offset = pages_.allocate();
  right.left = n.offset;
  right.right = n.right;
  left.right = right.offset;
  // Written so that a writer stopped between any two writes leaves a tree that reads every
  // key it held before: the new page first (linked from nowhere yet), then the left half
  // that links it, then the right neighbour's back link; the parent, written by the caller,
  // last. Readers step over the half-linked states (see step()), writers refuse them.
  if (auto st = pages_.put(right, trail_); !st) return st;
  if (auto st = pages_.put(left, trail_); !st) return st;
  if (n.right != kCdxNone) {
    auto r = pages_.get(n.right, key_length(), trail_, check_order_);
    if (!r) return r.get_status();
    cdx_node sib = *r.value();
    sib.left = right.offset;
    if (auto st = pages_.put(sib, trail_); !st) return st;
  }
  out.split = true;
  out.max_changed = true;
  out.max_key = std::string(left.key(left.size() - 1));
  out.max_recno = left.recnos.back();
  out.new_page = right.offset;
  out.new_max_key = std::string(right.key(right.size() - 1));
  out.new_max_recno = right.recnos.back();
  n = left;
  return status::ok();
}

// Stops a change before it builds on a half-finished split. Padding is ignored in the comparison,
// and a page without entries is let through because it has no last key.
status cdx_tree::check_before_change(const cdx_node& n, int depth, const cdx_node* parent,
                                     std::size_t index) {
  if (depth == 0 && (n.left != kCdxNone || n.right != kCdxNone))
    return pages_.damaged("the root page " + hex(n.offset) +
                          " has neighbours (a split was cut short); the tag must be rebuilt");
  if (parent && n.size() > 0 &&
      (unpadded(n.key(n.size() - 1)) != unpadded(parent->key(index)) ||
       n.recnos.back() != parent->recnos[index]))
    return pages_.damaged("page " + hex(n.offset) + " does not end with the key page " + hex(parent->offset) +
                          " has for it; the tag must be rebuilt");
  return status::ok();
}

// Goes down to the leaf for the entry and repairs the path on the way back up. The returned change
// tells the parent whether this page's last entry moved and whether a new page now stands to its
// right.
result<cdx_tree::change> cdx_tree::insert_at(std::uint32_t offset, int depth, std::string_view key,
                                             std::uint32_t recno, const cdx_node* parent, std::size_t index) {
  auto r = node(offset, depth);
  if (!r) return r.get_status();
  // Works on a copy, because the cached node is shared with cursors and other readers.
  cdx_node n = *r.value();
  if (auto st = check_before_change(n, depth, parent, index); !st) return st;
  const auto klen = static_cast<std::size_t>(key_length());
  change out;
  auto first_not_less = [&](bool strict) {
    std::size_t lo = 0, hi = n.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      const int c = compare_entry(n.key(mid), n.recnos[mid], key, recno);
      if (strict ? c > 0 : c >= 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    return lo;
  };
  if (n.leaf()) {
    // The place is after any equal entry, so an exact duplicate can only be the one just before
    // it.
    const std::size_t pos = first_not_less(true);
    if (pos > 0 && n.recnos[pos - 1] == recno && n.key(pos - 1) == key) return out;  // already there
    n.keys.insert(pos * klen, key);
    n.recnos.insert(n.recnos.begin() + static_cast<std::ptrdiff_t>(pos), recno);
    char page[kCdxPage];
    const bool fits = encode_cdx_node(n, trail_, page);
    return put_grown(n, pos, fits, fits ? page : nullptr);
  }
  std::size_t i = first_not_less(false);
  // An entry beyond all the others goes into the last child, whose last key then grows and is
  // corrected here on the way back.
  if (i >= n.size()) i = n.size() - 1;
  auto cr = insert_at(n.children[i], depth + 1, key, recno, &n, i);
  if (!cr) return cr;
  const change& c = cr.value();
  // When the child's last entry is unchanged, this page is still right and neither it nor its
  // ancestors need writing.
  if (!c.max_changed && !c.split) return out;
  // After a split this entry describes the left half; the new page's entry goes in directly after
  // it.
  n.keys.replace(i * klen, klen, c.max_key);
  n.recnos[i] = c.max_recno;
  std::size_t touched = i;
  if (c.split) {
    n.keys.insert((i + 1) * klen, c.new_max_key);
    n.recnos.insert(n.recnos.begin() + static_cast<std::ptrdiff_t>(i + 1), c.new_max_recno);
    n.children.insert(n.children.begin() + static_cast<std::ptrdiff_t>(i + 1), c.new_page);
    touched = i + 1;
  }
  return put_grown(n, touched, n.size() <= static_cast<std::size_t>(cdx_interior_capacity(key_length())));
}

// Stores a node that has gained entries, splitting it if it no longer fits.
result<cdx_tree::change> cdx_tree::put_grown(cdx_node& n, std::size_t touched, bool fits,
                                             const char* encoded) {
  change out;
  if (fits) {
    if (auto st = pages_.put(n, trail_, encoded); !st) return st;
    // Only a change at the last position can alter what the parent holds for this page.
    out.max_changed = touched + 1 == n.size();
    out.max_key = std::string(n.key(n.size() - 1));
    out.max_recno = n.recnos.back();
    return out;
  }
  // An entry at the very end of the last node splits off only itself, so appends in key order
  // fill their pages instead of leaving them half empty.
  const bool append = touched + 1 == n.size() && n.right == kCdxNone;
  // For an append, 101 entries become 100 and 1; anywhere else the wanted point is the middle.
  if (auto st = split_node(n, append ? n.size() - 1 : n.size() / 2, out); !st) return st;
  return out;
}

// Joins the neighbours of a page that is being dropped. Its parent's entry is removed by the
// caller afterwards.
status cdx_tree::unlink(const cdx_node& gone) {
  // The right neighbour's back link first, then the left one's forward link: between the
  // two the empty page is still on the forward chain, a state step() reads through.
  if (gone.right != kCdxNone) {
    auto r = pages_.get(gone.right, key_length(), trail_, check_order_);
    if (!r) return r.get_status();
    cdx_node n = *r.value();
    n.left = gone.left;
    if (auto st = pages_.put(n, trail_); !st) return st;
  }
  if (gone.left != kCdxNone) {
    auto l = pages_.get(gone.left, key_length(), trail_, check_order_);
    if (!l) return l.get_status();
    cdx_node n = *l.value();
    n.right = gone.right;
    if (auto st = pages_.put(n, trail_); !st) return st;
  }
  return status::ok();
}

status cdx_tree::erase(std::string_view key, std::uint32_t recno) {
  if (key.size() != static_cast<std::size_t>(key_length()))
    return status::error(error_kind::invalid, "key of wrong length");
  auto ch = erase_at(h_.root, 0, key, recno, nullptr, 0);
  // An entry that was not found is not reported: the result is success either way.
  return ch ? status::ok() : ch.get_status();
}

// Finds the first entry not less than the pair on each level, removes it in the leaf, and returns
// what the parent must correct: a page to drop, a new last entry, or nothing.
result<cdx_tree::change> cdx_tree::erase_at(std::uint32_t offset, int depth, std::string_view key,
                                            std::uint32_t recno, const cdx_node* parent, std::size_t index) {
  auto r = node(offset, depth);
  if (!r) return r.get_status();
  cdx_node n = *r.value();
  if (auto st = check_before_change(n, depth, parent, index); !st) return st;
  const auto klen = static_cast<std::size_t>(key_length());
  change out;
  std::size_t i = 0;
  {
    std::size_t lo = 0, hi = n.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (compare_entry(n.key(mid), n.recnos[mid], key, recno) >= 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    i = lo;
  }
  if (i >= n.size()) {
    out.found = false;
    return out;
  }
  // Kept so that the test at the end can tell whether the last entry was the one affected.
  const std::size_t old_size = n.size();
  if (n.leaf()) {
    if (n.recnos[i] != recno || n.key(i) != key) {
      out.found = false;
      return out;
    }
    n.keys.erase(i * klen, klen);
    n.recnos.erase(n.recnos.begin() + static_cast<std::ptrdiff_t>(i));
    // An emptied leaf is not written; the parent unlinks it and removes its entry. A root has no
    // parent, so it is stored empty instead.
    if (n.size() == 0 && !n.is_root()) {
      out.empty = true;
      return out;
    }
  } else {
    auto cr = erase_at(n.children[i], depth + 1, key, recno, &n, i);
    if (!cr) return cr;
    const change& c = cr.value();
    if (!c.found) {
      out.found = false;
      return out;
    }
    if (c.empty) {
      // Fetched again for its sibling links, which the erase has not changed.
      auto child = node(n.children[i], depth + 1);
      if (!child) return child.get_status();
      if (auto st = unlink(*child.value()); !st) return st;
      n.keys.erase(i * klen, klen);
      n.recnos.erase(n.recnos.begin() + static_cast<std::ptrdiff_t>(i));
      n.children.erase(n.children.begin() + static_cast<std::ptrdiff_t>(i));
      // Losing its last child empties an interior page too, so the same message can travel up
      // several levels.
      if (n.size() == 0) {
        if (!n.is_root()) {
          out.empty = true;
          return out;
        }
        n.attr = 3;  // the tree is empty again: its root becomes an empty leaf
        n.left = n.right = kCdxNone;
      }
    } else if (c.max_changed) {
      n.keys.replace(i * klen, klen, c.max_key);
      n.recnos[i] = c.max_recno;
    } else {
      // The child took care of everything and its last entry stands, so this page stays as it is.
      return out;
    }
  }
  if (auto st = pages_.put(n, trail_); !st) return st;
  // With three entries, removing or changing index 2 meets 3 >= 3 and the new last entry is passed
  // up; at index 1 the parent's key still holds.
  if (n.size() > 0 && (i + 1 >= old_size)) {
    out.max_changed = true;
    out.max_key = std::string(n.key(n.size() - 1));
    out.max_recno = n.recnos.back();
  }
  return out;
}

}  // namespace xbase::detail
