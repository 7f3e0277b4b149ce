// Loading and checking a full scenario as the player does it at start-up: both main
// files read, unmasked, checked, and the load-time corrections made. The files are a
// scenario with every text at its longest, every roster row in use and a visited map.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "console/console.h"
#include "console/testing.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/state.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scratch.h"

namespace {

void fullScenario(scenario::Tables& t) {
  scenario::fillDefaultTables(t);
  t.DA1 = "F";
  t.RD = {7777, 0, 0};
  t.SN[0] = std::string(60, 'T');
  for (auto& s : t.WX) s = std::string(18, 'W');
  for (auto& row : t.IX) row = {std::string(16, 'I'), std::string(16, 'U')};
  for (auto& row : t.MX) row = {std::string(16, 'M'), std::string(16, 'N')};
  for (int i = 1; i < scenario::kItems; ++i) {
    t.I[i][14] = 5000;
    t.I[i][15] = 4999;
    t.B[i] = t.BO[i] = 9999;
  }
  for (int c = 0; c < scenario::kRoster; ++c) {
    t.CX[c] = std::string(12, 'C');
    auto& r = t.C[c];
    r[0] = 1;
    r[1] = 200;
    r[2] = 3050;
    r[4] = r[5] = 999;
    r[6] = 20 * 365 - 32000;
    for (int e = 10; e <= 13; ++e) r[e] = 1818;
    for (int s = 14; s < 22; ++s) r[s] = static_cast<float>(11000 + s);
    for (int k = 24; k < 40; ++k) r[k] = 11111;
    for (int k = 0; k < 6; ++k) t.ZC[c][k] = 123456789;
  }
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int k = 0; k < 3; ++k) t.D[x][y][k] = static_cast<float>((x + y + k) % 10);
  t.P = {6, 1, 2, 3, 4, 5, 6, 0, 0, 302, 1911, 0, 0, 0, 302, 1910, 0, 0, 0};
}

// A scratch folder holding the full scenario's two main files and `others` other files,
// made the working folder while it lives; the folder is removed and the old working
// folder restored at its end.
class ScenarioFolder {
 public:
  explicit ScenarioFolder(int others = 0)
      : dir_(bench::scratchFolder("quorle-bench")), cwd_(std::filesystem::current_path()) {
    if (dir_.empty()) return;
    if (!bench::addOtherFiles(dir_, others)) {
      std::filesystem::remove_all(dir_);
      dir_.clear();
      return;
    }
    std::filesystem::current_path(dir_);
    auto written = std::make_unique<scenario::Tables>();
    fullScenario(*written);
    scenario::saveMainData(*written, 0);
  }
  ~ScenarioFolder() {
    if (dir_.empty()) return;
    std::filesystem::current_path(cwd_);
    std::filesystem::remove_all(dir_);
  }
  ScenarioFolder(const ScenarioFolder&) = delete;
  ScenarioFolder& operator=(const ScenarioFolder&) = delete;
  bool made() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_, cwd_;
};

void BM_PlayerLoad(benchmark::State& state) {
  con::testing::start({"--headless"});
  ScenarioFolder folder(static_cast<int>(state.range(0)));
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }

  auto st = std::make_unique<player::State>();
  st->DA1 = "F";
  for (auto _ : state) {
    const player::Screen next = player::loadScenario(*st);
    if (next != player::Screen::TownMenu) state.SkipWithError("the scenario was refused");
    benchmark::DoNotOptimize(st->TT[player::kTTAbilityMax]);
  }
  con::testing::reset();
}
// The argument: how many other files the folder holds (none, a play folder's many, a very
// full folder).
BENCHMARK(BM_PlayerLoad)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: the same two files' bytes read into memory, nothing decoded or checked.
void BM_FloorReadTheTwoFiles(benchmark::State& state) {
  con::testing::start({"--headless"});
  ScenarioFolder folder(static_cast<int>(state.range(0)));
  con::testing::reset();
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    long n = bench::readBytes("F-S.DAT") + bench::readBytes("F-C.DAT");
    if (n <= 0) state.SkipWithError("the files could not be read");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FloorReadTheTwoFiles)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The town's save (its 0, without the end): the roster checked against the disk and
// written, flushed and renamed under the scenario's save lock.
void BM_TownSave(benchmark::State& state) {
  con::testing::start({"--headless"});
  ScenarioFolder folder(static_cast<int>(state.range(0)));
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto st = std::make_unique<player::State>();
  st->DA1 = "F";
  if (player::loadScenario(*st) != player::Screen::TownMenu) {
    state.SkipWithError("the scenario was refused");
    return;
  }
  for (auto _ : state) {
    if (!player::CHWRT(*st)) {
      state.SkipWithError("the roster was not written");
      break;
    }
  }
  con::testing::reset();
}
BENCHMARK(BM_TownSave)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The floor: a file of the roster's size written beside it, flushed, renamed over it and
// the folder flushed, in plain calls.
void BM_FloorRosterSaved(benchmark::State& state) {
  con::testing::start({"--headless"});
  ScenarioFolder folder(static_cast<int>(state.range(0)));
  con::testing::reset();
  if (!folder.made()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const long size = bench::readBytes("F-C.DAT");
  std::vector<char> bytes(static_cast<size_t>(size > 0 ? size : 1));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = " 2225 \r\n"[i % 8];
  for (auto _ : state) {
    bool ok = false;
    int fd = ::open(".F-C.DAT.tmp", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
      ok = ::close(fd) == 0 && ok;
    }
    ok = ok && ::rename(".F-C.DAT.tmp", "F-C.DAT") == 0;
    int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0) ::close(dir);
    if (!ok) {
      state.SkipWithError("the file could not be written");
      break;
    }
  }
}
BENCHMARK(BM_FloorRosterSaved)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
