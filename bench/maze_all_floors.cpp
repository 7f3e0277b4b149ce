// The floor prompt's 999: fifteen floors generated and their fifteen floor files written,
// on the headless console. CPU time is the figure that counts (target: under 50 ms);
// the saves' fsync calls make the wall time depend on the disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/testing.h"
#include "editor/map/maze.h"
#include "editor/shell.h"
#include "editor/state.h"
#include "floor/save_set.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

void BM_GenerateAndWriteFifteenFloors(benchmark::State& st) {
  fs::path root = bench::scratchFolder("zintak-maze");
  if (root.empty()) {
    st.SkipWithError("no scratch folder");
    return;
  }
  if (!bench::addOtherFiles(root, static_cast<int>(st.range(0)))) {
    st.SkipWithError("the other files could not be made");
    return;
  }
  fs::path old = fs::current_path();
  fs::current_path(root);
  con::testing::start({"--headless", "--seed", "1"});
  con::testing::keepLog(false);
  auto s = std::make_unique<editor::State>();
  s->DA1.assign(1, 'B');
  s->RD[0] = 1234;
  s->S[28] = 15;
  con::HandlerScope handler([&](const con::FileError& e) { return editor::editorErrorHandler(*s, e); });
  for (auto _ : st) {
    try {
      editor::generateAllFloors(*s);
    } catch (...) {
      st.SkipWithError("a floor could not be written");
      break;
    }
  }
  st.counters["floors"] = benchmark::Counter(15.0 * double(st.iterations()), benchmark::Counter::kIsRate);
  con::testing::reset();
  fs::current_path(old);
  fs::remove_all(root);
}

// The argument: how many other files the folder holds (none, a play folder's many, a very
// full folder).
BENCHMARK(BM_GenerateAndWriteFifteenFloors)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same fifteen files of the same size written in the same folder with
// the same flushes and renames, in plain calls, nothing generated.
void BM_FloorFifteenFilesSaved(benchmark::State& st) {
  fs::path root = bench::scratchFolder("zintak-maze-floor");
  if (root.empty()) {
    st.SkipWithError("no scratch folder");
    return;
  }
  if (!bench::addOtherFiles(root, static_cast<int>(st.range(0)))) {
    st.SkipWithError("the other files could not be made");
    return;
  }
  fs::path old = fs::current_path();
  fs::current_path(root);
  char names[15][16];
  size_t sizes[15];
  floorAddFloors(names, sizes, 0, 'B');
  const char* list[15];
  for (int i = 0; i < 15; ++i) list[i] = names[i];
  for (auto _ : st) {
    if (floorSaveSet(list, sizes, 15) != 0) {
      st.SkipWithError("a file could not be written");
      break;
    }
  }
  fs::current_path(old);
  fs::remove_all(root);
}
BENCHMARK(BM_FloorFifteenFilesSaved)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
