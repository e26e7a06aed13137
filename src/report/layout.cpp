/*
 * Finds a layout file by name, decodes it and parses it line by line into pages, groups, bands and
 * elements. Each line is first split into keyword, words, attributes and payload; the handler of
 * its keyword then takes what it knows, and whatever is left over is an error. Order in the file
 * matters: a group comes before the bands that name it, a band before its elements, and a font
 * line affects the elements after it. Parsing stops at the first error, and finish() makes the
 * checks that need the whole layout.
 */
#include "report/layout.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <map>

#include "report/text_util.h"

namespace report {

namespace fs = std::filesystem;

// A negative group matches a band of whatever group. The first match in file order wins, and null
// means there is none. The pointer refers into `bands`, so it is good only while that vector is
// left unchanged.
const band* layout::find(band_kind kind, int group) const {
  for (const auto& b : bands)
    if (b.kind == kind && (group < 0 || b.group == group)) return &b;
  return nullptr;
}

std::vector<const band*> layout::find_all(band_kind kind) const {
  std::vector<const band*> out;
  for (const auto& b : bands)
    if (b.kind == kind) out.push_back(&b);
  return out;
}

// Conditions count as well as printed expressions, since a `when` may also depend on the page
// total.
bool layout::uses_pages() const {
  for (const auto& b : bands)
    for (const auto& e : b.elements)
      if (e.expr.uses_pages() || e.when.uses_pages()) return true;
  return false;
}

namespace {

// `used` is set by attr() when a handler asks for the key; no_leftovers() later reports those
// still unset as unknown.
struct attribute {
  QString key;
  QString value;
  bool has_value = false;
  bool used = false;
};

// One line split into its keyword, attributes and the payload after a lone ":".
struct parsed_line {
  QString keyword;
  QStringList words;  // bare words after the keyword (band kind, layout name)
  std::vector<attribute> attrs;
  QString payload;
  bool has_payload = false;
};

// Holds the state of one parse: the layout being built, the current line number for messages, and
// the text of the error. The step methods return false after calling error(), which lets callers
// chain them with && and stop at the first fault.
class layout_parser {
 public:
  layout_parser(const fs::path& file) : file_(file) { out_.file = file; }

  xbase::result<layout> run(const QString& text) {
    // The name comes from the file name; a `layout` line can only confirm it.
    out_.name = lower(file_.stem().string());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      line_ = static_cast<int>(i + 1);
      QString l = lines[i];
      // Files with Windows line ends leave a '\r' here, which would otherwise end up in the
      // payload.
      if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
      const QString t = l.trimmed();
      if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
      parsed_line pl;
      if (!split(l, pl)) return fail();
      if (!statement(pl)) return fail();
    }
    // Zero makes error() leave the line number out; finish() sets line_ again when it can point to
    // a particular group or band.
    line_ = 0;
    if (!finish()) return fail();
    // Moves the result out of the parser, so a layout_parser is good for one run.
    return std::move(out_);
  }

 private:
  xbase::status fail() { return xbase::status::error(xbase::error_kind::invalid, error_); }

  bool error(const QString& what) {
    const std::string where = file_.filename().string() + (line_ > 0 ? ":" + std::to_string(line_) : "");
    error_ = where + ": " + what.toStdString();
    return false;
  }

  // Cuts a line into tokens at white space. `field x=10 w=40 bold : nev` gives the keyword
  // `field`, the attributes x and w, the word `bold` and the payload `nev`. The keyword and
  // attribute keys are lower-cased; values, words and the payload keep their case.
  bool split(const QString& l, parsed_line& pl) {
    qsizetype i = 0;
    const qsizetype n = l.size();
    bool first = true;
    while (i < n) {
      while (i < n && l[i].isSpace()) ++i;
      if (i >= n) break;
      // The colon has to start a token and be followed by white space or the line end, so colons
      // inside a value or a word do not begin the payload.
      if (l[i] == QLatin1Char(':') && (i + 1 >= n || l[i + 1].isSpace())) {
        pl.has_payload = true;
        pl.payload = l.mid(i + 1);
        // One space belongs to the separator; further ones are kept, so a text can be indented
        // with them.
        if (pl.payload.startsWith(QLatin1Char(' '))) pl.payload.remove(0, 1);
        return true;
      }
      qsizetype j = i;
      QString key, value;
      bool has_value = false;
      while (j < n && !l[j].isSpace() && l[j] != QLatin1Char('=')) ++j;
      key = l.mid(i, j - i);
      if (j < n && l[j] == QLatin1Char('=')) {
        has_value = true;
        ++j;
        if (j < n && l[j] == QLatin1Char('"')) {
          // The value runs to the next quote and there is no escape, so a quoted value cannot
          // itself contain a double quote.
          const qsizetype close = l.indexOf(QLatin1Char('"'), j + 1);
          if (close < 0) return error(QStringLiteral("lezáratlan idézőjel a(z) %1 értékében").arg(key));
          value = l.mid(j + 1, close - j - 1);
          j = close + 1;
        } else {
          const qsizetype start = j;
          while (j < n && !l[j].isSpace()) ++j;
          value = l.mid(start, j - start);
        }
        // Reached with an empty key for a token such as `=5`.
        if (key.isEmpty()) return error(QStringLiteral("hiányzik a név az egyenlőségjel előtt"));
      }
      if (first) {
        if (has_value) return error(QStringLiteral("a sor kulcsszóval kezdődjön, nem %1= értékkel").arg(key));
        pl.keyword = key.toLower();
        first = false;
      } else if (has_value) {
        pl.attrs.push_back({key.toLower(), value, true, false});
      } else {
        pl.words.push_back(key);
      }
      i = j;
    }
    return true;
  }

  // Returns the first attribute with this key and marks it used, or null. A repeated key keeps its
  // second copy unused, so no_leftovers() refuses the line instead of letting one value silently
  // win.
  attribute* attr(parsed_line& pl, const char* key) {
    for (auto& a : pl.attrs)
      if (a.key == QLatin1String(key)) {
        a.used = true;
        return &a;
      }
    return nullptr;
  }

  // When an optional key is absent, `out` keeps its present value, so defaults and earlier
  // settings survive. `min` is inclusive and is 0 unless the caller passes another, which is why
  // negative sizes need an explicit lower limit.
  bool number(parsed_line& pl, const char* key, double& out, bool required, double min = 0) {
    attribute* a = attr(pl, key);
    if (a == nullptr) {
      if (required) return error(QStringLiteral("hiányzik: %1=").arg(QLatin1String(key)));
      return true;
    }
    bool ok = false;
    // A copy is changed, because the messages below quote the value as it was written. A decimal
    // comma is accepted: "12,5" reads as 12.5.
    QString v = a->value;
    const double d = v.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return error(QStringLiteral("%1=%2: számot vártam").arg(QLatin1String(key), a->value));
    if (d < min)
      return error(QStringLiteral("%1=%2: legalább %3 legyen").arg(QLatin1String(key), a->value).arg(min));
    out = d;
    return true;
  }

  // A flag: given bare ("bold") or as yes/no ("bold=yes").
  bool flag(parsed_line& pl, const char* key, bool& out) {
    // A bare word is removed once it is recognised; otherwise no_leftovers() would report it as
    // unknown. This also returns before attr() is asked, so `bold bold=no` fails on the unused
    // attribute.
    for (qsizetype i = 0; i < pl.words.size(); ++i) {
      if (pl.words[i].toLower() == QLatin1String(key)) {
        out = true;
        pl.words.removeAt(i);
        return true;
      }
    }
    attribute* a = attr(pl, key);
    if (a == nullptr) return true;
    const QString v = a->value.toLower();
    if (v == QLatin1String("yes") || v == QLatin1String("igen") || v == QLatin1String("true")) {
      out = true;
    } else if (v == QLatin1String("no") || v == QLatin1String("nem") || v == QLatin1String("false")) {
      out = false;
    } else {
      return error(QStringLiteral("%1=%2: yes vagy no legyen").arg(QLatin1String(key), a->value));
    }
    return true;
  }

  // Changes only the parts that are named, starting from the font passed in. The `font` line uses
  // it on the layout's default font, and text and field elements use it on their own copy.
  bool font_attrs(parsed_line& pl, font_spec& f) {
    if (attribute* a = attr(pl, "family")) f.family = a->value;
    if (!number(pl, "size", f.size, false, 1)) return false;
    return flag(pl, "bold", f.bold) && flag(pl, "italic", f.italic) && flag(pl, "underline", f.underline);
  }

  // Has to come after a handler has asked for everything it accepts, because it judges by what was
  // not consumed.
  bool no_leftovers(parsed_line& pl) {
    for (const auto& a : pl.attrs)
      if (!a.used) return error(QStringLiteral("ismeretlen jellemző: %1= (%2)").arg(a.key, pl.keyword));
    if (!pl.words.isEmpty())
      return error(QStringLiteral("ismeretlen szó: %1 (%2)").arg(pl.words.first(), pl.keyword));
    return true;
  }

  // `what` names the faulty part in the message. `out` is left alone when parsing fails.
  bool parse_expr(const QString& text, expression& out, const char* what) {
    auto r = expression::parse(text.toStdString());
    if (!r)
      return error(QStringLiteral("hibás %1: %2")
                       .arg(QString::fromUtf8(what), QString::fromStdString(r.get_status().message())));
    out = r.value();
    return true;
  }

  // Dispatches on the keyword. The conditions joined with && run from left to right, so the
  // attributes are consumed before the leftovers are checked.
  bool statement(parsed_line& pl) {
    const QString& k = pl.keyword;
    if (k == QLatin1String("layout")) return layout_line(pl);
    if (k == QLatin1String("page")) return page_line(pl);
    if (k == QLatin1String("font")) return font_attrs(pl, out_.font) && no_payload(pl) && no_leftovers(pl);
    if (k == QLatin1String("group")) return group_line(pl);
    if (k == QLatin1String("band")) return band_line(pl);
    if (k == QLatin1String("text") || k == QLatin1String("field") || k == QLatin1String("line") ||
        k == QLatin1String("box") || k == QLatin1String("picture"))
      return element_line(pl);
    return error(QStringLiteral("ismeretlen sor: %1").arg(k));
  }

  bool no_payload(const parsed_line& pl) {
    if (pl.has_payload)
      return error(QStringLiteral("a(z) %1 sorban nem állhat „:” utáni rész").arg(pl.keyword));
    return true;
  }

  bool layout_line(parsed_line& pl) {
    if (pl.words.size() != 1) return error(QStringLiteral("layout NÉV: egy név kell"));
    const std::string name = lower(pl.words.first().toStdString());
    if (name != out_.name)
      return error(QStringLiteral("a nyomtatvány neve (%1) nem egyezik a fájl nevével (%2)")
                       .arg(QString::fromStdString(name), QString::fromStdString(out_.name)));
    // The name has been dealt with; left in the list, it would count as an unknown word.
    pl.words.clear();
    return no_payload(pl) && no_leftovers(pl);
  }

  // The steps build on each other: a named size comes first, width= and height= may override it,
  // orientation then arranges the two sides, and the margins are checked against the final page.
  // `size=A4 orientation=landscape` gives 297 x 210.
  bool page_line(parsed_line& pl) {
    if (attribute* a = attr(pl, "size")) {
      const QString s = a->value.toUpper();
      if (s == QLatin1String("A4")) {
        out_.page_width = 210, out_.page_height = 297;
      } else if (s == QLatin1String("A5")) {
        out_.page_width = 148, out_.page_height = 210;
      } else if (s == QLatin1String("A3")) {
        out_.page_width = 297, out_.page_height = 420;
      } else if (s == QLatin1String("LETTER")) {
        out_.page_width = 215.9, out_.page_height = 279.4;
      } else {
        return error(QStringLiteral("ismeretlen lapméret: %1 (A4, A5, A3, Letter, vagy width= height=)")
                         .arg(a->value));
      }
    }
    if (!number(pl, "width", out_.page_width, false, 50) ||
        !number(pl, "height", out_.page_height, false, 50))
      return false;
    if (attribute* a = attr(pl, "orientation")) {
      const QString o = a->value.toLower();
      // Sorting the sides first makes the outcome independent of how they were given, so asking
      // for landscape on a page that is already wide does not turn it back.
      const double lo = std::min(out_.page_width, out_.page_height),
                   hi = std::max(out_.page_width, out_.page_height);
      if (o == QLatin1String("portrait")) {
        out_.page_width = lo, out_.page_height = hi;
      } else if (o == QLatin1String("landscape")) {
        out_.page_width = hi, out_.page_height = lo;
      } else {
        return error(QStringLiteral("orientation=%1: portrait vagy landscape legyen").arg(a->value));
      }
    }
    if (!number(pl, "left", out_.left, false) || !number(pl, "right", out_.right, false) ||
        !number(pl, "top", out_.top, false) || !number(pl, "bottom", out_.bottom, false))
      return false;
    // More than 10 mm must remain between the margins in both directions: on a 210 mm wide page,
    // left=100 with right=100 is refused, as 200 >= 200.
    if (out_.left + out_.right >= out_.page_width - 10 || out_.top + out_.bottom >= out_.page_height - 10)
      return error(QStringLiteral("a margók nem hagynak helyet a szövegnek"));
    return no_payload(pl) && no_leftovers(pl);
  }

  // Appends a group. Its position in out_.groups becomes the index that bands store, so the order
  // of group lines is significant and entries must not be reordered later.
  bool group_line(parsed_line& pl) {
    group g;
    g.line = line_;
    if (pl.words.size() != 1) return error(QStringLiteral("group NÉV ... : KIFEJEZÉS: egy név kell"));
    g.name = lower(pl.words.first().toStdString());
    pl.words.clear();
    for (const auto& other : out_.groups)
      if (other.name == g.name)
        return error(QStringLiteral("a(z) %1 csoport már létezik").arg(QString::fromStdString(g.name)));
    if (!flag(pl, "newpage", g.newpage) || !number(pl, "keep", g.keep, false)) return false;
    if (!pl.has_payload || pl.payload.trimmed().isEmpty())
      return error(QStringLiteral("a csoport kifejezése hiányzik („: kifejezés”)"));
    if (!parse_expr(pl.payload, g.expr, "kifejezés")) return false;
    if (!no_leftovers(pl)) return false;
    out_.groups.push_back(std::move(g));
    return true;
  }

  // Opens a new band, to which the element lines that follow are added. Rules that depend on the
  // kind of band are checked here, before it is stored.
  bool band_line(parsed_line& pl) {
    static const std::map<QString, band_kind> kinds = {
        {QStringLiteral("title"), band_kind::title},
        {QStringLiteral("pageheader"), band_kind::page_header},
        {QStringLiteral("groupheader"), band_kind::group_header},
        {QStringLiteral("detail"), band_kind::detail},
        {QStringLiteral("groupfooter"), band_kind::group_footer},
        {QStringLiteral("pagefooter"), band_kind::page_footer},
        {QStringLiteral("summary"), band_kind::summary},
    };
    if (pl.words.isEmpty())
      return error(QStringLiteral(
          "band FAJTA: title, pageheader, groupheader, detail, groupfooter, pagefooter vagy summary"));
    auto it = kinds.find(pl.words.first().toLower());
    if (it == kinds.end()) return error(QStringLiteral("ismeretlen sáv: %1").arg(pl.words.first()));
    pl.words.removeFirst();
    band b;
    b.kind = it->second;
    b.line = line_;
    if (!number(pl, "height", b.height, true)) return false;
    if (!flag(pl, "newpage", b.newpage) || !number(pl, "keep", b.keep, false)) return false;
    const bool grouped = b.kind == band_kind::group_header || b.kind == band_kind::group_footer;
    if (attribute* a = attr(pl, "group")) {
      if (!grouped) return error(QStringLiteral("group= csak csoportfej és csoportláb sávnál állhat"));
      const std::string name = lower(a->value.toStdString());
      // Group names are unique, as group_line() refuses duplicates, so at most one index matches.
      // A group declared further down in the file is not known yet and gives an error.
      for (std::size_t i = 0; i < out_.groups.size(); ++i)
        if (out_.groups[i].name == name) b.group = static_cast<int>(i);
      if (b.group < 0) return error(QStringLiteral("ismeretlen csoport: %1").arg(a->value));
    } else if (grouped) {
      // group= may be left out only when the layout has exactly one group at this point; the band
      // then belongs to index 0.
      if (out_.groups.size() != 1)
        return error(QStringLiteral("a csoportsávnak meg kell neveznie a csoportját (group=)"));
      b.group = 0;
    }
    if (b.newpage && b.kind != band_kind::title && b.kind != band_kind::summary &&
        b.kind != band_kind::detail)
      return error(QStringLiteral("newpage= csak a title, a detail és a summary sávnál állhat"));
    if (b.keep > 0 && (b.kind == band_kind::page_header || b.kind == band_kind::page_footer))
      return error(QStringLiteral("keep= nem állhat a lapfej és a lapláb sávnál"));
    if (!no_payload(pl) || !no_leftovers(pl)) return false;
    // Title, detail and summary bands may occur several times. A page header or footer may occur
    // once, and a group header or footer once per group, which suits find() returning the first
    // match.
    const bool repeatable =
        b.kind == band_kind::title || b.kind == band_kind::detail || b.kind == band_kind::summary;
    for (const auto& other : out_.bands)
      if (!repeatable && other.kind == b.kind && other.group == b.group)
        return error(QStringLiteral("ez a sáv már szerepelt a(z) %1. sorban").arg(other.line));
    out_.bands.push_back(std::move(b));
    return true;
  }

  // Adds an element to the band opened last. Attributes are asked for only by the kinds that
  // support them, so align= on a box or fill= on a text stays unused and is refused by
  // no_leftovers().
  bool element_line(parsed_line& pl) {
    if (out_.bands.empty())
      return error(QStringLiteral("az elem (%1) egy sávhoz tartozik: előbb band sor kell").arg(pl.keyword));
    band& b = out_.bands.back();
    element e;
    e.line = line_;
    // Copies the default font as it stands now; a later `font` line does not change elements
    // already read.
    e.font = out_.font;
    const QString& k = pl.keyword;
    // The last branch can stand for picture without a test, because statement() sends only these
    // five keywords here.
    e.kind = k == QLatin1String("text")    ? element_kind::text
             : k == QLatin1String("field") ? element_kind::field
             : k == QLatin1String("line")  ? element_kind::line
             : k == QLatin1String("box")   ? element_kind::box
                                           : element_kind::picture;
    const bool textual = e.kind == element_kind::text || e.kind == element_kind::field;
    if (!number(pl, "x", e.x, true) || !number(pl, "y", e.y, true)) return false;
    if (e.kind == element_kind::line) {
      // A line runs from (x, y) to (x + w, y + h); either may be negative.
      if (!number(pl, "w", e.w, false, -1000) || !number(pl, "h", e.h, false, -1000)) return false;
    } else if (!number(pl, "w", e.w, true, 0.1) || !number(pl, "h", e.h, true, 0.1)) {
      return false;
    }
    if (textual) {
      if (!font_attrs(pl, e.font) || !flag(pl, "stretch", e.stretch)) return false;
      if (attribute* a = attr(pl, "leader")) {
        if (a->value.isEmpty() || a->value.trimmed().isEmpty())
          return error(QStringLiteral("leader= nem lehet üres"));
        e.leader = a->value;
      }
      if (attribute* a = attr(pl, "align")) {
        const QString v = a->value.toLower();
        if (v == QLatin1String("left"))
          e.align = halign::left;
        else if (v == QLatin1String("center"))
          e.align = halign::center;
        else if (v == QLatin1String("right"))
          e.align = halign::right;
        else
          return error(QStringLiteral("align=%1: left, center vagy right legyen").arg(a->value));
      }
      if (attribute* a = attr(pl, "valign")) {
        const QString v = a->value.toLower();
        if (v == QLatin1String("top"))
          e.vertical = valign::top;
        else if (v == QLatin1String("middle"))
          e.vertical = valign::middle;
        else if (v == QLatin1String("bottom"))
          e.vertical = valign::bottom;
        else
          return error(QStringLiteral("valign=%1: top, middle vagy bottom legyen").arg(a->value));
      }
    }
    if (e.kind == element_kind::line || e.kind == element_kind::box) {
      if (!number(pl, "thickness", e.thickness, false, 0.05) || !flag(pl, "grow", e.grow)) return false;
    }
    if (e.kind == element_kind::box) {
      if (attribute* a = attr(pl, "fill")) {
        // QColor::fromString also understands colour names, so `fill=red` is accepted besides
        // #rrggbb.
        QColor c = QColor::fromString(a->value);
        if (!c.isValid()) return error(QStringLiteral("fill=%1: színt vártam (#rrggbb)").arg(a->value));
        e.fill = c;
      }
    }
    if (e.kind != element_kind::picture) {
      if (attribute* a = attr(pl, "color")) {
        QColor c = QColor::fromString(a->value);
        if (!c.isValid()) return error(QStringLiteral("color=%1: színt vártam (#rrggbb)").arg(a->value));
        e.color = c;
      }
    }
    // Open to elements of every kind. A condition containing spaces must be quoted, or split()
    // would cut it at the first one.
    if (attribute* a = attr(pl, "when")) {
      if (!parse_expr(a->value, e.when, "when= feltétel")) return false;
    }
    switch (e.kind) {
      case element_kind::text: {
        if (!pl.has_payload) return error(QStringLiteral("a szöveg hiányzik („: szöveg”)"));
        QString t = pl.payload;
        while (t.endsWith(QLatin1Char(' ')) || t.endsWith(QLatin1Char('\t'))) t.chop(1);
        // Trailing blanks have just been cut, so quotes are the way to keep them: `: "Ft  "`
        // stores both spaces. The length test keeps a lone quote mark from being taken for a pair.
        if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
          t = t.mid(1, t.size() - 2);
        e.text = t;
        break;
      }
      case element_kind::field:
        if (!pl.has_payload || pl.payload.trimmed().isEmpty())
          return error(QStringLiteral("a mező kifejezése hiányzik („: kifejezés”)"));
        if (!parse_expr(pl.payload, e.expr, "kifejezés")) return false;
        break;
      case element_kind::picture: {
        if (!pl.has_payload || pl.payload.trimmed().isEmpty())
          return error(QStringLiteral("a kép fájlneve hiányzik („: fájl.png”)"));
        const QString name = pl.payload.trimmed();
        // Only a file beside the layout: no folder part, nothing that leaves the folder.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
            name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char(':')))
          return error(QStringLiteral("a kép csak a nyomtatvány mappájában lévő fájl lehet: %1").arg(name));
        e.picture = file_.parent_path() / fs::path(name.toStdString());
        // Checked while parsing, so a missing image is reported with its line in the layout before
        // anything is printed.
        if (!QFileInfo::exists(QString::fromStdString(e.picture.string())))
          return error(QStringLiteral("a kép nem található: %1").arg(name));
        break;
      }
      // Lines and boxes have no content, so a payload on them is an error.
      default:
        if (!no_payload(pl)) return false;
    }
    if (!no_leftovers(pl)) return false;
    // Page headers and footers are left out because finish() reserves their declared heights on
    // the page, which would not hold if they could stretch.
    if (e.stretch && b.kind != band_kind::detail && b.kind != band_kind::title &&
        b.kind != band_kind::summary && b.kind != band_kind::group_header &&
        b.kind != band_kind::group_footer)
      return error(QStringLiteral("nyújtható elem csak a lapfejen és lapláb kívüli sávban állhat"));
    // A line with a negative h runs upwards, so its lowest point is y itself: y=5 h=-3 fits a 5 mm
    // band. The 0.001 absorbs binary rounding, as in 0.1 + 0.2 exceeding 0.3. Stretching elements
    // are exempt.
    if (e.y + (e.kind == element_kind::line ? std::max(0.0, e.h) : e.h) > b.height + 0.001 && !e.stretch)
      return error(QStringLiteral("az elem kilóg a sávból (y + h > %1)").arg(b.height));
    b.elements.push_back(std::move(e));
    return true;
  }

  // Runs after the last line, since groups may get their bands anywhere below them and page
  // settings may come after the bands.
  bool finish() {
    for (std::size_t g = 0; g < out_.groups.size(); ++g) {
      if (!out_.find(band_kind::group_header, static_cast<int>(g)) &&
          !out_.find(band_kind::group_footer, static_cast<int>(g))) {
        // Points the message at the group's own line rather than at the end of the file.
        line_ = out_.groups[g].line;
        return error(QStringLiteral("a(z) %1 csoportnak nincs sávja")
                         .arg(QString::fromStdString(out_.groups[g].name)));
      }
    }
    // With a page height of 297 and margins of 10 and 10 the body is 277 mm. A 20 mm header and a
    // 15 mm footer leave 242 for the other bands, while the header and footer themselves are
    // measured against the full 277.
    const double body = out_.page_height - out_.top - out_.bottom;
    double fixed = 0;
    if (const band* b = out_.find(band_kind::page_header)) fixed += b->height;
    if (const band* b = out_.find(band_kind::page_footer)) fixed += b->height;
    for (const auto& b : out_.bands) {
      const double room =
          b.kind == band_kind::page_header || b.kind == band_kind::page_footer ? body : body - fixed;
      if (b.height > room + 0.001) {
        line_ = b.line;
        return error(
            QStringLiteral("a sáv magasabb (%1 mm), mint ami a lapon elfér (%2 mm)").arg(b.height).arg(room));
      }
    }
    return true;
  }

  fs::path file_;
  layout out_;
  int line_ = 0;
  std::string error_;
};

}  // namespace

// `file` is not opened here: it supplies the layout's name, the file name in messages and the
// folder in which pictures are looked up.
xbase::result<layout> parse_layout(const QString& text, const fs::path& file) {
  layout_parser p(file);
  return p.run(text);
}

xbase::result<layout> load_layout(const fs::path& file) {
  QFile f(QString::fromStdString(file.string()));
  if (!f.open(QIODevice::ReadOnly)) {
    // Tells a file that exists but cannot be opened from one that is not there.
    return xbase::status::error(f.exists() ? xbase::error_kind::io : xbase::error_kind::missing,
                                file.string() + ": a nyomtatványt nem lehet megnyitni");
  }
  const QByteArray bytes = f.readAll();
  QString text = QString::fromUtf8(bytes);
  // fromUtf8() does not fail on bad bytes but puts U+FFFD in their place, so finding that
  // character shows the file is in another encoding. A file that really contains U+FFFD is refused
  // too.
  if (text.contains(QChar::ReplacementCharacter))
    return xbase::status::error(xbase::error_kind::invalid, file.filename().string() + ": nem UTF-8 szöveg");
  // A byte order mark is not white space and would become part of the first keyword.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return parse_layout(text, file);
}

// Looks up a layout by name without regard to case and returns the path as spelled on disk. Names
// are limited to 1 to 64 ASCII letters, digits, '_' and '-', so they cannot carry a folder or an
// extension.
xbase::result<fs::path> layout_path(const fs::path& folder, const std::string& name) {
  bool ok = !name.empty() && name.size() <= 64;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      ok = false;
  if (!ok) return xbase::status::error(xbase::error_kind::invalid, "érvénytelen nyomtatványnév: " + name);
  // Layouts may be spelled in any case on disk (data copied from Windows).
  const std::string want = lower(name) + layout_extension;
  // If the folder cannot be opened, the iterator starts at its end and the search finishes with
  // the "missing" error below instead of throwing.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (lower(entry.path().filename().string()) == want) return entry.path();
  }
  return xbase::status::error(xbase::error_kind::missing,
                              (folder / want).string() + ": a nyomtatvány nem található");
}

}  // namespace report
