// xbase-tool structure FILE: the fields of a table and the facts of its header.
#include <cstdio>
#include <ostream>

#include "command.h"
#include "table_open.h"
#include "xbase/codepage.h"

namespace {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "Használat: xbase-tool structure FÁJL\n";
    return 2;
  }
  auto t = xbase_tool::open_for_reading(args[0], err);
  if (!t) return 1;
  const auto h = t->header();
  char buf[128];
  out << "table\t" << t->path().filename().string() << "\n";
  // buf is shared by the version, flags and code page mark, so each value must be written out
  // before the next snprintf overwrites it.
  std::snprintf(buf, sizeof buf, "0x%02X", h.version);
  out << "version\t" << buf << "\n";
  out << "records\t" << h.record_count << "\n";
  out << "header_length\t" << h.header_length << "\n";
  out << "record_length\t" << h.record_length << "\n";
  std::snprintf(buf, sizeof buf, "0x%02X", h.flags);
  out << "flags\t" << buf;
  // The names follow the hex value on the same line: flags 0x03 prints "0x03 index memo". A bit
  // without a name here shows only in the hex.
  if (h.flags & 0x01) out << " index";
  if (h.flags & 0x02) out << " memo";
  if (h.flags & 0x04) out << " container";
  out << "\n";
  std::snprintf(buf, sizeof buf, "0x%02X", h.code_page_mark);
  out << "code_page\t" << xbase::code_page_name(t->codepage()) << " (mark " << buf << ")\n";
  out << "last_update\t" << h.last_update.hungarian() << "\n";
  out << "backlink\t" << h.backlink << "\n";
  out << "fields\t" << t->fields().size() << "\n";
  int n = 0;
  for (const auto& f : t->fields()) {
    // The field type's value is its letter code, so the cast prints a character instead of a
    // number. Fields are numbered from 1.
    out << ++n << "\t" << f.name << "\t" << static_cast<char>(f.type) << "\t" << f.width << "\t"
        << f.decimals;
    // These marks are added only when set, so a reader of the output must go by the word, not by
    // the column: a field that is only binary has "binary" where another has "null".
    if (f.nullable) out << "\tnull";
    if (f.binary) out << "\tbinary";
    if (f.autoincrement) out << "\tautoinc";
    out << "\n";
  }
  for (const auto& tag : t->tags())
    out << "tag\t" << tag.name << "\t" << tag.key << (tag.for_expr.empty() ? "" : "\tFOR " + tag.for_expr)
        << "\n";
  return 0;
}

const tool::command_registrar reg({"structure", "structure FÁJL",
                                   "a tábla mezői (típus, szélesség, tizedesek) és a fejléc adatai", run});

}  // namespace
