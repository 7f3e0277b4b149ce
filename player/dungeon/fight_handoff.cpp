// The walk's hand-off to a fight: the encounter kind is in TT(9), the door flag in
// TT(24); FIGHT leaves the outcome in TT(11) and the statuses in the roster. A scripted
// run's log notes each encounter, so a test can tell which one the walk started.
#include <string>

#include "console/console.h"
#include "player/combat/fight.h"
#include "player/detail.h"
#include "player/dungeon/walk.h"

namespace player::dungeon {

FightRoutine& fightRoutine() {
  static FightRoutine routine = combat::FIGHT;
  return routine;
}

void startFight(State& st) {
  con::note("encounter " + std::to_string(whole(st.TT[kTTEncounter])));
  fightRoutine()(st);
}

}  // namespace player::dungeon
