/*
 * Fetches the table of the newest version, compares it with the running program and, when the
 * program's data version is older, shows a notice through update_view. httpletolt has
 * read_version_table examine the temporary file during the download, so the row handed to judge
 * comes from the very file that was accepted. A failed download ends the check without a notice.
 * switch_off_figyel stands apart from this path: it turns `figyel` off in the settings table.
 */
#include "maintenance/update_check.h"

#include <QUrl>

#include "store/settings.h"
#include "xbase/codepage.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace maintenance {

namespace {

// The type counts as well as the name: the values are read as text, so a numeric field of the same
// name is refused.
bool character_field(const xbase::table& t, std::string_view name) {
  const int i = t.field_index(name);
  return i >= 0 && t.fields()[static_cast<std::size_t>(i)].type == xbase::field_type::character;
}

// Shown in a text box of its own: tabs, line ends and other control characters would only
// disturb it.
std::string plain_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
  return out;
}

}  // namespace

std::optional<version_row> read_version_table(const fs::path& file) {
  xbase::open_options o;
  o.mode = xbase::share_mode::shared;
  o.read_only = true;
  xbase::settings set;
  // With deleted records hidden, go_top lands on the first live row, and a table holding only
  // deleted rows counts as empty.
  set.deleted_hidden = true;
  set.lock_retry_ms = 1000;
  auto t = xbase::table::open(file, o, set);
  if (!t) return std::nullopt;
  xbase::table& v = **t;
  std::optional<version_row> row;
  try {
    if (character_field(v, "vpenzkez") && character_field(v, "vpenzkez2") && v.go_top() && !v.eof())
      row = version_row{v.str("vpenzkez"), v.str("vpenzkez2")};
  } catch (const xbase::error&) {
    row.reset();  // a record the reader finds damaged
  }
  (void)v.close();
  return row;
}

// Text order, not numeric order: "9" is not less than "10", because '9' (0x39) sorts after '1'
// (0x31). Padding makes "2.1" equal to "2.1  ", so the trailing blanks of a table field do not
// matter.
bool text_less(const std::string& a, const std::string& b) {
  std::string x = xbase::from_utf8(xbase::code_page::cp1250, a);
  std::string y = xbase::from_utf8(xbase::code_page::cp1250, b);
  const std::size_t n = std::max(x.size(), y.size());
  x.resize(n, ' ');
  y.resize(n, ' ');
  for (std::size_t i = 0; i < n; ++i) {
    // Compared unsigned; where char is signed, accented letters (0x80 and up) would sort before
    // the plain ones.
    const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
    if (cx != cy) return cx < cy;
  }
  return false;
}

// With data versions "10" here and "11" in the row, the texts "2024.1" and "2024.3" give update,
// "2024.1" and "2025.1" give order. An equal or older data version in the row gives none, whatever
// the texts say.
notice_variant judge(const std::string& pcver, const std::string& pverzio, const version_row& row) {
  if (!text_less(pcver, row.vpenzkez)) return notice_variant::none;
  const std::string ours = xbase::utf8_left(pverzio, 4);
  const std::string theirs = xbase::utf8_left(row.vpenzkez2, 4);
  return text_less(ours, theirs) ? notice_variant::order : notice_variant::update;
}

platform::http::options version_table_limits() {
  platform::http::options o;
  o.timeout = std::chrono::milliseconds(5000);
  o.max_bytes = 64 * 1024;
  return o;
}

check_report httpletolt(const check_settings& c, update_view& view) {
  check_report r;
  if (!c.site.configured()) return r;
  r.attempted = true;

  view.status_line(true);
  const fs::path target = c.program / version_file;
  std::optional<version_row> fetched;
  r.download = platform::http::download(QUrl(QString::fromStdString(c.site.version_table())), target, c.http,
                                        [&](const fs::path& temp) {
                                          fetched = read_version_table(temp);
                                          return fetched.has_value();
                                        });
  // Taken down before the result is looked at, so the line also goes away after a failure and does
  // not stay up beside the modal notice.
  view.status_line(false);
  if (!r.download) return r;

  r.row = fetched;
  r.variant = judge(c.pcver, c.pverzio, *fetched);
  if (r.variant == notice_variant::none) return r;
  notice n;
  n.vujver = plain_line(fetched->vpenzkez2);
  n.vfriss = r.variant == notice_variant::update;
  view.letolt(n);
  return r;
}

bool switch_off_figyel(xbase::session& s, const fs::path& program, base::messenger& m) {
  if (!store::settings::open_guarded(s, program, m)) return false;
  bool switched = false;
  xbase::table& b = s.area(store::settings::alias);
  try {
    if (b.has_field("figyel"))
      (void)store::settings::write_locked(b, [&] {
        // Read again under the lock: another user may have just changed it.
        if (!b.logical("figyel")) return xbase::status::ok();
        xbase::status st = b.replace("figyel", false);
        // Set only from the status of the write, so a failed replace leaves the answer false and
        // the button stays.
        switched = st.is_ok();
        return st;
      });
  } catch (const xbase::error&) {
    switched = false;
  }
  (void)s.close(store::settings::alias);
  return switched;
}

}  // namespace maintenance
