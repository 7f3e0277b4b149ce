// The one way out of every fight, the follow-up fight of a chest's alarm included.
#include "console/console.h"
#include "player/combat/chest_detail.h"
#include "player/spells/spells.h"

namespace player {

void endCombat(State& st) {
  // The fight's ability boosts end here: the party combat values keep the raised
  // abilities until they are next rebuilt, which no longer adds the boosts.
  for (int s = 0; s < partySize(st); ++s)
    for (int k = kABoost; k <= kABoots; ++k) st.A[s][k] = 0;
  // Only then can a group's picture have been loaded; a picture an error left behind
  // is released here, and releasing none does nothing.
  if (whole(st.S[kSMonsterPictures]) == 1 && st.TT[kTTPictureGroups] > 0) con::freePicture();
  con::cls();
  st.TT[chest::kTTAlarm] = 0;
  endFightIdentification(st);
}

}  // namespace player
