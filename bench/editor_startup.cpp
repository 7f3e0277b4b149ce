// The editor from start-up to its top menu, and the create road to the edit menu with
// its seventeen files written on the machine's disk, on the headless console. CPU time
// is the figure that counts: the saves' fsync calls make the wall time depend on the
// disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "console/testing.h"
#include "editor/shell.h"
#include "editor/state.h"
#include "floor/save_set.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Runs the editor with `keys` until they run out, in `folder`.
void runEditor(const fs::path& keysFile) {
  con::testing::start({"--headless", "--seed", "1", "--keys", keysFile.string()});
  auto state = std::make_unique<editor::State>();
  try {
    editor::runEditor(*state);
  } catch (const con::Quit&) {
  }
  con::testing::reset();
}

// The floor of the create road: the same seventeen files of the same sizes written into
// an empty folder with the same flushes and renames, in plain calls.
void saveSeventeenFiles() {
  char names[17][16] = {"Z-S.DAT", "Z-C.DAT"};
  size_t sizes[17] = {kFloorDefinitionBytes, kFloorRosterBytes};
  floorAddFloors(names, sizes, 2, 'Z');
  const char* list[17];
  for (int i = 0; i < 17; ++i) list[i] = names[i];
  if (floorSaveSet(list, sizes, 17) != 0) throw std::runtime_error("a file could not be written");
}

// Runs `run` each time in a folder that holds only the benchmark's argument's count of
// other files (bench::addOtherFiles); emptying the folder of the rest is not timed.
void measure(benchmark::State& st, const std::string& keys, size_t expectedFiles,
             const std::function<void(const fs::path&)>& run = runEditor) {
  fs::path root = bench::scratchFolder("zintak-bench");
  if (root.empty()) {
    st.SkipWithError("no scratch folder");
    return;
  }
  fs::path keysFile = root / "keys", work = root / "work";
  std::ofstream(keysFile) << keys;
  const int others = static_cast<int>(st.range(0));
  fs::create_directories(work);
  if (!bench::addOtherFiles(work, others)) {
    st.SkipWithError("the other files could not be made");
    return;
  }
  fs::path old = fs::current_path();
  for (auto _ : st) {
    st.PauseTiming();
    for (const auto& e : fs::directory_iterator(work))
      if (e.path().filename().string().rfind("other-", 0) != 0) fs::remove_all(e.path());
    fs::current_path(work);
    st.ResumeTiming();
    run(keysFile);
    st.PauseTiming();
    fs::current_path(old);
    size_t n = static_cast<size_t>(std::distance(fs::directory_iterator(work), fs::directory_iterator()));
    if (n != expectedFiles + size_t(others)) st.SkipWithError("unexpected number of files");
    st.ResumeTiming();
  }
  fs::remove_all(root);
}

void BM_StartupToTopMenu(benchmark::State& st) { measure(st, "", 0); }
void BM_CreateRoadSeventeenFiles(benchmark::State& st) { measure(st, "1Z{enter}{enter}", 17); }
void BM_FloorSeventeenFilesSaved(benchmark::State& st) {
  measure(st, "", 17, [](const fs::path&) { saveSeventeenFiles(); });
}

// The argument: how many other files the folder holds (none, a play folder's many, a very
// full folder).
BENCHMARK(BM_StartupToTopMenu)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateRoadSeventeenFiles)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSeventeenFilesSaved)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
