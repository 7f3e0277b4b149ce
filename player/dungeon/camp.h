// The camp menu and its settings menu.
#pragma once

#include <optional>

#include "player/screens.h"
#include "player/state.h"

namespace player::dungeon {

// campMenu: the camp, until the player resumes walking (empty result: the caller goes
// on) or the camp leaves the dungeon for good (the screen to go to).
std::optional<Screen> campMenu(State& st);

// Camp entry 1, the character actions (CHARA), or null while they are not built (the
// entry's key is then ignored).
using CharacterActions = void (*)(State&);
CharacterActions characterActions();

// Where the camp goes after the character actions: the outcome in TT(11) of a teleport
// that left the floor (8000, caught in rock) or the surface (9000, wiped out), the town
// when the party stands there now; empty when the camp is shown again.
std::optional<Screen> afterCharacterActions(const State& st);

// campSettingsMenu: the four settings; returns when the player goes back to the camp.
void campSettingsMenu(State& st);

}  // namespace player::dungeon
