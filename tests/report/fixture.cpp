/*
 * Builds a small program folder on disk for the report tests: the shipped layouts, a client table,
 * and a working folder with chapters, their printed lines and an introduction record. The chapter
 * texts pass through justify(), and the resulting lines are both stored in the tables and
 * returned, so a test can compare a report with what was written. Records are stored out of key
 * order on purpose, while the returned lines are in key order. Helpers throw on a failed table
 * operation, and one catch at the end turns that into a failed result.
 */
#include "fixture.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "support.h"
#include "xbase/table.h"

namespace report_test {

namespace fs = std::filesystem;
using namespace xbase;

namespace {

// Chapter codes with their raw text, in ascending order of code. The list is built on the first
// call and lives until the program ends, so the returned reference stays valid. Line breaks and
// leading blanks matter: justify() treats each line as a paragraph and keeps its indent.
const std::vector<std::pair<std::string, QString>>& chapter_texts() {
  static const std::vector<std::pair<std::string, QString>> texts = {
      {"1101",
       QStringLiteral("   BEVEZETÉS\n\n"
                      "A számvitelről szóló 2000. évi C. törvény 14. § (8) bekezdése alapján a "
                      "gazdálkodó pénzkezelési szabályzatot köteles készíteni. A szabályzat célja, hogy "
                      "a társaság pénzforgalma szabályozott keretek között, ellenőrizhető módon "
                      "bonyolódjon, és a készpénzkezeléssel összefüggő visszaélések lehetősége a lehető "
                      "legkisebb legyen.\n\n"
                      "A szabályzat hatálya kiterjed a társaság házipénztárára, a bankszámlák "
                      "készpénzforgalmára, valamint mindazon munkavállalókra, akik a pénzkezeléssel "
                      "kapcsolatos feladatokat ellátják, vagy e feladatok ellátását ellenőrzik.\n\n"
                      "A társaság székhelye: 1111 Budapest, Minta utca 1.\n"
                      "A társaság telephelye nincs.\n")},
      {"1201", QStringLiteral("   1. ÁLTALÁNOS PÉNZKEZELÉSI SZABÁLYOK\n\n"
                              "   1.1 A pénzkezelés személyi feltételei\n\n"
                              "A házipénztár kezelését a pénztáros végzi. A pénztáros a pénztárban lévő "
                              "készpénzért, értékekért és szigorú számadású nyomtatványokért teljes anyagi "
                              "felelősséggel tartozik. Távollétében a helyettesítéséről a pénztáros "
                              "helyettese gondoskodik, aki a helyettesítés időtartamára azonos felelősséggel "
                              "tartozik.\n\n"
                              "Az utalványozásra jogosult személy az ügyvezető. Az utalványozó a kiadási és "
                              "bevételi pénztárbizonylaton aláírásával rendeli el a kifizetést, illetve a "
                              "befizetés elfogadását. Utalványozó és ellenőr ugyanazon gazdasági eseménynél "
                              "ugyanaz a személy nem lehet.\n")},
      {"1301", QStringLiteral("   1.3 A házipénztár nyitva tartása\n\n"
                              "A házipénztár nyitva tartása: hétfőtől péntekig 9 órától 12 óráig. A nyitva "
                              "tartás idején kívül pénztári ki- és befizetés csak az ügyvezető külön "
                              "engedélyével teljesíthető.\n\n"
                              "A pénztárból kifizetést csak szabályszerűen utalványozott pénztárbizonylat "
                              "alapján lehet teljesíteni. A bizonylatokat számítógépes program állítja elő, "
                              "sorszámuk folyamatos, a rontott bizonylatot nem szabad megsemmisíteni.\n")},
      {"2101", QStringLiteral("   2. HÁZIPÉNZTÁRI ZÁRÓÁLLOMÁNY MÉRTÉKE\n\n"
                              "A házipénztárban a napi zárást követően tartható készpénz legmagasabb összege "
                              "1.000.000 Ft. Az ezt meghaladó összeget legkésőbb a következő munkanapon a "
                              "társaság bankszámlájára be kell fizetni.\n\n"
                              "A záróállomány meghatározásánál figyelembe kell venni a pénzforgalom "
                              "nagyságát, a készpénzben történő kifizetések gyakoriságát, valamint a pénz "
                              "megőrzésére szolgáló eszközök biztonsági fokozatát.\n")},
      {"3101", QStringLiteral("   3. ELŐLEGEK KEZELÉSE\n\n"
                              "Készpénzelőleg csak a társasággal munkaviszonyban álló személy részére, "
                              "meghatározott célra és összegben adható. Az előleggel legkésőbb a felvételt "
                              "követő 30 napon belül, illetve a cél megvalósulását követő 8 napon belül el "
                              "kell számolni.\n\n"
                              "Az elszámolás elmulasztása esetén újabb előleg nem adható, az el nem számolt "
                              "összeget a munkavállaló munkabéréből le kell vonni.\n")},
      {"4101", QStringLiteral("   BANKSZÁMLÁK KÉSZPÉNZFORGALMA\n\n"
                              "A társaság pénzeszközeit a számlavezető pénzintézetnél vezetett bankszámlán "
                              "tartja. A bankszámla feletti rendelkezésre a bankhoz bejelentett személyek "
                              "jogosultak, az ott bejelentett módon.\n\n"
                              "   Számlaszám                       Pénzintézet\n"
                              "   11111111-22222222-33333333       Minta Bank Zrt.\n\n"
                              "A bankszámláról készpénz felvételére a pénztáros a bankhoz bejelentett "
                              "aláírási jogosultsággal rendelkező személy írásbeli meghatalmazása alapján "
                              "jogosult.\n")},
  };
  return texts;
}

// For results that carry a value as well as a status. Throwing lets the build run as a plain
// sequence of steps, and what names the failed step in the message.
template <class T>
void check(const T& st, const char* what) {
  if (!st) throw std::runtime_error(std::string(what) + ": " + st.get_status().message());
}
// The same for a bare status, which has its message directly and no get_status().
void check_status(const status& st, const char* what) {
  if (!st) throw std::runtime_error(std::string(what) + ": " + st.message());
}

// Creates the table file, then opens it and hands the open table to the caller. A failed open
// throws before value() is touched.
std::unique_ptr<table> create_and_open(const fs::path& path, const std::vector<field_def>& fields) {
  check_status(table::create(path, fields), "create");
  auto t = table::open(path);
  check(t, "open");
  return std::move(t.value());
}

}  // namespace

// Returns a copy, so a caller may change the texts without affecting the shared list.
std::vector<std::pair<std::string, QString>> look_texts() { return chapter_texts(); }

// Sets text in lines of a fixed width, counted in QChars and not in UTF-8 bytes. A paragraph that
// is too long is wrapped and its lines are padded between the words to the exact width, apart from
// its last line. Blank lines inside the text are kept as empty strings.
std::vector<QString> justify(const QString& text, int width) {
  std::vector<QString> out;
  for (const QString& para : text.split('\n')) {
    // A line of nothing but blanks also becomes an empty string, so its spaces are not stored.
    if (para.trimmed().isEmpty()) {
      out.push_back(QString());
      continue;
    }
    if (para.size() <= width) {  // a line that fits stays as written, inner blanks and all
      out.push_back(para);
      continue;
    }
    // The indent is saved first because splitting into words drops it. It counts towards the first
    // line's length and is put back on that line alone.
    QString lead;
    for (QChar c : para) {
      if (c != ' ') break;
      lead += c;
    }
    const QStringList words = para.split(' ', Qt::SkipEmptyParts);
    // Starts with one empty line so that lines.back() is valid for the first word.
    std::vector<QStringList> lines(1);
    int len = lead.size();
    for (const QString& w : words) {
      // The word's cost includes the blank before it, unless it opens the line.
      const int add = lines.back().isEmpty() ? w.size() : w.size() + 1;
      // The second condition keeps a word longer than the width on the line it opens. Without it,
      // such a word would leave an empty line behind; this way it simply sticks out.
      if (len + add > width && !lines.back().isEmpty()) {
        lines.emplace_back();
        len = 0;
      }
      // Worked out again instead of using add, because a break just above makes the word first on
      // its line, with no blank to count.
      len += lines.back().isEmpty() ? w.size() : w.size() + 1;
      lines.back() << w;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const QString prefix = i == 0 ? lead : QString();
      // The last line of a paragraph stays ragged. A line with one word has no gap to widen, and
      // going on would divide by zero.
      if (i + 1 == lines.size() || lines[i].size() < 2) {
        out.push_back(prefix + lines[i].join(' '));
        continue;
      }
      int chars = prefix.size();
      for (const QString& w : lines[i]) chars += w.size();
      const int gaps = static_cast<int>(lines[i].size()) - 1;
      // At least one blank per gap is left, since wrapping has already counted single blanks
      // within the width.
      const int blanks = width - chars;
      QString line = prefix;
      for (int g = 0; g < lines[i].size(); ++g) {
        line += lines[i][g];
        // Blanks that do not divide evenly go to the leftmost gaps. At width 14, "egy két három"
        // has 11 letters and 2 gaps, leaving 3 blanks: the first gap gets 2, the second 1.
        if (g < gaps) line += QString(blanks / gaps + (g < blanks % gaps ? 1 : 0), ' ');
      }
      out.push_back(line);
    }
  }
  while (!out.empty() && out.back().isEmpty()) out.pop_back();
  // A text ending in a line break splits into a final empty part; such trailing empties are gone
  // by now, so the result ends in a printed line or is empty.
  return out;
}

// Returns the lines a full print should show, or an io error naming the failed step. After a
// failure, whatever was already written stays under root.
xbase::result<std::vector<print_line>> build_program_folder(const fs::path& root, const fixture_options& o) {
  try {
    fs::create_directories(root / "reports");
    // Existing layouts are overwritten, so the same root can be built again. copy_file takes
    // regular files, so a subfolder among the layouts would end the build with an error.
    for (const auto& entry : fs::directory_iterator(shipped_reports()))
      fs::copy_file(entry.path(), root / "reports" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
    fs::create_directories(root / "MINTA15");
    {
      auto ceg = create_and_open(
          root / "ceg.dbf",
          {C("vkod", 3), C("atkod", 3), C("vnev", 60), C("irszam", 4), C("varos", 40), C("cim", 50),
           C("telefon", 12), C("szvnev", 30), C("szamlasz", 24), C("adoszam", 11), C("cegjegy", 15),
           C("ksh", 17), C("nyn", 1), C("megh", 2), N("ktip", 1), C("utv", 30)});
      struct client {
        const char* vkod;
        const char* vnev;
        const char* adoszam;
        const char* cegjegy;
      };
      // Client 002 is stored before 001, so code that takes the first record instead of looking up
      // the key gets the wrong client.
      for (const client& c :
           {client{"002", "Másik Bt.", "87654321142", "1306654321"},
            client{"001", "Minta Kereskedelmi és Szolgáltató Kft.", "12345678242", "0109123456"}}) {
        // replace() writes into the current record, so the blank one has to be appended first.
        // Columns not set here stay blank.
        check_status(ceg->append_blank(), "append");
        check_status(ceg->replace("vkod", c.vkod), "vkod");
        check_status(ceg->replace("vnev", c.vnev), "vnev");
        check_status(ceg->replace("irszam", "1111"), "irszam");
        check_status(ceg->replace("varos", "Budapest"), "varos");
        check_status(ceg->replace("cim", "Minta utca 1."), "cim");
        check_status(ceg->replace("adoszam", c.adoszam), "adoszam");
        check_status(ceg->replace("cegjegy", c.cegjegy), "cegjegy");
        check_status(ceg->replace("ktip", 1), "ktip");
      }
      // Tags are optional, which lets a test run against tables that have no index.
      if (o.tags) {
        check_status(ceg->create_tag("nagynev", "UPPER(VNEV)"), "tag nagynev");
        check_status(ceg->create_tag("vkod", "VKOD"), "tag vkod");
      }
      // Closed explicitly so that a failure to finish the file is reported like the other steps.
      check_status(ceg->close(), "close ceg");
    }
    const fs::path cy = root / "00115";
    fs::create_directories(cy);
    std::vector<print_line> lines;
    {
      auto csopfej = create_and_open(cy / "csopfej.dbf", {C("cskod", 4), M("nylist"), C("csf1", 80),
                                                          C("csf2", 80), C("csf3", 80), C("csf4", 80)});
      // sor is four digits wide, so a chapter can number at most 9999 lines, which limits how far
      // o.repeat can go. szov1 takes 80 characters, and the justified lines have to fit in it.
      auto nyom = create_and_open(cy / "nyom.dbf", {C("cskod", 4), N("sor", 4), C("szov1", 80)});
      std::map<std::string, std::vector<QString>> by_chapter;
      for (const auto& [cskod, text] : chapter_texts()) {
        QString all;
        // The texts already end in a line break, so the extra one between copies leaves an empty
        // line there. A repeat of 0 gives an empty text and a chapter without lines.
        for (int r = 0; r < o.repeat; ++r) all += (r ? QStringLiteral("\n") : QString()) + text;
        by_chapter[cskod] = justify(all);
      }
      // Stored out of print order: the last chapters first.
      for (const char* cskod : {"4101", "2101", "1101", "3101", "1301", "1201"}) {
        check_status(csopfej->append_blank(), "append csopfej");
        check_status(csopfej->replace("cskod", cskod), "cskod");
        // Without lines the chapter record still exists, but its memo stays empty and nyom gets no
        // record for it.
        if (!o.with_lines) continue;
        QString joined;
        int sor = 0;
        for (const QString& l : by_chapter[cskod]) {
          check_status(nyom->append_blank(), "append nyom");
          check_status(nyom->replace("cskod", cskod), "cskod");
          // Numbering restarts at 1 in each chapter, so cskod and sor together identify a line and
          // give its place in print.
          check_status(nyom->replace("sor", ++sor), "sor");
          check_status(nyom->replace("szov1", l.toStdString()), "szov1");
          // The lines are joined without a separator, so the memo does not show where one ends and
          // the next begins; nyom holds that division.
          joined += l;
        }
        check_status(csopfej->replace("nylist", joined.toStdString()), "nylist");
      }
      if (o.tags) {
        check_status(csopfej->create_tag("cskod", "CSKOD"), "tag cskod");
        check_status(nyom->create_tag("cskod", "CSKOD"), "tag cskod");
      }
      check_status(csopfej->close(), "close");
      check_status(nyom->close(), "close");
      // When no lines were stored the returned list stays empty, in step with the tables.
      if (o.with_lines) {
        // The map walks its keys in ascending order, 1101 to 4101, which gives print order despite
        // the shuffled storage. Counting again from 1 repeats the numbers stored in nyom.
        for (const auto& [cskod, ls] : by_chapter) {
          int sor = 0;
          for (const QString& l : ls) lines.push_back({cskod, ++sor, l});
        }
      }
    }
    {
      // A single record with three columns filled. The others, moddat and the memos among them,
      // stay empty, so reports built on it also meet missing values.
      auto bevezet = create_and_open(cy / "bevezet.dbf",
                                     {C("szekhely", 60), C("telhely", 60), N("kartyao", 1), M("kartyaom"),
                                      M("boltok"), D("hatdat"), D("moddat"), M("bev"), M("rovedid")});
      check_status(bevezet->append_blank(), "append bevezet");
      check_status(bevezet->replace("szekhely", "1111 Budapest, Minta utca 1."), "szekhely");
      check_status(bevezet->replace("kartyao", 1), "kartyao");
      check_status(bevezet->replace("hatdat", xbase::date{2015, 1, 1}), "hatdat");
      check_status(bevezet->close(), "close");
    }
    return lines;
  } catch (const std::exception& e) {
    // Takes in both the helpers' exceptions and those of std::filesystem, so callers have one way
    // of failing to handle. Tables still open were released while the stack unwound.
    return status::error(error_kind::io, e.what());
  }
}

}  // namespace report_test
