// Spell learning and spell capacity (SPM) and the spell book screen (SPR): the castle's
// level-up, party assembly, the camp, combat's level drain and the class-changing
// miracles call them.
#pragma once

#include "player/state.h"

namespace player {

// Argument block: TT(1) roster row, TT(11) the level to compute for, TT(20) 1 =
// recompute the capacity only (anything else: a learning pass), TT(23) the normal
// ability maximum. Learns new spells of the levels now open (learning pass only) and
// recomputes ZC(c,2..5) of the lists the class uses; puts the cursor at column 23 of
// row 17 (S(57) = 1) or 19 and prints "新しい呪文を習得した" there when a spell was
// learned. A class without spell lists is left alone. No argument-block slot changes.
void SPM(State& st);

// Known-spell digit of spell s (1-80): digit (s - 1) MOD 5 of C(c, 24 + (s - 1) / 5).
int knownSpellDigit(const State& st, int c, int spell);

}  // namespace player
