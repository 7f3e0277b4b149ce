// A player state in a fresh folder with a scenario "A" saved there, floors written
// through scenario/'s floor writer, and runs of the walk that end when the typed keys
// run out.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/files.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/view.h"
#include "player/dungeon/walk.h"
#include "player/screens.h"
#include "player_fixture.h"
#include "scenario/datafiles.h"
#include "scenario/view.h"

class DungeonTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    workInFreshFolder("dungeon");
    // The headless console ends the run (con::Quit{3}) once the typed keys are used up.
    st->DA1.assign(1, 'A');  // not = "A": GCC 12 warns falsely (-Wrestrict) on that
    st->RD[scenario::codes::kRDIdentity] = 2468;
    st->S[scenario::codes::kSFloors] = 3;
    st->S[scenario::codes::kSMaxParty] = 4;
    st->S[scenario::codes::kSAlignments] = 0;
    st->TT[player::kTTPause] = 0;
    for (auto& row : st->G) row[9] = 0;  // no night vision unless a test gives it
    makeCharacter(0, "Ann");
    makeCharacter(1, "Bob");
    makeParty({0, 1});
    scenario::saveMainData(*st, 0);
  }
  void TearDown() override {
    con::clearWriteFault();
    PlayerTest::TearDown();
  }

  // Keeps a key pending far ahead on the console's clock: until it comes, a wait with
  // a time limit runs out, where a headless run without keys would end.
  void keyFarAhead() { con::testing::typeLater(" ", 1e7); }

  // A floor being built: the four planes, the settings and the messages.
  struct Floor {
    scenario::Tables t;
    // The wall on side `dir` of square (x, y), wherever that wall is stored.
    void wall(int x, int y, int dir, int code) {
      const auto w = scenario::wallBetween({x, y}, dir);
      t.F[w.x][w.y][w.plane] = static_cast<float>(code);
    }
    void square(int x, int y, int code) { t.F[x][y][scenario::codes::kPlaneSquare] = static_cast<float>(code); }
    // Walls on the west and east sides of column x from y0 to y1: a corridor north.
    void corridorNorth(int x, int y0, int y1) {
      for (int y = y0; y <= y1; ++y) {
        wall(x, y, scenario::codes::kWest, 1);
        wall(x, y, scenario::codes::kEast, 1);
      }
    }
  };
  Floor newFloor() const {
    Floor f;
    f.t.DA1 = st->DA1;
    f.t.RD = st->RD;
    return f;
  }
  void writeFloor(const Floor& f, int floor, int identity = -1) {
    scenario::Tables t = f.t;
    if (identity >= 0) t.RD[0] = static_cast<float>(identity);
    scenario::writeFloorFile(t, floor);
  }
  // Writes the floor and makes it the current one, the party on it at (x, y) facing.
  void enterFloor(const Floor& f, int floor, int x, int y, int facing) {
    writeFloor(f, floor);
    place(floor, x, y, facing);
    st->TT[player::kTTRow] = 1000;
    player::dungeon::FLREAD(*st);
  }
  void place(int floor, int x, int y, int facing) {
    st->P[scenario::codes::kPPosition] = static_cast<float>(floor * 100 + facing);
    st->P[scenario::codes::kPSquare] = static_cast<float>(x * 100 + y);
  }
  int px() const { return static_cast<int>(st->P[scenario::codes::kPSquare]) / 100; }
  int py() const { return static_cast<int>(st->P[scenario::codes::kPSquare]) % 100; }
  int facing() const { return static_cast<int>(st->P[scenario::codes::kPPosition]) % 100; }

  // Runs the walk from `first` with these keys typed one a second (every arrival
  // throws away the keys typed ahead); the screen it left for, or nothing when the
  // keys ran out first.
  std::optional<player::Screen> walk(const std::string& keys,
                                     player::dungeon::Step first = player::dungeon::Step::WalkLoop) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (i == 0) con::testing::type(keys.substr(0, 1));
      else con::testing::typeLater(keys.substr(i, 1), 1000.0 * static_cast<double>(i));
    }
    try {
      return player::dungeon::runWalk(*st, first);
    } catch (const con::Quit&) {
      return std::nullopt;
    } catch (const con::ResumeAt<player::Screen>& r) {
      return r.screen;
    }
  }
  size_t logCount(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : con::testing::log()) n += l == line;
    return n;
  }
  bool logHas(const std::string& part) const {
    for (const auto& l : con::testing::log())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  bool logHasPrefix(const std::string& prefix) const {
    for (const auto& l : con::testing::log())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  std::vector<unsigned char> fileBytes(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

};
