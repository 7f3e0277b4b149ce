// TEMPORARY: declarations of the spell routines the character actions call, until the
// spells build lands (then this file and spell_hooks.cpp go, and spell_calls.cpp
// includes the spells headers instead).
//
//   SPS     in TT(18) the row of the list question, TT(19) the base row of the spell
//           list; out TT(18) the spell list code (0 divine, 1 magic), TT(19) the count.
//   SPK     in TT(20) the number typed against that list; out TT(20) the spell or 0.
//   SPU     in TT(11) the spell, TT(1) the caster: takes the payment.
//   SPL     in TT(11) the spell (1-80 outside combat), TT(12) caster x 100 + target;
//           out TT(11) the outcome code (1000, 2500, 8000, 9000) or the spell.
//   MRCH    in TT(16) the miracle spell; out TT(10) the miracle kind.
//   MIRACLE in TT(10) the kind, TT(9) the party slot (0: it asks), TT(12).
#pragma once

#include "player/state.h"

namespace player {

void SPS(State& st);
void SPK(State& st);
void SPU(State& st);
void SPL(State& st);
void MRCH(State& st);
void MIRACLE(State& st);

}  // namespace player
