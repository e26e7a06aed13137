// The RTF document of a client-year built from the shipped sample texts with every chapter
// filled: the whole run (open the tables, build, write the file), and the writing of the
// built blocks into RTF beside a plain buffered stream that writes the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chapters/texts/texts.h"
#include "output/rtf/content.h"
#include "output/rtf/document.h"
#include "output/rtf/rtf.h"
#include "store/createab.h"
#include "store/layouts.h"
#include "store/sample_text.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
namespace doc = output::doc;
namespace rtf = output::rtf;

// Ends the process with the status text on stderr, so a setup step that fails stops the run before
// anything is timed on half-made data.
void need(const xbase::status& st) {
  if (!st) {
    std::fprintf(stderr, "%s\n", st.to_string().c_str());
    std::exit(1);
  }
}

// A scratch program folder with one client-year in it, the input that the benchmarks share. The
// constructor's order matters: the sample folder is built first because createab reads it,
// createab makes the tables of 00115, and fill() can only then write into them. A failure at any
// step ends the process.
struct data_set {
  fs::path root;
  fs::path program;
  fs::path folder;

  data_set() {
    // mkdtemp replaces the XXXXXX inside the string it is given, so the pattern must be a writable
    // copy, and after the call it holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "dalvesto-rtf-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    root = pattern;
    program = root / "program";
    folder = program / "00115";
    fs::create_directories(program);
    auto samples =
        store::build_samples(fs::path(DALVESTO_SOURCE_DIR) / "data" / "MINTA15", program / "MINTA15");
    if (!samples) need(samples.get_status());
    store::create_context c;
    c.client_year = folder;
    c.samples = program / "MINTA15";
    c.today = xbase::date{2015, 3, 1};
    if (!store::createab(c).ok) std::exit(1);
    // The register is made by hand with a single client. Its code 001 is the one that
    // BM_WholeDocument and built_chapters ask for.
    need(xbase::table::create(program / "ceg.dbf", store::ceg_layout().fields));
    auto ceg = xbase::table::open(program / "ceg.dbf");
    if (!ceg) need(ceg.get_status());
    need((*ceg)->append_blank());
    need((*ceg)->replace("vkod", xbase::value(std::string("001"))));
    need((*ceg)->replace("vnev", xbase::value(std::string("Minta Kereskedelmi és Szolgáltató Kft."))));
    need((*ceg)->create_tag("vkod", "VKOD"));
    need((*ceg)->close());
    fill();
  }
  ~data_set() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Every chapter's blocks switched on, with rows in every list.
  void fill() {
    xbase::session s(folder);
    // Overwrites one field in the first record of a table. The table is opened under its own name,
    // which is how area() finds it again.
    auto set = [&](const char* table, const char* field, const xbase::value& v) {
      need(s.use(table, xbase::share_mode::exclusive, table));
      xbase::table& t = s.area(table);
      need(t.go_top());
      need(t.replace(field, v));
    };
    // Appends one record and fills the named fields; the others stay as append_blank left them.
    auto add = [&](const char* table, std::vector<std::pair<const char*, xbase::value>> fields) {
      need(s.use(table, xbase::share_mode::exclusive, table));
      xbase::table& t = s.area(table);
      need(t.append_blank());
      for (auto& [f, v] : fields) need(t.replace(f, v));
    };
    // Only the first element spells out std::pair; the braces after it take their type from that
    // one. All eight values go into the first record of kerd.
    for (auto [f, v] : {std::pair{"telhely", 3.0},
                        {"tobbtel", 3.0},
                        {"valutap", 2.0},
                        {"bankkartya", 2.0},
                        {"boltip", 2.0},
                        {"megbizott", 1.0},
                        {"nyitva", 1.0},
                        {"elszell", 1.0}})
      set("kerd", f, xbase::value(v));
    set("fuvbolt", "fuvvan", xbase::value(2.0));
    set("fuvbolt", "psz", xbase::value(2.0));
    set("fuvbolt", "ko", xbase::value(2.0));
    set("pszab", "vved", xbase::value(2.0));
    set("pszab2", "evan", xbase::value(1.0));
    // Ten rounds of nine add calls, so 90 new rows in all. With i = 3, telhely gets "Kert utca 3."
    // and valtop gets "3. kassza".
    for (int i = 0; i < 10; ++i) {
      std::string n = std::to_string(i);
      add("telhely", {{"cim", xbase::value("Kert utca " + n + ".")},
                      {"alpenzt", xbase::value(true)},
                      {"zaro", xbase::value(100000.0)}});
      add("bankok",
          {{"nev", xbase::value(std::string("OTP Bank"))}, {"szszam", xbase::value(std::string(24, '1'))}});
      add("valutap",
          {{"vnem", xbase::value(std::string("EUR"))}, {"cim", xbase::value(std::string("Fő utca"))}});
      add("pkez", {{"beo", xbase::value(std::string("pénztáros"))}, {"nev", xbase::value("Kiss Éva " + n)}});
      add("vagyonv", {{"eszkoz", xbase::value(std::string("páncélszekrény"))},
                      {"erthat", xbase::value(std::string("1 millió Ft"))}});
      add("valtop", {{"penztar", xbase::value(n + ". kassza")}, {"ossz", xbase::value(20000.0)}});
      add("kartyao", {{"penztar", xbase::value(n + ". kassza")}});
      add("bankok2", {{"szszam", xbase::value(std::string(24, '2'))},
                      {"nev", xbase::value("Nagy Ádám " + n)},
                      {"alair", xbase::value(true)}});
      add("bkartya", {{"szszam", xbase::value(std::string(24, '3'))},
                      {"kartyasz", xbase::value(std::string("4111"))},
                      {"nev", xbase::value("Kiss Éva " + n)}});
    }
  }
};

// Built on the first call and kept until the program exits. The benchmarks call it before their
// timing loops, so the setup is not measured. They share the one folder, and each must write to a
// file name of its own in it: policy.rtf, writer.rtf and plain.rtf.
data_set& shared_data() {
  static data_set d;
  return d;
}

void BM_WholeDocument(benchmark::State& state) {
  data_set& d = shared_data();
  rtf::document_request r;
  r.program = d.program;
  r.client_year = d.folder;
  r.code = "001";
  r.target = d.root / "policy.rtf";
  r.options.year = 2015;
  for (auto _ : state) {
    // The request does not change between iterations, so each one writes the same target again.
    rtf::outcome o = rtf::write_document(r);
    if (o.k != rtf::outcome::kind::written) state.SkipWithError(o.st.to_string().c_str());
  }
  // Read after the loop, from the file that the last iteration left.
  state.counters["bytes"] = static_cast<double>(fs::file_size(r.target));
}
BENCHMARK(BM_WholeDocument)->Unit(benchmark::kMillisecond);

// The six chapters as blocks, built once.
std::vector<std::vector<doc::block>> built_chapters() {
  data_set& d = shared_data();
  xbase::session s(d.folder);
  // The chapter functions read their rows through this session, so the tables have to be open
  // before the first of them is called.
  need(rtf::open_document_tables(s, d.program, "001"));
  doc::content_context c;
  return {doc::introduction(s, c),   doc::general_rules1(s, c), doc::general_rules2(s, c),
          doc::general_rules3(s, c), doc::general_rules4(s, c), doc::bank_accounts(s, c)};
}

// Turns the blocks into one RTF string held in memory. The header must come first and document_end
// last, with the chapters in the order given. The title and client texts are fixed here, so
// BM_RtfWriting and BM_PlainBufferedStream work with the same document.
std::string serialize(const std::vector<std::vector<doc::block>>& chapters) {
  std::string out;
  rtf::writer w(out);
  w.document_header();
  w.cover({}, chapters::texts::document::cover_title);
  w.page_header_footer(chapters::texts::document::title, "Minta Kft.", "Készítette: , ");
  for (const auto& ch : chapters) w.blocks(ch);
  w.document_end();
  return out;
}

// The RTF writing itself: the blocks turned into bytes and the bytes into a file.
void BM_RtfWriting(benchmark::State& state) {
  const auto chapters = built_chapters();
  const fs::path file = shared_data().root / "writer.rtf";
  for (auto _ : state) {
    // Both halves are timed, the serializing and the file. The stream is closed as it goes out of
    // scope at the end of each iteration, so its last flush counts too.
    std::string bytes = serialize(chapters);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}
BENCHMARK(BM_RtfWriting)->Unit(benchmark::kMicrosecond);

// The same bytes through a plain buffered stream, a line at a time.
void BM_PlainBufferedStream(benchmark::State& state) {
  // Serialized once, ahead of the loop, so that only the stream output is timed.
  const std::string bytes = serialize(built_chapters());
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    // Each piece keeps its newline, and a last piece without one runs to the end, so the pieces
    // joined give back the same bytes. For "ab\ncd", find returns 2 and the first piece is bytes 0
    // to 2, "ab\n"; the next search finds nothing, end becomes 5 and the piece is "cd".
    std::size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  const fs::path file = shared_data().root / "plain.rtf";
  for (auto _ : state) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l;
  }
}
BENCHMARK(BM_PlainBufferedStream)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
