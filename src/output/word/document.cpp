#include "output/word/document.h"

#include <QDir>
#include <QTemporaryDir>

#include "base/messenger.h"
#include "chapters/text_util.h"
#include "output/rtf/document.h"
#include "output/word/render.h"
#include "platform/package.h"
#include "platform/word/docx.h"
#include "xbase/session.h"

namespace output::word {

namespace {

namespace text = chapters::text;

constexpr const char* missing_file = "A megadott fájl nem található!";
constexpr const char* write_error = "File írási hiba!";

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The first n characters (not bytes) of a UTF-8 text.
std::string first_characters(std::string_view s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (i < s.size() && count < n) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the character's length; a byte that cannot start a character counts as
    // one. With n = 2, "Őri" gives 2 + 1 = 3 bytes.
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    i += len;
    ++count;
  }
  // A sequence cut off at the end can push i past the size, hence the min.
  return std::string(s.substr(0, std::min(i, s.size())));
}

bool template_present(const fs::path& t) {
  std::error_code ec;
  // The error_code form reports an unreachable path as absent instead of throwing; a folder of
  // that name does not count either.
  return fs::is_regular_file(t, ec);
}

outcome failed(outcome::kind k, std::string l1, std::string l2, xbase::status st = xbase::status::ok()) {
  outcome o;
  o.ok = false;
  o.k = k;
  o.line1 = std::move(l1);
  o.line2 = std::move(l2);
  o.st = std::move(st);
  return o;
}

outcome write_failed(const fs::path& target, const QString& why) {
  // The reason goes only into the status; the message lines name the target.
  return failed(outcome::kind::write_failed, write_error, "(" + target.string() + ")",
                xbase::status::error(xbase::error_kind::io, why.toStdString()));
}

// The generated main part's body in the template's main part: the template's root element
// with its namespaces and its section properties (page set-up, footers, the cover page apart)
// stay, so the document keeps the page the template gives it. A main part this cannot be done
// with (no body, no section properties, another prefix for the main namespace) gives way to
// the generated one as it is.
QByteArray on_template_main(const QByteArray& template_main, const QByteArray& generated) {
  static const QByteArray body_open = "<w:body>";
  static const QByteArray body_close = "</w:body>";
  static const QByteArray sect = "<w:sectPr";
  static const QByteArray main_ns =
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  const qsizetype g_open = generated.indexOf(body_open);
  const qsizetype g_close = generated.lastIndexOf(body_close);
  const qsizetype g_sect = g_close < 0 ? -1 : generated.lastIndexOf(sect, g_close);
  const qsizetype t_open = template_main.indexOf(body_open);
  const qsizetype t_close = template_main.lastIndexOf(body_close);
  const qsizetype t_sect = t_close < 0 ? -1 : template_main.lastIndexOf(sect, t_close);
  if (g_open < 0 || g_sect < g_open || t_open < 0 || t_sect < t_open || !template_main.contains(main_ns))
    return generated;
  const qsizetype g_from = g_open + body_open.size();
  return template_main.left(t_open + body_open.size()) + generated.mid(g_from, g_sect - g_from) +
         template_main.mid(t_sect);
}

// The template's package as a document's: its parts kept, the main part's content type that
// of a document, and the body of word/document.xml replaced by that of `main` when given.
QString save_on_template(const fs::path& word_template, const fs::path& target, const QByteArray* main) {
  platform::package_read pkg = platform::read_package(q(word_template));
  if (!pkg.ok) return pkg.error;
  bool has_main = false;
  for (platform::package_part& part : pkg.parts) {
    if (part.name == QLatin1String("[Content_Types].xml")) {
      part.data.replace("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml");
    } else if (part.name == QLatin1String("word/document.xml")) {
      has_main = true;
      if (main != nullptr) part.data = on_template_main(part.data, *main);
    }
  }
  if (!has_main) return QStringLiteral("%1: nem Word sablon").arg(q(word_template));
  return platform::write_package(q(target), pkg.parts);
}

}  // namespace

std::string proposed_path(const fs::path& program, std::string_view vnev, int year) {
  // 2007 gives 7, filled to "07".
  std::string y = std::to_string(year % 100);
  if (y.size() < 2) y.insert(0, "0");
  // Cut first and trimmed after, so a blank left at the cut goes too.
  std::string name = text::trim(first_characters(vnev, 20));
  std::string folder = program.string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + y + "_" + output::rtf::clean_file_name_part(name) + ".docx";
}

outcome write_policy(const policy_request& r) {
  if (!template_present(r.word_template)) return failed(outcome::kind::template_missing, missing_file, "");
  platform::word::document doc;
  {
    // The braces end the session before the document is saved, so doc must hold everything it
    // needs by then. Opening and building failures show the same message and differ only in the
    // status.
    xbase::session s(r.client_year);
    if (xbase::status st = output::rtf::open_document_tables(s, r.program, r.code); !st)
      return failed(outcome::kind::tables_not_open, base::open_error_text, "", st);
    if (xbase::status st = build_policy(s, r.year, doc, r.minta); !st)
      return failed(outcome::kind::tables_not_open, base::open_error_text, "", st);
  }
  const QByteArray main = platform::word::document_xml(doc);
  if (QString why = save_on_template(r.word_template, r.target, &main); !why.isEmpty())
    return write_failed(r.target, why);
  outcome o;
  o.written = r.target;
  return o;
}

outcome write_from_template(const fs::path& word_template, const fs::path& target) {
  if (!template_present(word_template)) return failed(outcome::kind::template_missing, missing_file, "");
  // A null main part keeps the template's own text.
  if (QString why = save_on_template(word_template, target, nullptr); !why.isEmpty())
    return write_failed(target, why);
  outcome o;
  o.written = target;
  return o;
}

fs::path untitled_folder() {
  // Qt replaces the X's with characters that make the folder unique, so untitled documents can
  // share one file name.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/dalvesto-word-XXXXXX"));
  if (!dir.isValid()) return {};
  // The document stays for the word processor that opens it.
  dir.setAutoRemove(false);
  return fs::path(dir.path().toStdString());
}

}  // namespace output::word
