#pragma once
// Internal: the memo file beside a table (.fpt; .dbt of the older dBASE kinds, read only;
// .dct of a container). doc/fpt-format.md describes the bytes.
//
// A changed memo that still fits its old blocks is rewritten in place, otherwise it is
// appended at the next free block. Exclusive use collects appended blocks in memory and
// writes them on flush(), before the records that point at them; shared use writes at
// once, appending under the memo file's lock with the next free block re-read under it.

#include <cstdint>
#include <memory>
#include <string>

#include "xbase/env.h"
#include "xbase/status.h"

namespace xbase::detail {

// The memo file's name for a table: .fpt, .dbt for the dBASE kinds, and the paired names of
// the container and form files (.dbc/.dct, .frx/.frt, .scx/.sct, .vcx/.vct, .lbx/.lbt, .mnx/.mnt).
std::string memo_file_name(const fs::path& table_path, bool dbt);

// A new, empty memo file's 512-byte header.
std::string memo_file_header(std::uint16_t block_size);

class memo_file {
 public:
  struct options {
    bool shared = false;
    bool read_only = false;
    bool dbt = false;             // dBASE III/IV kind: read only
    bool dbt_block_size = false;  // dBASE IV: the block size stands at byte 20
    int lock_retry_ms = 5000;
    // Read only and listed once: memos are read in large blocks, as the records are; a memo
    // changed meanwhile may show as it was when its block was read.
    bool read_ahead = false;
  };
  // Opens the memo file at `path`; `table_name` names the table in the `missing` message.
  static result<std::unique_ptr<memo_file>> open(env& e, const fs::path& path, const options& o,
                                                 const std::string& table_name);

  // The memo's stored bytes and the number of blocks it occupies; `recno` and `field` name
  // the place in messages. Block 0 is the empty memo.
  result<std::string> read(std::uint32_t block, std::uint32_t recno, const std::string& field,
                           std::uint32_t* blocks_used = nullptr);
  // The same into `out`, whose buffer is used again (a listing reads a memo per record).
  status read_into(std::string& out, std::uint32_t block, std::uint32_t recno, const std::string& field,
                   std::uint32_t* blocks_used = nullptr);
  // Stores memo bytes and returns their block (0 for empty data): in the blocks of
  // `old_block` when they fit, else appended.
  result<std::uint32_t> write(const std::string& data, std::uint32_t old_block, std::uint32_t recno,
                              const std::string& field, bool binary);
  status flush();  // writes collected blocks, then the next free block
  status clear();  // back to the header only (zap)
  status sync() { return f_->sync(); }
  // Shared use: the file may have grown since; the next read past the known end looks again.
  void forget_size() { size_known_ = false; }

  bool dbt() const { return o_.dbt; }
  std::uint32_t block_size() const { return block_size_; }
  const fs::path& path() const { return path_; }
  const std::string& name() const { return name_; }
  void moved_to(const fs::path& p);  // the file was renamed while open

 private:
  memo_file(std::unique_ptr<file> f, const fs::path& path, const options& o);
  status read_header();
  status read_bytes(std::uint64_t off, char* out, std::size_t n);
  result<std::uint64_t> limit(std::uint64_t needed);
  status rewrite_in_place(std::uint64_t off, const std::string& block, std::size_t used);
  status append(std::uint32_t at, const std::string& block);
  std::uint32_t first_block() const { return (512 + block_size_ - 1) / block_size_; }
  status damaged(const std::string& what) const;
  bool from_ahead(std::uint64_t off, std::string& out, std::uint32_t* blocks_used);

  std::unique_ptr<file> f_;
  fs::path path_;
  std::string name_;
  options o_;
  std::uint32_t block_size_ = 64;
  std::uint32_t next_free_ = 8;
  std::uint64_t disk_size_ = 0;
  bool size_known_ = true;
  std::uint64_t pend_start_ = 0;   // offset of the first collected byte
  std::string pend_;               // appended blocks not yet written (exclusive use)
  bool ahead_ = false;             // options::read_ahead
  std::uint64_t ahead_start_ = 0;  // file offset of ahead_buf_
  std::string ahead_buf_;          // the block of the file read last
};

}  // namespace xbase::detail
