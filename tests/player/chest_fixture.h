// A won fight's chest on the headless console: a party of three on floor 1, one
// monster whose ranks decide the chest, traps and rank rows made to order, keys typed
// while the chest waits, and the log and cells read back.
#pragma once

#include <string>
#include <vector>

#include "console/sjis.h"
#include "player/combat/chest.h"
#include "player/detail.h"
#include "player_fixture.h"

class ChestTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    st->TT[player::kTTPause] = 0;
    makeCharacter(0, "アキラ", 30, 30);
    makeCharacter(1, "ベン", 30, 30);
    makeCharacter(2, "ケイ", 30, 30);
    makeParty({0, 1, 2});
    place();
    for (int s = 0; s < 8; ++s) {
      st->A[s][15] = 10;  // dexterity
      st->A[s][16] = 10;  // luck
    }
    st->S[player::kSMaxParty] = 6;
  }

  // The party on floor 1, facing north, on square (5,5).
  void place() {
    st->P[player::kPPosition] = 100;
    st->P[player::kPSquare] = 505;
  }
  void partyOf(const std::vector<int>& rows) {
    makeParty(rows);
    place();
  }
  // Trap row t adopted at level `level`, named `name`.
  void adoptTrap(int t, int level = 1, const std::string& name = "") {
    st->T[t][0] = 1;
    st->T[t][1] = static_cast<float>(level);
    st->TX[t] = name.empty() ? "ワナ" + std::to_string(t) : name;
  }
  // Rank row r allows exactly these traps (and no trap when `noTrap`).
  void rankTraps(int r, const std::vector<int>& traps, bool noTrap = false) {
    st->Q[r][8] = static_cast<float>(200 + (noTrap ? 1 : 0));
    st->Q[r][9] = st->Q[r][10] = st->Q[r][11] = 0;
    for (int t : traps) {
      int p = 1;
      for (int e = 0; e < 4 - t % 5; ++e) p *= 10;
      st->Q[r][9 + t / 5] += static_cast<float>(p);
    }
  }
  // Monster row 0 yields rank row `wander` as a wanderer and `guard` as a guardian.
  void ranks(int wander, int guard) {
    st->M[0][14] = static_cast<float>(wander * 100);
    st->M[0][15] = static_cast<float>(guard * 100);
  }
  // A wanderers' chest of rank row 15 whose only possible trap is t (adopted, level 1).
  void chestWithTrap(int t, int level = 1, const std::string& name = "") {
    ranks(15, 15);
    adoptTrap(t, level, name);
    rankTraps(15, {t});
  }
  // The party's square as a monster square: code and prize items of planes 1-3.
  void monsterSquare(int code, int p1 = 0, int p2 = 0, int p3 = 0) {
    auto& cell = st->F[5][5];
    cell[0] = static_cast<float>(code);
    cell[1] = static_cast<float>(p1 * 100);
    cell[2] = static_cast<float>(p2 * 100);
    cell[3] = static_cast<float>(p3 * 100);
  }
  void item(int i, const std::string& trueName, const std::string& alias, int difficulty = 0) {
    st->I[i][8] = static_cast<float>(difficulty * 1000);
    st->IX[i][0] = trueName;
    st->IX[i][1] = alias;
  }

  player::ChestInput input(int kind, int victors = 3) {
    return player::chestInputAtVictory(*st, kind, victors, 0);
  }
  // Opens the chest with these keys, typed once the chest waits for a key (the chest
  // throws away keys typed ahead); the keys must lead out of it.
  player::ChestOutcome open(const player::ChestInput& in, const std::string& keys = "") {
    if (!keys.empty()) con::testing::typeLater(keys, 1);
    try {
      return player::openTreasureChest(*st, in);
    } catch (const con::Quit&) {
      ADD_FAILURE() << "the keys ran out inside the chest\n" << con::testing::screenDump();
      return {};
    }
  }
  player::ChestOutcome open(int kind, const std::string& keys = "") { return open(input(kind), keys); }

  int slotCode(int row, int j) const { return static_cast<int>(st->C[row][13 + j]); }
  int gold(int row) const { return st->ZC[row][player::kZCGold]; }

};
