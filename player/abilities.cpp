// Ability routines: switched-off abilities follow their partners (NCHEC), and the sex
// modifiers of a character's abilities (SEI).
#include "player/detail.h"
#include "player/routines.h"

namespace player {

void NCHEC(State& st) {
  const int r = argumentRow(st);
  for (int g = 0; g < 4; ++g) {
    float& e = st.C[r][kCAbilities + g];
    if (whole(st.S[4 + 2 * g]) == 0) setPair(e, 2, pair(e, 0));
    if (whole(st.S[5 + 2 * g]) == 0) setPair(e, 0, pair(e, 2));
  }
}

void SEI(State& st) {
  const int r = argumentRow(st);
  const int sex = digit(st.C[r][kCType], 4);
  for (int k = 0; k < 8; ++k) {
    if (whole(st.S[4 + k]) == 0) continue;
    const int setting = 47 + 2 * sex + k / 4;
    const int d = setting < scenario::kSettings ? digit(st.S[setting], k % 4) : 5;
    st.TT[kTTSexMod + k] = static_cast<float>(d - 5);
  }
}

}  // namespace player
