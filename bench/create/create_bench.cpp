// `createab` of a client-year beside std::filesystem::copy of the folder it makes, both in
// this process and in the same folder, so that the ratio is the creation's own. Target: the
// creation within 5x of the copy. Run after building program_folder:
//   build/bin/create_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/createab.h"

namespace fs = std::filesystem;

namespace {

// DALVESTO_SAMPLES names another sample folder (to run a build that has no program folder).
const fs::path kSamples = std::getenv("DALVESTO_SAMPLES")
                              ? fs::path(std::getenv("DALVESTO_SAMPLES"))
                              : fs::path(DALVESTO_BINARY_DIR) / "program" / "MINTA15";

// A scratch program folder for the run, removed at the end.
struct scratch {
  fs::path root;
  scratch() {
    root = fs::temp_directory_path() / ("dalvesto-create-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

bool make_set(const fs::path& folder) {
  store::create_context c;
  c.client_year = folder;
  c.samples = kSamples;
  c.today = xbase::date{2015, 6, 1};
  return store::createab(c).ok;
}

void BM_createab(benchmark::State& state) {
  scratch s;
  const fs::path target = s.root / "00115";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
    if (!make_set(target)) {
      state.SkipWithError("createab failed (is program/MINTA15 built?)");
      return;
    }
  }
}
BENCHMARK(BM_createab)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_copy_finished_folder(benchmark::State& state) {
  scratch s;
  const fs::path made = s.root / "00115";
  if (!make_set(made)) {
    state.SkipWithError("createab failed (is program/MINTA15 built?)");
    return;
  }
  const fs::path copy = s.root / "copy";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(copy);
    state.ResumeTiming();
    fs::copy(made, copy, fs::copy_options::recursive);
  }
}
BENCHMARK(BM_copy_finished_folder)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
