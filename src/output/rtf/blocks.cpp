/*
 * Builds a chapter as a flat list of blocks through chained calls, with one flag telling whether
 * the last block still takes pieces. Text, memos and paragraph ends join that group, while
 * formats, breaks and tables become blocks of their own and clear the flag, so the next piece
 * opens a new group.
 */
#include "output/rtf/blocks.h"

#include "chapters/text_helpers.h"

namespace output::doc {

format body_format() { return {"s0", "qj", "", 12, "b0"}; }
format bold_format() { return {"s0", "qj", "", 12, "b"}; }
format section_heading_format() { return {"s0", "qc", "", 14, "b"}; }
format chapter_heading_format() { return {"s0", "qc", "", 16, "b"}; }

block& chapter::open_group() {
  if (!group_open_) {
    blocks_.push_back(block{});
    blocks_.back().k = block::kind::group;
    group_open_ = true;
  }
  // This refers into the vector, so it is good only until another block is pushed.
  return blocks_.back();
}

chapter& chapter::apply(const doc::format& f) {
  block b;
  b.k = block::kind::format;
  b.format = f;
  blocks_.push_back(std::move(b));
  group_open_ = false;
  return *this;
}

chapter& chapter::group() {
  group_open_ = false;
  open_group();
  return *this;
}

chapter& chapter::text(std::string_view s) {
  // Empty text opens no group and so leaves the block list as it was.
  if (!s.empty()) open_group().pieces.push_back({piece::kind::text, std::string(s)});
  return *this;
}

bool chapter::memo(std::string_view memo_text) {
  std::string trimmed = chapters::memtor(memo_text);
  if (trimmed.empty()) return false;
  // Reached only with something left after trimming, so an empty memo opens no group.
  open_group().pieces.push_back({piece::kind::memo, std::move(trimmed)});
  return true;
}

void chapter::memo_block(std::string_view memo_text) {
  if (memo(memo_text)) par(2);
}

chapter& chapter::par(int n) {
  block& g = open_group();
  for (int i = 0; i < n; ++i) g.pieces.push_back({piece::kind::par, {}});
  return *this;
}

chapter& chapter::breaks(int n) {
  block b;
  b.k = block::kind::breaks;
  b.count = n;
  blocks_.push_back(std::move(b));
  group_open_ = false;
  return *this;
}

chapter& chapter::add(doc::table t) {
  block b;
  b.k = block::kind::table;
  b.table = std::move(t);
  blocks_.push_back(std::move(b));
  group_open_ = false;
  return *this;
}

}  // namespace output::doc
