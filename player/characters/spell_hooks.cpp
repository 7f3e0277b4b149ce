// TEMPORARY stand-ins for the spell routines (see spell_hooks.h): they list no spell,
// refuse every number, charge nothing and perform nothing.
#include "player/characters/spell_hooks.h"

namespace player {

void SPS(State& st) {
  st.TT[18] = 0;
  st.TT[19] = 0;
}
void SPK(State& st) { st.TT[20] = 0; }
void SPU(State&) {}
void SPL(State&) {}
void MRCH(State& st) { st.TT[10] = 0; }
void MIRACLE(State&) {}

}  // namespace player
