// Run by hand in a Release build:
//   xbase_index_bench --benchmark_counters_tabular=true
// Targets: BM_BuildTag within 5x of BM_SortKeysInMemory; a seek (BM_Seek, per item) at
// least 1,000x faster than a linear scan for one key (BM_LinearScan, per item).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "xbase/index_file.h"
#include "xbase/key_expr.h"

namespace {

namespace fs = std::filesystem;
using xbase::detail::record_layout;

constexpr std::uint32_t kRecords = 100000;

struct data {
  explicit data(std::uint32_t records = kRecords) : data_records(records) { make(); }
  std::uint32_t data_records;
  record_layout layout;
  std::vector<std::string> records;
  std::vector<std::string> keys;    // UPPER(name) of each record
  std::vector<std::string> probes;  // texts sought, in random order
  fs::path folder;

  void make() {
    layout.fields = {xbase::C("NAME", 16), xbase::N("NUM", 8, 0)};
    layout.offsets = {1, 17};
    layout.record_length = 25;
    layout.cp = xbase::code_page::cp1250;
    std::mt19937 rng(42);
    auto k = xbase::detail::key_expr::compile("UPPER(name)", layout);
    for (std::uint32_t i = 0; i < data_records; ++i) {
      std::string name;
      const int len = 6 + static_cast<int>(rng() % 10);
      for (int j = 0; j < len; ++j) name += static_cast<char>((j == 0 ? 'A' : 'a') + rng() % 26);
      std::string r(25, ' ');
      r.replace(1, name.size(), name);
      records.push_back(r);
      keys.push_back(k->key(r));
    }
    for (std::uint32_t i = 0; i < kRecords; ++i) probes.push_back(xbase::rtrim(keys[rng() % data_records]));
    folder = fs::temp_directory_path() / ("xbase-index-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  ~data() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  xbase::record_walker walker() const {
    return [this](const std::function<bool(std::uint32_t, std::string_view)>& cb) -> xbase::status {
      for (std::uint32_t n = 1; n <= records.size(); ++n)
        if (!cb(n, records[n - 1])) break;
      return xbase::status::ok();
    };
  }
};

data& shared_data() {
  static data d;
  return d;
}

// The floor for a tag build: the keys computed from the records and sorted in memory.
void BM_SortKeysInMemory(benchmark::State& state) {
  auto& d = shared_data();
  auto k = xbase::detail::key_expr::compile("UPPER(name)", d.layout);
  for (auto _ : state) {
    std::vector<std::pair<std::string, std::uint32_t>> v;
    v.reserve(d.records.size());
    for (std::uint32_t n = 1; n <= d.records.size(); ++n) v.emplace_back(k->key(d.records[n - 1]), n);
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

// A whole tag written to a .cdx: keys, sort, pages, file.
void BM_BuildTag(benchmark::State& state) {
  auto& d = shared_data();
  for (auto _ : state) {
    auto idx = xbase::index_file::create(xbase::env::posix(), d.folder / "build.cdx", d.layout, {false, 0});
    if (!idx || !idx.value()->create_tag("NAME", "UPPER(name)", "", false, d.walker()))
      state.SkipWithError("build failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

std::unique_ptr<xbase::index_file> built(bool shared) {
  auto& d = shared_data();
  const fs::path p = d.folder / (shared ? "seek-shared.cdx" : "seek.cdx");
  if (!fs::exists(p)) {
    auto idx = xbase::index_file::create(xbase::env::posix(), p, d.layout, {false, 0});
    (void)idx.value()->create_tag("NAME", "UPPER(name)", "", false, d.walker());
  }
  return std::move(xbase::index_file::open(xbase::env::posix(), p, d.layout, true, {shared, 1000}).value());
}

// 100,000 random exact seeks per iteration.
void BM_Seek(benchmark::State& state) {
  auto& d = shared_data();
  auto idx = built(state.range(0) != 0);
  std::size_t misses = 0;
  for (auto _ : state) {
    for (const auto& p : d.probes) {
      auto r = idx->seek("NAME", xbase::value(p), true);
      if (!r || !r->found) ++misses;
    }
  }
  if (misses) state.SkipWithError("a seek missed");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.probes.size()));
}

// What a seek replaces: each record's key computed and compared until the first match, for
// the same keys (a few hundred of them per iteration; the rate per key is what counts).
void BM_LinearScan(benchmark::State& state) {
  auto& d = shared_data();
  auto k = xbase::detail::key_expr::compile("UPPER(name)", d.layout);
  std::size_t probe = 0;
  for (auto _ : state) {
    for (int j = 0; j < 200; ++j) {
      std::string want = d.probes[probe++ % d.probes.size()];
      want.resize(16, ' ');
      // The first record with the key in index order is the lowest-numbered one, so the
      // whole table is read to be sure of the order's first equal key.
      std::uint32_t first = 0;
      for (std::uint32_t n = 1; n <= d.records.size(); ++n)
        if (k->key(d.records[n - 1]) == want) {
          first = n;
          break;
        }
      benchmark::DoNotOptimize(first);
    }
  }
  state.SetItemsProcessed(state.iterations() * 200);
}

// The same 100,000 random seeks in a tag of 100,000 and of 1,000,000 keys, in process: the
// page cache keeps the pages used most recently, so the larger tree costs little more than
// its extra level.
void BM_SeekBySize(benchmark::State& state) {
  static data large(1000000);
  data& d = state.range(0) == 1000000 ? large : shared_data();
  const fs::path p = d.folder / ("size-" + std::to_string(state.range(0)) + ".cdx");
  if (!fs::exists(p)) {
    auto idx = xbase::index_file::create(xbase::env::posix(), p, d.layout, {false, 0});
    (void)idx.value()->create_tag("NAME", "UPPER(name)", "", false, d.walker());
  }
  auto idx =
      std::move(xbase::index_file::open(xbase::env::posix(), p, d.layout, true, {false, 1000}).value());
  std::size_t misses = 0;
  for (auto _ : state) {
    for (const auto& pr : d.probes) {
      auto r = idx->seek("NAME", xbase::value(pr), true);
      if (!r || !r->found) ++misses;
    }
  }
  if (misses) state.SkipWithError("a seek missed");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(d.probes.size()));
}

BENCHMARK(BM_SortKeysInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek)->Arg(0)->Arg(1)->ArgName("shared")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinearScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekBySize)->Arg(100000)->Arg(1000000)->ArgName("keys")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
