// The walk: dungeon entry and resume, the arrival on a square with its dispatch by
// square code, the encounter tests, the walking loop and its moves, and the fight
// hand-off. One flow of steps; each returns the next, and the flow is left for a
// screen of the main flow (the town, a party loss, the end).
#pragma once

#include <optional>

#include "player/screens.h"
#include "player/state.h"

namespace player::dungeon {

enum class Step {
  EnterNew,            // town key 7
  EnterResume,         // town key 8
  ClearAndArrive,      // clear, panel, arrival (after the camp at entry, after a fight)
  PanelAndArrive,      // panel, arrival (after the camp keys and the map key)
  SquareArrival,       // after every step, turn, floor change and fight
  SquareDispatch,      // the square's own effect, by square code
  EncounterTests,      // room guardians, then the wandering monster roll
  WalkLoop,            // one key
  MoveForward,
  MoveThroughDoor,
  TakeStep,
  Refusal,             // "通れません ！", or the silent end of keep-going
  FightSquareMonster,  // encounter kind 4
  FightRoomGuardians,  // kind 3
  FightWanderers,      // kind 1 in a corridor, 2 in a room
  Leave,
};

// The walk's own data, for as long as the party walks.
struct Walk {
  State& st;
  int moved = 0;      // 1: the square is treated as just entered
  int keepGoing = 0;  // 0 off; 1 the loop supplies the forward key; 2 a keep-going step
  // Where the keep-going run began (floor x 10000 + x x 100 + y): arriving there again
  // ends it, since a line with no wall across it leads round the floor for ever.
  int runStart = -1;
  // The square the last arrival took, and its square code.
  int x = 0, y = 0, code = 0;
  Screen next = Screen::TownMenu;  // where the main flow goes when the walk is left
};

// The handler of a special square, or null while that square's handler is not built
// (such a square behaves as plain floor). squareDispatch and the arrival's warp,
// message and picture tests go through it.
using SquareHandler = Step (*)(Walk&);
SquareHandler squareHandler(int squareCode);

// A move to another floor, for the stairs, the elevator and the warps: the
// destination (read from floor data) is checked first, and a bad one is no move
// (nothing changes, empty result). Otherwise the square left goes to P(14), P(15), the
// guard is set, the party stands on (x, y) of the floor with its facing kept, and the
// floor is loaded: the arrival follows with the moved flag clear, or the walk is left
// for the town when the floor's alignment restriction bars a member.
std::optional<Step> changeFloor(Walk& w, int floor, int x, int y);

// FIGHT's place in the walk: one whole fight of kind TT(9), leaving its outcome in
// TT(11); a scripted run's log notes the encounter first.
void startFight(State& st);
// The fight the walk starts: FIGHT. The walk's own tests put a stand-in here that only
// notes the encounter, so they test the walk and not the fight.
using FightRoutine = void (*)(State&);
FightRoutine& fightRoutine();

// Runs the walk from a step until it is left; returns the screen to go to.
Screen runWalk(State& st, Step first);

// The current floor INT(P(9) / 100) and the facing P(9) MOD 100.
int currentFloor(const State& st);

// Sets the party's facing, keeping its floor.
void setFacing(State& st, int facing);

}  // namespace player::dungeon
