// 2,000 justified 80-column print lines through the body layout nyom2: the run that lays
// out the pages, the PDF writer, both together, and one preview page image.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "report/engine.h"
#include "report/layout.h"
#include "report/render.h"
#include "report/report.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace {

// Also the base of the lines/s counters and of the split into chapters in rows(), which both
// follow when it changes.
constexpr int line_count = 2000;

// Makes the print lines as records with the keys cskod, sor and szov1. source() and the session
// benchmark both take them from here, so the two ways of reading are timed on the same text.
std::vector<report::memory_source::row> rows() {
  static const char* words[] = {"a",      "házipénztár", "kezelését",  "pénztáros",
                                "végzi,", "aki",         "készpénz",   "értékekért",
                                "teljes", "anyagi",      "felelősség", "tartozik."};
  std::vector<report::memory_source::row> out;
  const char* chapters[] = {"1101", "1201", "1301", "2101", "3101", "4101"};
  for (int i = 0; i < line_count; ++i) {
    std::string line;
    for (int w = 0; line.size() < 70; ++w) line += std::string(w ? "  " : "") + words[(i + w) % 12];
    line.resize(80, ' ');
    // Splits the lines into six runs of ascending codes. Integer division gives 0 up to i = 333
    // (1998 / 2000) and 1 from i = 334 (2004 / 2000), so the first 334 lines carry 1101 and the
    // last line, i = 1999, carries 4101.
    out.push_back({{"cskod", std::string(chapters[i * 6 / line_count])},
                   {"sor", static_cast<double>(i + 1)},
                   {"szov1", line}});
  }
  return out;
}

// The lines under the name nyom, with two one-row tables, ceg and bevezet, beside them.
report::memory_source source() {
  report::memory_source src("nyom", rows());
  src.add_table("ceg", {{{"vnev", std::string("Minta Kereskedelmi és Szolgáltató Kft.")}}});
  src.add_table("bevezet", {{{"hatdat", xbase::date{2015, 1, 1}}}});
  return src;
}

// The layout file is loaded on the first call; later calls return the same object.
const report::layout& body_layout() {
  static const report::layout l =
      report::load_layout(std::filesystem::path(DALVESTO_SOURCE_DIR) / "data/reports/nyom2.layout").value();
  return l;
}

report::run_options options() {
  report::run_options o;
  o.vars = report::default_globals("001", 2015);
  return o;
}

void BM_RunLayout(benchmark::State& state) {
  report::memory_source src = source();
  const report::run_options o = options();
  // Declared outside the loop because the counter below is set from it once the loop is over.
  std::size_t pages = 0;
  for (auto _ : state) {
    auto doc = report::run(body_layout(), src, o);
    pages = doc->pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
  // This kind of counter is multiplied by the iterations and divided by the time: 2,000 lines in 4
  // ms show as 500,000 lines/s.
  state.counters["lines/s"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RunLayout)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State& state) {
  report::memory_source src = source();
  // The pages are laid out once before the loop, so only the PDF writer is timed.
  const report::document doc = report::run(body_layout(), src, options()).value();
  QTemporaryDir dir;
  const QString file = dir.filePath("bench.pdf");
  for (auto _ : state) {
    if (!report::write_pdf(doc, file)) state.SkipWithError("write_pdf failed");
  }
  // The size must be read here, because QTemporaryDir deletes its folder when the function
  // returns.
  state.counters["bytes"] = static_cast<double>(QFileInfo(file).size());
  state.counters["lines/s"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

void BM_RunAndWritePdf(benchmark::State& state) {
  report::memory_source src = source();
  const report::run_options o = options();
  QTemporaryDir dir;
  const QString file = dir.filePath("bench.pdf");
  for (auto _ : state) {
    // Layout and writing both fall inside the iteration, so this time is to be compared with the
    // sum of BM_RunLayout and BM_WritePdf.
    auto doc = report::run(body_layout(), src, o);
    if (!report::write_pdf(*doc, file)) state.SkipWithError("write_pdf failed");
  }
  state.counters["lines/s"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RunAndWritePdf)->Unit(benchmark::kMillisecond);

void BM_PreviewPage(benchmark::State& state) {
  report::memory_source src = source();
  const report::document doc = report::run(body_layout(), src, options()).value();
  for (auto _ : state) {
    QImage img = report::page_image(doc, 1, 96);
    // Handing out the pixel pointer keeps the compiler from dropping an image that nothing else
    // uses.
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_PreviewPage)->Unit(benchmark::kMillisecond);

// The same lines stored in nyom.dbf (tag cskod) and read through an xbase session, as the
// chapter form's preview and the print dialog read them.
void BM_SessionRunAndWritePdf(benchmark::State& state) {
  // Declared before the session, so it is destroyed after it, and the folder is not removed while
  // the session still exists.
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  {
    using namespace xbase;
    if (!table::create(folder / "nyom.dbf", {C("cskod", 4), N("sor", 4), C("szov1", 80)})) {
      state.SkipWithError("create failed");
      return;
    }
    auto t = table::open(folder / "nyom.dbf");
    for (const auto& r : rows()) {
      (void)(*t)->append_blank();
      (void)(*t)->replace("cskod", std::get<std::string>(r.at("cskod")));
      (void)(*t)->replace("sor", std::get<double>(r.at("sor")));
      (void)(*t)->replace("szov1", std::get<std::string>(r.at("szov1")));
    }
    // The session below selects this tag by name, so that the rows come in chapter order. The
    // table is closed at the end of the block, before the session opens the same file in shared
    // use.
    if (!(*t)->create_tag("cskod", "CSKOD")) {
      state.SkipWithError("tag failed");
      return;
    }
    (void)(*t)->close();
  }
  xbase::session s(folder);
  // The temporary folder holds just the table, so the folder of the report layouts is added for
  // the name nyom1.
  s.set_search_path({std::filesystem::path(DALVESTO_SOURCE_DIR) / "data/reports"});
  s.settings().exclusive = false;
  if (!s.use("nyom", xbase::share_mode::shared, {}, true) || !s.selected()->set_order("cskod")) {
    state.SkipWithError("open failed");
    return;
  }
  report::request r;
  r.layout = "nyom1";
  r.vars = report::default_globals("001", 2015);
  const QString file = dir.filePath("bench.pdf");
  for (auto _ : state) {
    auto doc = report::run(s, r);
    // The test of doc comes first, so write_pdf is not reached when the run gave no document.
    if (!doc || !report::write_pdf(*doc, file)) state.SkipWithError("run failed");
  }
  state.counters["lines/s"] = benchmark::Counter(line_count, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionRunAndWritePdf)->Unit(benchmark::kMillisecond);

}  // namespace

// Replaces BENCHMARK_MAIN because the Qt application object has to exist before a benchmark
// paints, and must live until the last one has finished.
int main(int argc, char** argv) {
  // Must be set before QGuiApplication is constructed, since that is when the platform is chosen.
  // A platform named by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Comes after the application object, which takes Qt's own options out of argv and leaves the
  // rest.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
