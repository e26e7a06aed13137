/*
 * Reads and writes memos as runs of fixed-size blocks, where a block number times the block size
 * gives the file offset. Opening reads the header, which supplies the block size and the next free
 * block that later calls rely on. Reads go through the read-ahead buffer when it is on, otherwise
 * through checks against the known end of file. Writes reuse the old blocks or append; in
 * exclusive use appended blocks wait in `pend_`, so reads and rewrites have to look there as well
 * as in the file until flush() empties it.
 */
#include "xbase/memo_file.h"

#include <algorithm>
#include <cstring>

#include "xbase/ascii.h"
#include "xbase/lock_ranges.h"
#include "xbase/table_format.h"

namespace xbase::detail {

namespace {
// Reaching this size makes append() flush; it is no upper limit, since a larger memo is collected
// whole first.
constexpr std::size_t kMemoBufferBytes = 1024 * 1024;
constexpr std::size_t kReadAheadBytes = 128 * 1024;
}  // namespace

std::string memo_file_name(const fs::path& table_path, bool dbt) {
  const std::string stem = table_path.stem().string();
  const std::string ext = lower_ascii(table_path.extension().string());
  if (ext == ".dbc") return stem + ".dct";
  // Keeps the first two letters of the extension: `.scx` gives `.sc` plus `t`, so `.sct`. The
  // extension comes out in lower case whatever the table's was.
  if (ext.size() == 4 && ext[3] == 'x') return stem + ext.substr(0, 3) + "t";
  return stem + (dbt ? ".dbt" : ".fpt");
}

std::string memo_file_header(std::uint16_t block_size) {
  std::string head(512, '\0');
  const std::uint16_t bs = block_size == 0 ? 64 : block_size;
  // The first free block is the first one wholly past the 512-byte header, rounded up: block size
  // 64 gives 575 / 64 = 8, block size 1024 gives 1.
  put_be32(head.data(), static_cast<std::uint32_t>((512 + bs - 1) / bs));
  head[6] = static_cast<char>(bs >> 8);
  head[7] = static_cast<char>(bs & 0xFF);
  return head;
}

memo_file::memo_file(std::unique_ptr<file> f, const fs::path& path, const options& o)
    : f_(std::move(f)), path_(path), name_(path.filename().string()), o_(o) {}

result<std::unique_ptr<memo_file>> memo_file::open(env& e, const fs::path& path, const options& o,
                                                   const std::string& table_name) {
  auto mo = e.open(path, o.read_only ? open_flags::read : open_flags::read | open_flags::write);
  if (!mo) {
    if (mo.get_status().kind() == error_kind::missing)
      return status::error(error_kind::missing,
                           table_name + ": memo file " + path.filename().string() + " not found");
    return mo.get_status();
  }
  std::unique_ptr<memo_file> m(new memo_file(std::move(mo.value()), path, o));
  // Read-ahead takes effect only on a read-only open, even if the option is set.
  m->ahead_ = o.read_ahead && o.read_only;
  if (auto st = m->read_header(); !st) return st;
  return m;
}

void memo_file::moved_to(const fs::path& p) {
  path_ = p;
  name_ = p.filename().string();
}

status memo_file::damaged(const std::string& what) const {
  return status::error(error_kind::damaged, name_ + ": " + what);
}

// Refreshes the file size, next free block and block size together. It runs at open and again in
// each shared write() under the lock, because another user may have appended since.
status memo_file::read_header() {
  auto size = f_->size();
  if (!size) return size.get_status();
  disk_size_ = size.value();
  size_known_ = true;
  char head[24] = {};
  std::size_t got = 0;
  if (auto st = f_->read_at(0, head, sizeof head, &got); !st) return st;
  if (got < 8) return damaged("memo file shorter than its header");
  if (o_.dbt) {
    next_free_ = get_le32(head);
    block_size_ = 512;
    if (o_.dbt_block_size && got >= 22) {
      // dBASE IV keeps its block size at byte 20.
      const std::uint32_t bs = get_le16(head + 20);
      // Only a non-zero multiple of 64 is believed: 1024 is taken, 100 is ignored and the size
      // stays 512.
      if (bs >= 64 && bs % 64 == 0) block_size_ = bs;
    }
    return status::ok();
  }
  next_free_ = get_be32(head);
  const std::uint32_t bs = (static_cast<unsigned char>(head[6]) << 8) | static_cast<unsigned char>(head[7]);
  // Zero becomes 1, so block numbers are then plain byte offsets and the divisions by the block
  // size stay defined.
  block_size_ = bs == 0 ? 1 : bs;
  if (disk_size_ < 512) return damaged("memo file shorter than its header");
  return status::ok();
}

// The end of what may be read. Shared use keeps the size from the last look and looks again
// only when a memo seems to lie past it (another user appended since).
result<std::uint64_t> memo_file::limit(std::uint64_t needed) {
  // Collected bytes count as readable although the file does not hold them yet.
  std::uint64_t lim = std::max(disk_size_, pend_.empty() ? 0 : pend_start_ + pend_.size());
  if (needed > lim && (o_.shared || !size_known_)) {
    auto size = f_->size();
    if (!size) return size.get_status();
    disk_size_ = std::max(disk_size_, size.value());
    size_known_ = true;
    lim = std::max(lim, disk_size_);
  }
  return lim;
}

// Reads `n` bytes at `off`, collected bytes included.
status memo_file::read_bytes(std::uint64_t off, char* out, std::size_t n) {
  std::size_t done = 0;
  // The range reaches into the collected bytes. With `pend_start_` 1024, a read of 100 bytes at
  // 1000 takes 24 from the file and 76 from the start of the buffer.
  if (!pend_.empty() && off + n > pend_start_) {
    if (off < pend_start_) {
      const std::size_t first = static_cast<std::size_t>(pend_start_ - off);
      std::size_t got = 0;
      if (auto st = f_->read_at(off, out, first, &got); !st) return st;
      if (got < first) return damaged("cut short at offset " + std::to_string(off));
      done = first;
    }
    const std::size_t from = static_cast<std::size_t>(off + done - pend_start_);
    if (from + (n - done) > pend_.size())
      return damaged("block beyond the end at offset " + std::to_string(off));
    std::memcpy(out + done, pend_.data() + from, n - done);
    return status::ok();
  }
  std::size_t got = 0;
  if (auto st = f_->read_at(off, out, n, &got); !st) return st;
  if (got < n) return damaged("cut short at offset " + std::to_string(off + got));
  return status::ok();
}

// A memo lying wholly inside the block read last (or inside the block read now from its
// start) is taken from memory; anything else, a damaged pointer or length included, is left to
// the checked reads that follow.
bool memo_file::from_ahead(std::uint64_t off, std::string& out, std::uint32_t* blocks_used) {
  // The first pass tries the buffer as it stands; if that fails it is refilled from `off` and the
  // second pass tries once more.
  for (int pass = 0; pass < 2; ++pass) {
    const std::uint64_t end = ahead_start_ + ahead_buf_.size();
    if (off >= ahead_start_ && off + 8 <= end) {
      const char* head = ahead_buf_.data() + (off - ahead_start_);
      const std::uint64_t len = get_be32(head + 4);
      if (off + 8 + len <= end) {
        out.assign(head + 8, static_cast<std::size_t>(len));
        if (blocks_used) *blocks_used = static_cast<std::uint32_t>((8 + len + block_size_ - 1) / block_size_);
        return true;
      }
      // The buffer already starts at this memo, so reading again from the same offset would bring
      // no more of it.
      if (off == ahead_start_) return false;  // larger than a block
    }
    if (pass == 1) break;
    ahead_buf_.resize(kReadAheadBytes);
    std::size_t got = 0;
    // A failed read leaves an empty buffer and no error here; the caller's ordinary read meets the
    // failure and reports it.
    if (!f_->read_at(off, ahead_buf_.data(), ahead_buf_.size(), &got)) got = 0;
    ahead_buf_.resize(got);
    ahead_start_ = off;
  }
  return false;
}

result<std::string> memo_file::read(std::uint32_t block, std::uint32_t recno, const std::string& field,
                                    std::uint32_t* blocks_used) {
  std::string out;
  if (auto st = read_into(out, block, recno, field, blocks_used); !st) return st;
  return out;
}

status memo_file::read_into(std::string& out, std::uint32_t block, std::uint32_t recno,
                            const std::string& field, std::uint32_t* blocks_used) {
  out.clear();
  if (block == 0) {
    if (blocks_used) *blocks_used = 0;
    return status::ok();
  }
  // Widened before multiplying, as block number times block size can exceed 32 bits.
  const std::uint64_t off = static_cast<std::uint64_t>(block) * block_size_;
  // Only a message needs the place spelt out.
  const auto where = [&] {
    return " (record " + std::to_string(recno) + ", field " + field + ", block " + std::to_string(block) +
           ")";
  };
  // Offsets below 512 are kept out of the shortcut, so header bytes are never taken for a memo;
  // the checks below reject them.
  if (ahead_ && !o_.dbt && off >= 512 && from_ahead(off, out, blocks_used)) return status::ok();
  auto lim = limit(off + 8);
  if (!lim) return lim.get_status();
  std::uint64_t end = lim.value();
  if (o_.dbt) {
    if (off < 512 || off >= end) return damaged("memo block outside the file" + where());
    // dBASE IV blocks start with FF FF 08 00 and the length (head included).
    if (off + 8 <= end) {
      char head4[8];
      if (auto st = read_bytes(off, head4, 8); !st) return st;
      if (static_cast<unsigned char>(head4[0]) == 0xFF && static_cast<unsigned char>(head4[1]) == 0xFF &&
          head4[2] == 0x08 && head4[3] == 0x00) {
        const std::uint32_t total = get_le32(head4 + 4);
        // A total under 8 would wrap around in the subtraction below. A total of 20 means 12 bytes
        // of text.
        if (total < 8 || off + total > end)
          return damaged("memo block of " + std::to_string(total) + " bytes runs past the end" + where());
        out.assign(total - 8, '\0');
        if (total > 8)
          if (auto st = read_bytes(off + 8, out.data(), out.size()); !st) return st;
        if (blocks_used) *blocks_used = static_cast<std::uint32_t>((total + block_size_ - 1) / block_size_);
        return status::ok();
      }
    }
    // dBASE III text ends at 0x1A; read on until it or the file's end.
    std::uint64_t pos = off;
    // Reaching the end without a 0x1A is no error: what was read up to there is the memo. The size
    // cap below stops a damaged pointer from pulling in a huge file.
    while (pos < end) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(512, end - pos));
      std::string chunk(n, '\0');
      if (auto st = read_bytes(pos, chunk.data(), n); !st) return st;
      const auto stop = chunk.find('\x1A');
      if (stop != std::string::npos) {
        out.append(chunk, 0, stop);
        break;
      }
      out += chunk;
      pos += n;
      if (out.size() > (64u << 20)) return damaged("unterminated memo" + where());
    }
    // The extra 1 is the terminator: with 512-byte blocks, 511 bytes of text fill one block and
    // 512 need two.
    if (blocks_used)
      *blocks_used = static_cast<std::uint32_t>((out.size() + 1 + block_size_ - 1) / block_size_);
    return status::ok();
  }
  if (off < 512 || off + 8 > end) return damaged("memo block outside the file" + where());
  // The head and, for most memos, the whole text in one read (a file cut since its size was
  // last seen gives less, which is fine as long as the head is there).
  char first[512];
  // Counts the valid bytes in `first`; it has nothing to do with the read-ahead buffer.
  std::size_t ahead = 0;
  if (!pend_.empty() && off >= pend_start_) {
    ahead = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof first, pend_start_ + pend_.size() - off));
    if (ahead < 8) return damaged("memo block outside the file" + where());
    std::memcpy(first, pend_.data() + (off - pend_start_), ahead);
  } else {
    std::size_t want = sizeof first;
    // Stops where the collected bytes begin, as the file does not hold valid data from there on.
    if (!pend_.empty()) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, pend_start_ - off));
    // The head straddles file and buffer, so read_bytes() has to join its two parts.
    if (want < 8) {
      if (auto st = read_bytes(off, first, 8); !st) return st;
      ahead = 8;
    } else if (auto st = f_->read_at(off, first, want, &ahead); !st) {
      return st;
    }
    if (ahead < 8) return damaged("cut short at offset " + std::to_string(off + ahead));
  }
  const std::uint32_t len = get_be32(first + 4);
  // The first check covered only the head. Now that the length is known, the end is looked up
  // again, since in shared use the memo may lie past the size last seen.
  if (off + 8 + len > end) {
    lim = limit(off + 8 + len);
    if (!lim) return lim.get_status();
    end = lim.value();
  }
  if (off + 8 + len > end)
    return damaged("memo block of " + std::to_string(len) + " bytes runs past the end" + where());
  // A full 512-byte read serves texts of up to 504 bytes; a longer one is read again from its
  // first byte.
  if (8 + static_cast<std::uint64_t>(len) <= ahead) {
    out.assign(first + 8, len);
  } else {
    out.assign(len, '\0');
    if (auto st = read_bytes(off + 8, out.data(), len); !st) return st;
  }
  if (blocks_used)
    *blocks_used =
        static_cast<std::uint32_t>((8 + static_cast<std::uint64_t>(len) + block_size_ - 1) / block_size_);
  return status::ok();
}

// Writes only the head and text, `used` bytes, not the zero padding of `block`. The caller must
// have made sure that the old blocks have room, as the copy into the buffer is not bounds-checked.
status memo_file::rewrite_in_place(std::uint64_t off, const std::string& block, std::size_t used) {
  if (!pend_.empty() && off >= pend_start_) {
    std::memcpy(pend_.data() + (off - pend_start_), block.data(), used);
    return status::ok();
  }
  return f_->write_at(off, block.data(), used);
}

// `block` must be a whole number of blocks, or the division loses the remainder and the next memo
// would overlap this one. At block 8 with size 64, 128 bytes move the next free block to 10.
status memo_file::append(std::uint32_t at, const std::string& block) {
  const std::uint64_t off = static_cast<std::uint64_t>(at) * block_size_;
  next_free_ = at + static_cast<std::uint32_t>(block.size() / block_size_);
  if (o_.shared) {
    // The block before the pointer that hands it out: a crash between them wastes the
    // block, never lets two memos share it.
    if (auto st = f_->write_at(off, block.data(), block.size()); !st) return st;
    disk_size_ = std::max<std::uint64_t>(disk_size_, off + block.size());
    char b[4];
    put_be32(b, next_free_);
    return f_->write_at(0, b, 4);
  }
  // The buffer is one contiguous run starting at `pend_start_`; a block that does not follow on
  // directly forces the earlier ones out first.
  if (!pend_.empty() && pend_start_ + pend_.size() != off)
    if (auto st = flush(); !st) return st;
  if (pend_.empty()) pend_start_ = off;
  pend_ += block;
  if (pend_.size() >= kMemoBufferBytes) return flush();
  return status::ok();
}

result<std::uint32_t> memo_file::write(const std::string& data, std::uint32_t old_block, std::uint32_t recno,
                                       const std::string& field, bool binary) {
  // Empty data is block 0 and leaves the old blocks untouched in the file.
  if (data.empty()) return 0u;
  ahead_buf_.clear();  // a block read ahead would show the memo as it was
  if (o_.dbt)
    return status::error(error_kind::invalid, name_ + ": memo files of this older kind are read only");
  const std::uint64_t used_bytes = 8 + static_cast<std::uint64_t>(data.size());
  // Rounded up with the 8-byte head included: 100 bytes in blocks of 64 make 108, so 2 blocks.
  const std::uint32_t need = static_cast<std::uint32_t>((used_bytes + block_size_ - 1) / block_size_);
  // The stored form: type, length, data, zeros to the end of the last block.
  std::string block(static_cast<std::size_t>(need) * block_size_, '\0');
  put_be32(block.data(), binary ? 0 : 1);
  put_be32(block.data() + 4, static_cast<std::uint32_t>(data.size()));
  std::memcpy(block.data() + 8, data.data(), data.size());

  // Held from re-reading the header until the new pointer is written, so two users cannot be given
  // the same free block.
  if (o_.shared) {
    if (auto st = retry_lock(*f_, kMemoLock, 1, true, o_.lock_retry_ms); !st)
      return status::error(error_kind::locked, name_ + ": locked by another user");
  }
  // A lambda, so that each return inside it still passes the unlock below.
  auto done = [&]() -> result<std::uint32_t> {
    if (o_.shared)
      if (auto st = read_header(); !st) return st;
    if (old_block) {
      std::uint32_t used = 0;
      // Read only to learn how many blocks the old memo occupies. If it cannot be read, the new
      // text is appended instead of failing the write.
      auto old = read(old_block, recno, field, &used);
      if (old && used >= need) {
        // Only the blocks the new text needs: the rest of the old ones stays as it was.
        if (auto st = rewrite_in_place(static_cast<std::uint64_t>(old_block) * block_size_, block,
                                       static_cast<std::size_t>(used_bytes));
            !st)
          return st;
        return old_block;
      }
    }
    // Guards against a stored pointer that lies inside the header, where a memo would overwrite
    // it.
    const std::uint32_t at = std::max(next_free_, first_block());
    if (static_cast<std::uint64_t>(at) + need > 0xFFFFFFFFull)
      return status::error(error_kind::invalid, name_ + ": memo file full");
    if (auto st = append(at, block); !st) return st;
    return at;
  }();
  if (o_.shared) (void)f_->unlock(kMemoLock, 1);
  return done;
}

status memo_file::flush() {
  if (pend_.empty()) return status::ok();
  // On failure the collected bytes stay in `pend_`, so they remain readable and a later flush()
  // can try again.
  if (auto st = f_->write_at(pend_start_, pend_.data(), pend_.size()); !st) return st;
  disk_size_ = std::max<std::uint64_t>(disk_size_, pend_start_ + pend_.size());
  pend_.clear();
  char b[4];
  put_be32(b, next_free_);
  return f_->write_at(0, b, 4);
}

// Collected blocks are dropped unwritten. The header keeps its block size, only the pointer is
// reset; for the read-only older kind nothing is changed and the call still succeeds.
status memo_file::clear() {
  if (o_.dbt) return status::ok();
  ahead_buf_.clear();
  pend_.clear();
  if (auto st = f_->truncate(512); !st) return st;
  next_free_ = first_block();
  disk_size_ = 512;
  char b[4];
  put_be32(b, next_free_);
  return f_->write_at(0, b, 4);
}

}  // namespace xbase::detail
