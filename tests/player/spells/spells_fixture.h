// A small party and up to four monster groups for the spell and miracle tests, with
// helpers to define a spell, cast it as a member or a monster, and read the screen.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../player_fixture.h"
#include "console/sjis.h"
#include "player/combat/tables.h"
#include "player/detail.h"
#include "player/spells/spell_args.h"
#include "player/spells/spells.h"

class SpellTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    st->TT[player::kTTPause] = 0;  // no waiting between messages
    makeCharacter(0, "アキラ", 10, 20);
    makeCharacter(1, "ベン", 5, 12);
    makeCharacter(2, "ケイ", 8, 8);
    makeParty({0, 1, 2});
    // The monsters a spell meets are those of the fight in progress.
    st->fight = &monsters;
    for (auto& g : monsters.MS) g = -1;
  }
  void TearDown() override {
    st->fight = nullptr;
    PlayerTest::TearDown();
  }

  player::combat::CombatTables monsters;

  // Spell s of effect kind k with parameters w3..w5, level `level`, cost `cost`.
  void defineSpell(int s, int k, int w3, int w4 = 0, int w5 = 0, int level = 1, int cost = 1,
                   int consequence = 0) {
    auto& w = st->W[s];
    w[0] = static_cast<float>(consequence * 10000 + 100 * 10 + 1);
    w[1] = static_cast<float>(cost * 1000 + level);
    w[2] = static_cast<float>(k);
    w[3] = static_cast<float>(w3);
    w[4] = static_cast<float>(w4);
    w[5] = static_cast<float>(w5);
    st->WX[s] = "ジュモン";
  }
  // Group g of `count` monsters of monster number n, each with `hp` HP, evasion `ev`.
  void makeGroup(int g, int n, int count, int hp, int ev = 0, const std::string& name = "スライム") {
    monsters.MS[g] = static_cast<float>(n);
    monsters.ML[g] = 0;
    monsters.MK[g] = static_cast<float>(count);
    monsters.TK[g] = static_cast<float>(n * 100);
    st->MX[n][0] = name;
    st->MX[n][1] = "？" + name;
    for (int m = 0; m < 9; ++m) {
      auto& h = monsters.H[g][m];
      h.fill(0);
      if (m < count) {
        h[0] = h[1] = static_cast<float>(hp);
        h[11] = static_cast<float>(ev);
      }
    }
  }
  // A party member's cast: out of combat (mode s) or in a fight (100 + s).
  void cast(int s, int casterRow, int target, bool inFight) {
    st->TT[player::kTTCastMode] = static_cast<float>(inFight ? 100 + s : s);
    st->TT[player::kTTCaster] = static_cast<float>(casterRow * 100 + target);
    player::SPL(*st);
  }
  // A monster's cast at party slot `slot` (0 = no single target).
  void monsterCast(int s, int g, int m, int slot) {
    st->TT[player::kTTCastMode] = static_cast<float>(200 + s);
    st->TT[player::kTTCaster] = static_cast<float>(m * 1000 + g * 100 + slot);
    player::SPL(*st);
  }
  int outcome() const { return static_cast<int>(st->TT[player::kTTOutcome]); }
};
