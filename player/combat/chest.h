// The treasure chest a won fight leaves, its fifteen traps, and the last step of every
// fight. The fight hands the chest what it needs of itself in a ChestInput filled at
// the victory, so nothing here reads the fight's own tables.
#pragma once

#include <array>

#include "player/state.h"

namespace player {

// What the chest takes from the fight at the victory, before any trap runs: a trap
// that moves the party never makes the chest read another square.
struct ChestInput {
  int encounterKind = 1;   // 1-4, the kind of the fight just won (3 for a follow-up fight)
  int victors = 1;         // able members counted at the victory (the gold's divisor)
  int firstMonster = 0;    // monster table row of the first group as it was met
  bool throughDoor = false;  // the party came to the fight through a door (TT(24) = 1)
  bool followUp = false;   // the fight won was the one a chest's alarm called (TT(26) = 1)
  // Where the fight was fought.
  int floor = 0;           // 1-15
  int x = 0, y = 0;        // the square
  int squareCode = 0;      // F(x,y,0) MOD 100
  std::array<int, 3> prizes{};  // the prize items of planes 1-3, each 1-120 or 0 = none
};

// Fills the input from the tables as they stand at the victory: the floor and square
// from the party record, the square code and prize items from the floor planes, the
// door flag TT(24) and the alarm flag TT(26). The fight gives its kind, its victor
// count and its first group's monster row.
ChestInput chestInputAtVictory(const State& st, int encounterKind, int victors, int firstMonster);

// How the chest ended, for the fight's closing steps.
struct ChestOutcome {
  bool alarm = false;          // a trap called monsters: the follow-up fight starts (TT(26) = 1)
  bool fightFloorLoaded = true;  // false once a trap loaded another floor: the fight's
                                 // square is no longer in the planes, so no map change
  bool sentToTown = false;     // a trap's floor barred a member: the party is in town
                               // and TT(11) = 2500; the victory must keep that code
};

// The chest step of the victory: the chest (or none), its trap, menu, items and gold,
// then the chest's part of the screen cleared. Leaves TT(14) = the encounter kind and
// TT(26) = 1 exactly when a trap called monsters. Run it only when victors > 0.
ChestOutcome openTreasureChest(State& st, const ChestInput& in);

// One chest trap going off: trap row 0-14 (effect trap + 1) on the member of party slot
// `victim` (1-based), the fight's floor being `floor`.
struct TrapStrike {
  int trap = 0;
  int victim = 1;
  int floor = 1;
};
struct TrapOutcome {
  bool alarm = false;         // effect 6: TT(26) = 1
  bool floorChanged = false;  // effect 10 loaded another floor
  bool sentToTown = false;    // effect 10's floor barred a member: KIKAN ran
};
TrapOutcome runTrapEffect(State& st, const TrapStrike& strike);

// The last step of every fight: the fight's ability boosts and A(s,32) end, the
// monster picture is released, the screen cleared and TT(26) = 0; an identification
// that lasts one fight ends with it.
void endCombat(State& st);

}  // namespace player
