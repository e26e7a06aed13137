// Appending 100,000 records of a ten-field table with one memo, scanning them, and
// changing one field in each, beside a plain buffered write of the same bytes; a shared
// scan beside an exclusive one.
//   build (Release), then: xbase_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 100000;

// Made on the first call. The process id in the name keeps two runs at the same time apart.
// Nothing removes the folder by itself; main does it at the end.
fs::path bench_dir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("xbase-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The memo field is what gives the table its .fpt file, whose size BM_plain_buffered_write reads.
const std::vector<xbase::field_def>& layout() {
  static const std::vector<xbase::field_def> fields = {
      xbase::C("VKOD", 3),       xbase::C("VNEV", 40), xbase::C("VAROS", 20), xbase::C("CIM", 30),
      xbase::N("OSSZEG", 12, 2), xbase::N("DARAB", 6), xbase::D("NAP"),       xbase::L("LKESZ"),
      xbase::I("SOR"),           xbase::M("JEGYZ")};
  return fields;
}

std::string memo_of(int i) {
  return "Megjegyzés a(z) " + std::to_string(i) + ". sorhoz: árvíztűrő tükörfúrógép.";
}

// Appends record i with values derived from i, so every run builds the same rows. For i = 12345:
// vkod "345", osszeg 15431.25, darab 2345, nap 2015-10-26 (12345 % 12 = 9, 12345 % 28 = 25) and
// lkesz false. The day stays within 1 to 28, so the date is valid in every month.
void fill(xbase::table& t, int i) {
  (void)t.append_blank();
  (void)t.replace("vkod", std::to_string(i % 1000));
  (void)t.replace("vnev", "Ügyfél Kft. " + std::to_string(i));
  (void)t.replace("varos", "Székesfehérvár");
  (void)t.replace("cim", "Fő utca " + std::to_string(i % 200));
  (void)t.replace("osszeg", i * 1.25);
  (void)t.replace("darab", i % 5000);
  (void)t.replace("nap", xbase::date{2015, 1 + i % 12, 1 + i % 28});
  (void)t.replace("lkesz", i % 2 == 0);
  (void)t.replace("sor", i);
  (void)t.replace("jegyz", memo_of(i));
}

// The table that the scanning and replacing benchmarks share. It is built on the first call, and
// the benchmarks call it before their loops, so its making is not timed. It is one file for the
// whole run: darab values written by one benchmark, and the tag added by BM_walk_in_tag_order, are
// still there for the next.
const fs::path& made_table() {
  static const fs::path p = [] {
    fs::path path = bench_dir() / "scan.dbf";
    (void)xbase::table::create(path, layout());
    auto t = xbase::table::open(path);
    for (int i = 1; i <= kRecords; ++i) fill(*t.value(), i);
    (void)t.value()->close();
    return path;
  }();
  return p;
}

// The bytes the table files hold, written record by record through stdio.
void BM_plain_buffered_write(benchmark::State& state) {
  // Has to come first, because this call creates the two files whose sizes are read below.
  const fs::path p = made_table();
  const std::size_t dbf = fs::file_size(p), fpt = fs::file_size(bench_dir() / "scan.fpt");
  // Average bytes per record, with the header of each file spread over the records.
  const std::size_t rec = dbf / kRecords, memo = fpt / kRecords;
  std::string r(rec, 'x'), m(memo, 'y');
  for (auto _ : state) {
    // Both files are written side by side, as appending a record with a memo touches both. Mode
    // "wb" empties them at the start of each iteration.
    FILE* f = std::fopen((bench_dir() / "plain.dbf").c_str(), "wb");
    FILE* g = std::fopen((bench_dir() / "plain.fpt").c_str(), "wb");
    for (int i = 0; i < kRecords; ++i) {
      std::fwrite(r.data(), 1, r.size(), f);
      std::fwrite(m.data(), 1, m.size(), g);
    }
    // Closed inside the loop, so that flushing the last stdio buffer is part of the time.
    std::fclose(f);
    std::fclose(g);
  }
  state.counters["records"] = kRecords;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(dbf + fpt));
}
BENCHMARK(BM_plain_buffered_write)->Unit(benchmark::kMillisecond);

void BM_append(benchmark::State& state) {
  // A file of its own, so that the table shared by the scans is left alone.
  const fs::path p = bench_dir() / "append.dbf";
  for (auto _ : state) {
    (void)xbase::table::create(p, layout());
    auto t = xbase::table::open(p);
    // Creating, opening and closing the table are timed along with the 100,000 appends.
    for (int i = 1; i <= kRecords; ++i) fill(*t.value(), i);
    (void)t.value()->close();
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_append)->Unit(benchmark::kMillisecond);

void BM_scan(benchmark::State& state) {
  const fs::path p = made_table();
  auto t = xbase::table::open(p);
  for (auto _ : state) {
    double sum = 0;
    std::size_t text = 0;
    // The previous iteration left the table at its end, so each one has to go back to the top.
    for ((void)t.value()->go_top(); !t.value()->eof(); (void)t.value()->skip()) {
      sum += t.value()->num("osszeg");
      text += t.value()->str("vnev").size();
    }
    // Without these the compiler could drop the sums, whose values are not used again.
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_scan)->Unit(benchmark::kMillisecond);

void BM_scan_replace_one_field(benchmark::State& state) {
  const fs::path p = made_table();
  auto t = xbase::table::open(p);
  // Goes up with each iteration, so a round writes another value than the round before it. The
  // flush at the end of the round is timed with it.
  int round = 0;
  for (auto _ : state) {
    ++round;
    for ((void)t.value()->go_top(); !t.value()->eof(); (void)t.value()->skip())
      (void)t.value()->replace("darab", round);
    (void)t.value()->flush();
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_scan_replace_one_field)->Unit(benchmark::kMillisecond);

void BM_scan_replace_shared(benchmark::State& state) {
  const fs::path p = made_table();
  // The same rounds as in BM_scan_replace_one_field, but in shared use and with no flush after a
  // round.
  auto t = xbase::table::open(p, {xbase::share_mode::shared, false});
  int round = 0;
  for (auto _ : state) {
    ++round;
    for ((void)t.value()->go_top(); !t.value()->eof(); (void)t.value()->skip())
      (void)t.value()->replace("darab", round);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_scan_replace_shared)->Unit(benchmark::kMillisecond);

// A full scan decoding every field, memo included, in exclusive (0) and shared (1) use.
// Target: the shared scan within 2x of the exclusive one.
void BM_scan_all_fields(benchmark::State& state) {
  const fs::path p = made_table();
  const bool shared = state.range(0) != 0;
  auto t = xbase::table::open(p, {shared ? xbase::share_mode::shared : xbase::share_mode::exclusive, true});
  if (!t) {
    state.SkipWithError(t.get_status().to_string().c_str());
    return;
  }
  // The names are collected once, so the loop spends its time on decoding. An iteration makes a
  // million str() calls, ten fields in each of 100,000 records, whatever the field types are.
  std::vector<std::string> names;
  for (const auto& f : t.value()->fields()) names.push_back(f.name);
  for (auto _ : state) {
    std::size_t bytes = 0;
    for ((void)t.value()->go_top(); !t.value()->eof(); (void)t.value()->skip())
      for (const auto& n : names) bytes += t.value()->str(n).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_scan_all_fields)->Arg(0)->Arg(1)->ArgName("shared")->Unit(benchmark::kMillisecond);

// Walking in the order of a tag visits the records in a scattered physical order.
void BM_walk_in_tag_order(benchmark::State& state) {
  const fs::path p = made_table();
  auto t = xbase::table::open(p);
  // The library may call this function several times while it settles the number of iterations.
  // The tag stays with the shared table, so it is created only when it cannot be selected yet.
  if (!t.value()->set_order("vnev")) {
    if (auto st = t.value()->create_tag("VNEV", "UPPER(VNEV)"); !st) {
      state.SkipWithError(st.to_string().c_str());
      return;
    }
    (void)t.value()->set_order("vnev");
  }
  for (auto _ : state) {
    std::size_t n = 0;
    // The key is text, so record 1 is followed by 10, 100, 1000, 10000, 100000 and then 10001:
    // neighbours in the tag lie far apart in the file.
    for ((void)t.value()->go_top(); !t.value()->eof(); (void)t.value()->skip()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_walk_in_tag_order)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // xbase_bench --make-table FOLDER: leaves the benchmarks' table (100,000 rows with memos)
  // in FOLDER as scan.dbf/.fpt, for comparisons with other readers (dump_vs_dbfread.sh).
  if (argc == 3 && std::string(argv[1]) == "--make-table") {
    const fs::path made = made_table();
    // The memo texts are in the .fpt, so the table is complete only with both files.
    for (const char* ext : {".dbf", ".fpt"}) {
      fs::path from = made;
      from.replace_extension(ext);
      // copy_file does not create folders, so the target folder must exist; a failed copy throws.
      fs::copy_file(from, fs::path(argv[2]) / from.filename(), fs::copy_options::overwrite_existing);
    }
    std::error_code ec;
    fs::remove_all(bench_dir(), ec);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Removed only after the last benchmark, since the shared table lives in this folder.
  std::error_code ec;
  fs::remove_all(bench_dir(), ec);
  return 0;
}
