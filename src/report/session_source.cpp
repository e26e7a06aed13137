#include "report/session_source.h"

#include "report/expression.h"
#include "report/format.h"
#include "report/text_util.h"

namespace report {

namespace {
// Whether the table's current order is a tag on exactly `field`, so a seek finds its rows.
bool ordered_on_key(const xbase::table& t, const std::string& field) {
  const std::string order = t.order();
  if (order.empty()) return false;
  for (const auto& tag : t.tags())
    if (equal_ci(tag.name, order)) return tag.for_expr.empty() && equal_ci(tag.key, field);
  return false;
}
}  // namespace

xbase::result<std::unique_ptr<session_source>> session_source::create(xbase::session& s,
                                                                      std::vector<relation> relations,
                                                                      bool from_top) {
  xbase::table* t = s.selected();
  if (t == nullptr)
    return xbase::status::error(xbase::error_kind::invalid, "nincs kiválasztott tábla a nyomtatáshoz");
  for (auto& r : relations) {
    r.parent_field = lower(r.parent_field);
    r.child_alias = lower(r.child_alias);
    r.child_field = lower(r.child_field);
    if (!t->has_field(r.parent_field))
      return xbase::status::error(xbase::error_kind::missing,
                                  t->name() + ": nincs " + r.parent_field + " mező");
    xbase::table* child = s.find(r.child_alias);
    if (child == nullptr)
      return xbase::status::error(xbase::error_kind::missing,
                                  "a kapcsolt tábla nincs nyitva: " + r.child_alias);
    if (!child->has_field(r.child_field))
      return xbase::status::error(xbase::error_kind::missing,
                                  child->name() + ": nincs " + r.child_field + " mező");
  }
  const std::uint32_t start = t->eof() ? 0 : t->recno();
  std::unique_ptr<session_source> src(
      new session_source(s, lower(s.selected_alias()), std::move(relations), from_top, start));
  src->empty_start_ = !from_top && t->eof();
  return src;
}

session_source::session_source(xbase::session& s, std::string alias, std::vector<relation> relations,
                               bool from_top, std::uint32_t start)
    : s_(s), alias_(std::move(alias)), relations_(std::move(relations)), from_top_(from_top), start_(start) {}

xbase::table* session_source::driving() { return s_.find(alias_); }

xbase::status session_source::rewind() {
  xbase::table* t = driving();
  if (t == nullptr)
    return xbase::status::error(xbase::error_kind::invalid, "a nyomtatott tábla bezárult: " + alias_);
  xbase::status st = xbase::status::ok();
  if (from_top_) {
    st = t->go_top();
  } else if (empty_start_) {
    st = t->go_bottom();
    if (st && !t->eof()) st = t->skip(1);
  } else {
    st = t->go(start_);
  }
  if (!st) return st;
  return relate();
}

bool session_source::at_end() const {
  xbase::table* t = s_.find(alias_);
  return t == nullptr || t->eof();
}

xbase::status session_source::next() {
  xbase::table* t = driving();
  if (t == nullptr)
    return xbase::status::error(xbase::error_kind::invalid, "a nyomtatott tábla bezárult: " + alias_);
  xbase::status st = t->skip(1);
  if (!st) return st;
  return relate();
}

xbase::status session_source::relate() {
  unmatched_.clear();
  xbase::table* t = driving();
  for (const auto& r : relations_) {
    xbase::table* child = s_.find(r.child_alias);
    if (child == nullptr) continue;
    if (t->eof()) {
      unmatched_.insert(r.child_alias);
      continue;
    }
    const xbase::value key = t->get(r.parent_field);
    const QString want = key_text(key);
    bool found = false;
    if (ordered_on_key(*child, r.child_field)) {
      // The child's order is on the key: a seek. A near seek that lands on another key is
      // no match.
      auto sought = child->seek(key);
      if (!sought) return sought.get_status();
      found = !child->eof() && key_text(child->get(r.child_field)) == want;
    } else {
      xbase::status st = child->go_top();
      if (!st) return st;
      while (!child->eof()) {
        if (key_text(child->get(r.child_field)) == want) {
          found = true;
          break;
        }
        st = child->skip(1);
        if (!st) return st;
      }
    }
    if (!found) unmatched_.insert(r.child_alias);
  }
  return xbase::status::ok();
}

std::optional<xbase::value> session_source::field(std::string_view alias, std::string_view name) {
  const std::string a = alias.empty() ? alias_ : lower(alias);
  xbase::table* t = s_.find(a);
  if (t == nullptr || !t->has_field(name)) return std::nullopt;
  if (t->eof() || unmatched_.count(a)) return xbase::value{};
  try {
    return t->get(name);
  } catch (const xbase::error& e) {
    throw eval_error(e.get_status().message());
  }
}

}  // namespace report
