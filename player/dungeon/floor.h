// Floor loads: FLREAD reads the current floor's file through scenario's floor reader
// and its checks; loadFloor adds the floor's alignment test.
#pragma once

#include "player/state.h"

namespace player::dungeon {

// Who loads: a move to another floor, or a dungeon entry (where the square in P(14),
// P(15) was never the party's, so the save of a failed load must not take it).
enum class LoadFrom { Move, Entry };

// FLREAD: loads floor INT(P(9) / 100) into F, FS and MSX. A file that is missing,
// fails a check or cannot be read is named and the user asked whether to save (the
// party back on the square in P(14), P(15)) before the program ends, by unwinding to
// the dispatcher (Screen::End). The tables change only once every check has passed.
void FLREAD(State& st, LoadFrom from = LoadFrom::Move);

// Whether a member's alignment is barred by a floor's alignment restriction.
bool alignmentBarred(int alignment, int restriction);

// loadFloor: FLREAD, then the alignment test. False when a member was barred: the
// party has been sent back to town (KIKAN) and the caller goes to the town menu.
[[nodiscard]] bool loadFloor(State& st, LoadFrom from = LoadFrom::Move);

// Whether a destination read from floor data can be used: floor 1 to S(28), x and y
// 0 to 19. A bad one is no move.
bool destinationValid(const State& st, int floor, int x, int y);

}  // namespace player::dungeon
