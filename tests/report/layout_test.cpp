// Reading layouts: what a layout says, and the messages for bad ones (file and line).
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "report/engine.h"
#include "report/fonts.h"
#include "report/layout.h"
#include "report/render.h"
#include "support.h"

namespace {

// The path is only a label here, since parse_layout is handed the text itself: its file name opens
// the expected messages, and its stem, hibas, is what a "layout" line has to match. A text that
// parses gives "OK", so a bad layout that is accepted fails the comparison.
std::string error_of(const char* text) {
  auto l = report::parse_layout(QString::fromUtf8(text), "/x/hibas.layout");
  return l ? std::string("OK") : l.get_status().message();
}

TEST(ReportLayoutFormat, ReadsPageFontsBandsAndElements) {
  const report::layout l = report_test::parse_or_die(QStringLiteral(R"L(# comment
layout proba
page size=A4 orientation=landscape left=25 right=15 top=12 bottom=10
font family="Liberation Mono" size=9.5

group fej newpage=yes : cskod
band groupheader group=fej height=8
  text x=0 y=1 w=80 h=6 bold size=12 align=center : "  Fejezet  "
band detail height=4.5
  field x=0 y=0 w=160 h=4.5 stretch when="trim(szov1)" : rtrim(szov1)
  line x=0 y=4 w=160 thickness=0.3
  box x=1 y=0 w=10 h=4 fill=#eeeeee
)L"),
                                                     "proba");
  // orientation=landscape swaps the sides of A4, 210 x 297 mm, and body_width() is what the side
  // margins leave: 297 - 25 - 15 = 257.
  EXPECT_EQ(l.page_width, 297);
  EXPECT_EQ(l.page_height, 210);
  EXPECT_EQ(l.left, 25);
  EXPECT_EQ(l.body_width(), 257);
  EXPECT_EQ(l.font.family.toStdString(), "Liberation Mono");
  ASSERT_EQ(l.groups.size(), 1u);
  EXPECT_TRUE(l.groups[0].newpage);
  EXPECT_EQ(l.groups[0].expr.text(), "cskod");
  ASSERT_EQ(l.bands.size(), 2u);
  const report::element& heading = l.bands[0].elements.at(0);
  EXPECT_EQ(heading.text.toStdString(), "  Fejezet  ");  // quotes keep the blanks
  EXPECT_TRUE(heading.font.bold);
  EXPECT_EQ(heading.font.size, 12);
  EXPECT_EQ(heading.font.family.toStdString(), "Liberation Mono");  // the layout's font
  EXPECT_EQ(heading.align, report::halign::center);
  const report::band& detail = l.bands[1];
  ASSERT_EQ(detail.elements.size(), 3u);
  EXPECT_TRUE(detail.elements[0].stretch);
  EXPECT_FALSE(detail.elements[0].when.empty());
  EXPECT_EQ(detail.elements[0].line, 10);
  EXPECT_EQ(detail.elements[1].kind, report::element_kind::line);
  EXPECT_EQ(detail.elements[1].thickness, 0.3);
  ASSERT_TRUE(detail.elements[2].fill.has_value());
  EXPECT_FALSE(l.uses_pages());
}

TEST(ReportLayoutFormat, BadLayoutsGetAMessageWithFileAndLine) {
  struct c {
    const char* text;
    const char* want;
  };
  for (const c& x : {
           c{"band detail height=5\n  fieldd x=0 y=0 w=1 h=1 : a\n",
             "hibas.layout:2: ismeretlen sor: fieldd"},
           c{"text x=0 y=0 w=1 h=1 : a\n",
             "hibas.layout:1: az elem (text) egy sávhoz tartozik: előbb band sor kell"},
           c{"band detail\n", "hibas.layout:1: hiányzik: height="},
           c{"band middle height=4\n", "hibas.layout:1: ismeretlen sáv: middle"},
           c{"band pageheader height=4\nband pageheader height=5\n",
             "hibas.layout:2: ez a sáv már szerepelt a(z) 1. sorban"},
           c{"band pagefooter height=4 keep=20\n",
             "hibas.layout:1: keep= nem állhat a lapfej és a lapláb sávnál"},
           c{"band pagefooter height=4 newpage\n",
             "hibas.layout:1: newpage= csak a title, a detail és a summary sávnál állhat"},
           c{"band detail height=5\n  field x=0 y=0 w=10 h=5\n",
             "hibas.layout:2: a mező kifejezése hiányzik („: kifejezés”)"},
           c{"band detail height=5\n  field x=0 y=0 w=10 h=5 : trim(\n",
             "hibas.layout:2: hibás kifejezés: 6. karakter: hiányzik egy érték a kifejezésből"},
           c{"band detail height=5\n  field x=0 y=0 w=10 h=5 : exec('x')\n",
             "hibas.layout:2: hibás kifejezés: 1. karakter: ismeretlen függvény: exec"},
           c{"band detail height=5\n  text x=a y=0 w=10 h=5 : x\n", "hibas.layout:2: x=a: számot vártam"},
           c{"band detail height=5\n  text x=0 y=0 w=10 h=5 colour=red : x\n",
             "hibas.layout:2: ismeretlen jellemző: colour= (text)"},
           c{"band detail height=5\n  text x=0 y=3 w=10 h=5 : x\n",
             "hibas.layout:2: az elem kilóg a sávból (y + h > 5)"},
           c{"band detail height=5\n  text x=0 y=0 w=10 h=5 align=middle : x\n",
             "hibas.layout:2: align=middle: left, center vagy right legyen"},
           c{"band detail height=5\n  text x=0 y=0 w=10 h=5 bold=maybe : x\n",
             "hibas.layout:2: bold=maybe: yes vagy no legyen"},
           c{"page size=B7\n",
             "hibas.layout:1: ismeretlen lapméret: B7 (A4, A5, A3, Letter, vagy width= height=)"},
           c{"page left=150 right=60\n", "hibas.layout:1: a margók nem hagynak helyet a szövegnek"},
           c{"layout masik\n",
             "hibas.layout:1: a nyomtatvány neve (masik) nem egyezik a fájl nevével (hibas)"},
           c{"band groupheader height=5\n",
             "hibas.layout:1: a csoportsávnak meg kell neveznie a csoportját (group=)"},
           c{"group g : a\nband groupheader group=h height=5\n", "hibas.layout:2: ismeretlen csoport: h"},
           c{"group g : a\nband detail height=5\n", "hibas.layout:1: a(z) g csoportnak nincs sávja"},
           c{"band detail height=290\n",
             "hibas.layout:1: a sáv magasabb (290 mm), mint ami a lapon elfér (257 mm)"},
           c{"band detail height=5\n  picture x=0 y=0 w=5 h=5 : ../../etc/passwd\n",
             "hibas.layout:2: a kép csak a nyomtatvány mappájában lévő fájl lehet: ../../etc/passwd"},
           c{"band detail height=5\n  picture x=0 y=0 w=5 h=5 : /etc/logo.png\n",
             "hibas.layout:2: a kép csak a nyomtatvány mappájában lévő fájl lehet: /etc/logo.png"},
           c{"band detail height=5\n  text x=0 y=0 w=5 h=5 family=\"Dejavu : x\n",
             "hibas.layout:2: lezáratlan idézőjel a(z) family értékében"},
           c{"band pageheader height=5\n  field x=0 y=0 w=5 h=5 stretch : a\n",
             "hibas.layout:2: nyújtható elem csak a lapfejen és lapláb kívüli sávban állhat"},
       }) {
    EXPECT_EQ(error_of(x.text), x.want) << x.text;
  }
}

TEST(ReportLayoutFormat, FilesAndNames) {
  auto missing = report::load_layout("/nonexistent/nyom1.layout");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.get_status().kind(), xbase::error_kind::missing);
  // These names are refused for their form, so the kind is invalid and not missing: path steps, an
  // empty name, a blank, and a name that already carries the extension, which layout_path adds
  // itself.
  for (const char* bad : {"../nyom1", "nyom1/../../x", "", "a b", "nyom1.layout"}) {
    auto p = report::layout_path(report_test::shipped_reports(), bad);
    ASSERT_FALSE(p) << bad;
    EXPECT_EQ(p.get_status().kind(), xbase::error_kind::invalid) << bad;
  }
  // An upper-case name has to lead to the lower-case file, on a case-sensitive file system too.
  auto found = report::layout_path(report_test::shipped_reports(), "NYOM1");
  ASSERT_TRUE(found) << found.get_status().message();
  EXPECT_EQ(found->filename().string(), "nyom1.layout");
}

TEST(ReportLayoutFormat, ShippedLayoutsParse) {
  for (const char* name : {"nyom1", "nyom2", "fedolap"}) {
    auto p = report::layout_path(report_test::shipped_reports(), name);
    ASSERT_TRUE(p) << name;
    auto l = report::load_layout(*p);
    ASSERT_TRUE(l) << l.get_status().message();
    EXPECT_EQ(l->name, name);
    // A stored line of 80 characters fits the width of the field that prints it.
    if (const report::band* detail = l->find(report::band_kind::detail)) {
      const report::element& line = detail->elements.at(0);
      report::measurer m;
      const double full = m.width(line.font, QString(80, QChar(0x0150)));  // Ő
      // The font size is held from both sides: in a field 160 mm wide, the 80 characters must
      // measure more than 157 and at most 160 mm. The 0.001 only absorbs rounding in the sum x +
      // w.
      EXPECT_LE(full, line.w) << name;
      EXPECT_LE(line.x + line.w, l->body_width() + 0.001) << name;
      EXPECT_GT(full, line.w - 3) << name << ": the text could be larger";
    }
  }
}

TEST(ReportLayoutFormat, APictureBesideTheLayoutIsDrawnInItsFrame) {
  QTemporaryDir dir;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::black);
  ASSERT_TRUE(logo.save(dir.filePath("logo.png")));
  // Nothing is written to this path. It gives the parser the folder in which to look for logo.png,
  // and the file name to put into messages.
  const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "kep.layout";
  auto l = report::parse_layout(QStringLiteral("page width=100 height=100 left=10 right=10 top=10 bottom=10\n"
                                               "band title height=30\n"
                                               "  picture x=0 y=0 w=40 h=20 : logo.png\n"),
                                file);
  ASSERT_TRUE(l) << l.get_status().message();
  report::memory_source none("t", {});
  auto doc = report::run(*l, none);
  ASSERT_TRUE(doc);
  const QImage page = report::page_image(*doc, 0, 25.4);  // 1 pixel per mm
  // The margins of 10 mm are added to the element's position, so the frame spans 10 to 50 mm
  // across and 10 to 30 mm down. The image has the same 2:1 shape and fills it. The grey limits
  // leave room for smoothing.
  EXPECT_LT(qGray(page.pixel(30, 20)), 60);               // inside the frame (10+20, 10+10)
  EXPECT_GT(qGray(page.pixel(70, 20)), 200);              // beside it
  EXPECT_GT(qGray(page.pixel(30, 45)), 200);              // below it
  // A picture that does not exist is refused while parsing, with the line of its element, and not
  // first in the middle of a run.
  auto missing = report::parse_layout(
      QStringLiteral("band title height=30\n  picture x=0 y=0 w=4 h=2 : nincs.png\n"), file);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.get_status().message(), "kep.layout:2: a kép nem található: nincs.png");
}

// Damaged layouts (bytes replaced, lines cut) are refused with a message naming the file,
// or run; never a crash or a hang.
TEST(ReportLayoutFormat, DamagedLayoutsNeverCrash) {
  // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
  std::uint32_t seed = 12345;
  // A linear congruential generator: unsigned arithmetic wraps at 2^32 by definition, and the
  // lowest 8 bits are dropped because they repeat after short periods.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xffffff;
  };
  const char junk[] = "=:\"'()+,.#x0 \n";
  int refused = 0, parsed = 0;
  for (const char* name : {"nyom1", "nyom2", "fedolap"}) {
    QFile f(
        QString::fromStdString((report_test::shipped_reports() / (std::string(name) + ".layout")).string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    for (int round = 0; round < 300; ++round) {
      QByteArray bytes = original;
      const int edits = 1 + static_cast<int>(next() % 4);
      for (int e = 0; e < edits; ++e) {
        const int at = static_cast<int>(next() % bytes.size());
        // About one edit in five cuts off the rest of the file. A cut at position 0 leaves
        // nothing, and the next edit would then divide by a size of 0, so one character is put
        // back.
        if (next() % 5 == 0) {
          bytes.truncate(at);
          if (bytes.isEmpty()) bytes = "x";
        } else {
          // The - 1 leaves out the literal's terminating zero. A replaced byte may split a UTF-8
          // letter; fromUtf8 then puts in replacement characters, which the parser has to cope
          // with as well.
          bytes[at] = junk[next() % (sizeof junk - 1)];
        }
      }
      auto l = report::parse_layout(QString::fromUtf8(bytes), std::string("/x/") + name + ".layout");
      if (!l) {
        ++refused;
        EXPECT_EQ(l.get_status().message().rfind(std::string(name) + ".layout", 0), 0u)
            << l.get_status().message();
        continue;
      }
      ++parsed;
      // A damaged layout that still parses is run as well, with rows in nyom, ceg and bevezet, so
      // that filling the bands meets the damage too.
      report::memory_source src("nyom", report_test::nyom_rows({{"1101", 3}}));
      src.add_table("ceg", {{{"vnev", std::string("Kft.")}}});
      src.add_table("bevezet", {{{"hatdat", xbase::date{2015, 1, 1}}}});
      auto doc = report::run(*l, src);
      if (!doc) {
        EXPECT_EQ(doc.get_status().message().rfind(std::string(name) + ".layout:", 0), 0u);
      }
    }
  }
  // Three layouts with 300 rounds make 900 attempts, split between the two counts. The lower
  // limits show that both ways were really taken; without them a parser that refused everything
  // would pass.
  EXPECT_GT(refused, 100);
  EXPECT_GT(parsed, 10);
}

}  // namespace
