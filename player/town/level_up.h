// The ability changes of a level-up at the castle.
#pragma once

#include "player/state.h"

namespace player::town {

// Changes the abilities of roster row TT(1) after its level-up, printing onto the
// level-up screen: free distribution of points (S(57) of 2 or more) or a random change
// of each ability in use (S(57) = 0 with the class's influence, 1 without). An ability
// that falls below 1 makes the member lost (30000); no pair ever goes below 0, so the
// digits beside it keep their values. Uses TT(2..9) as its scratch slots.
void levelUpAbilityChanges(State& st);

}  // namespace player::town
