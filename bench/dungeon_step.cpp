// One step of the walk, from the key to the redrawn view: the forward key, the move
// test, the step's upkeep, the arrival with its auto-map mark, and the whole dungeon
// screen drawn again (frame, all four rows of the 3-D view, status words, panel).
// And one floor load: the floor file read, unmasked, checked and taken over.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/testing.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/walk.h"
#include "player/routines.h"
#include "player/state.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/view.h"
#include "scratch.h"

namespace {

using namespace scenario::codes;

// A floor whose column 5 is an endless corridor north (it wraps), its sides a mix of
// walls, doors, hidden doors and openings onto side rooms with dark squares, so every
// row of the view has something to draw.
void richFloor(scenario::Tables& t) {
  for (int y = 0; y < 20; ++y) {
    const int west = y % 4 == 0 ? kWallDoor : y % 4 == 1 ? kWallNone : y % 4 == 2 ? kWallSolid : kWallHiddenDoor;
    const int east = (y + 2) % 4 == 0 ? kWallDoor : (y + 2) % 4 == 1 ? kWallNone : kWallSolid;
    t.F[5][y][kPlaneWest] = static_cast<float>(west);
    t.F[6][y][kPlaneWest] = static_cast<float>(east);
    t.F[4][y][kPlaneSquare] = y % 3 == 0 ? kSquareDarkness : kSquareFloor;
    t.F[4][y][kPlaneSouth] = y % 2 ? kWallSolid : kWallDoor;
    t.F[6][y][kPlaneSouth] = y % 2 ? kWallDoor : kWallSolid;
  }
}

struct Fixture {
  std::string dir;
  std::filesystem::path cwd;
  std::unique_ptr<player::State> st = std::make_unique<player::State>();

  bool setUp() {
    con::testing::start({"--headless"});
    con::testing::keepLog(false);  // a log growing over the runs would be measured too
    dir = bench::scratchFolder("quorle-bench").string();
    if (dir.empty()) return false;
    cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    player::State& s = *st;
    scenario::fillDefaultTables(s);
    player::setNameTables(s);
    // The letter as one character: GCC 12 takes a one-letter literal's copy into a
    // string for an overlapping copy of a huge size (a false -Wrestrict).
    s.DA1.assign(1, 'B');
    s.RD[0] = 4242;
    s.S[kSWanderFrequency] = 0;
    s.S[kSFloors] = 1;
    s.TT[player::kTTPause] = 0;
    for (int c = 0; c < 6; ++c) {
      s.CX[c] = std::string(12, 'C');
      s.C[c][kCStatus] = 1;
      s.C[c][kCType] = 200;
      s.C[c][kCFloorLevel] = 1010;
      s.C[c][kCHp] = s.C[c][kCMaxHp] = 99;
      for (int e = 10; e <= 13; ++e) s.C[c][e] = 1515;
    }
    s.G[0][9] = 2;  // night vision that sees all four rows
    s.P = {6, 1, 2, 3, 4, 5, 6, 0, 0, 100, 505, 0, 0, 0, 100, 504, 0, 0, 0};
    richFloor(s);
    scenario::writeFloorFile(s, 1);
    return true;
  }
  ~Fixture() {
    if (!cwd.empty()) std::filesystem::current_path(cwd);
    if (!dir.empty()) std::filesystem::remove_all(dir);
    con::testing::reset();
  }
};

void BM_StepKeyToRedrawnView(benchmark::State& state) {
  Fixture f;
  if (!f.setUp()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    con::testing::type("8");
    try {
      player::dungeon::runWalk(*f.st, player::dungeon::Step::WalkLoop);
    } catch (const con::Quit&) {
      // the walk waits for the next key: the step is done
    }
  }
}
BENCHMARK(BM_StepKeyToRedrawnView)->Unit(benchmark::kMicrosecond);

void BM_FloorLoadWithChecks(benchmark::State& state) {
  Fixture f;
  if (!f.setUp()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  f.st->TT[player::kTTRow] = 1000;
  for (auto _ : state) player::dungeon::FLREAD(*f.st);
}
BENCHMARK(BM_FloorLoadWithChecks)->Unit(benchmark::kMicrosecond);

// The floor of the floor file's load: its bytes read into memory, nothing decoded.
void BM_FloorReadTheFloorFile(benchmark::State& state) {
  Fixture f;
  if (!f.setUp()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    long n = bench::readBytes("B-1F.DAT");
    if (n <= 0) state.SkipWithError("the file could not be read");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FloorReadTheFloorFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
