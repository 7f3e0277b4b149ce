// A fight prepared as the walking loop hands it over: a party on floor 1 at square
// (5,5), a monster placed on the square (encounter kind 4) or the floor's encounter
// table, monsters and items with known fields, and the fight run in-process until it
// ends or the scripted keys run out (the screen then shows where it waited).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "player/combat/fight.h"
#include "player_fixture.h"

struct MonsterFields {
  std::string name = "スライム";
  std::string alias = "なにか";
  int experience = 10;
  int type = 0, level = 1;
  int attacks = 1, sides = 1, diceCount = 1, bonus = 0;  // the first attack; the others copy it
  int armour = 10;            // -60..20; 99 = attacks never hit
  int hpBase = 5, hpSides = 0, hpDice = 0;
  int groupBase = 1, groupSides = 0, groupDice = 0;
  int agilityBase = 10, agilitySides = 0, agilityDice = 0;
  bool poison = false, stone = false, critical = false, paralysis = false;
  int drain = 0;
  bool negotiates = false;    // false: the no-negotiation flag is set
  bool noEscape = false;
  bool large = false;
  int companion = 0, companionChance = 0;
  int divineLevel = 0, magicLevel = 0;
  int evasion = 0;
};

class CombatTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    st->TT[player::kTTPause] = 0;
    st->TT[player::kTTEncounter] = 4;
    st->F[5][5][0] = 10;  // a monster square holding monster 0
  }

  void setMonster(int t, const MonsterFields& m) {
    auto& M = st->M[t];
    M.fill(0);
    M[0] = static_cast<float>(m.experience - 30000);
    for (int k = 1; k <= 6; ++k) {
      M[3 * k - 2] = static_cast<float>(m.sides);
      M[3 * k - 1] = static_cast<float>(m.diceCount);
      M[3 * k] = static_cast<float>(m.bonus);
    }
    M[1] += static_cast<float>(m.type * 1000 + m.attacks * 100);
    M[2] += static_cast<float>(m.level * 100);
    M[3] += static_cast<float>((m.large ? 10000 : 0) + (m.armour == 99 ? 0 : m.armour + 70) * 100);
    M[4] += static_cast<float>(m.hpBase * 100);
    M[5] += static_cast<float>((m.poison ? 10000 : 0) + m.hpSides * 100);
    M[6] += static_cast<float>(m.hpDice * 100);
    M[7] += static_cast<float>((m.stone ? 10000 : 0) + m.divineLevel * 1000 + m.groupSides * 100);
    M[8] += static_cast<float>((m.critical ? 10000 : 0) + m.magicLevel * 1000 + m.groupDice * 100);
    M[9] += static_cast<float>(m.groupBase * 100);
    M[10] += static_cast<float>((m.paralysis ? 1000 : 0) + m.drain * 100);
    M[12] = static_cast<float>(m.agilitySides * 1000 + m.agilityDice * 100);
    M[13] = static_cast<float>(m.agilityBase * 100);
    M[14] = static_cast<float>(m.negotiates ? 0 : 10000);
    M[15] = static_cast<float>(m.noEscape ? 10000 : 0);
    M[16] = static_cast<float>(m.evasion * 100);
    M[17] = static_cast<float>(m.companion * 100);
    M[18] = static_cast<float>(m.companionChance * 100);
    st->MX[t][0] = m.name;
    st->MX[t][1] = m.alias;
  }

  // The party (roster rows in slot order) on floor 1 at (5,5), facing north, having
  // come from (5,4) facing south.
  void party(const std::vector<int>& rows) {
    makeParty(rows);
    st->P[player::kPPosition] = 100;
    st->P[player::kPSquare] = 505;
    st->P[player::kPPrevPosition] = 102;
    st->P[player::kPPrevSquare] = 504;
  }

  // A fighter of class 0 (the combat skill) at level `level`, in the dungeon.
  void makeFighter(int c, const std::string& name, int level = 1, int hp = 20, int ability = 10) {
    makeCharacter(c, name, hp, hp, 0, ability);
    st->C[c][player::kCFloorLevel] = static_cast<float>(1000 + level);
  }

  // Runs the fight with these keys; true when it ended, false when it waited for a
  // key after the script ran out (the screen shows where).
  bool fight(const std::string& keys) {
    con::testing::type(keys);
    f = std::make_unique<player::combat::Fight>(*st);
    try {
      player::combat::runFight(*f);
      return true;
    } catch (const con::Quit&) {
      return false;
    }
  }

  // Whether the log holds a print of this text (UTF-8 as the log writes it).
  static bool logged(std::u8string_view text) {
    const std::string utf8(text.begin(), text.end());
    for (const auto& line : con::testing::log())
      if (line.find(utf8) != std::string::npos) return true;
    return false;
  }

  // Restarts the console with another seed (the generator is fixed by --seed).
  static void reseed(int seed) {
    con::testing::reset();
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", std::to_string(seed)}));
  }

  std::unique_ptr<player::combat::Fight> f;
};
