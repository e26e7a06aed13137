#include "store/cegadat.h"

#include <algorithm>

#include "store/layouts.h"
#include "xbase/codepage.h"

namespace store {

namespace {

using xbase::error_kind;
using xbase::status;

int width_of(const xbase::table& t, const std::string& field) {
  const int i = t.field_index(field);
  return i < 0 ? 0 : t.fields()[static_cast<std::size_t>(i)].width;
}

bool is_number(const xbase::table& t, const std::string& field) {
  const int i = t.field_index(field);
  if (i < 0) return false;
  const auto type = t.fields()[static_cast<std::size_t>(i)].type;
  return type == xbase::field_type::numeric || type == xbase::field_type::floating;
}

// Whether the pair holds the same value, as far as the narrower field can hold it.
bool same(const xbase::table& a, const xbase::table& b, const std::string& field) {
  if (is_number(a, field) || is_number(b, field)) return a.num(field) == b.num(field);
  const auto w = static_cast<std::size_t>(std::min(width_of(a, field), width_of(b, field)));
  return xbase::rtrim(xbase::utf8_left(a.str(field), w)) == xbase::rtrim(xbase::utf8_left(b.str(field), w));
}

}  // namespace

xbase::result<bool> cegadat(bool irany, xbase::table& ceg, xbase::table& cegall) {
  if (ceg.eof() || cegall.eof())
    return status::error(error_kind::invalid, "cegadat: the register or the header stands on no row");
  try {
    std::vector<std::string> differing;
    for (const auto& f : client_fields())
      if (!same(ceg, cegall, f)) differing.push_back(f);
    if (differing.empty()) return false;

    xbase::table& from = irany ? ceg : cegall;
    xbase::table& to = irany ? cegall : ceg;
    // Every field that differs is written; the others already agree, and writing them
    // again would only cut a longer register text down to the header's width.
    for (const auto& f : differing) {
      if (is_number(to, f)) {
        if (status st = to.replace(f, from.num(f)); !st) return st;
      } else {
        const auto w = static_cast<std::size_t>(width_of(to, f));
        if (status st = to.replace(f, xbase::value(xbase::utf8_left(xbase::rtrim(from.str(f)), w))); !st)
          return st;
      }
    }
    return true;
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

xbase::result<bool> cegadat(xbase::session& s, bool irany) {
  xbase::table* ceg = s.find("ceg");
  xbase::table* cegall = s.find("cegall");
  if (!ceg || !cegall) return status::error(error_kind::invalid, "cegadat: ceg and cegall must both be open");
  return cegadat(irany, *ceg, *cegall);
}

}  // namespace store
