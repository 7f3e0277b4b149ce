// The editor from start-up to its top menu, and the create road to the edit menu with
// its seventeen files written on the machine's disk, on the headless console. CPU time
// is the figure that counts: the saves' fsync calls make the wall time depend on the
// disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/testing.h"
#include "editor/shell.h"
#include "editor/state.h"

namespace {

namespace fs = std::filesystem;

// The scratch folder lies next to this program, in the build tree on the machine's
// disk: a memory file system (/dev/shm, often /tmp) would leave out what the saves'
// flushes cost on a real disk.
fs::path scratchRoot() {
  std::error_code ec;
  fs::path here = fs::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec || here.empty()) here = fs::current_path();
  std::string tmpl = (here / "zintak-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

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

void measure(benchmark::State& st, const std::string& keys, size_t expectedFiles) {
  fs::path root = scratchRoot();
  if (root.empty()) {
    st.SkipWithError("no scratch folder");
    return;
  }
  fs::path keysFile = root / "keys", work = root / "work";
  std::ofstream(keysFile) << keys;
  fs::path old = fs::current_path();
  for (auto _ : st) {
    st.PauseTiming();
    fs::remove_all(work);
    fs::create_directories(work);
    fs::current_path(work);
    st.ResumeTiming();
    runEditor(keysFile);
    st.PauseTiming();
    fs::current_path(old);
    size_t n = static_cast<size_t>(std::distance(fs::directory_iterator(work), fs::directory_iterator()));
    if (n != expectedFiles) st.SkipWithError("unexpected number of files");
    st.ResumeTiming();
  }
  fs::remove_all(root);
}

void BM_StartupToTopMenu(benchmark::State& st) { measure(st, "", 0); }
void BM_CreateRoadSeventeenFiles(benchmark::State& st) { measure(st, "1Z{enter}{enter}", 17); }

BENCHMARK(BM_StartupToTopMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateRoadSeventeenFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
