// The walk on floors holding special squares: the party steps onto the square under
// test (or turns on it) with the keys typed, and the fight is a stand-in that only
// notes the encounter.
#pragma once

#include "console/sjis.h"
#include "dungeon_fixture.h"
#include "player/combat/fight.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "scenario/squares.h"

class SquaresTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    st->S[scenario::codes::kSWanderFrequency] = 0;
    f = newFloor();
    player::dungeon::fightRoutine() = [](player::State& s) {
      s.TT[player::kTTOutcome] = scenario::codes::kOutcomeNone;
    };
  }
  void TearDown() override {
    player::dungeon::fightRoutine() = player::combat::FIGHT;
    DungeonTest::TearDown();
  }
  // Floor `floor` as built so far, the party at (x, y) facing `dir`, then the keys.
  std::optional<player::Screen> walkFrom(int x, int y, int dir, const std::string& keys,
                                         int floor = 1) {
    enterFloor(f, floor, x, y, dir);
    con::testing::clearLog();
    return walk(keys);
  }
  // The party one step south of (x, y), facing north: "8" steps onto it.
  std::optional<player::Screen> stepOnto(int x, int y, const std::string& keys, int floor = 1) {
    return walkFrom(x, y - 1, scenario::codes::kNorth, "8" + keys, floor);
  }
  // The same on a floor whose loaded planes `damage` then changes: data the floor
  // file's checks would refuse, as only a damaged file could hold it.
  std::optional<player::Screen> stepOntoDamaged(int x, int y, const std::string& keys,
                                                const std::function<void()>& damage) {
    enterFloor(f, 1, x, y - 1, scenario::codes::kNorth);
    damage();
    con::testing::clearLog();
    return walk("8" + keys);
  }
  void loaded(int x, int y, int code, long p0 = 0, long p1 = 0, long p2 = 0, long p3 = 0) {
    using namespace scenario::codes;
    st->F[x][y][kPlaneSquare] = static_cast<float>(p0 * 100 + code);
    st->F[x][y][kPlaneWest] = static_cast<float>(p1 * 100);
    st->F[x][y][kPlaneSouth] = static_cast<float>(p2 * 100);
    st->F[x][y][kPlaneRoom] = static_cast<float>(p3 * 100);
  }
  size_t keysRead() const {
    size_t n = 0;
    for (const auto& l : con::testing::log()) n += l.rfind("key ", 0) == 0;
    return n;
  }
  void square(int x, int y, int code, long p0 = 0, long p1 = 0, long p2 = 0, long p3 = 0) {
    using namespace scenario::codes;
    f.t.F[x][y][kPlaneSquare] = static_cast<float>(p0 * 100 + code);
    f.t.F[x][y][kPlaneWest] = static_cast<float>(p1 * 100);
    f.t.F[x][y][kPlaneSouth] = static_cast<float>(p2 * 100);
    f.t.F[x][y][kPlaneRoom] = static_cast<float>(p3 * 100);
  }
  bool shown(const char8_t* text) const {
    return logHas(std::string(reinterpret_cast<const char*>(text)));
  }
  size_t encounters() const {
    size_t n = 0;
    for (const auto& l : con::testing::log()) n += l.rfind("note encounter", 0) == 0;
    return n;
  }
  // A 24-bit BMP of w x h pixels, all of colour 0xRRGGBB.
  static std::vector<unsigned char> bmp(int w, int h, uint32_t rgb) {
    const int row = (w * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + static_cast<uint32_t>(row * h);
    std::vector<unsigned char> b(size, 0);
    auto put = [&](size_t at, uint32_t v, int n) {
      for (int i = 0; i < n; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) put(54 + static_cast<size_t>(y * row + x * 3), rgb, 3);
    return b;
  }
  static void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  int slot(int c, int s) const { return static_cast<int>(st->C[c][13 + s]); }
  Floor f;
};
