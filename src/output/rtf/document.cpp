/*
 * Produces the policy document of one client and puts it on disk. write_document() opens the
 * tables in a session, lets document_bytes() build the chapters and render them into one string,
 * and then has write_replacing() store it through a temporary file. Failures come back as status
 * values, which write_document() turns into an outcome with its message lines. Separate helpers
 * look up a client's name, propose a file name and check the folder the user chose.
 */
#include "output/rtf/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/messenger.h"
#include "chapters/compose.h"
#include "chapters/text_util.h"
#include "chapters/texts/texts.h"
#include "output/rtf/content.h"
#include "output/rtf/rtf.h"
#include "store/folders.h"
#include "store/register_table.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace output::rtf {

namespace {

using chapters::compose::row;
namespace text = chapters::text;

xbase::status error(xbase::error_kind kind, std::string message) {
  return xbase::status::error(kind, std::move(message));
}

// The writers only read the register.
const store::register_open read_only_register{xbase::share_mode::shared, false, true};

}  // namespace

// Expects the session as open_document_tables() leaves it, with `ceg` on the client. Errors thrown
// by the table engine are caught here and returned as a status, so callers test the result.
xbase::result<std::string> document_bytes(xbase::session& s, const document_options& o) {
  namespace d = chapters::texts::document;
  try {
    writer::cover_details cover;
    // Without the table or a current client the cover keeps its default values, and the document
    // is still built.
    if (xbase::table* ceg = s.find("ceg")) {
      row client(*ceg, true);
      if (client.present()) {
        cover.name = client.trimmed("vnev");
        cover.irszam = client.stored("irszam");
        cover.town = client.trimmed("varos");
        cover.address = client.trimmed("cim");
        cover.adoszam = client.stored("adoszam");
        cover.cegjegy = client.stored("cegjegy");
        cover.ksh = client.stored("ksh");
      }
    }
    cover.year = o.year;
    doc::content_context c;
    c.lapszel = o.lapszel;
    // Every chapter is built before a byte is written, so a chapter that cannot be read
    // leaves no document behind.
    std::vector<std::vector<doc::block>> chapters;
    chapters.push_back(doc::introduction(s, c));
    chapters.push_back(doc::general_rules1(s, c));
    chapters.push_back(doc::general_rules2(s, c));
    chapters.push_back(doc::general_rules3(s, c));
    chapters.push_back(doc::general_rules4(s, c));
    chapters.push_back(doc::bank_accounts(s, c));

    std::string out;
    // Room for 65536 bytes up front saves repeated reallocation; a longer document still grows the
    // string.
    out.reserve(64 * 1024);
    writer w(out);
    w.document_header();
    w.cover(cover, d::cover_title);
    w.page_header_footer(
        d::title, cover.name,
        std::string(d::made_by) + text::trim(o.owner_name) + ", " + text::trim(o.owner_town));
    for (const auto& ch : chapters) w.blocks(ch);
    w.document_end();
    return out;
  } catch (const xbase::error& e) {
    return e.get_status();
  }
}

// The register comes first, so an unknown code ends the call before the client's own tables are
// opened. Each table gets its own name as alias, which is how the chapters look it up. The first
// failure stops the run.
xbase::status open_document_tables(xbase::session& s, const fs::path& program, std::string_view code) {
  if (xbase::status st = store::open_register(s, program, read_only_register); !st) return st;
  xbase::table& ceg = s.area("ceg");
  bool found = store::seek_client(ceg, code);
  if (!found) return error(xbase::error_kind::missing, "ceg: no client " + std::string(code));
  if (xbase::status st = s.use("kerd", xbase::share_mode::shared, "kerd", true); !st) return st;
  for (const char* name : doc::chapter_tables()) {
    if (xbase::status st = s.use(name, xbase::share_mode::shared, name, true); !st) return st;
  }
  return xbase::status::ok();
}

xbase::result<std::string> client_name(const fs::path& program, std::string_view code) {
  xbase::session s(program);
  if (xbase::status st = store::open_register(s, program, read_only_register); !st) return st;
  xbase::table& ceg = s.area("ceg");
  if (store::seek_client(ceg, code)) return text::trim(ceg.str("vnev"));
  return error(xbase::error_kind::missing, "ceg: no client " + std::string(code));
}

// Writes a temporary file beside the target and renames it over the target at the end, so a failed
// write leaves an earlier document untouched. It has to be in the same folder because rename()
// does not work across file systems.
xbase::status write_replacing(const fs::path& target, std::string_view bytes) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // For a target `out/a.rtf` this gives `out/.a.rtf.XXXXXX`. mkstemp() replaces the six X in
  // place, so `pattern` then holds the real name for the rename and the clean-up.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return error(xbase::error_kind::io, pattern + ": " + std::strerror(errno));
  auto fail = [&](const std::string& what) {
    // Kept first, because close() and unlink() may change errno.
    int saved = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    return error(xbase::error_kind::io, what + ": " + std::strerror(saved));
  };
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write() may take only part of the data: if it takes 60 of 100 bytes, the next round starts
    // at byte 60 with 40 left. An interrupted call is simply repeated.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(pattern);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so the target's name does not pass to a file whose data has not
  // reached the disk.
  if (::fsync(fd) != 0) return fail(pattern);
  // The temporary file is created private; the document gets the usual rights of a new file.
  mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd, 0666 & ~mask);
  if (::close(fd) != 0) {
    ::unlink(pattern.c_str());
    return error(xbase::error_kind::io, pattern + ": " + std::strerror(errno));
  }
  if (::rename(pattern.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(pattern.c_str());
    return error(xbase::error_kind::io, target.string() + ": " + std::strerror(saved));
  }
  return xbase::status::ok();
}

outcome write_document(const document_request& r) {
  outcome o;
  auto failed = [&o](outcome::kind k, std::string line1, std::string line2, xbase::status st) {
    o.ok = false;
    o.k = k;
    o.line1 = std::move(line1);
    o.line2 = std::move(line2);
    o.st = std::move(st);
    return o;
  };
  std::string bytes;
  {
    // The session lives only in this block; the bytes are moved out and the file is written after
    // it has ended.
    xbase::session s(r.client_year);
    if (xbase::status st = open_document_tables(s, r.program, r.code); !st)
      return failed(outcome::kind::tables_not_open, base::open_error_text, "", st);
    auto built = document_bytes(s, r.options);
    if (!built) return failed(outcome::kind::tables_not_open, base::open_error_text, "", built.get_status());
    bytes = std::move(built.value());
  }
  if (xbase::status st = write_replacing(r.target, bytes); !st)
    return failed(outcome::kind::write_failed, "File írási hiba!", "(" + r.target.string() + ")", st);
  o.line1 = "Az RTF fájl elkészül!";
  o.line2 = "Fájlnév: " + r.target.filename().string();
  std::string folder = r.target.parent_path().string();
  // Shows the folder with a closing slash: `/tmp/x` becomes `/tmp/x/`, while `/` and an empty
  // folder stay as they are.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  o.line3 = "Mappa: " + folder;
  return o;
}

// Quotes and angle brackets are dropped, other unfit characters become underscores: `a<b>:c?`
// turns into `ab_c_`.
std::string clean_file_name_part(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte above 0x7F would be negative and pass for a control
    // character without this cast.
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '<' || c == '>') continue;
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '|') {
      out += '_';
    } else {
      out += c;
    }
  }
  // Names Windows keeps for its devices cannot be file names there, with any extension.
  std::string stem = out.substr(0, out.find('.'));
  // Only the part before the first dot is compared, trimmed and in capitals: `con.txt` gives `CON`
  // and becomes `_con.txt`, while `console` is kept.
  std::string upper;
  for (char c : text::trim(stem)) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  static const char* const reserved[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                         "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                         "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  for (const char* r : reserved) {
    if (upper == r) return "_" + out;
  }
  return out;
}

// The folder is joined without a separator, so it must bring its own: `/docs/`, `Example.` and
// 2024 give `/docs/Example 2024`. One closing full stop of the name is dropped, and no extension
// is added.
std::string proposed_name(std::string_view folder, std::string_view vnev, int year) {
  std::string name = text::trim(vnev);
  if (!name.empty() && name.back() == '.') name.pop_back();
  std::string f = text::trim(folder);
  std::string cleaned_folder;
  for (char c : f) {
    if (c != '"' && c != '<' && c != '>') cleaned_folder += c;
  }
  std::string y = std::to_string(year);
  // Pads to four digits, so 987 becomes `0987`.
  if (y.size() < 4) y.insert(0, 4 - y.size(), '0');
  return cleaned_folder + clean_file_name_part(name) + " " + y;
}

// The checks are independent, so one folder can give several warnings; a blank folder gives none.
std::vector<std::string> folder_warnings(std::string_view folder) {
  std::string f = text::trim(folder);
  std::vector<std::string> out;
  if (f.empty()) return out;
  if (f.find(' ') != std::string::npos) out.emplace_back("Az elérési út ne tartalmazzon szőközt!");
  if (f.find('"') != std::string::npos) out.emplace_back("Az elérési út ne tartalmazzon idézőjelet!");
  if (f.find("\\\\") != std::string::npos) out.emplace_back("Az elérési út ne tartalmazzon \\\\-t!");
  return out;
}

}  // namespace output::rtf
