// The spell book: a read-only reference of the scenario's learnable spells.
#pragma once

#include "player/state.h"

namespace player {

// Clears the screen, lists the spells in use (divine, then magic, by level and number)
// and shows the details of each number typed at "どの呪文 ?  " until the answer reads
// as 0. Changes no table; the caller redraws its own screen afterwards.
void SPR(State& st);

}  // namespace player
