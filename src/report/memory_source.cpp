#include <algorithm>

#include "report/data_source.h"
#include "report/text_util.h"

namespace report {

memory_source::memory_source(std::string alias, std::vector<row> rows)
    : alias_(lower(alias)), rows_(std::move(rows)) {}

void memory_source::add_table(std::string alias, std::vector<row> rows, std::size_t current) {
  others_.push_back({lower(alias), std::move(rows), current, current});
  relate();
}

void memory_source::add_relation(relation r) {
  r.parent_field = lower(r.parent_field);
  r.child_alias = lower(r.child_alias);
  r.child_field = lower(r.child_field);
  relations_.push_back(std::move(r));
  relate();
}

xbase::status memory_source::rewind() {
  pos_ = 0;
  relate();
  return xbase::status::ok();
}

bool memory_source::at_end() const { return pos_ >= rows_.size(); }

xbase::status memory_source::next() {
  if (pos_ < rows_.size()) ++pos_;
  relate();
  return xbase::status::ok();
}

memory_source::tbl* memory_source::find(std::string_view alias) {
  for (auto& t : others_)
    if (equal_ci(t.alias, alias)) return &t;
  return nullptr;
}

void memory_source::relate() {
  for (const auto& r : relations_) {
    tbl* child = find(r.child_alias);
    if (child == nullptr) continue;
    child->current = child->rows.size();
    if (at_end()) continue;
    auto pit = rows_[pos_].find(r.parent_field);
    if (pit == rows_[pos_].end()) continue;
    const QString key = key_text(pit->second);
    for (std::size_t i = 0; i < child->rows.size(); ++i) {
      auto cit = child->rows[i].find(r.child_field);
      if (cit != child->rows[i].end() && key_text(cit->second) == key) {
        child->current = i;
        break;
      }
    }
  }
}

std::optional<xbase::value> memory_source::field(std::string_view alias, std::string_view name) {
  const std::string n = lower(name);
  if (alias.empty() || equal_ci(alias, alias_)) {
    if (at_end()) {
      // At the end the driving table's fields still exist; they read as null.
      if (!rows_.empty() && rows_.front().count(n)) return xbase::value{};
      return std::nullopt;
    }
    auto it = rows_[pos_].find(n);
    if (it == rows_[pos_].end()) return std::nullopt;
    return it->second;
  }
  tbl* t = find(alias);
  if (t == nullptr) return std::nullopt;
  if (t->current >= t->rows.size()) {
    if (!t->rows.empty() && t->rows.front().count(n)) return xbase::value{};
    return std::nullopt;
  }
  auto it = t->rows[t->current].find(n);
  if (it == t->rows[t->current].end()) return std::nullopt;
  return it->second;
}

}  // namespace report
