// The run-time tables of one fight: the monster groups, their state records and the
// initiative table. A fight builds them fresh; while it runs, State::fight points at
// them, so the spell routines a fight calls act on the same monsters.
#pragma once

#include <array>

#include "console/console.h"

#include "player/state.h"

namespace player::combat {

using scenario::Cube;
using scenario::Grid;

constexpr int kRecordFields = 12;   // H(g,m,0..11)

// Fields of a monster state record H(g,m,k).
constexpr int kHMaxHp = 0;
constexpr int kHHp = 1;
constexpr int kHHeld = 2;           // 0 able, 1 held for now, 2 held for the fight
constexpr int kHSeals = 3;          // units spells, tens touch effects, hundreds breath, thousands stare
constexpr int kHDivineSlots = 4;    // 4, 5 divine list; 6, 7 magic list
constexpr int kHMagicSlots = 6;
constexpr int kHAction = 8;         // target x 10 + monster action
constexpr int kHArmour = 9;
constexpr int kHSpell = 10;
constexpr int kHEvasion = 11;

struct CombatTables {
  std::array<float, kGroups> MS{};   // monster number of group g, -1 = no group
  std::array<float, kGroups> ML{};   // 0 true name shown, 1 unidentified name
  std::array<float, kGroups> MK{};   // living monsters of group g
  Grid<float, kGroups, 2> MKO{};     // size when the countdown began; monsters called in
  std::array<float, kGroups> MT{};   // next monster slot a member's attack on g takes
  Grid<float, kGroups, kGroupSize> MA{};
  Cube<float, kGroups, kGroupSize, kRecordFields> H{};
  std::array<float, kGroups> TK{};   // monster number made in the slot x 100
  Grid<float, kGroups + 1, kGroupSize> AT{};
};

// The tables of the fight in progress. Outside a fight there are no monsters: the
// answer is an empty set of tables, made empty again at every call.
inline CombatTables& fightOf(State& st) {
  if (st.fight) return *st.fight;
  static CombatTables none;
  none = CombatTables{};
  return none;
}

inline const CombatTables& fightOf(const State& st) { return fightOf(const_cast<State&>(st)); }

// Whether monster m of group g evades a spell aimed at it: its evasion (percent)
// against one draw.
inline bool monsterEvades(State& st, int g, int m) {
  return fightOf(st).H[g][m][kHEvasion] > con::rnd() * 100;
}

}  // namespace player::combat

