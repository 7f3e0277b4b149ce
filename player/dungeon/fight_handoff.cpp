// The fight hand-off until combat is built: the encounter is recorded in the log (so
// a scripted run sees it) and the fight leaves no outcome; the walk then goes on as
// after a fight in which the party could still act.
#include <string>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/walk.h"

namespace player::dungeon {

void startFight(State& st) {
  con::note("encounter " + std::to_string(whole(st.TT[kTTEncounter])));
  st.TT[kTTOutcome] = kOutcomeNone;
}

}  // namespace player::dungeon
